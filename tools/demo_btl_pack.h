// The demo battle data: "btl/BTL_PACK.dat" with the nine party characters'
// parameter sets and level table, their artes, skills and strategies, a few
// enemies in groups and encounters, hit reactions, effects, stages, an
// event, grades, voice actions, XTM tables and the script and definition
// archives; and the resident effect data "btl/BTL_EFFECT.dav".
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/btl_pack_writer.h"
#include "tools/writer_util.h"

namespace tools {

// The demo artes the hits are made of, all character 1's: its first pad
// arte, a basic attack (kind 0); a healing arte (a spell of kind 1, allies
// only) that restores kDemoHealPercent of the maximum HP; and a special
// arte (kind 4) aimed at break gauge 1. With their attack statuses.
constexpr uint32_t kDemoBasicAttack = 1, kDemoHealArte = 6, kDemoBreakArte = 360;
constexpr uint32_t kDemoAttackStatus = 1, kDemoHealStatus = 2;
constexpr uint32_t kDemoHealPercent = 30;

// `damaged`: the skill set's second record runs past its member.
Bytes DemoBtlPack(bool damaged = false);

// The monster book's monsters besides the battle enemies 100-102 (category
// 0): one of each category 1-8, met in no encounter group. Each has its
// name text 60000 + id, its help text 61000 + id, icon cell id - 100, a
// place of the demo world (2 and 3 visited by the book script, 7 not) with
// its picture cell (-1: none), four drops and an extra drop. Every record's
// book number is its index in the table.
struct DemoBookMonster {
  uint32_t id;
  const char* name;
  uint32_t category;
  uint32_t place;
  int32_t placeCell;
  uint32_t drops[4];
  uint32_t extra;
};
inline constexpr DemoBookMonster kDemoBookMonsters[8] = {
    {103, "Bat", 1, 2, 0, {610, 0, 0, 0}, 0},    {104, "Beetle", 2, 3, 1, {612, 1, 0, 0}, 610},
    {105, "Lizard", 3, 2, 0, {1, 0, 0, 0}, 0},   {106, "Ghost", 4, 3, 1, {612, 0, 0, 0}, 0},
    {107, "Crab", 5, 7, 2, {610, 0, 0, 0}, 0},   {108, "Imp", 6, 2, -1, {3, 0, 0, 0}, 0},
    {109, "Gear", 7, 3, 1, {612, 611, 0, 0}, 0}, {110, "Drake", 8, 2, 0, {610, 612, 611, 1}, 621}};
// The EMST records: the battle enemies 100-102, then kDemoBookMonsters.
std::vector<BtlRec> DemoEnemyRecords();
// The model (battle name) of a demo monster: the battle enemies' own, one
// of theirs for a book monster.
const char* DemoMonsterModel(uint32_t id);
Bytes DemoBtlEffectData();
// The demo arena's stage effect name (stage key 0's BG row), under which
// its ground breaks.
constexpr const char* kDemoArenaStageEffect = "ebg_demo_arena";
// "btl/BTL_EFFECT.dat", the battle's effect character pack: the ground
// break's gadget kDemoGroundBreakGadget (a packed effect pack whose model is
// a patch of dust, tools/demo_scenery.h) and the resident effects
// kDemoHitSpark and kDemoUnitAura. The ground break's crack texture
// kDemoGroundBreakCrack (32 x 32, white crossing lines and a ring on clear)
// is in the battle pack's common character pack "BTL_COMMON", which the
// battle registers before it makes the stage.
Bytes DemoBtlEffectPack();
constexpr const char* kDemoGroundBreakGadget = "E_B000";
// The resident effects of the hit sparks (effect rows 88-92, 99 and 100)
// and of the units' arte and learned-arte effects (rows 104 and 234), also
// in "btl/BTL_EFFECT.dat": long-life packs (kDemoLongLifePack, whose effects
// end 180 frames after they are placed: the demo packs carry no scripts to
// end their parts), with one part "<name>/EF_HIT" (a warm spark of light,
// tools/demo_scenery.h, reaching a tenth of the battle bodies' scale out)
// and "<name>/EF_AURA" (a pale blue one, a quarter).
constexpr const char* kDemoLongLifePack = "E_M820";
constexpr const char* kDemoHitSpark = "btl_spark";
constexpr const char* kDemoUnitAura = "btl_aura";
constexpr const char* kDemoGroundBreakCrack = "E_B000_BTL_GROUND_BREAK_00";
// The effect files of "effect/" (name, bytes): packed effect packs of the
// effect rows that are not resident, each with one part "<pack>/EF_SPARK",
// the demo model (its attack shapes are the AT set "EF_SPARK", the part's
// name); "E_M820.dat" among them.
std::vector<std::pair<std::string, Bytes>> DemoEffectFiles();
// The default event's script (EV record 0, "BTL_EVENT_DEFAULT", the event
// a field encounter's battle runs): starts the battle event, on the fight's
// first tick breaks the ground (btl_ground_break, unit 0) at each of
// kDemoGroundBreaks, leaves the end to the fight (the enemies down, the
// party down) and answers the battle-end message with btl_end_event.
// The countdown event's (EV record 2, "BTL_EVENT_COUNTDOWN", the
// demo-battle aid's without an input script) does the same but ends the
// battle itself kDemoEventFrames after its start, in a victory with its
// result screen (btl_shutdown 0, 1).
constexpr int32_t kDemoEventFrames = 300;
struct DemoGroundBreak {
  float x, z, size;
  int32_t kind;
};
constexpr DemoGroundBreak kDemoGroundBreaks[2] = {{0.0f, 0.0f, 320.0f, 0}, {-300.0f, 150.0f, 240.0f, 1}};
std::string DemoBattleEventScript();
std::string DemoCountdownEventScript();
// The fight's event script (EV record 1, "BTL_EVENT_FIGHT"): starts the
// battle event and leaves the end to the fight; answers the battle-end
// message as the other events do.
std::string DemoFightEventScript();
// The script of a leader's arte ("ARTE_<id>"): opens the arte, strikes with
// the attack status kDemoAttackStatus through battle motion kDemoArteMotion
// (whose attack shapes reach the target) and closes the arte when the
// motion has come to its end.
// It shows the effect of row kDemoArteEffectRow (the effect file
// "effect/btl_ef5.dat", one model) at the unit from its start to its end.
constexpr int32_t kDemoArteMotion = 10;
constexpr int32_t kDemoArteEffectRow = 5;
std::string DemoArteScript(int32_t arte);
// The wolves' artes (character kDemoWolf, kind 0): a bite (the leader's
// swing, walked up to the target) and a howl (the same motion in place,
// striking nothing; target type 4), neither showing an effect.
constexpr int32_t kDemoWolf = 101;
constexpr int32_t kDemoWolfBite = 400, kDemoWolfHowl = 401;
// The script of a howl ("ARTE_<id>"): opens the arte, plays battle motion
// kDemoArteMotion to its end without an attack status and closes it.
std::string DemoHowlScript(int32_t arte);
// The wolves' AI script ("AI_EN_WOLF", named by their parameter records):
// while the battle is fighting (state 3), every kDemoWolfThinkFrames
// frames it counts its opponents (the party's units) within
// kDemoWolfReach (btl_get_range_enemy_num) and asks
// _btl_ai_get_magic_arts_id for a base arte under one of two chance tables: with a foe that near, the bite from
// an HP below 100 % (a wolf bites back once wounded) and never the howl;
// with none, the howl and never the bite. A chosen arte is ordered with
// btl_request (the arte bit, the id in word 2 of its block); the bite walks
// the wolf up to its target first. A wolf with a foe near and nothing to
// order (unhurt) guards instead, asking for the guard (bit 32) on each of
// kDemoWolfGuardFrames frames.
constexpr int32_t kDemoWolfThinkFrames = 60;
constexpr int32_t kDemoWolfGuardFrames = 30;
constexpr float kDemoWolfReach = 300.0f;
// A chance-table row: the arte, the highest HP percentage the row holds
// at, the chance in percent.
struct DemoChanceRow {
  int32_t arte, hp, chance;
};
constexpr DemoChanceRow kDemoWolfNearChances[2] = {{kDemoWolfBite, 99, 100}, {kDemoWolfHowl, 100, 0}};
constexpr DemoChanceRow kDemoWolfFarChances[2] = {{kDemoWolfBite, 100, 0}, {kDemoWolfHowl, 100, 100}};
std::string DemoWolfAiScript();
// The AI of the party's other members, characters 2 and 3 ("AI_MIV_C000",
// "AI_DUL_C000", the scripts their models fall back to): while the battle
// is fighting and the member's work slot kDemoMemberFightWork is set, every
// kDemoMemberThinkFrames frames it orders its character's first base arte
// (kDemoMemberArtes), whose script swings and strikes like the leader's
// (without the effect); the arte walks the member up to its target first.
// Only a field encounter's battle event (EV record 0) sets the slot, on
// the fight's first tick, so the demo battle aid's members still stand.
constexpr int32_t kDemoMemberFightWork = 0;
constexpr int32_t kDemoMemberThinkFrames = 90;
struct DemoMemberAi {
  const char* script;
  int32_t arte;
};
constexpr DemoMemberAi kDemoMemberArtes[2] = {{"AI_MIV_C000", 52}, {"AI_DUL_C000", 97}};
std::string DemoMemberAiScript(int32_t arte);
// The demo pack's members, in member order (the writer's tests and the
// benchmarks build on them).
std::vector<Bytes> DemoBtlPackMembers(bool damaged = false);

}  // namespace tools
