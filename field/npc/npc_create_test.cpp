// Placing people and enemy symbols from written data files through the
// script commands: the person made by set_person and filled from its
// variant, the placement block's person id and position, nothing placed
// while the map's pack loads, register_npc with a label on an existing
// character, an enemy symbol's set-up and the standby list, the "hisd00"
// draw distance, and the file-data, map-object and string queries.
#include "field/npc/npc_create.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "field/map/symbol_encounter.h"
#include "field/npc/npc_channels.h"
#include "field/npc/npc_commands.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_talk.h"
#include "field/npc/npc_test_world.h"
#include "field/npc/standby_enemy.h"
#include "field/object/field_data_manager.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"
#include "tools/field_data_writer.h"

namespace {

using npc_test::World;

// Files work on a block from the engine's allocator, so the writer's bytes are copied into one
// first. The block is handed to Create and not freed here.
bool Take(AIFileBase& file, const tools::Bytes& bytes) {
  void* p = MemAlloc(bytes.size(), 16);
  std::memcpy(p, bytes.data(), bytes.size());
  return file.Create(p, bytes.size(), false);
}

// Runs a command as a script would, with raw 64-bit arguments. The local vector owns them and
// outlives the call; the result comes back uninterpreted, so tests cast it where a sign matters.
uint64_t Call(int id, std::initializer_list<uint64_t> args) {
  std::vector<uint64_t> a(args);
  ScriptCall c;
  c.id = id;
  c.argc = int32_t(a.size());
  c.args = a.data();
  return script::CallCommand(&c);
}
uint64_t Ptr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
// Sign-extends, so that a script argument of -1 or -20 arrives negative and not as a large
// positive number.
uint64_t Int(int32_t v) { return uint64_t(int64_t(v)); }

// Writes straight into the global map request instead of changing maps. A name too long for the
// field is cut and still terminated.
void SetCurrentMapName(const char* name) {
  std::snprintf(gMapChangeRequest.name, sizeof gMapChangeRequest.name, "%s", name);
}

// Counts instead of stopping at the first hit as FirstLiveChara does, so a test can notice a
// second character made for the same person.
int CharasOf(int32_t person) {
  int n = 0;
  CharaIterator it;
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    if (IsCharaValid(&h) && GetCharaPersonId(&h) == person) ++n;
  }
  return n;
}

class NpcCreate : public World {
 protected:
  // The files, person list, save block and encounter symbols are global and would carry over
  // between tests, so they are reset after the base world is up.
  void SetUp() override {
    World::SetUp();
    RegisterNpcScriptCommands();
    ResetPersonSaveBlock();
    ClearPersonList();
    SetCurrentMapName("town00");
    SymbolEncounterInit();
    SymbolEncounterHooks symbols;
    // Accepts every character, so that RegisterCharaEncounter is not refused by this hook and the
    // respawn rules of the enemy test can be reached.
    symbols.mayRegister = [](uint64_t) { return true; };
    SetSymbolEncounterHooks(symbols);
  }
  // The hooks, packs and files are cleared while the world still exists; the base class goes last.
  void TearDown() override {
    SetSymbolEncounterHooks({});
    SymbolEncounterInit();
    UnloadMapNpcPack();
    GetEnemyManageFile().Release();
    GetMapObjectFile().Release();
    ResetPersonSaveBlock();
    ClearPersonList();
    SetCurrentMapName("");
    World::TearDown();
  }
  // The map's pack (empty) taken, as after the pack task.
  static void PackReady() { ASSERT_TRUE(Take(GetNpcPackFileForTest(), tools::WriteNpcPack({tools::Bytes{}}))); }

  // The bits add up to 0x2D. Through RegisterNpcPack, 0x20 selects talk style 1, and 0x01 sets
  // talk mode flag A and sends talkMode 3 to channel 45.
  static tools::NpcVariantDesc Talker() {
    tools::NpcVariantDesc v;
    v.model = "MAN";
    v.x = 100, v.y = 0, v.z = 50;
    v.bits = 0x0C | 0x01 | 0x20;  // day and night, talk mode 1, talk style 1
    v.facing = 90;
    v.motionMode = "WALK";
    v.turnBase = "M000";
    v.stayMotion = "STAY_SIT";
    v.paramSet = "SLOW";
    v.drawDistance = 1200;
    v.talkRadius = 80;
    v.talkValueB = 40;
    v.talkMode = 3;
    return v;
  }
};

