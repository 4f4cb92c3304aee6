// The demo battle data pack.
#include "tools/demo_btl_pack.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/btl_pack_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/dds_writer.h"
#include "tools/demo_model.h"
#include "tools/demo_scenery.h"
#include "tools/demo_motion.h"
#include "tools/demo_path_program.h"
#include "tools/demo_status.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"
#include "tools/drema_writer.h"
#include "tools/effect_pack_writer.h"
#include "tools/runner_image_writer.h"
#include "tools/texture_block_writer.h"

namespace tools {
namespace {

constexpr const char* kParty[9] = {"BOK", "MIV", "DUL", "ZEF", "GOW", "TAS", "NIB", "TOR", "MNS"};
const char* const* const kEnemies = kDemoBattleEnemies;

BtlRec ParamRecord(const std::string& name) {
  BtlRec r(380);
  r.U32(4, 0).Text(8, "AI_" + name).F32(16, 3.0f).F32(20, 6.0f).F32(24, 4.0f).F32(28, 1.0f).F32(32, 1.0f);
  r.F32(36, 12.0f)
      .F32(40, 8.0f)
      .F32(44, 10.0f)
      .U32(56, 30)
      .U32(68, 1)
      .F32(72, 100.0f)
      .F32(76, 1.0f)
      .F32(84, -0.5f)
      .F32(88, 0.9f);
  // A full voice set named as the record, whatever the story's progress.
  r.U32(104, 1);
  for (uint32_t k = 0; k < 4; ++k) r.Text(132 + 8 * k, name).U32(164 + 4 * k, 0).U32(180 + 4 * k, 0xFFFFFFFF);
  r.Text(196, "").Text(204, "");
  for (uint32_t k = 0; k < 3; ++k) r.F32(356 + 4 * k, 6.0f).F32(368 + 4 * k, 0.9f);
  // The camera of a unit focus: 100 above the unit, 600 away, which keeps a
  // demo member and the enemy before it in view.
  r.F32(212, 0.0f).F32(216, 100.0f).F32(220, 0.0f).F32(224, 600.0f);
  return r;
}

// The monster book's camera sets: the model seen from the front, and from
// higher up.
void BookCameras(BtlRec& r) {
  r.F32(268, 0.0f).F32(272, 60.0f).F32(276, 260.0f).F32(280, 0.0f).F32(284, 40.0f).F32(288, 0.0f);
  r.F32(300, 0.0f).F32(304, 180.0f).F32(308, 200.0f).F32(312, 0.0f).F32(316, 30.0f).F32(320, 0.0f);
}

BtlRec Enemy(uint32_t index, uint32_t id, const std::string& name, uint32_t hp, uint32_t size) {
  BtlRec r(328);
  // The battle motion set and motion script of the unit packs.
  r.U32(4, index).U32(8, 60000 + id).Text(12, name).Text(20, "BTL_" + name + "_DEF").U32(28, id).Text(32, name);
  r.U32(40, 3 * id).U32(44, hp).U32(48, 20);
  for (uint32_t k = 0; k < 6; ++k) r.U32(52 + 4 * k, 20 + 5 * k);
  r.U32(76, 50).U32(112, size).U32(144, 30 * id).U32(148, 20 * id).U32(152, 2);
  r.U32(156, 1).U32(172, 50).Text(232, "BTL_" + name + "_SCR").U32(240, 1).Text(248, "").U32(256, 1);
  BookCameras(r);
  return r;
}

// A monster of the book that no encounter group places: the record after
// the battle enemies at `index`, category 1-8, its place and place picture
// cell, four drops and an extra one; its body is one of the battle enemies'
// (kDemoBookMonsters).
BtlRec BookMonster(uint32_t index, const DemoBookMonster& m) {
  const std::string body = DemoMonsterModel(m.id);
  BtlRec r(328);
  r.U32(4, index).U32(8, 60000 + m.id).Text(12, body).Text(20, "BTL_" + body + "_DEF").U32(28, m.id);
  r.Text(32, std::string("BOOK_") + m.name).U32(40, 2 + m.category).U32(44, 100 * m.category).U32(48, 10 * m.category);
  for (uint32_t k = 0; k < 6; ++k) r.U32(52 + 4 * k, 10 * m.category + 3 * k);
  // One element weak (150), one strong (50), the rest even.
  for (uint32_t k = 0; k < 7; ++k) r.I32(116 + 4 * k, k == m.category % 6 ? 150 : k == (m.category + 3) % 6 ? 50 : 100);
  r.U32(76, 50).U32(108, m.category).U32(144, 20 * m.category).U32(148, 15 * m.category).U32(152, m.category);
  for (uint32_t k = 0; k < 4; ++k) r.U32(156 + 4 * k, m.drops[k]).U32(172 + 4 * k, m.drops[k] ? 25 : 0);
  r.U32(188, m.extra).U32(192, m.extra ? 10 : 0).Text(232, "BTL_" + body + "_SCR").U32(240, 1).U32(244, m.id - 100);
  r.Text(248, "").U32(256, 1).U32(260, m.place).I32(264, m.placeCell).U32(324, 61000 + m.id);
  BookCameras(r);
  return r;
}

}  // namespace

const char* DemoMonsterModel(uint32_t id) { return kDemoBattleEnemies[id >= 100 && id <= 102 ? id - 100 : id % 3]; }

std::vector<BtlRec> DemoEnemyRecords() {
  std::vector<BtlRec> records = {Enemy(0, 100, kEnemies[0], 400, 0), Enemy(1, 101, kEnemies[1], 60, 1),
                                 Enemy(2, 102, kEnemies[2], 3000, 3)};
  for (const DemoBookMonster& m : kDemoBookMonsters) records.push_back(BookMonster(uint32_t(records.size()), m));
  return records;
}

namespace {

// A voice-action command: the code, its label, value, second value and
// flags; no conditions but the party mask.
struct VaCommand {
  int32_t code;
  const char* label = "";
  int32_t value = 0, value2 = 0, flags = 0, partyMask = 0;
};

// An entry of the voice actions: id, name and commands (the first the
// header), every placement code 0.
BtlRec VaEntry(uint32_t id, const std::string& name, const std::vector<VaCommand>& commands) {
  constexpr uint32_t kCommands = 60, kCommand = 152;
  BtlRec entry(kCommands + kCommand * uint32_t(commands.size()));
  entry.U32(8, id).Text(12, name).U32(56, uint32_t(commands.size()));
  for (uint32_t i = 0; i < commands.size(); ++i) {
    const VaCommand& c = commands[i];
    const uint32_t at = kCommands + kCommand * i;
    for (uint32_t k = 0; k < 9; ++k) entry.Text(at + 28 + 8 * k, "");
    entry.I32(at + 20, c.partyMask).I32(at + 120, c.code).Text(at + 124, c.label);
    entry.I32(at + 132, c.value).I32(at + 136, c.value2).I32(at + 140, c.flags);
  }
  return entry;
}

// The victory's exchange between characters 1 and 2, with every command
// code: 1 speaks "VB01_1701" and 2 waits for it, a hit sound; a branch
// whose only open way (value 2: value 1 was the last one taken) leads on;
// a jump past 1's second line "VB01_1702", never heard; 2's stance (motion
// 500, which it already takes) and two motion waits that hold nothing (one
// for a time of 0, one for character 9, who is not in the party: the demo
// units' motions stand still in the victory), a pause of 20 frames, then
// 2's line "VB02_1701" (once) and the end.
BtlRec DemoVictoryExchange() {
  return VaEntry(1, "VA_END",
                 {{0, "", 0, 0, 0, 0x3},
                  {1, "VB01_1701", 1},
                  {2, "", 1},
                  {13, "SEL_KZ5_BTL_HIT_01", 100},
                  {15, "", 1},
                  {10},
                  {11, "", 1},
                  {14},
                  {11, "", 2},
                  {12},
                  {8, "", 3},
                  {1, "VB01_1702", 1},
                  {9, "", 3},
                  {4, "BTL_500", 2},
                  {3, "BTL_500", 2},
                  {6, "", 2, 0},
                  {5, "", 9},
                  {7, "", 20},
                  {1, "VB02_1701", 2, 0, 1},
                  {2, "", 2},
                  {14}});
}

Bytes DremaScript() {
  base::Result<DremaImage> image = AssembleDrema(".code\nstart:\n  ret\n.entry 0 start\n");
  return image ? WriteRunnerImage(image->bytes) : Bytes{};
}
Bytes CScriptScript(const std::string& text) {
  base::Result<CScriptImage> image = AssembleCScript(text);
  return image ? WriteRunnerImage(image->bytes, RunnerPacking::Lzma) : Bytes{};
}

// The artes the party characters' pad inputs name (input kinds 1-15, 0 =
// none), their three fatal strikes and two special artes (kinds 4 and 5),
// each learnable by its character.
constexpr uint32_t kInputArtes[9][15] = {{1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11, 0, 12, 13},
                                         {52, 53, 54, 55, 56, 0, 57, 58, 59, 60, 61, 62, 0, 63, 64},
                                         {97, 98, 99, 100, 101, 0, 102, 103, 104, 105, 106, 107, 0, 108, 109},
                                         {139, 140, 141, 142, 143, 0, 144, 145, 146, 147, 148, 149, 0, 150, 151},
                                         {184, 185, 186, 187, 188, 0, 189, 190, 191, 192, 193, 194, 0, 195, 196},
                                         {231, 232, 233, 234, 235, 244, 236, 237, 238, 239, 240, 241, 245, 242, 243},
                                         {276, 277, 278, 279, 280, 0, 281, 282, 283, 284, 285, 286, 0, 287, 288},
                                         {319, 320, 321, 322, 323, 0, 324, 325, 326, 327, 328, 329, 0, 330, 331},
                                         {335, 336, 337, 338, 339, 0, 340, 341, 342, 343, 344, 345, 0, 346, 347}};
constexpr uint32_t kFatalStrikes[9] = {14, 65, 110, 152, 197, 246, 289, 332, 348};
constexpr uint32_t kSpecialArtes = 360;

BtlRec Arte(uint32_t id, uint32_t kind, uint32_t tp, int32_t chara) {
  BtlRec r(4 * 98 + 4);
  r.U32(4, id).U32(8, id).Text(12, "MA_" + std::to_string(id)).Text(20, "ARTE_" + std::to_string(id));
  r.U32(28, 50000 + id).U32(32, 51000 + id).U32(36, kind).U32(40, tp).F32(48, 1.0f);
  r.U32(76, 0).U32(80, 150).U32(244, uint32_t(chara)).I32(268, 0).I32(272, -1);
  for (uint32_t k = 0; k < 3; ++k) r.U32(376 + 4 * k, 150);
  r.U32(388, 1).I32(392, chara);
  return r;
}

// What the hit resolutions read of an arte: power 100 %, its share in
// the physical part (spells, kinds 1-3: the arte part), 100 % in every
// enemy-type, enemy-class and weather column, and no aimed break gauge (3).
// Character 1's healing arte heals allies only (power 0, target type 3)
// with one HP-recovery row (its first user slot, character 1, reads as
// row kind 1) of kDemoHealPercent; its break arte aims at gauge 1.
void HitFields(BtlRec& r, uint32_t id, uint32_t kind) {
  const bool spell = kind >= 1 && kind <= 3;
  r.U32(44, id == kDemoHealArte ? 0 : id == kDemoBreakArte ? 150 : 100);
  r.U32(spell ? 172 : 324, 100).U32(340, id == kDemoBreakArte ? 1 : 3);
  for (uint32_t k = 0; k < 13; ++k) r.U32(192 + 4 * k, 100);
  for (uint32_t k = 0; k < 8; ++k) r.U32(344 + 4 * k, 100);
  if (id == kDemoHealArte) r.U32(188, 3).U32(256, kDemoHealPercent);
}

Bytes DemoArtes() {
  std::vector<BtlRec> artes;
  const auto add = [&](uint32_t id, uint32_t kind, uint32_t tp, int32_t c) {
    artes.push_back(Arte(id, kind, tp, c));
    HitFields(artes.back(), id, kind);
  };
  for (int32_t c = 1; c <= 9; ++c) {
    for (uint32_t k = 0; k < 15; ++k) {
      const uint32_t id = kInputArtes[c - 1][k];
      if (id) add(id, k < 5 ? 0 : 1 + k % 3, k < 5 ? 0 : 4 + k, c);
    }
    for (uint32_t i = 0; i < 3; ++i) add(kFatalStrikes[c - 1] + i, 12, 0, c);
    for (uint32_t i = 0; i < 2; ++i) add(kSpecialArtes + 2 * uint32_t(c - 1) + i, 4 + i, 30, c);
  }
  // The wolves' artes: learned by their character, in no user slot, so
  // that they carry no effect codes (the AI asks for artes without any).
  for (const int32_t id : {kDemoWolfBite, kDemoWolfHowl}) {
    add(uint32_t(id), 0, 0, kDemoWolf);
    artes.back().U32(244, 0).U32(188, id == kDemoWolfHowl ? 4 : 0);
  }
  for (BtlRec& r : DemoMenuArts()) artes.push_back(r);
  return WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, artes);
}

// The hit reaction of the units' states, and the attack statuses of the
// demo artes: an attack (power 100 %, stagger power 0.5, break powers 10 in
// each gauge) and a heal (power 100 %).
Bytes DemoAttackStatuses() {
  BtlRec reaction(72);
  reaction.U32(4, 0).U32(8, 703).Text(12, "AS_HIT_LIGHT").U32(20, 1).I32(24, 20).F32(48, 5.0f).F32(52, 2.0f).U32(68, 1);
  BtlRec attack(200);
  attack.U32(4, 1).U32(8, kDemoAttackStatus).Text(12, "AS_ATTACK").U32(20, 1).F32(32, 0.5f).U32(68, 100);
  for (uint32_t k = 0; k < 3; ++k) attack.F32(36 + 4 * k, 10.0f);
  BtlRec heal(200);
  heal.U32(4, 2).U32(8, kDemoHealStatus).Text(12, "AS_HEAL").U32(68, 100);
  return WriteBtlSet("Z5BTAS  ", BtlShape::kStrings, {reaction, attack, heal});
}

// Jumps to `label` unless the battle is fighting (state 3).
std::string UnlessFighting(const char* label) {
  return NativeCall(0, "btl_get_battle_state") + "const 7 3\ncalc ==\ncalc pop\njz " + label + "\n";
}

}  // namespace

