// Arte start and end on the unit whose script runs, and the arte and skill
// commands through the command table.
#include "battle/action/arte_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/action/battle_commands.h"
#include "battle/action/hit_test_support.h"
#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_params.h"
#include "battle/unit/unit_test_support.h"
#include "engine/task.h"
#include "game/state/status_hooks.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "tools/status_writer.h"
#include "ui/text/string_dic.h"

namespace {

using BTL::CBtlUnitBase;

// No unit is ever added under this id, so commands given it must answer 0.
constexpr uint64_t kNoUnit = 9099;
// Both differ from the 1 and 2 that the reset test writes beforehand, so reading them back proves
// a reload from the record. Both are exact in binary floating point.
constexpr float kGravity = -12.5f, kFriction = 0.75f;

// Goes through the id made from the name, so a command missing from the registration table fails
// here too.
uint64_t Call(const char* name, std::vector<uint64_t> args = {}) {
  return script::commands::test::CallById(script::CommandId(name), std::move(args));
}
// Widening by way of uint32_t keeps the upper half zero: -1 becomes 0x00000000FFFFFFFF, not 64 set
// bits.
uint64_t U(int32_t v) { return uint64_t(uint32_t(v)); }

// Character 1 is the one learner, so the artes can enter the usable list of unit 9000 but not that
// of the enemy.
tools::ArtsRow Arte(int32_t id, int32_t kind) {
  tools::ArtsRow r;
  r.id = id;
  r.kind = kind;
  r.learners = {1};
  return r;
}

// A global because the hook is a plain function pointer, which a capturing lambda cannot convert
// to. 0 means that no end was told.
int32_t gEndedUnit = 0;

// The party unit 9000 (character 1, the unit whose script runs) with a BS
// record, and the enemy 9002; artes 100 (kind 0, effect codes 7, -1, 9,
// TP cost 12), 101 kind 6, 103 kind 4, 104 kind 2, 105 kind 13, 14 and 15
// (character 1's fatal strikes, kind 12); skill 292 (30 %, 25 points).
struct ArteCommands : ::testing::Test {
  // Taken while the fixture is built, before SetUp swaps a hook, so TearDown can put back what was
  // there.
  game::state::StatusHooks savedStatus = game::state::GetStatusHooks();
  BTL::CBtlMainState state;
  unit_test::Units guard;
  std::vector<std::unique_ptr<CBtlUnitBase>> units;
  std::vector<uint8_t> bs = std::vector<uint8_t>(512, 0);
  // Borrowed from units, which owns both; neither may be used after units.clear().
  CBtlUnitBase *party = nullptr, *enemy = nullptr;

  void SetUp() override {
    BTL::EnsureTestScheduler();
    BTL::RegisterBattleCommands();
    // Starts from the saved set and replaces one hook, so the others keep working.
    game::state::StatusHooks h = savedStatus;
    h.artsById = unit_test::ArtsFromMaTable;
    game::state::SetStatusHooks(h);
    BTL::SetBtlMainState(&state);
    ASSERT_TRUE(hit_test::LoadSkills({{292, 30.0f, 25.0f, 0.0f}, {50, 0, 0, 0}}));
    // The row's users fields come back as the three effect codes. The -1 among them checks that
    // negative codes survive the trip through unsigned values.
    tools::ArtsRow a100 = Arte(100, 0);
    a100.users[0] = 7;
    a100.users[1] = -1;
    a100.users[2] = 9;
    a100.tpCost = 12;
    // The table has to be loaded before LearnMagicArts below, which fills the usable list from
    // these artes.
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(
        {a100, Arte(101, 6), Arte(103, 4), Arte(104, 2), Arte(105, 13), Arte(14, 12), Arte(15, 12)})));
    // Gravity lies at byte 84 of the BS record and friction at 88; memcpy writes the floats into
    // the byte buffer without an aliasing problem.
    std::memcpy(&bs[84], &kGravity, 4);
    std::memcpy(&bs[88], &kFriction, 4);
    party = unit_test::AddFightingUnit(&units, 9000, 1, 1);
    enemy = unit_test::AddFightingUnit(&units, 9002, 2, 300);
    party->SetParamRecord(bs.data());
    // The fatal-strike test depends on this target: StartUnitArte looks at nothing but the unit's
    // current target.
    party->SetTarget(9002);
    party->LearnMagicArts();
    BTL::UnitCharaHooks u;
    // Makes 9000 the unit that the start and end commands act on; clearing this hook leaves them
    // without one.
    u.focusUnitId = [] { return int32_t(9000); };
    BTL::SetUnitCharaHooks(u);
    gEndedUnit = 0;
    BTL::ArteCommandHooks arte;
    arte.arteEnded = [](int32_t unitId) { gEndedUnit = unitId; };
    BTL::SetArteCommandHooks(arte);
  }
  void TearDown() override {
    // The units' tasks are freed by the queue's next run.
    BTL::ClearUnitRegistry();
    // The registry is emptied first, so it holds no pointer to a unit while the units are
    // destroyed.
    units.clear();
    TaskRunQueue(1);
    BTL::SetArteCommandHooks({});
    BTL::SetUnitCharaHooks({});
    // The state is a member of the fixture, so the global pointer to it has to go before the
    // fixture does.
    BTL::SetBtlMainState(nullptr);
    game::state::SetStatusHooks(savedStatus);
  }
};