// Follows one variant from the written file to the finished NPC, then tries calls that must be
// refused.
TEST_F(NpcCreate, PersonFromItsVariant) {
  ASSERT_TRUE(Take(GetNpcDataFile(), tools::WriteNpcData({{7, "OLD_MAN", {Talker()}}}, {})));
  // The data file is already loaded here, so the pack alone holds the placement back; the count
  // after it shows that no character was made either.
  EXPECT_EQ(Call(816, {0, 0, 0}), 0u) << "the pack is not ready";
  EXPECT_EQ(CharasOf(7), 0);
  PackReady();
  // The first argument is the entry's index, the second the kind. The answer is the person id,
  // which without a block is the entry id 7.
  ASSERT_EQ(Call(816, {0, 0, 0}), 7u);
  const NpcHandle npc = FindNpcByPersonId(7);
  ASSERT_TRUE(NpcIsValid(npc));
  EXPECT_EQ(NpcGetKind(npc), kNpcPerson);
  const CharaHandle c = NpcGetChara(npc);
  EXPECT_FLOAT_EQ(GetCharaObject(&c)->position.x, 100.0f);
  EXPECT_FLOAT_EQ(GetCharaObject(&c)->position.z, 50.0f);
  // Channels 3 and 5 give in degrees what the set-up wrote in radians to 2 and 4. The trip through
  // float explains the tolerance.
  EXPECT_NEAR(NpcGetFloatParam(npc, 3), 90.0f, 0.01f) << "facing in degrees";
  EXPECT_NEAR(NpcGetFloatParam(npc, 5), 90.0f, 0.01f) << "target facing";
  EXPECT_FLOAT_EQ(GetCharaDrawDistance(&c), 1200.0f);
  EXPECT_STREQ(NpcGetString(npc, 3), "OLD_MAN");
  EXPECT_STREQ(NpcGetString(npc, 5), "WALK");
  EXPECT_STREQ(NpcGetString(npc, 8), "STAY_SIT");
  EXPECT_STREQ(NpcGetString(npc, 9), "M000_TURN_R");
  EXPECT_STREQ(NpcGetString(npc, 10), "M000_TURN_L");
  EXPECT_TRUE(NpcTestFlag(npc, 1013));
  EXPECT_TRUE(NpcTestFlag(npc, 1));
  EXPECT_EQ(NpcGetIntParam(npc, 22), 1) << "talk style";
  EXPECT_EQ(NpcGetIntParam(npc, 45), 3);
  EXPECT_EQ(NpcGetIntParam(npc, 37), 80);
  EXPECT_EQ(NpcGetIntParam(npc, 38), 40);
  // Entries and kinds outside the tables place nothing.
  EXPECT_EQ(Call(816, {5, 0, 0}), 0u);
  EXPECT_EQ(Call(816, {0, 2, 0}), 0u);
  EXPECT_EQ(Call(816, {Int(-1), 0, 0}), 0u);
  // Still one: the three refused calls above made no extra character.
  EXPECT_EQ(CharasOf(7), 1);
}