namespace {

// A battle event's script: starts the battle event; on the fight's first
// tick it breaks the ground twice (a mark at the centre, and one to the
// left with its dust, kind 1). With `countdown` the ticks left count down
// one at a time from the start and their end shuts the battle down in a
// victory; without, the end is the fight's. The script stays to answer the
// battle-end message.
std::string EventScript(bool countdown) {
  std::string text = ".interrupt message\nmain:\n";
  text += NativeCall(0, "btl_start_event");
  text += "opening:\n" + WaitTicks(1);
  if (countdown) text += "global 7 0 left\nconst 7 1\ncalc -=\ncalc pop\nglobal 7 0 left\ncalc pop\njz shutdown\n";
  text += UnlessFighting("opening");
  // A field encounter's members fight on their own: every unit's work slot
  // kDemoMemberFightWork is set (the members' AI reads it; units 0 are
  // refused).
  if (!countdown)
    for (int32_t i = 0; i < 8; ++i)
      text += IntSlot(i) + NativeResult(1, "btl_get_chara_no") + "push\n" + IntSlot(kDemoMemberFightWork) + IntSlot(1) +
              NativeCall(3, "btl_set_work");
  for (const DemoGroundBreak& b : kDemoGroundBreaks)
    text += IntSlot(0) + FloatSlot(b.x) + FloatSlot(b.z) + FloatSlot(b.size) + IntSlot(b.kind) +
            NativeCall(5, "btl_ground_break");
  if (countdown) {
    text += "global 7 0 left\ncalc pop\npush\n" + NativeResult(1, "wait");
    text += "shutdown:\n" + IntSlot(0) + IntSlot(1) + NativeCall(2, "btl_shutdown");
  }
  text += "idle:\n" + WaitTicks(1) + "br idle\n";
  text += "message:\n" + NativeCall(0, "btl_end_event") + "end\n";
  if (countdown) text += ".data\nleft: .word " + std::to_string(kDemoEventFrames) + "\n";
  return text;
}

}  // namespace