// Parameters 34, 35, 144 and 139 are not for scripts to write.
void Put(BTL::CBtlUnitChara* u, int32_t n, double v) {
  // The other parameters go through SetUnitParam, which doubles as a check that scripts may write
  // them. A failed ASSERT leaves this helper, not the test that called it.
  switch (n) {
    case 34: u->SetUnitFlag2(uint8_t(v)); break;
    case 35: u->SetUnitFlag3(uint8_t(v)); break;
    case 144: u->SetUnitFlag6(uint8_t(v)); break;
    case 139: u->SetArtsId(int32_t(v)); break;
    default: ASSERT_TRUE(BTL::SetUnitParam(u, n, v)) << n;
  }
}

TEST_F(ArteCommands, StartAndEndResetTheArteFields) {
  // (parameter, value put before start, after start, put before end, after
  // end); 52 reads area flag 2, the only one set here.
  struct Row {
    // Where a step writes a field, the value put before it differs from the one expected after it;
    // where the step must leave the field alone, the two are equal. Row 20 shows both: 0.5 stays
    // 0.5 over the start and becomes 1 at the end.
    int32_t n;
    double beforeStart, afterStart, beforeEnd, afterEnd;
  } rows[] = {
      {109, 1, 0, 1, 0},
      {88, 1, 0, 1, 0},
      {25, 1, 0, 0, 1},
      {26, 1, 0, 0, 1},
      {51, 1, 0, 0, 1},
      {24, 5, 0, 5, 0},
      {146, 1, 0, 1, 1},
      {67, 1, 0, 1, 0},
      {43, 0, 1, 0, 0},
      {68, 1, 0, 1, 1},
      {105, 1, 0, 1, 1},
      {34, 0, 1, 0, 1},
      {35, 0, 1, 0, 1},
      {36, 0, 1, 0, 1},
      {144, 0, 1, 0, 1},
      {39, 3, 0, 3, 0},
      {40, 4, 0, 4, 0},
      {41, 1, kGravity, 1, kGravity},
      {42, 2, kFriction, 2, kFriction},
      {52, 1, 0, 1, 0},
      {53, 5, 20, 5, 20},
      {61, 1, 0, 1, 0},
      {66, 7, 0, 7, 0},
      {114, 7, 0, 7, 0},
      {150, 50, 0, 50, 0},
      {151, 50, 0, 50, 0},
      {20, 0.5, 0.5, 0.5, 1},
      {136, 1, 1, 1, 0},
      {139, 55, 100, 101, 0},
      {180, 55, 55, 55, 101},
  };
  // All rows are written before the one call, so it is tested against a unit with every field out
  // of place.
  for (const Row& r : rows) Put(party, r.n, r.beforeStart);
  EXPECT_EQ(Call("btl_start_magic_arts", {100}), 0u);
  for (const Row& r : rows) EXPECT_FLOAT_EQ(float(BTL::GetUnitParam(*party, r.n)), float(r.afterStart)) << r.n;
  // This also makes 101 the current arte, which is why 180 reads 101 after the end although the
  // script started 100. Its kind 6 would qualify for the skill 292 roll, but the party unit lacks
  // the skill.
  for (const Row& r : rows) Put(party, r.n, r.beforeEnd);
  EXPECT_EQ(Call("btl_end_magic_arts"), 0u);
  for (const Row& r : rows) EXPECT_FLOAT_EQ(float(BTL::GetUnitParam(*party, r.n)), float(r.afterEnd)) << r.n;
  EXPECT_EQ(gEndedUnit, 9000);
  // The enemy's fields stay as they were.
  EXPECT_EQ(enemy->GetArtsId(), 0);
  // Parameter 33 counts the chain history, so 0 means that no start reached the enemy.
  EXPECT_EQ(enemy->GetParam33(), 0);
}

