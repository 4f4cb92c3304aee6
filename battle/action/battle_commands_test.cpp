// The battle's script commands through the command table: the event flag
// the start-up and tear-down wait for, ending a battle, the mode bits and
// the main state's values, inside and outside a battle; the encounter's
// groups and enemies from the parameter block and the group tables, also
// from running DREMA and CScript programs; time stops; bank names.
#include "battle/action/battle_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/tables/tables.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_root.h"
#include "engine/math.h"
#include "engine/task.h"
#include "script/command_table.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema.h"
#include "script/drema/drema_machine.h"
#include "script/script_hosts.h"
#include "sound/game/se_bank.h"
#include "tools/btl_pack_writer.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"

namespace {

using tools::BtlRec;
using tools::BtlShape;

// The name is looked up in the command table and the call goes through CallCommand, as a script's
// would. The args vector is taken by value, so the pointer stored in the call stays valid until
// CallCommand returns. Results come back as 64 bits; tests of signed answers cast them to int32_t
// first.
uint64_t Call(const char* name, std::vector<uint64_t> args = {}) {
  ScriptCall c;
  c.id = script::CommandId(name);
  c.argc = int32_t(args.size());
  c.args = args.data();
  return script::CallCommand(&c);
}

// A battle main root for the commands to find, made under a task system of
// its own and dropped again.
struct MainRoot {
  // The test scheduler and the commands are set up before the root exists. SetBtlMainRoot comes
  // last because it is the step that puts the commands "inside a battle".
  MainRoot() {
    BTL::EnsureTestScheduler();
    BTL::RegisterBattleCommands();
    root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(new BTL::CTask(&system));
    BTL::SetBtlMainRoot(root);
  }
  // The global pointer is cleared in the destructor body, before the member task system is
  // destroyed, so no command can find a root whose task system is gone.
  ~MainRoot() { BTL::SetBtlMainRoot(nullptr); }
  BTL::CTaskSystem system;
  BTL::CBtlMainRoot* root = nullptr;
};

TEST(BattleCommands, OutsideABattleNothingChanges) {
  BTL::RegisterBattleCommands();
  // The pointer is cleared explicitly, so the result does not depend on which test ran before this
  // one.
  BTL::SetBtlMainRoot(nullptr);
  for (const char* name : {"btl_start_event", "btl_end_event", "btl_get_battle_state", "btl_get_battle_time",
                           "btl_is_time_stop", "btl_get_result_process_stop"}) {
    EXPECT_EQ(Call(name, {1, 1}), 0u) << name;
  }
  EXPECT_EQ(Call("btl_shutdown", {1, 0}), 0u);
  EXPECT_EQ(Call("btl_get_bg_radius"), 0u);
}

// Walks one battle through the commands in order and checks each effect on the root's own state or
// flow, not just through the matching get command.
TEST(BattleCommands, EventFlagEndRequestsModeBitsAndState) {
  MainRoot battle;
  BTL::CBtlMainRoot* root = battle.root;
  Call("btl_start_event");
  EXPECT_TRUE(root->State().GetEventFlag());
  Call("btl_end_event");
  EXPECT_FALSE(root->State().GetEventFlag());
  // Kinds outside 0-3 leave the flow alone.
  Call("btl_shutdown", {uint64_t(uint32_t(-1)), 1});
  // 4 is the first kind above the range and -1 the last below it. Both carry a flag of 1, so a
  // kind let through would show as an end request.
  Call("btl_shutdown", {4, 1});
  EXPECT_FALSE(root->Exec().IsEndRequested());
  Call("btl_shutdown", {3, 1});
  EXPECT_TRUE(root->Exec().IsEndRequested());
  Call("btl_set_battle_mode", {0x40});
  EXPECT_EQ(Call("btl_get_battle_mode"), 0x40u);
  // The mode bits live in word 0 of the parameter block, not in the main root. That block outlives
  // the root, which is why the test zeroes the word at its end.
  EXPECT_EQ(BTL::GetParamWord(0), 0x40u);
  // State 3 has to be set before the time stop below: a positive count is taken only while
  // fighting, so without it index 2 would answer 0.
  root->State().SetBattleState(3);
  Call("btl_set_time_stop", {2, 120});
  EXPECT_EQ(Call("btl_is_time_stop", {2}), 1u);
  Call("btl_set_time_stop", {7, 120});
  // Index 7 names no time stop. The set is dropped and the query answers 0, although the same
  // count was accepted for index 2.
  EXPECT_EQ(Call("btl_is_time_stop", {7}), 0u);
  EXPECT_EQ(Call("btl_get_battle_state"), 3u);
  Call("btl_set_result_process_stop", {1});
  EXPECT_EQ(Call("btl_get_result_process_stop"), 1u);
  BTL::SetBtlMainRoot(nullptr);
  BTL::SetParamWord(0, 0);
}

// Group tables of the fixtures: EMGP 10 (members 101-103 in places 0, 2
// and 7), 11 (201-203), 12 (301-303); EMEG 1 lists 10 and 11, EMEG 2
// lists nothing.
struct EncounterTables {
  // Builds both group tables as binary images and loads them through the normal loaders, so the
  // commands read records laid out as the game's are.
  EncounterTables() {
    std::vector<BtlRec> groups;
    for (int32_t g = 0; g < 3; ++g) {
      BtlRec r(220);
      r.U32(12, uint32_t(10 + g)).Text(16, "G" + std::to_string(g));
      // All eight member places start as -1, meaning empty. Members then go to places 0, 2 and 7,
      // so a reader that stops at the first gap or misses the last place finds too few enemies.
      for (int s = 0; s < 8; ++s) r.I32(24 + 4 * s, -1);
      const int places[3] = {0, 2, 7};
      // The id shows where a member came from: group index 1, member 2 gives 100 * 2 + 1 + 2 =
      // 203.
      for (int m = 0; m < 3; ++m) r.I32(24 + 4 * places[m], 100 * (g + 1) + 1 + m);
      groups.push_back(r);
    }
    // The image is stored in keep rather than passed as a temporary, so the bytes given to Load
    // outlive the constructor.
    keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTEMGP", BtlShape::kStrings, groups)}}));
    EXPECT_TRUE(BTL::CKz5BtlFileEMGP::Load(keep.back().data(), keep.back().size()));
    BtlRec two(64), none(64);
    two.U32(12, 1).Text(16, "TWO");
    none.U32(12, 2).Text(16, "NONE");
    for (int i = 0; i < 10; ++i) {
      // The ten places from offset 24 fill the 64-byte record exactly. The first two hold 10 and
      // 11, the rest are empty.
      two.I32(24 + 4 * i, i < 2 ? 10 + i : -1);
      none.I32(24 + 4 * i, -1);
    }
    keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTEMEG", BtlShape::kStrings, {two, none})}}));
    EXPECT_TRUE(BTL::CKz5BtlFileEMEG::Load(keep.back().data(), keep.back().size()));
    BTL::RegisterBattleCommands();
  }
  // Parameter words are global, so each word these tests write is put back to 0. Otherwise a
  // chosen group would leak into the next test.
  ~EncounterTables() {
    for (size_t at :
         {BTL::bp::kEncounterCount, BTL::bp::kGroup0, BTL::bp::kGroup1, BTL::bp::kGroup2, BTL::bp::kChosenGroups,
          BTL::bp::kChosenGroups + 4, BTL::bp::kChosenGroups + 8, BTL::bp::kChosenGroups + 12, BTL::bp::kLastDownPc})
      BTL::SetParamWord(at, 0);
  }
  // The count is written apart from the list, so a test can make the two disagree. Places beyond
  // the list get -1, which clears what an earlier call left there.
  static void Choose(uint32_t count, std::vector<int32_t> chosen) {
    BTL::SetParamWord(BTL::bp::kEncounterCount, count);
    for (size_t i = 0; i < 4; ++i)
      BTL::SetParamWord(BTL::bp::kChosenGroups + 4 * i, uint32_t(i < chosen.size() ? chosen[i] : -1));
  }
  std::vector<tools::Bytes> keep;
};

TEST(EncounterCommands, EnemiesOfTheChosenGroupsInOrder) {
  EncounterTables tables;
  EncounterTables::Choose(2, {10, 11});
  EXPECT_EQ(Call("get_encount_enemy_num"), 6u);
  const struct {
    int32_t n;
    int32_t id;
  } cases[] = {{0, 101}, {2, 103}, {3, 201}, {5, 203}, {6, 0}, {-1, 0}, {INT32_MIN, 0}};
  // Enemies are numbered across the groups with empty places skipped: 0-2 fall in group 10 and 3-5
  // in group 11, so 3 is the first member of the second group. Indexes outside 0-5 answer 0,
  // including INT32_MIN, which arrives as 0x80000000.
  for (const auto& c : cases) EXPECT_EQ(int32_t(Call("get_encount_enemy_id", {uint64_t(uint32_t(c.n))})), c.id) << c.n;
  // A group id without a record and -1 count nothing.
  EncounterTables::Choose(3, {-1, 99, 12});
  EXPECT_EQ(Call("get_encount_enemy_num"), 3u);
  EXPECT_EQ(Call("get_encount_enemy_id", {0}), 301u);
  // Only as many groups as the count names.
  EncounterTables::Choose(1, {10, 11, 12});
  EXPECT_EQ(Call("get_encount_enemy_num"), 3u);
  EXPECT_EQ(Call("get_encount_enemy_id", {3}), 0u);
}

TEST(EncounterCommands, ALargeCountReadsNoFurtherThanTheFourChosenGroups) {
  EncounterTables tables;
  // The word after the chosen groups names a group too; a walk past the
  // fourth would count its members.
  BTL::SetParamWord(BTL::bp::kLastDownPc, 12);
  for (uint32_t count : {5u, 100u, 0xFFFFFFFFu}) {
    EncounterTables::Choose(count, {10, -1, -1, 11});
    // Groups 10 and 11 in the first and fourth places give 3 + 3 = 6. Reading one word further
    // would add group 12's three members and give 9.
    EXPECT_EQ(Call("get_encount_enemy_num"), 6u) << count;
    EXPECT_EQ(Call("get_encount_enemy_id", {6}), 0u) << count;
  }
  // A count of 0 hides the groups even though valid ids are stored.
  EncounterTables::Choose(0, {10, 11});
  EXPECT_EQ(Call("get_encount_enemy_num"), 0u);
}

TEST(EncounterCommands, GroupIdsCountsAndRewrites) {
  EncounterTables tables;
  BTL::SetParamWord(BTL::bp::kGroup0, 70);
  BTL::SetParamWord(BTL::bp::kGroup1, 71);
  BTL::SetParamWord(BTL::bp::kGroup2, 72);
  EncounterTables::Choose(3, {10, 11, 12, 13});
  // Two separate lists are read here: three group words and four chosen groups. Index 3 is
  // therefore out of range for the first and valid for the second. Chosen id 13 has no record and
  // is still returned, since the id is read without a table lookup.
  const struct {
    int32_t index;
    uint64_t group, chosen;
  } cases[] = {{-1, 0, 0}, {0, 70, 10}, {1, 71, 11}, {2, 72, 12}, {3, 0, 13}, {4, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Call("get_encount_group_id", {uint64_t(uint32_t(c.index))}), c.group) << c.index;
    EXPECT_EQ(Call("get_encount_enemy_group_id", {uint64_t(uint32_t(c.index))}), c.chosen) << c.index;
  }
  EXPECT_EQ(Call("get_encount_group_num"), 3u);
  EXPECT_EQ(Call("get_encount_enemy_group_num"), 3u);
  // The rewrite replaces chosen group 0 and leaves the count alone, so the encounter still has
  // three groups but now starts with 301.
  Call("btl_rewrite_enemy_group", {12});
  EXPECT_EQ(Call("get_encount_enemy_id", {0}), 301u);
  EXPECT_EQ(Call("get_encount_group_num"), 3u);
  // Outside a battle the request only rewrites the block.
  Call("btl_create_enemy_group_request", {11});
  // Unlike the rewrite above, the request also sets the count to 1, so groups 11 and 12 left in
  // the later places no longer add enemies.
  EXPECT_EQ(Call("get_encount_group_num"), 1u);
  EXPECT_EQ(Call("get_encount_enemy_group_num"), 1u);
  EXPECT_EQ(Call("get_encount_enemy_num"), 3u);
  EXPECT_EQ(Call("get_encount_enemy_id", {0}), 201u);
  BTL::SetParamWord(BTL::bp::kLastDownPc, 4);
  EXPECT_EQ(Call("get_dead_last_pc"), 4u);
}

TEST(EncounterCommands, RandomGroupsDrawOnlyFromARecordThatListsSome) {
  EncounterTables tables;
  // Record 2 lists nothing, and 3 and -1 have no record. Reseeding before the call and comparing
  // the next number with the first one shows that the generator was not advanced.
  for (int32_t id : {2, 3, -1}) {
    RandSeed(77);
    const uint32_t first = RandNext();
    RandSeed(77);
    EXPECT_EQ(Call("btl_get_random_enemy_group_id", {uint64_t(uint32_t(id))}), 0u) << id;
    EXPECT_EQ(RandNext(), first) << id << ": no draw";
  }
  RandSeed(77);
  const uint32_t draw = RandNext();
  RandSeed(77);
  // The same seed gives the draw the command will use. Its remainder by 2, the number of groups
  // listed, picks 10 or 11.
  EXPECT_EQ(Call("btl_get_random_enemy_group_id", {1}), uint64_t(10 + draw % 2));
}

// From running programs: each reads enemy 3 of the encounter and writes it
// back as chosen group 0 through btl_rewrite_enemy_group.
TEST(EncounterCommands, ProgramsOfBothInterpretersReadTheEnemies) {
  EncounterTables tables;
  TaskSystemInit();
  DremaInit();
  EncounterTables::Choose(2, {10, 11});
  // The 714 pushed first stays on the stack during the first call. Once adjust 16 drops the two
  // words above it, pushing register 0 completes the pair for the second call, so the enemy id
  // read becomes the argument of the rewrite.
  base::Result<tools::DremaImage> image = tools::AssembleDrema(
      ".entry 0 main\nmain:\n"
      "push 714\npush 105\npush 3\nnative 1\nadjust 16\npushreg 0\nnative 1\nadjust 16\nret\n");
  ASSERT_TRUE(image.ok()) << image.error().ToString();
  std::vector<uint8_t> bytes = image->bytes;
  DremaHandle program, instance;
  ASSERT_TRUE(DremaLoadProgram(&program, bytes.data(), bytes.size(), false));
  ASSERT_TRUE(DremaCreateInstance(&instance, program, 0, 0, nullptr));
  DremaUpdateProgram(program, 1, 1, false);
  // Enemy 3 of groups 10 and 11 is 201, so finding 201 in the block proves both native calls and
  // the passing of the result between them.
  EXPECT_EQ(BTL::GetParamWord(BTL::bp::kChosenGroups), 201u);
  script::drema::DremaShutdown();

  // The first program left 201 as chosen group 0, which has no record. Without this reset only
  // group 11's three members would count, and enemy 3 would answer 0.
  EncounterTables::Choose(2, {10, 11});
  base::Result<tools::CScriptImage> cs = tools::AssembleCScript(
      "const 7 3\ncalc pop\npush\nnative 1 get_encount_enemy_id\ndrop 8\ncalc pop\npush\n"
      "native 1 btl_rewrite_enemy_group\ndrop 8\ncalc pop\nend\n");
  ASSERT_TRUE(cs.ok()) << cs.error().ToString();
  std::vector<uint8_t> csBytes = cs->bytes;
  CScript script;
  ASSERT_TRUE(script.Load(csBytes.data(), csBytes.size(), FieldScriptNativeHost, "encounter", 1, false).ok());
  script.Run();
  EXPECT_EQ(BTL::GetParamWord(BTL::bp::kChosenGroups), 201u);
}

TEST(BattleCommands, TimeStopsClampWhileFightingAndClearInAnyState) {
  MainRoot battle;
  BTL::CBtlMainState& state = battle.root->State();
  state.SetBattleState(3);
  Call("btl_set_time_stop", {1, 4000000});
  EXPECT_EQ(state.GetTimeStop(1), BTL::kBattleClockMax);
  EXPECT_EQ(BTL::kBattleClockMax, 3596400);
  Call("btl_set_time_stop", {1, uint64_t(uint32_t(-5))});
  EXPECT_EQ(state.GetTimeStop(1), 0);
  Call("btl_set_time_stop", {2, 300});
  // Index 0 has not been set in this test, so a count accepted in one of these states would show
  // as 300.
  for (int32_t battleState : {1, 6, 7, 8}) {
    state.SetBattleState(battleState);
    Call("btl_set_time_stop", {0, 300});
    EXPECT_EQ(state.GetTimeStop(0), 0) << "a positive count only while fighting, state " << battleState;
  }
  // The count set for index 2 in state 3 outlives the state changes. The negative count below then
  // clears it while the state is 8, so clearing, unlike starting, needs no fighting state.
  EXPECT_EQ(Call("btl_is_time_stop", {2}), 1u);
  Call("btl_set_time_stop", {2, uint64_t(uint32_t(-5))});
  EXPECT_EQ(state.GetTimeStop(2), 0);
  EXPECT_EQ(Call("btl_is_time_stop", {2}), 0u);
}

// The event runner's host answers btl_end_event with the table's own entry.
// The count the tear-down waits on, as the battle's hook answers it.
TEST(BattleCommands, MortuarySurvivalCountIsTheKeptObjects) {
  BTL::RegisterBattleCommands();
  // The hooks are global. The test changes a copy and restores the saved set at the end; its
  // checks are all EXPECT, so a failed one does not skip the restore.
  const BTL::UnitRootHooks saved = BTL::GetUnitRootHooks();
  BTL::UnitRootHooks h = saved;
  h.countKeptObjects = nullptr;
  BTL::SetUnitRootHooks(h);
  EXPECT_EQ(Call("btl_get_mortuary_survival_count"), 0u);
  h.countKeptObjects = [] { return int32_t(3); };
  BTL::SetUnitRootHooks(h);
  EXPECT_EQ(Call("btl_get_mortuary_survival_count"), 3u);
  BTL::SetUnitRootHooks(saved);
}

TEST(BattleCommands, EndEventIsOneFunction) {
  BTL::RegisterBattleCommands();
  EXPECT_EQ(ScriptCommandTable[script::CommandId("btl_end_event")], &BTL::btl_end_event);
  // The id is the command's index in ScriptCommandTable, so inserting or moving table entries
  // would show up here.
  EXPECT_EQ(script::CommandId("btl_end_event"), 579);
}

TEST(BattleCommands, BankNamesThatWouldLeaveTheSoundFolderAreRefused) {
  BTL::RegisterBattleCommands();
  const int32_t banks = CountSeBanks();
  const std::string long64(64, 'a');
  for (const char* name : {"", "a/b", "a\\b", "..", "x..y", "c:x", long64.c_str()}) {
    // The name is copied with its terminator into a writable buffer, whose address is passed as a
    // script would pass a string. A refusal is -1 in all 64 bits, so it is compared without a
    // cast.
    std::vector<char> text(name, name + std::strlen(name) + 1);
    EXPECT_EQ(Call("btl_load_sebank", {uint64_t(reinterpret_cast<uintptr_t>(text.data()))}), uint64_t(-1)) << name;
  }
  EXPECT_EQ(Call("btl_load_sebank", {0}), uint64_t(-1));
  // An unchanged bank count shows that the refused names were turned away before anything was
  // registered.
  EXPECT_EQ(CountSeBanks(), banks);
}

// Creation requests from a script's 256-byte record (little-endian, as
// stored), the id pool and the pending requests, with and without a unit
// root.
TEST(CreationCommands, RecordsQueueRequestsWithIdsFromThePool) {
  BTL::EnsureTestScheduler();
  BTL::RegisterBattleCommands();
  uint8_t record[256] = {};
  const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(record));
  EXPECT_EQ(Call("btl_create_chara_request", {address}), 0u) << "no unit root";
  EXPECT_EQ(Call("btl_alloc_chara_no"), 0u);
  MainRoot battle;
  BTL::CBtlUnitRoot* root = BTL::CBtlUnitRoot::Create();
  ASSERT_NE(root, nullptr);
  // Layout of the record: four integers from offset 0 (id, side, tactics row, cost), then ten
  // floats from 16 (position, rotation, scale, hover), then the leader and start guard bytes at 56
  // and 57. The distinct values make a swapped field visible.
  const int32_t ints[4] = {101, 2, 3, 2};
  const float floats[10] = {10.0f, 0.0f, 20.0f, 0.0f, 1.5f, 0.0f, 2.0f, 2.0f, 2.0f, 5.0f};
  for (int i = 0; i < 4; ++i) base::StoreU32LE(record + 4 * i, uint32_t(ints[i]));
  for (int i = 0; i < 10; ++i) std::memcpy(record + 16 + 4 * i, &floats[i], 4);
  record[56] = 1;
  record[57] = 1;
  EXPECT_EQ(Call("btl_create_chara_request", {address}), 9000u);
  const BTL::UnitCreateRequest* q = root->GetCreateRequest(0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->charaId, 101);
  EXPECT_EQ(q->side, 2);
  EXPECT_EQ(q->tacticsRow, 3);
  EXPECT_EQ(q->cost, 2);
  EXPECT_EQ(q->position.z, 20.0f);
  EXPECT_EQ(q->rotation.y, 1.5f);
  EXPECT_EQ(q->scale.x, 2.0f);
  EXPECT_EQ(q->hover, 5.0f);
  EXPECT_EQ(q->leader, 1);
  EXPECT_EQ(q->startGuard, 1);
  base::StoreU32LE(record + 4, 7);  // no such side
  EXPECT_EQ(Call("btl_create_chara_request", {address}), 0u);
  EXPECT_EQ(Call("btl_create_chara_request", {0}), 0u);
  // The bad side and the null address were refused before queuing, so one request remains. They
  // took no number either: the next one handed out below is 9001.
  EXPECT_EQ(Call("btl_get_create_remainder_count"), 1u);
  EXPECT_EQ(Call("btl_check_create_remainder_cost"), 1u);
  EXPECT_EQ(Call("btl_check_create_chara_cost", {1}), 0u) << "a queued request fits";
  EXPECT_EQ(Call("btl_alloc_chara_no"), 9001u);
  Call("btl_free_chara_no", {9001});
  Call("btl_free_chara_no", {8999});
  // The freed 9001 is given out again before 9002. Freeing 8999, which lies below the pool's first
  // number, changes nothing.
  EXPECT_EQ(Call("btl_alloc_chara_no"), 9001u);
  EXPECT_EQ(Call("btl_alloc_chara_no"), 9002u);
  EXPECT_EQ(Call("btl_get_cursor_draw"), 0u);
  Call("btl_set_cursor_draw", {5});
  EXPECT_TRUE(root->GetCursorDraw());
  EXPECT_EQ(Call("btl_get_cursor_draw"), 1u);
  Call("btl_set_cursor_draw", {0});
  EXPECT_EQ(Call("btl_get_cursor_draw"), 0u);
  EXPECT_EQ(Call("btl_check_generate_enemy", {999}), 0u) << "no such EMST record";
  root->EndTearDown();
}

}  // namespace