std::string DemoBattleEventScript() { return EventScript(false); }
std::string DemoCountdownEventScript() { return EventScript(true); }

namespace {

// The running unit is named by the id that stands for it.
constexpr int32_t kSelf = 0x7FFFFFFF;

// An arte's script: the swing motion, striking with the demo attack status
// or nothing, with or without the arte's effect.
std::string SwingScript(int32_t arte, bool strikes, bool effect) {
  constexpr int32_t self = kSelf;
  std::string text = "main:\n" + IntSlot(arte) + NativeCall(1, "btl_start_magic_arts");
  if (effect) {
    // The arte's effect at the unit's feet (placement op 15: the owner's x
    // and z): the swing waits up to 120 ticks for its file, then places it;
    // the arte's end ends it.
    text += TextSlot("effect") + IntSlot(kDemoArteEffectRow) + IntSlot(0) + IntSlot(self) +
            NativeCall(4, "btl_order_effect");
    text += TextSlot("effect") + TextSlot("place") + NativeCall(2, "btl_add_effect_generate_command");
    for (int i = 0; i < 120; ++i)
      text += TextSlot("effect") + NativeResult(1, "btl_is_ready_effect") + "jnz ready\n" + WaitTicks(1);
    text += "ready:\n" + TextSlot("effect") + NativeCall(1, "btl_generate_effect");
  }
  if (strikes)
    text += IntSlot(self) + IntSlot(24) + IntSlot(int32_t(kDemoAttackStatus)) + NativeCall(3, "btl_set_param");
  text += IntSlot(self) + IntSlot(19) + IntSlot(kDemoArteMotion) + NativeCall(3, "btl_set_param");
  text += "swing:\n" + WaitTicks(1);
  if (effect) text += TextSlot("effect") + NativeCall(1, "btl_generate_effect");
  text += IntSlot(self) + IntSlot(23) + NativeResult(2, "btl_get_param") + "jz swing\n";
  text += NativeCall(0, "btl_end_magic_arts");
  text += "idle:\n" + WaitTicks(1) + "br idle\n";
  if (effect) text += ".data\neffect: .quad 0\nplace: .word 15\n.float 0 0 0\n";
  return text;
}

// The arte choice under the chance table at `table` into the global `arte`:
// base artes (kind bit 0) without effect codes, no option bits, no TP rule
// and no chain-combo table.
std::string ChooseArte(const char* table) {
  return "global 7 0 arte\n" + IntSlot(kSelf) + IntSlot(1) + IntSlot(0) + IntSlot(0) + IntSlot(0) + TextSlot(table) +
         IntSlot(0) + NativeCall(7, "_btl_ai_get_magic_arts_id") + "calc =\ncalc pop\n";
}

// A chance table at `label`, ended by a row of zeroes.
std::string ChanceTable(const char* label, const DemoChanceRow (&rows)[2]) {
  std::string text = std::string(label) + ":\n";
  for (const DemoChanceRow& r : rows)
    text += ".word " + std::to_string(r.arte) + " " + std::to_string(r.hp) + " " + std::to_string(r.chance) + "\n";
  return text + ".word 0 0 0\n";
}

}  // namespace