// The two variants cover day and night between them, so the tests here do not depend on the time
// of day the world starts with.
TEST_F(NpcCreate, BlockPersonAndPositionLabelAndRandomFacing) {
  tools::NpcVariantDesc night = Talker(), day = Talker();
  night.bits = 0x08;
  night.model = "NIGHT_MAN";
  day.bits = 0x04;
  ASSERT_TRUE(Take(GetNpcDataFile(), tools::WriteNpcData({{7, "OLD_MAN", {night, day}}}, {})));
  PackReady();
  // create_npc_by_id_ex: the given person id at the given position.
  ASSERT_EQ(Call(889, {300, 0, 7, 0, Int(-20), 5, 30}), 300u);
  const CharaHandle c = NpcGetChara(FindNpcByPersonId(300));
  EXPECT_FLOAT_EQ(GetCharaObject(&c)->position.x, -20.0f);
  EXPECT_FLOAT_EQ(GetCharaObject(&c)->position.z, 30.0f);
  EXPECT_EQ(Call(889, {301, 0, 99, 0, 0, 0, 0}), 0u) << "no such id";
  // create_npc_by_label with a random facing: within [-180, 180).
  for (int i = 0; i < 8; ++i) {
    Call(817, {7});
    // The value 8 is the placement bit for a random facing. Several rounds are run because a
    // single draw says little about the range.
    ASSERT_EQ(Call(939, {Ptr("OLD_MAN"), 0, 8}), 7u);
    const float facing = NpcGetFloatParam(FindNpcByPersonId(7), 3);
    // The drawn degree is whole, from -180 to 179, and comes back through radians. The margin of
    // 0.01 lets -180 pass with rounding, while 179.99 still rejects 180.
    EXPECT_GE(facing, -180.01f);
    EXPECT_LT(facing, 179.99f);
  }
  EXPECT_EQ(Call(939, {Ptr("NOBODY"), 0, 0}), 0u);
  // register_npc with a label fills the NPC of an existing character and
  // creates none.
  Bare(400);
  // Bare made the character beforehand, so this takes the label's entry and fills a new NPC
  // without running set_person.
  ASSERT_EQ(Call(901, {400, 0, Ptr("OLD_MAN"), 0}), 400u);
  EXPECT_STREQ(NpcGetString(FindNpcByPersonId(400), 3), "OLD_MAN");
  EXPECT_EQ(CharasOf(400), 1);
  Bare(401);
  // The failures differ: an unknown label gives 0, while a bad kind or a missing character gives
  // -1.
  EXPECT_EQ(Call(901, {401, 0, Ptr("NOBODY"), 0}), 0u);
  EXPECT_EQ(Call(901, {401, 5, Ptr("OLD_MAN"), 0}), uint64_t(-1)) << "kind outside the table";
  EXPECT_EQ(Call(901, {402, 0, Ptr("OLD_MAN"), 0}), uint64_t(-1)) << "no character";
  GetNpcDataFile().Release();
  // An unready file is answered with the person id as if it had worked, so the result alone cannot
  // tell; the check below shows that no NPC was bound.
  EXPECT_EQ(Call(901, {401, 0, Ptr("OLD_MAN"), 0}), 401u) << "file not ready: nothing created";
  EXPECT_FALSE(NpcIsValid(FindNpcByPersonId(401)));
}