// Action icons go to the field's display, which keeps them shown during
// events from the first one on until a delete; the battle menu's change-
// control-mode switch takes the flag as a truth value.
struct IconCalls {
  std::vector<std::string> log;
  int32_t next = 0;
};
// The hooks below capture nothing, so their log and the next icon id are kept in a global.
IconCalls gIcons;

TEST(BattleCommands, ActionIconsAndTheChangeControlSwitch) {
  BTL::RegisterBattleCommands();
  const BTL::BtlFieldHooks saved = BTL::GetBtlFieldHooks();
  // Without the field's display nothing is shown.
  BTL::SetBtlFieldHooks({});
  EXPECT_EQ(int32_t(Call("btl_create_actinfo", {3, 1})), -1);
  Call("btl_delete_actinfo", {0});
  BTL::BtlFieldHooks h;
  h.showActInfo = [](int32_t kind, int32_t size, int32_t value) {
    gIcons.log.push_back("show " + std::to_string(kind) + " " + std::to_string(size) + " " + std::to_string(value));
    // Acts as a display with sixteen places: ids 0-15 are handed out in turn, then -1 means full.
    return gIcons.next < 16 ? gIcons.next++ : -1;
  };
  h.hideActInfo = [](int32_t id) { gIcons.log.push_back("hide " + std::to_string(id)); };
  h.setActInfoShowInEvent = [](bool on) { gIcons.log.push_back(on ? "events on" : "events off"); };
  BTL::SetBtlFieldHooks(h);
  gIcons = {};
  EXPECT_EQ(int32_t(Call("btl_create_actinfo", {3, 1})), 0);
  gIcons.next = 16;
  EXPECT_EQ(int32_t(Call("btl_create_actinfo", {7, 2})), -1);  // the display is full
  Call("btl_delete_actinfo", {uint64_t(uint32_t(-1))});
  // The command supplies the size 128 itself and passes kind and value on. Showing during events
  // is switched on before each show, even one that fails, and the delete switches it off before
  // passing its id on unchanged, here -1.
  const std::vector<std::string> want = {"events on",    "show 3 128 1", "events on",
                                         "show 7 128 2", "events off",   "hide -1"};
  EXPECT_EQ(gIcons.log, want);
  BTL::SetBtlFieldHooks(saved);

  static std::vector<int> switched;
  BTL::BtlMenuHooks m;
  m.setChangeControlMode = [](bool on) { switched.push_back(on ? 1 : 0); };
  BTL::SetBtlMenuHooks(m);
  for (uint64_t flag : {uint64_t(0), uint64_t(1), uint64_t(5), uint64_t(uint32_t(-1)), uint64_t(0)})
    Call("btl_set_change_control_mode", {flag});
  EXPECT_EQ(switched, (std::vector<int>{0, 1, 1, 1, 0}));
  BTL::SetBtlMenuHooks({});
}