std::string DemoArteScript(int32_t arte) { return SwingScript(arte, true, true); }
std::string DemoHowlScript(int32_t arte) { return SwingScript(arte, false, false); }

std::string DemoWolfAiScript() {
  std::string text = "main:\nwaiting:\n" + WaitTicks(1) + UnlessFighting("waiting");
  text += WaitTicks(kDemoWolfThinkFrames) + UnlessFighting("waiting");
  text += IntSlot(kSelf) + FloatSlot(kDemoWolfReach) + NativeResult(2, "btl_get_range_enemy_num") + "jz far\n";
  text += ChooseArte("nearChances") + "br order\n";
  text += "far:\n" + ChooseArte("farChances");
  text += "order:\nglobal 7 0 arte\ncalc pop\njz nothing\n";
  text += IntSlot(kSelf) + IntSlot(0x200) + TextSlot("block") + NativeCall(3, "btl_request") + "br waiting\n";
  // Nothing to order: guard while a foe is near, else wait for the next
  // thought.
  text += "nothing:\n" + IntSlot(kSelf) + FloatSlot(kDemoWolfReach) + NativeResult(2, "btl_get_range_enemy_num") +
          "jz waiting\n";
  for (int32_t i = 0; i < kDemoWolfGuardFrames; ++i)
    text += IntSlot(kSelf) + IntSlot(0x20) + TextSlot("block") + NativeCall(3, "btl_request") + WaitTicks(1);
  text += "br waiting\n";
  // The request block: nine words, the arte in word 2.
  text += ".data\nblock: .word 0 0\narte: .word 0\n.space 24\n";
  text += ChanceTable("nearChances", kDemoWolfNearChances) + ChanceTable("farChances", kDemoWolfFarChances);
  return text;
}