// The model name "SYM_BAT" drives the flight lookup, while the label "BAT" ends up in the NPC's
// string slot 3. The two must not be mixed up when the data is changed.
TEST_F(NpcCreate, EnemySymbolSetUpAndStandbyList) {
  tools::EnemyVariantDesc v;
  v.model = "SYM_BAT";
  v.x = 10, v.y = 0, v.z = 20;
  // Any weather, class 2, no chase reaction, respawning after a rest and
  // at a distance.
  v.bits = 0x8000 | 0x10 | 0x4000 | 0x1 | 0x2;
  v.respawnTime = 30;
  v.respawnDistance = 500;
  v.scale = 150;
  v.drawDistance = 2500;
  v.group = 12, v.stage = 3, v.appearance = 40;
  v.facing = -90;
  tools::EnemyEntryDesc e{5079, "BAT", 0, {v}};
  // This entry value appears twice in the result: in channel 50 and in the standby record.
  e.value = 77;
  ASSERT_TRUE(Take(GetEnemyDataFile(), tools::WriteEnemyData({e}, {}, {})));
  // Table 0 compares 5 characters, so "SYM_B" fits "SYM_BAT" and brings the height 30. Tables 1
  // and 2 are empty, so no row changes the model value or NPC type.
  const std::vector<tools::EnemyManageRowDesc> tables[3] = {{{"SYM_B", 5, 30}}, {}, {}};
  ASSERT_TRUE(Take(GetEnemyManageFile(), tools::WriteEnemyManage(tables)));
  PackReady();
  // Set before the placement because the draw distance rule depends on the map: entry 5079 gets
  // 10000 here instead of the variant's 2500.
  SetCurrentMapName("hisd00");
  ASSERT_EQ(Call(816, {0, 1, 0}), 5079u);
  const NpcHandle npc = FindNpcByPersonId(5079);
  ASSERT_TRUE(NpcIsValid(npc));
  EXPECT_EQ(NpcGetKind(npc), kNpcEnemy);
  const CharaHandle c = NpcGetChara(npc);
  // Scale 150 is a percentage, hence 1.5.
  EXPECT_FLOAT_EQ(GetCharaObject(&c)->scale.y, 1.5f);
  EXPECT_FLOAT_EQ(GetCharaDrawDistance(&c), 10000.0f) << "entry 5079 on hisd00";
  // The variant stands at height 0, so the result is the table's offset alone.
  EXPECT_FLOAT_EQ(GetCharaObject(&c)->position.y, 30.0f) << "table 0's height offset";
  EXPECT_TRUE(NpcTestFlag(npc, 4)) << "flies";
  EXPECT_EQ(NpcGetIntParam(npc, 71), 4116);
  EXPECT_NEAR(NpcGetFloatParam(npc, 3), -90.0f, 0.01f);
  EXPECT_EQ(NpcGetIntParam(npc, 46), 12);
  EXPECT_EQ(NpcGetIntParam(npc, 47), 3);
  EXPECT_EQ(NpcGetIntParam(npc, 48), 2);
  EXPECT_EQ(NpcGetIntParam(npc, 49), 40);
  EXPECT_EQ(NpcGetIntParam(npc, 50), 77);
  EXPECT_FALSE(NpcTestFlag(npc, 1013));
  EXPECT_FALSE(NpcTestFlag(npc, 1019));
  EXPECT_STREQ(NpcGetString(npc, 3), "BAT");
  // The symbol is listed because the world map flag is off; on the world map the list would get no
  // entry.
  ASSERT_EQ(GetStandbyEnemyCount(), 1);
  EXPECT_EQ(GetStandbyEnemy(0)->value, 77);
  // The character is an encounter symbol of the variant's group and stage,
  // with both respawn rules.
  ASSERT_EQ(GetEncounterSymbolCount(), 1);
  const EncounterSymbol* symbol = GetEncounterSymbol(0);
  EXPECT_EQ(symbol->handle, c);
  EXPECT_EQ(symbol->kind, kSymbolChara);
  EXPECT_EQ(symbol->group, 12);
  EXPECT_EQ(symbol->stage, 3);
  EXPECT_EQ(symbol->removeAfterWin, 0);
  // Bit 0x1 gives the time rule with 30 and bit 0x2 the distance rule with 500. Both are read
  // because the encounter registration was accepted and bit 0x10 is set.
  EXPECT_EQ(symbol->timeRule, 1);
  EXPECT_FLOAT_EQ(symbol->respawnTime, 30.0f);
  EXPECT_EQ(symbol->distanceRule, 1);
  EXPECT_FLOAT_EQ(symbol->respawnDistance, 500.0f);
  // The change stays in the loaded file; elsewhere and by id it is not made.
  uint64_t out = 0;
  // Reads the draw distance by id from the enemy file and finds 10000, not the 2500 written at the
  // start: the placement changed the loaded row itself.
  EXPECT_EQ(Call(885, {3, 1010, 5079, 0, Ptr(&out)}), 1u);
  EXPECT_EQ(out, 10000u);
  // The special-symbol answer: the name matches table 0.
  EXPECT_EQ(Call(884, {3, 1019, 0, 0, Ptr(&out)}), 1u);
  EXPECT_EQ(out, 1u);
}