TEST_F(ArteCommands, StartKeepsTheChainAndEndFlagsTheScriptFinished) {
  // Put in the forbidden list so that the start has something to empty; 104 below does the same
  // for the second start.
  party->AddChainArte(101);
  party->Book().arteFinished = 1;
  EXPECT_EQ(Call("btl_start_magic_arts", {100}), 0u);
  EXPECT_EQ(party->Book().arteFinished, 0);
  party->AddChainArte(104);
  EXPECT_EQ(Call("btl_start_magic_arts", {101}), 0u);
  // Two starts give a history of 100 and 101. The forbidden list is empty again, so the history
  // and that list are shown to be separate.
  EXPECT_EQ(party->GetParam33(), 2);
  EXPECT_EQ(party->GetChainHistoryEntry(0), 100);
  EXPECT_EQ(party->GetChainHistoryEntry(1), 101);
  EXPECT_EQ(party->GetChainArteCount(), 0);
  // Bits 0 and 6 are the kinds of artes 100 and 101. Bit 4 stays clear because no kind 4 arte was
  // started.
  EXPECT_TRUE(party->TestChainFlagBit(0));
  EXPECT_TRUE(party->TestChainFlagBit(6));
  EXPECT_FALSE(party->TestChainFlagBit(4));
  EXPECT_EQ(party->GetArtsId(), 101);

  EXPECT_EQ(Call("btl_end_magic_arts"), 0u);
  EXPECT_EQ(party->Book().arteFinished, 1);
  EXPECT_EQ(party->GetParam180(), 101);
  // The end keeps the chain for the next arte.
  EXPECT_EQ(party->GetParam33(), 2);
}

TEST_F(ArteCommands, RefusedStartsChangeNothing) {
  // 55 is a marker: a start that got past the record test would replace it, and would also clear
  // the finished flag set below.
  party->SetArtsId(55);
  party->Book().arteFinished = 1;
  EXPECT_EQ(Call("btl_start_magic_arts", {999}), 0u);  // no record
  EXPECT_EQ(Call("btl_start_magic_arts", {0}), 0u);
  EXPECT_EQ(party->GetArtsId(), 55);
  EXPECT_EQ(party->GetParam33(), 0);
  EXPECT_EQ(party->Book().arteFinished, 1);
  // No unit runs a script: nobody starts or ends.
  BTL::SetUnitCharaHooks({});
  // Arte 100 does have a record, so here the refusal can come only from the missing unit.
  EXPECT_EQ(Call("btl_start_magic_arts", {100}), 0u);
  EXPECT_EQ(Call("btl_end_magic_arts"), 0u);
  EXPECT_EQ(party->GetArtsId(), 55);
  EXPECT_EQ(party->GetParam33(), 0);
  EXPECT_EQ(gEndedUnit, 0);
}

TEST_F(ArteCommands, Skill396ByteAndFatalStrikeTarget) {
  // The skill-396 byte survives only a kind-4 start; every end clears it.
  struct Case {
    // By kind: 103 is kind 4, 100 is kind 0 and 104 is kind 2.
    int32_t arte;
    uint8_t after;
  } cases[] = {{103, 1}, {100, 0}, {104, 0}};
  for (const Case& c : cases) {
    party->HitBook().skill396 = 1;
    BTL::StartUnitArte(*party, c.arte);
    EXPECT_EQ(party->HitBook().skill396, c.after) << c.arte;
    BTL::EndUnitArte(*party, BTL::BattleDraws());
    EXPECT_EQ(party->HitBook().skill396, 0) << c.arte;
  }

  // A fatal strike matching the target's ready strike records the target
  // until the arte ends.
  struct Strike {
    // The first row meets every condition and each later one breaks a single condition: a type
    // that names another arte, a strike not ready, type 3 beyond the range, side 3, and an arte
    // that is not of kind 12.
    uint8_t ready;
    int32_t type;
    int32_t arte;
    int32_t side;
    int32_t recorded;
  } strikes[] = {
      {1, 1, 15, 1, 9002}, {1, 0, 15, 1, 0}, {0, 1, 15, 1, 0}, {1, 3, 15, 1, 0}, {1, 1, 15, 3, 0}, {1, 1, 100, 1, 0},
  };
  for (const Strike& s : strikes) {
    // Set for each row, since the row with side 3 would otherwise spoil the one after it.
    party->StoreSide(s.side);
    enemy->GetFatalStrike().ready = s.ready;
    enemy->GetFatalStrike().readyType = s.type;
    party->GetFatalStrike().recordedTarget = 0;
    BTL::StartUnitArte(*party, s.arte);
    EXPECT_EQ(party->GetFatalStrike().recordedTarget, s.recorded) << s.arte << " " << s.type;
    BTL::EndUnitArte(*party, BTL::BattleDraws());
    EXPECT_EQ(party->GetFatalStrike().recordedTarget, 0);
  }
}