std::string DemoMemberAiScript(int32_t arte) {
  std::string text = "main:\nwaiting:\n" + WaitTicks(1) + UnlessFighting("waiting");
  text += WaitTicks(kDemoMemberThinkFrames) + UnlessFighting("waiting");
  text += IntSlot(kSelf) + IntSlot(kDemoMemberFightWork) + NativeResult(2, "btl_get_work") + "jz waiting\n";
  text += IntSlot(kSelf) + IntSlot(0x200) + TextSlot("block") + NativeCall(3, "btl_request") + "br waiting\n";
  // The request block: nine words, the arte in word 2.
  text += ".data\nblock: .word 0 0 " + std::to_string(arte) + "\n.space 24\n";
  return text;
}

std::string DemoFightEventScript() {
  std::string text = ".interrupt message\nmain:\n";
  text += NativeCall(0, "btl_start_event");
  text += "idle:\n" + WaitTicks(1) + "br idle\n";
  text += "message:\n" + NativeCall(0, "btl_end_event") + "end\n";
  return text;
}

namespace {
// The crack image the ground break combines with the ground: 32 x 32,
// white where it cracks (two crossing lines and a ring), clear elsewhere.
Bytes CrackImage() {
  constexpr uint32_t n = 32;
  Bytes pixels(4 * n * n, 0);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const int dx = int(x) - 16, dy = int(y) - 16, r2 = dx * dx + dy * dy;
      const bool crack = x == y || x + y == n - 1 || (r2 >= 100 && r2 <= 132);
      if (!crack) continue;
      for (uint32_t k = 0; k < 4; ++k) pixels[4 * (y * n + x) + k] = 0xFF;
    }
  return WriteDds(DdsBgra32(n, n, 1), pixels);
}
}  // namespace

Bytes DemoBtlEffectPack() {
  CharaPackDesc effects;
  effects.models = Bytes(16, 0);
  // The ground break's gadget: an effect pack whose model is a patch of
  // dust, made at every crack that names a kind.
  std::array<Bytes, 10> dust = DemoDustEntries(40.0f);
  std::vector<EffectPackEntry> parts;
  AddEffectModel(&parts, "EF_B000_DUST", std::vector<Bytes>(dust.begin(), dust.end()));
  parts.push_back({"END", "end", {0}});
  // The hits' sparks and the units' arte and learning effects (resident,
  // each member under its effect rows' name): long-life packs, whose
  // effects end 180 frames after they are placed, each with one part, a
  // spark of light (no attack set has the parts' names, so they do not
  // strike): warm for the hits, pale blue for the auras.
  const auto longLife = [](const char* name, const char* part, float scale) {
    const bool hit = std::string(part) == "EF_HIT";
    const std::array<Bytes, 10> model =
        DemoSparkEntries(scale, hit ? "DEMO_HIT_GLOW" : "DEMO_AURA_GLOW",
                         hit ? std::array<float, 3>{255, 190, 90} : std::array<float, 3>{140, 200, 255});
    std::vector<EffectPackEntry> entries;
    AddEffectModel(&entries, std::string(name) + "/" + part, std::vector<Bytes>(model.begin(), model.end()));
    entries.push_back({"END", "end", {0}});
    return CharaPackMember{std::string("name=") + name, WritePackedStored(WriteEffectPack(kDemoLongLifePack, entries))};
  };
  effects.members = {{std::string("name=") + kDemoGroundBreakGadget,
                      WritePackedStored(WriteEffectPack(kDemoGroundBreakGadget, parts))},
                     longLife(kDemoHitSpark, "EF_HIT", kDemoBattleBodyScale / 10.0f),
                     longLife(kDemoUnitAura, "EF_AURA", kDemoBattleBodyScale / 4.0f)};
  return WriteCharaPack(effects);
}