// Command 884 finds an entry by index and 885 by id, so the entry column below holds 0 for the one
// and 7 for the other.
TEST_F(NpcCreate, FileDataQueries) {
  ASSERT_TRUE(Take(GetNpcDataFile(), tools::WriteNpcData({{7, "OLD_MAN", {Talker()}}}, {})));
  ASSERT_TRUE(Take(GetNpcMessageFile(), tools::WriteNpcMessages({{7, {{0, 99, 1234, 0x0C, "Hello", "Bye"}}}})));
  uint64_t out = 0;
  // Result is the command's own answer, value what it wrote through the pointer. Refused queries
  // expect 0 in both.
  const struct {
    int id;
    int32_t source, selector;
    uint64_t entry;
    int32_t variant;
    uint64_t result, value;
  } cases[] = {
      {884, 1, 1, 0, 0, 1, 7},       {885, 1, 3, 7, 0, 1, 1},
      {884, 1, 1004, 0, 0, 1, 100},  {884, 1, 1008, 0, 0, 1, 90},
      {884, 1, 1010, 0, 0, 1, 80},   {884, 1, 1004, 0, 1, 0, 0},  // variant 1 missing
      {884, 1, 999, 0, 0, 0, 0},     {884, 2, 1, 0, 0, 1, 7},
      {885, 2, 1003, 7, 0, 1, 1234}, {885, 2, 1009, 7, 0, 1, uint64_t(-1)},
      {884, 4, 1, 0, 0, 0, 0},       {884, 3, 1, 0, 0, 0, 0},  // not ready
  };
  for (const auto& k : cases) {
    // Cleared before every case, so a value left by the case before cannot pass for an answer.
    out = 0;
    EXPECT_EQ(Call(k.id, {Int(k.source), Int(k.selector), k.entry, Int(k.variant), Ptr(&out)}), k.result)
        << k.id << " " << k.source << " " << k.selector;
    EXPECT_EQ(out, k.value) << k.id << " " << k.source << " " << k.selector;
  }
  // Texts come as copies; a label works for the NPC data, never for the
  // messages; a null output drops the value.
  EXPECT_EQ(Call(902, {1, 2, Ptr("OLD_MAN"), 0, Ptr(&out)}), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(out), "OLD_MAN");
  EXPECT_EQ(Call(885, {2, 1014, 7, 0, Ptr(&out)}), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(out), "Hello");
  // The refusal leaves the output alone: it still points to "Hello" from the query above, which
  // the last checks rely on.
  EXPECT_EQ(Call(902, {2, 1, Ptr("OLD_MAN"), 0, Ptr(&out)}), 0u);
  // With no place to write, the query still reports that the value exists.
  EXPECT_EQ(Call(884, {1, 1, 0, 0, 0}), 1u);
  // The NPC's current line's strings too. A text handed out stays readable
  // after its file has gone with the map.
  const NpcHandle talker = Make(Bare(7));
  // The line's strings belong to the current talk, so a talk has to be executed before command 833
  // can return one.
  ASSERT_NE(NpcTalkExecute(talker, false), 0);
  // Fetched while the message file is loaded and compared only after its release, which is what
  // shows that the text outlives the file.
  const uint64_t bye = Call(833, {7, 2});
  EXPECT_EQ(Call(833, {7, 3}), 0u);
  GetNpcMessageFile().Release();
  EXPECT_STREQ(reinterpret_cast<const char*>(out), "Hello");
  EXPECT_STREQ(reinterpret_cast<const char*>(bye), "Bye");
}