TEST_F(ArteCommands, Skill292AddsOverLimitPointsBelowItsPercentage) {
  // (skill 292, arte ended, draw, points added, draws asked)
  struct Case {
    // The asked count matters as much as the points: 0 shows that an arte of the wrong kind, or a
    // unit without the skill, uses up no random number. The pair 29.9 and 30.0 pins the strict
    // comparison, and arte 0 is an end with nothing running.
    bool skill;
    int32_t arte;
    float draw, added;
    int asked;
  } cases[] = {
      {true, 101, 29.9f, 25.0f, 1}, {true, 101, 30.0f, 0.0f, 1}, {true, 105, 0.0f, 25.0f, 1},
      {true, 100, 0.0f, 0.0f, 0},   {true, 104, 0.0f, 0.0f, 0},  {true, 0, 0.0f, 0.0f, 0},
      {false, 101, 0.0f, 0.0f, 0},  {false, 105, 0.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    // The enemy's points go to the enemy side's total in the main state, which is read back below.
    CBtlUnitBase* u = enemy;
    // 292 / 32 is 9, so this clears the whole word that holds skill 292 and the result of the case
    // before cannot leak in.
    u->GetStatus()->b.skillSet[292 / 32] = 0;
    if (c.skill) unit_test::GiveSkill(u->GetStatus(), 292);
    // Back to 100 for each case, so a success gives 125 and the sums do not pile up.
    state.SetEnemyOverLimitsPoint(100.0f);
    // Set directly, without a start: the end needs nothing but the current id to find the arte's
    // kind.
    u->SetArtsId(c.arte);
    hit_test::Draws draws;
    draws.values = {c.draw};
    BTL::EndUnitArte(*u, draws);
    EXPECT_FLOAT_EQ(state.GetEnemyOverLimitsPoint(), 100.0f + c.added) << c.arte << " " << c.draw;
    EXPECT_EQ(draws.asked, c.asked) << c.arte;
  }
}

TEST_F(ArteCommands, TableAndStatusQueries) {
  // The usable count of 4 is made up of 100 (kind 0), 105 (kind 13), 14 and 15 (kind 12); 101, 103
  // and 104 have kinds that must be learned first. Index 4 is therefore one past the end. Unit id
  // 0x7FFFFFFF reaches the unit whose script runs, so it gives the same cost as 9000.
  struct Case {
    const char* name;
    std::vector<uint64_t> args;
    uint64_t want;
  } cases[] = {
      {"btl_check_effect_magic_arts", {100, 7}, 1},
      {"btl_check_effect_magic_arts", {100, U(-1)}, 1},
      {"btl_check_effect_magic_arts", {100, 9}, 1},
      {"btl_check_effect_magic_arts", {100, 8}, 0},
      {"btl_check_effect_magic_arts", {999, 0}, 0},
      {"btl_get_magic_arts_tp_cost", {9000, 100}, 12},
      {"btl_get_magic_arts_tp_cost", {0x7FFFFFFF, 100}, 12},
      {"btl_get_magic_arts_tp_cost", {9000, 999}, 0},
      {"btl_get_magic_arts_tp_cost", {kNoUnit, 100}, 0},
      // Character 1's usable list: its artes of kinds 0 and 12-15, and of
      // kinds 1-7 once learned.
      {"btl_get_enable_use_magic_arts_list_num", {9000}, 4},
      {"btl_get_enable_use_magic_arts_list_num", {kNoUnit}, 0},
      {"btl_get_enable_use_magic_arts_list", {9000, 0}, 100},
      {"btl_get_enable_use_magic_arts_list", {9000, 4}, 0},
      {"btl_get_enable_use_magic_arts_list", {9000, U(-1)}, 0},
      {"btl_is_enable_use_magic_arts_list", {9000, 100}, 1},
      {"btl_is_enable_use_magic_arts_list", {9000, 104}, 0},
      {"btl_is_enable_use_magic_arts_list", {9002, 100}, 0},
      {"btl_is_learn_magic_arts", {9000, 104}, 0},
      {"btl_check_boost_magic_arts", {9000, 100}, 0},
      {"btl_is_use_skill", {9000, 292}, 0},
      {"btl_is_learn_skill", {9000, 292}, 0},
  };
  for (const Case& c : cases) {
    // One EXPECT serves all the rows, so the arguments are joined to tell which row failed.
    std::string args;
    for (uint64_t a : c.args) args += std::to_string(a) + " ";
    EXPECT_EQ(Call(c.name, c.args), c.want) << c.name << " " << args;
  }
}

TEST_F(ArteCommands, UseCountsAutoMarksLearningAndSkills) {
  // 12000 is above the record's cap, so 9999 is read back.
  EXPECT_EQ(Call("btl_set_magic_arts_use_count", {9000, 100, 12000}), 0u);
  EXPECT_EQ(Call("btl_get_magic_arts_use_count", {9000, 100}), 9999u);
  // Written through the id for the running script's unit and read through 9000, which shows that
  // both name the same unit.
  EXPECT_EQ(Call("btl_set_magic_arts_use_count", {0x7FFFFFFF, 100, 3}), 0u);
  EXPECT_EQ(Call("btl_get_magic_arts_use_count", {9000, 100}), 3u);
  EXPECT_EQ(Call("btl_set_magic_arts_use_count", {kNoUnit, 100, 5}), 0u);
  EXPECT_EQ(Call("btl_get_magic_arts_use_count", {kNoUnit, 100}), 0u);
  // The write to the missing unit must not have landed on this one.
  EXPECT_EQ(Call("btl_get_magic_arts_use_count", {9000, 100}), 3u);

  // Cleared first, so the 0 does not depend on how a new status record marks its artes.
  party->GetStatus()->ClearAutoArts(100);
  EXPECT_EQ(Call("btl_check_auto_magic_arts", {9000, 100}), 0u);
  party->GetStatus()->SetAutoArts(100);
  EXPECT_EQ(Call("btl_check_auto_magic_arts", {9000, 100}), 1u);
  EXPECT_EQ(Call("btl_check_auto_magic_arts", {9000, 999}), 0u);
  EXPECT_EQ(Call("btl_check_auto_magic_arts", {kNoUnit, 100}), 0u);

  // A learned spell joins the usable list.
  EXPECT_EQ(Call("btl_learn_magic_arts", {9000, 999}), 0u);
  EXPECT_EQ(Call("btl_learn_magic_arts", {9000, 104}), 0u);
  EXPECT_EQ(Call("btl_is_learn_magic_arts", {9000, 104}), 1u);
  EXPECT_EQ(Call("btl_is_enable_use_magic_arts_list", {9000, 104}), 1u);
  // The 4 from before plus arte 104; the try with 999 added nothing.
  EXPECT_EQ(Call("btl_get_enable_use_magic_arts_list_num", {9000}), 5u);

  unit_test::GiveSkill(party->GetStatus(), 292);
  // The skill is set in the status record all the same, so the 0 expected below comes from the
  // missing table record.
  unit_test::GiveSkill(party->GetStatus(), 400);  // no record
  EXPECT_EQ(Call("btl_is_use_skill", {9000, 292}), 1u);
  EXPECT_EQ(Call("btl_is_use_skill", {9000, 400}), 0u);
  EXPECT_EQ(Call("btl_is_use_skill", {kNoUnit, 292}), 0u);
}

TEST_F(ArteCommands, NamesByTextId) {
  // A text result is the address of a C string carried in 64 bits. Building a std::string from
  // address 0 is undefined, hence the ASSERT_NE ahead of each use.
  const auto text = [](uint64_t r) { return std::string(reinterpret_cast<const char*>(uintptr_t(r))); };
  ASSERT_NE(Call("get_magic_arts_name", {100}), 0u);
  EXPECT_EQ(text(Call("get_magic_arts_name", {100})), GetTextById(50100));
  ASSERT_NE(Call("get_skill_name", {292}), 0u);
  EXPECT_EQ(text(Call("get_skill_name", {292})), GetTextById(40292));
  EXPECT_EQ(Call("get_magic_arts_name", {999}), 0u);
  EXPECT_EQ(Call("get_skill_name", {999}), 0u);
}

}  // namespace