std::vector<Bytes> DemoBtlPackMembers(bool damaged) {
  std::vector<Bytes> m(24);
  // 0 MO: one body point and two spheres per model; 1 AT: a shape for the
  // artes' swing motion (kDemoArteMotion); 12 BS: a parameter set per battle name. The party
  // members' units find theirs by the battle names the game state gives
  // them ("BOK_C000"), beside the short names.
  std::vector<BtlSet> bodies, shapes, params;
  std::vector<std::string> names(kParty, kParty + 9);
  for (const char* p : kParty) names.push_back(std::string(p) + "_C000");
  names.insert(names.end(), kEnemies, kEnemies + 3);
  for (const std::string& n : names) {
    const std::vector<BtlRec> points = {BtlRec(24).U32(4, 0).I32(8, 4096).F32(16, 150.0f)};
    const std::vector<BtlRec> spheres = {
        BtlRec(40).U32(4, 0).I32(8, 4096).F32(16, 80.0f).F32(24, 40.0f).U32(28, 1).U32(32, 1),
        BtlRec(40).U32(4, 1).I32(8, 4096).F32(16, 160.0f).F32(24, 30.0f).U32(28, 1)};
    bodies.push_back({n, WriteBtlSet("Z5BTMO  ", BtlShape::kBodies, points, spheres)});
    BtlRec shape(48 + 12);
    shape.U32(4, 0).I32(8, 4096).F32(16, 100.0f).F32(24, 60.0f).U32(44, 1).F32(48, 5.0f).F32(52, 15.0f);
    // The swing reaches 120 before the unit (models face -z), 80 round: a target at the
    // artes' range (150 between the footprints) is within its reach.
    BtlRec swing(48 + 12);
    swing.U32(4, 0)
        .I32(8, 4096)
        .F32(16, 100.0f)
        .F32(20, -120.0f)
        .F32(24, 80.0f)
        .U32(44, 1)
        .F32(48, 5.0f)
        .F32(52, 15.0f);
    char motion[8];
    std::snprintf(motion, sizeof motion, "_B%03d", kDemoArteMotion);
    shapes.push_back({n + motion, WriteBtlSet("Z5BTAT  ", BtlShape::kPlain, {swing})});
    if (n == names.front())  // the attacking part of the effect packs
      shapes.push_back({"EF_SPARK", WriteBtlSet("Z5BTAT  ", BtlShape::kPlain, {shape})});
    params.push_back({n, WriteBtlSet("Z5BTBS  ", BtlShape::kStrings, {ParamRecord(n)})});
  }
  m[0] = WriteBtlMember(bodies);
  m[1] = WriteBtlMember(shapes);
  BtlRec trail(32 + 28);
  trail.U32(8, 1).U32(28, 1).F32(36, 0.1f).F32(40, 0.2f).F32(44, 0.4f).F32(48, 0.5f);
  // "ACT", the slash set of the acting clip the artes swing with: the
  // leader's sword trail (node kDemoSwordTrailKey) from the stroke's start,
  // full from frame 4 to 20, gone at 28; its samples live 10 frames.
  SlWindow stroke;
  stroke.length = 10;
  stroke.start = 0;
  stroke.fullStart = 4;
  stroke.fullEnd = 20;
  stroke.end = 28;
  stroke.subdivisions = 16;
  m[2] =
      WriteBtlMember({{"ACT", WriteBtlSet("Z5BTSL  ", BtlShape::kPlain, {SlRecord(0, kDemoSwordTrailKey, {stroke})})},
                      {"BOK_SLASH", WriteBtlSet("Z5BTSL  ", BtlShape::kPlain, {trail})}});
  std::vector<BtlSet> scripts = {
      {"AI_COMMON", DremaScript()},
      {"AI_EN_WOLF", CScriptScript(DemoWolfAiScript())},
      {"ARTE_" + std::to_string(kDemoWolfBite), CScriptScript(SwingScript(kDemoWolfBite, true, false))},
      {"ARTE_" + std::to_string(kDemoWolfHowl), CScriptScript(DemoHowlScript(kDemoWolfHowl))},
      {"BTL_EVENT_DEFAULT", CScriptScript(DemoBattleEventScript())},
      {"BTL_EVENT_FIGHT", CScriptScript(DemoFightEventScript())},
      {"BTL_EVENT_COUNTDOWN", CScriptScript(DemoCountdownEventScript())}};
  for (const DemoMemberAi& m : kDemoMemberArtes) {
    scripts.push_back({m.script, CScriptScript(DemoMemberAiScript(m.arte))});
    scripts.push_back({"ARTE_" + std::to_string(m.arte), CScriptScript(SwingScript(m.arte, true, false))});
  }
  // Character 1's artes (the leader's in the demo fight) each swing once.
  std::vector<uint32_t> leaderArtes(kInputArtes[0], kInputArtes[0] + 15);
  for (uint32_t i = 0; i < 3; ++i) leaderArtes.push_back(kFatalStrikes[0] + i);
  for (uint32_t i = 0; i < 2; ++i) leaderArtes.push_back(kSpecialArtes + i);
  for (uint32_t id : leaderArtes)
    if (id) scripts.push_back({"ARTE_" + std::to_string(id), CScriptScript(DemoArteScript(int32_t(id)))});
  m[3] = WriteBtlArchive(scripts);
  m[4] = WriteBtlMember({{"ALL", DemoArtes()}});
  m[5] = WriteBtlMember({{"ALL", WriteBtlSet("Z5BTEMST", BtlShape::kStrings, DemoEnemyRecords())}});
  std::vector<BtlRec> groups;
  for (uint32_t g = 0; g < 3; ++g) {
    BtlRec r(220);
    r.U32(4, g).U32(12, 200 + g).Text(16, "GROUP_" + std::to_string(g));
    for (uint32_t s = 0; s < 8; ++s) r.I32(24 + 4 * s, s <= g ? int32_t(100 + g) : -1).F32(152 + 4 * s, 1.0f);
    r.F32(88, 0.0f).F32(120, 0.5f).F32(92, -0.5f).F32(124, 0.3f).F32(96, 0.5f).F32(128, 0.3f);
    groups.push_back(r);
  }
  // The path's group: a wolf in front and a slime beside it, two kinds.
  {
    BtlRec r(220);
    r.U32(4, 3).U32(12, kDemoPathGroup).Text(16, "GROUP_PATH");
    for (uint32_t s = 0; s < 8; ++s) r.I32(24 + 4 * s, s == 0 ? 101 : s == 1 ? 100 : -1).F32(152 + 4 * s, 1.0f);
    r.F32(88, 0.0f).F32(120, 0.5f).F32(92, -0.5f).F32(124, 0.3f);
    groups.push_back(r);
  }
  m[6] = WriteBtlMember({{"ALL", WriteBtlSet("Z5BTEMGP", BtlShape::kStrings, groups)}});
  std::vector<BtlRec> encounters;
  for (uint32_t e = 0; e < 2; ++e) {
    BtlRec r(64);
    r.U32(4, e).U32(12, 300 + e).Text(16, "ENCOUNT_" + std::to_string(e));
    for (uint32_t k = 0; k < 10; ++k) r.I32(24 + 4 * k, k < 2 ? int32_t(200 + e + k) : -1);
    encounters.push_back(r);
  }
  {
    BtlRec r(64);
    r.U32(4, 2).U32(12, kDemoPathEncounter).Text(16, "ENCOUNT_PATH");
    for (uint32_t k = 0; k < 10; ++k) r.I32(24 + 4 * k, k == 0 ? kDemoPathGroup : -1);
    encounters.push_back(r);
  }
  m[7] = WriteBtlMember({{"ALL", WriteBtlSet("Z5BTEMEG", BtlShape::kStrings, encounters)}});
  m[8] = WriteBtlMember({{"ALL", DemoAttackStatuses()}});
  // The common pack (registered before the stage is made): the ground
  // break's crack texture.
  CharaPackDesc common;
  common.models = Bytes(16, 0);
  TextureBlockDesc crack;
  crack.textures2D.push_back({kDemoGroundBreakCrack, 32, 32, 1, CrackImage()});
  TextureBlockFiles tex = WriteTextureBlock(crack);
  common.textureHeader = tex.header;
  common.textureData = tex.data;
  m[9] = WriteBtlArchive({{"BTL_COMMON", WriteCharaPack(common)}});
  Bytes skills = DemoSkillSet();
  if (damaged) {
    // The second skill record's length word runs past the member's end.
    const size_t second = 16 + 68;
    skills[second] = 0x00;
    skills[second + 1] = 0x40;
  }
  m[10] = WriteBtlMember({{"ALL", skills}});
  m[11] = WriteBtlMember({{"ALL", DemoStrategySet()}});
  m[12] = WriteBtlMember(params);
  std::vector<EfRow> effects;
  for (uint32_t n = 1; n <= 8; ++n) {
    EfRow r;
    r.number = n;
    r.name = "btl_ef" + std::to_string(n);
    r.resident = n <= 4 ? 1 : 0;
    r.patterns = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    effects.push_back(r);
  }
  // The effect files of "effect/": the long-life pack and the spark.
  EfRow longLife;
  longLife.number = 9;
  longLife.name = "E_M820";
  longLife.patterns = {{255, 255, 255}};
  effects.push_back(longLife);
  // The hit sparks by outcome (plain, critical, resisted, guarded, guard
  // broken, unstaggered and after), and the units' arte (104) and learned
  // arte (234) effects: resident, in their packs.
  for (const uint32_t n : {88u, 89u, 90u, 91u, 92u, 99u, 100u, 104u, 234u}) {
    EfRow r;
    r.number = n;
    r.name = n == 104 || n == 234 ? kDemoUnitAura : kDemoHitSpark;
    r.resident = 1;
    r.patterns = {{255, 255, 255}};
    effects.push_back(r);
  }
  m[13] = WriteBtlMember({{"ALL", WriteEfSet(effects)}});
  m[14] = WriteBtlMember({{"ALL", WriteBgSet({{0, "demo_arena", kDemoArenaStageEffect},
                                              {1000000, "demo_field", ""},
                                              {1000001, "demo_cave", "ebg_cave_dust"},
                                              {1000002, "demo_town", ""}})}});
  m[15] = WriteBtlMember({{"ALL", DemoLevelSet()}});
  // The grade shop's bonuses: record 0 is never offered; records 2 and 4
  // are warned about; the bonuses of records 1 and 3 (12 and 15) exclude
  // each other.
  std::vector<BtlRec> shop;
  const uint32_t gradeIds[6] = {32, 12, 33, 15, 34, 1};
  const uint32_t gradeCosts[6] = {100, 600, 300, 400, 500, 200};
  for (uint32_t i = 0; i < 6; ++i)
    shop.push_back(BtlRec(32)
                       .U32(4, i)
                       .U32(8, gradeIds[i])
                       .Text(12, "GRADE_" + std::to_string(i))
                       .U32(20, 70000 + i)
                       .U32(24, 70100 + i)
                       .U32(28, gradeCosts[i]));
  m[16] = WriteBtlMember({{"ALL", WriteBtlSet("Z5BTGR  ", BtlShape::kStrings, shop)}});
  std::vector<BtlRec> awards;
  for (uint32_t i = 0; i < 3; ++i)
    awards.push_back(BtlRec(28)
                         .U32(4, i)
                         .U32(8, i)
                         .Text(12, "AWARD_" + std::to_string(i))
                         .U32(20, 71000 + i)
                         .F32(24, i == 2 ? -1.0f : 0.5f));
  m[17] = WriteBtlMember({{"ALL", WriteBtlSet("Z5BTBTGR", BtlShape::kStrings, awards)}});
  BtlRec event(36), fight(36), countdown(36);
  event.U32(8, 0).Text(12, "EV_DEFAULT").Text(20, "BTL_EVENT_DEFAULT").Text(28, "");
  fight.U32(4, 1).U32(8, 1).Text(12, "EV_FIGHT").Text(20, "BTL_EVENT_FIGHT").Text(28, "");
  countdown.U32(4, 2).U32(8, 2).Text(12, "EV_COUNTDOWN").Text(20, "BTL_EVENT_COUNTDOWN").Text(28, "");
  m[18] = WriteBtlMember({{"ALL", WriteBtlSet("Z5BTEV  ", BtlShape::kStrings, {event, fight, countdown})}});
  // 19 VA: the start's and the fight's entries name a line for nobody
  // (character 0); the victory's is the exchange of characters 1 and 2.
  std::vector<BtlSet> phases;
  for (const char* phase : {"START", "MIDDLE"})
    phases.push_back({phase, WriteBtlSet("Z5BTVA  ", BtlShape::kStrings,
                                         {VaEntry(1, std::string("VA_") + phase, {{1, "VO_BOK_0001"}})})});
  phases.push_back({"END", WriteBtlSet("Z5BTVA  ", BtlShape::kStrings, {DemoVictoryExchange()})});
  m[19] = WriteBtlMember(phases);
  BtlRec attach(24 + 28);
  attach.U32(8, 1).Text(12, "ATCH_WEAPON").U32(20, 1).Text(24, "%s").Text(32, "BOK").U32(40, 4096).Text(44, "%s");
  m[20] = WriteBtlMember({{"ALL", WriteBtlSet("Z5BTATCH", BtlShape::kStrings, {attach})}});
  BtlRec area(24 + 8);
  area.U32(8, 1).Text(12, "XTM_AREA_1").U32(20, 1).Text(24, "XTM_MAP_1");
  m[21] = WriteBtlMember({{"ALL", WriteBtlSet("Z5BTXTMA", BtlShape::kStrings, {area})}});
  BtlRec treasure(164);
  treasure.U32(8, 1).Text(12, "XTM_TREASURE_1").I32(20, 5).F32(36, 0.5f);
  m[22] = WriteBtlMember({{"ALL", WriteBtlSet("Z5BTXTMT", BtlShape::kStrings, {treasure})}});
  BtlRec map(24 + 40 * 4);
  map.U32(8, 1).I32(12, 2).I32(16, 2).I32(24, 1);
  m[23] = WriteBtlMember({{"XTM_MAP_1", WriteBtlSet("Z5BTXTMM", BtlShape::kPlain, {map})}});
  return m;
}

Bytes DemoBtlPack(bool damaged) { return WriteBtlPack(DemoBtlPackMembers(damaged)); }

std::vector<std::pair<std::string, Bytes>> DemoEffectFiles() {
  // Each a packed effect pack (its pack name the file's) whose one part,
  // "<pack>/EF_SPARK", is the demo model.
  std::vector<std::pair<std::string, Bytes>> files;
  const std::array<Bytes, 10> model = DemoModelEntries();
  for (const char* name : {"btl_ef5", "btl_ef6", "btl_ef7", "btl_ef8", "E_M820"}) {
    std::vector<EffectPackEntry> parts;
    AddEffectModel(&parts, std::string(name) + "/EF_SPARK", std::vector<Bytes>(model.begin(), model.end()));
    parts.push_back({"END", "end", {0}});
    files.push_back({std::string(name) + ".dat", WritePackedStored(WriteEffectPack(name, parts))});
  }
  return files;
}

Bytes DemoBtlEffectData() {
  Bytes out(256, 0);
  for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(i);
  return out;
}

}  // namespace tools