TEST_F(NpcCreate, MapObjectQueries) {
  tools::MapObjectDesc chest;
  chest.name = "CHEST01";
  // The fraction in 12.5 separates the two queries: command 269 returns the whole number 12,
  // command 270 the float itself.
  chest.position[0] = 12.5f, chest.position[1] = -3.0f, chest.position[2] = 40.0f;
  chest.slots[0].kind = 2;
  chest.slots[0].number = 55;
  chest.slots[1].kind = 3;
  chest.slots[1].text = "ITEM";
  chest.flags = 0x11;
  ASSERT_TRUE(Take(GetMapObjectFile(), tools::WriteMapObjects({chest})));
  const struct {
    int32_t selector;
    int64_t value;
  } cases[] = {{1, 0x11}, {2, 12}, {3, -3}, {4, 40},  {5, 1},  {6, 1}, {7, 0},
               {9, 1},    {10, 2}, {11, 0}, {13, 55}, {14, 0}, {17, 0}};
  // Compared as signed 64-bit values, since selector 3 has to return -3 with its sign intact.
  for (const auto& k : cases) EXPECT_EQ(int64_t(Call(269, {Ptr("CHEST01"), Int(k.selector)})), k.value) << k.selector;
  EXPECT_EQ(Call(269, {Ptr("NONE"), 1}), 0u);
  // Command 270 writes through the pointer, so the caller must offer room for three floats. A null
  // pointer gives 0, as checked below.
  float at[3] = {};
  EXPECT_EQ(Call(270, {Ptr("CHEST01"), Ptr(at)}), 1u);
  EXPECT_FLOAT_EQ(at[0], 12.5f);
  EXPECT_FLOAT_EQ(at[2], 40.0f);
  EXPECT_EQ(Call(270, {Ptr("CHEST01"), 0}), 0u);
  EXPECT_EQ(Call(837, {Ptr("CHEST01")}), 1u);
  EXPECT_EQ(Call(837, {Ptr("NONE")}), 0u);
  // A null name is answered like an unknown one.
  EXPECT_EQ(Call(837, {0}), 0u);
}

TEST_F(NpcCreate, ScriptChannels) {
  EXPECT_EQ(Call(820, {50, 1}), 0u) << "no NPC";
  const NpcHandle npc = Make(Bare(50));
  // Persons 51 and 52 are characters without an NPC; they serve as targets for channel 75 further
  // down.
  Bare(51);
  Bare(52);
  // Each row is written with 821 and read back with 820. Where set and read differ, the channel
  // does not take the value as given: channel 8 is set to 5 and still reads 0, and the unknown
  // channel 99 also reads 0.
  const struct {
    int32_t channel, set;
    int64_t read;
  } cases[] = {
      {1, 0, 1},      {2, 0, 0},    {4, 7, 7},  // talk count (P 35)
      {8, 5, 0},                                // read only: presentation value A stays 0
      {42, 240, 240}, {46, 90, 90}, {50, 600, 600}, {53, 4117, 4117},
      {21, 0, 0},     {54, 1, 1},   {68, 1, 1},     {99, 5, 0},  // no such channel
  };
  for (const auto& k : cases) {
    Call(821, {50, Int(k.channel), Int(k.set)});
    EXPECT_EQ(int64_t(int32_t(Call(820, {50, Int(k.channel)}))), k.read) << k.channel;
  }
  Call(821, {50, 22, 60});
  // A whole degree of tolerance is allowed because the command returns an integer, so converting
  // the angle there and back may lose up to one.
  EXPECT_NEAR(double(int32_t(Call(820, {50, 22}))), 60.0, 1.0) << "sight angle in degrees";
  // One write to channel 38 has to show in 39, 40 and 41 alike.
  Call(821, {50, 38, 70});
  for (int32_t ch : {39, 40, 41}) EXPECT_EQ(Call(820, {50, Int(ch)}), 70u) << ch;
  // Target A: a live person's character when empty; a held one stays; 0
  // clears it.
  Call(821, {50, 75, 51});
  const uint64_t first = NpcGetTarget(npc, 0);
  EXPECT_EQ(first, FirstLiveChara(51));
  Call(821, {50, 75, 52});
  EXPECT_EQ(NpcGetTarget(npc, 0), first);
  Call(821, {50, 75, 0});
  EXPECT_EQ(NpcGetTarget(npc, 0), 0u);
  Call(821, {50, 75, 99});
  EXPECT_EQ(NpcGetTarget(npc, 0), 0u) << "no such person";
}

}  // namespace

namespace {

// Channel 7 simulates a talk and 6 executes one; order 4 starts and ends a
// conversation once each.
TEST_F(NpcCreate, TalkChannelsAndTheConversationOrder) {
  ASSERT_TRUE(Take(GetNpcMessageFile(),
                   tools::WriteNpcMessages({{50, {{0, 99, 11, 0x0C, "", ""}, {0, 99, 12, 0x0C, "", ""}}}})));
  Make(Bare(50));
  // Channel 7 previews the next line without advancing, so it gives 11 twice. Channel 6 speaks 11
  // and moves on; 12 is the last line and is repeated from then on.
  const int32_t talks[][2] = {{7, 11}, {7, 11}, {6, 11}, {7, 12}, {6, 12}, {6, 12}};
  for (const auto& t : talks) EXPECT_EQ(Call(820, {50, Int(t[0])}), uint64_t(t[1])) << t[0];
  // The three uses of channel 6 count as talks, the three previews do not.
  EXPECT_EQ(Call(820, {50, 5}), 3u) << "three talks executed";
  // The order takes a pointer to a pair of int32 values: the person, then 1 to start or 0 to end.
  const int32_t on[2] = {50, 1}, off[2] = {50, 0}, nobody[2] = {99, 1};
  EXPECT_EQ(Call(830, {4, Ptr(on)}), 1u);
  // Starting a conversation already under way, or ending one already over, changes nothing and
  // returns 0. An unknown person or a null pair does the same.
  EXPECT_EQ(Call(830, {4, Ptr(on)}), 0u);
  EXPECT_EQ(Call(830, {4, Ptr(off)}), 1u);
  EXPECT_EQ(Call(830, {4, Ptr(off)}), 0u);
  EXPECT_EQ(Call(830, {4, Ptr(nobody)}), 0u);
  EXPECT_EQ(Call(830, {4, 0}), 0u);
}

}  // namespace

namespace {

// A global, because the area query below is a lambda without captures and could not read a local
// variable of the test.
int32_t gArea = 5;

// get_npc_env 32 on the world map: an entry of the player's field area with
// a variant for the story progress.
TEST_F(NpcCreate, WorldMapAreaEnemies) {
  // From and to bound the story progress in which the variant applies; the remaining values stay
  // at their defaults.
  auto variant = [](uint32_t from, uint32_t to) {
    tools::EnemyVariantDesc v;
    v.model = "SYM";
    v.from = from, v.to = to;
    return v;
  };
  ASSERT_TRUE(Take(GetEnemyDataFile(), tools::WriteEnemyData({{1, "A", 5, {variant(10, 20)}},
                                                              {2, "B", 5, {variant(90, 99), variant(30, 40)}},
                                                              {3, "C", 6, {variant(0, 99)}}},
                                                             {}, {})));
  // The file is loaded by hand here, so the test also builds the index by area itself before
  // asking.
  GetEnemyDataFile().BuildAreaIndex();
  EXPECT_EQ(Call(818, {32}), 0u) << "no area query";
  SetNpcFieldAreaQuery([] { return gArea; });
  // Progress 25 falls between A's 10 to 20 and B's 30 to 40, so area 5 has nothing. At 35 B's
  // second variant fits, which shows that the search goes past the first. Area 7 has no entry, and
  // off the world map the answer is 0 even at a fitting progress.
  const struct {
    bool worldMap;
    int32_t area;
    uint32_t progress;
    uint64_t result;
  } cases[] = {{false, 5, 15, 0}, {true, 5, 15, 1}, {true, 5, 25, 0},
               {true, 5, 35, 1},  {true, 7, 50, 0}, {true, 6, 50, 1}};
  for (const auto& k : cases) {
    SetSystemFlagForce(kFlagWorldMap, k.worldMap ? 1 : 0);
    gArea = k.area;
    // The story progress is the first four bytes of the global script area, so writing there sets
    // what the query reads.
    std::memcpy(ScenarioGlobalArea(), &k.progress, 4);
    EXPECT_EQ(Call(818, {32}), k.result) << k.worldMap << " " << k.area << " " << k.progress;
  }
  // The query function and the progress are global, so both are put back for the tests that
  // follow.
  SetNpcFieldAreaQuery(nullptr);
  const uint32_t zero = 0;
  std::memcpy(ScenarioGlobalArea(), &zero, 4);
}

}  // namespace
