// The over-limit gauge: gain factors by side level, skills and bonus, the
// sides' points, the raise (payment, levels, fortune rolls), the side
// evaluation table with its count caps, and the fortune roll.
#include "battle/unit/unit_over_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "engine/math.h"
#include "game/state/game_data.h"
#include "game/state/status_hooks.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitChara;

constexpr int32_t kParty = 9000, kEnemy = 9001;

tools::SkillRow Sk(int32_t id, float a, float b = 0.0f, int32_t category = 0, int32_t style = 0) {
  tools::SkillRow r;
  r.id = id;
  r.value1 = a;
  r.value2 = b;
  r.category = category;
  r.stylePoints = style;
  return r;
}

// A party unit and an enemy with an over-limit factor of 1, in a battle
// whose state record is live; the party's maximum level is 4 and its
// points start empty. The status records read the skill table.
struct OverLimit : ::testing::Test {
  game::state::StatusHooks savedStatus = game::state::GetStatusHooks();
  BTL::CBtlMainState state;
  unit_test::Units units;
  CBtlUnitChara* party = nullptr;
  CBtlUnitChara* enemy = nullptr;
  CGameData& game = GetGameData();

  OverLimit() {
    game::state::StatusHooks h = savedStatus;
    h.skillById = [](int32_t id) {
      const uint8_t* r = id < 0 ? nullptr : BTL::CKz5BtlFileSK::GetRecordById(uint32_t(id));
      return r ? game::state::TableRecord{r, BTL::BtlLength(r)} : game::state::TableRecord{};
    };
    game::state::SetStatusHooks(h);
    BTL::SetBtlMainState(&state);
    game.SetItemCount(706, 1);
    game.SetOverLimitsPoint(0.0f);
    party = units.Add(kParty, 1, 1);
    enemy = units.Add(kEnemy, 2, 300);
    for (CBtlUnitChara* u : {party, enemy}) u->SetParam167(1.0f);
    Skills({});
  }
  ~OverLimit() override {
    game.SetOverLimitsPoint(0.0f);
    game.SetItemCount(706, 0);
    game.SetItemCount(704, 0);
    game.SetGradeBonus(27, false);
    BTL::SetBtlMainState(nullptr);
    game::state::SetStatusHooks(savedStatus);
  }
  void Skills(const std::vector<tools::SkillRow>& rows) {
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet(rows)));
  }
};

TEST_F(OverLimit, GainsBySideLevel) {
  struct Case {
    int32_t level;
    float party, enemy;
  } cases[] = {{0, 3.0f, 2.0f}, {1, 1.875f, 1.25f}, {2, 1.5f, 1.0f}, {3, 0.75f, 0.5f}, {4, 0.75f, 0.5f}};
  for (const Case& c : cases) {
    game.SetOverLimitsPoint(float(c.level) * 100.0f + 50.0f);
    state.SetEnemyOverLimitsPoint(float(c.level) * 100.0f + 50.0f);
    EXPECT_FLOAT_EQ(BTL::ScaleOverLimitGain(kParty, 8.0f), 8.0f * c.party) << c.level;
    EXPECT_FLOAT_EQ(BTL::ScaleOverLimitGain(kEnemy, 8.0f), 8.0f * c.enemy) << c.level;
  }
  game.SetOverLimitsPoint(0.0f);
  // Grade bonus 27 doubles the party's gains only.
  game.SetGradeBonus(27, true);
  state.SetEnemyOverLimitsPoint(0.0f);
  EXPECT_FLOAT_EQ(BTL::ScaleOverLimitGain(kParty, 8.0f), 48.0f);
  EXPECT_FLOAT_EQ(BTL::ScaleOverLimitGain(kEnemy, 8.0f), 16.0f);
  // Nothing to scale, or nobody to scale it for.
  for (float g : {0.0f, -5.0f}) EXPECT_EQ(BTL::ScaleOverLimitGain(kParty, g), g);
  EXPECT_EQ(BTL::ScaleOverLimitGain(9050, 8.0f), 8.0f);
}

TEST_F(OverLimit, GainFactorsOfSkillsAndAccessories) {
  Skills({Sk(334, 100.0f, 150.0f), Sk(185, 300.0f, 100.0f), Sk(246, 50.0f)});
  CBtlUnitChara* near1 = units.Add(9002, 1, 2);
  CBtlUnitChara* near2 = units.Add(9003, 1, 3);
  CBtlUnitChara* far = units.Add(9004, 1, 4);
  struct Case {
    const char* what;
    int32_t skill, accessory;
    float x1, x2;  // where the two near allies stand
    float factor;
  } cases[] = {
      {"plain", 0, 0, 50, 60, 1.0f},
      {"334 with two allies in range", 334, 0, 50, 60, 3.0f},  // 150 % x 2
      {"334 with one", 334, 0, 50, 600, 1.5f},
      {"334 with none", 334, 0, 500, 600, 1.0f},
      {"185 with an ally in range", 185, 0, 50, 600, 3.0f},
      {"185 alone", 185, 0, 500, 600, 1.0f},
      {"246", 246, 0, 500, 600, 0.5f},
      {"accessory 506", 0, 506, 500, 600, 1.5f},
      {"accessory 1741", 0, 1741, 500, 600, 2.0f},
  };
  far->SetPosition({2000, 0, 0});
  for (const Case& c : cases) {
    std::fill(std::begin(party->GetStatus()->b.skillSet), std::end(party->GetStatus()->b.skillSet), 0u);
    if (c.skill) unit_test::GiveSkill(party->GetStatus(), c.skill);
    party->GetStatus()->b.equip[4] = c.accessory;
    near1->SetPosition({c.x1, 0, 0});
    near2->SetPosition({0, 0, c.x2});
    EXPECT_FLOAT_EQ(BTL::ScaleOverLimitGain(kParty, 10.0f), 30.0f * c.factor) << c.what;
  }
}

TEST_F(OverLimit, SidePoints) {
  BTL::AddOverLimitsPoint(kParty, 250.0f);
  BTL::AddOverLimitsPoint(kEnemy, 120.0f);
  EXPECT_FLOAT_EQ(BTL::CBtlUnitRoot::GetOverLimitsPoint(kParty), 250.0f);
  EXPECT_FLOAT_EQ(BTL::CBtlUnitRoot::GetOverLimitsPointRate(kParty), 2.5f);
  EXPECT_FLOAT_EQ(BTL::CBtlUnitRoot::GetOverLimitsPoint(kEnemy), 120.0f);
  EXPECT_EQ(BTL::CBtlUnitRoot::GetOverLimitsMaxLevel(kParty), 4);
  EXPECT_EQ(BTL::CBtlUnitRoot::GetOverLimitsMaxLevel(kEnemy), 4);
  // An amount that is not a number changes neither side.
  BTL::AddOverLimitsPoint(kParty, std::nanf(""));
  BTL::AddOverLimitsPoint(kEnemy, std::nanf(""));
  EXPECT_FLOAT_EQ(BTL::CBtlUnitRoot::GetOverLimitsPoint(kParty), 250.0f);
  EXPECT_FLOAT_EQ(BTL::CBtlUnitRoot::GetOverLimitsPoint(kEnemy), 120.0f);
  // Clamped to the maximum level; a side of its own holds nothing.
  BTL::AddOverLimitsPoint(kParty, 1000.0f);
  EXPECT_FLOAT_EQ(BTL::CBtlUnitRoot::GetOverLimitsPoint(kParty), 400.0f);
  units.Add(9002, 3, 400);
  BTL::AddOverLimitsPoint(9002, 100.0f);
  EXPECT_EQ(BTL::CBtlUnitRoot::GetOverLimitsPoint(9002), 0.0f);
  EXPECT_FALSE(BTL::IsOverLimitReady(9002));
  EXPECT_TRUE(BTL::IsOverLimitReady(kEnemy));
  BTL::AddOverLimitsPoint(kEnemy, -30.0f);
  EXPECT_FALSE(BTL::IsOverLimitReady(kEnemy));
  EXPECT_EQ(BTL::CBtlUnitRoot::GetOverLimitsPoint(9050), 0.0f);
}

TEST_F(OverLimit, RaisePaysAHundredPointsALevel) {
  CPCStatus* s = enemy->GetStatus();
  state.SetEnemyOverLimitsPoint(250.0f);
  enemy->SetParam172(0.0f);
  ASSERT_TRUE(BTL::RaiseOverLimit(kEnemy, 1, true, false));
  EXPECT_EQ(s->GetGaugeLevel(), 1);
  EXPECT_FLOAT_EQ(s->GetGauge(), 100.0f);
  EXPECT_FLOAT_EQ(state.GetEnemyOverLimitsPoint(), 150.0f);
  EXPECT_FLOAT_EQ(enemy->GetParam172(), enemy->GetEnduranceCap());  // refilled
  // A raised unit gains 30, not a full gauge.
  s->SetGauge(40.0f);
  ASSERT_TRUE(BTL::RaiseOverLimit(kEnemy, 1, true, false));
  EXPECT_EQ(s->GetGaugeLevel(), 2);
  EXPECT_FLOAT_EQ(s->GetGauge(), 70.0f);
  EXPECT_FLOAT_EQ(state.GetEnemyOverLimitsPoint(), 50.0f);
  // Half a level cannot pay.
  EXPECT_FALSE(BTL::RaiseOverLimit(kEnemy, 1, true, false));
  EXPECT_EQ(s->GetGaugeLevel(), 2);
  // Two levels paid for at once stop at the points there are.
  state.SetEnemyOverLimitsPoint(100.0f);
  ASSERT_TRUE(BTL::RaiseOverLimit(kEnemy, 2, true, false));
  EXPECT_EQ(s->GetGaugeLevel(), 3);
  // Unpaid, a count of 0 still raises one level; at 4 nothing more.
  ASSERT_TRUE(BTL::RaiseOverLimit(kEnemy, 0, false, false));
  EXPECT_EQ(s->GetGaugeLevel(), 4);
  EXPECT_FALSE(BTL::RaiseOverLimit(kEnemy, 1, false, false));
  // The side's maximum level caps a raise that uses it.
  game.SetItemCount(706, 0);
  game.SetItemCount(704, 1);  // maximum level 2
  party->GetStatus()->SetGaugeLevel(2);
  EXPECT_FALSE(BTL::RaiseOverLimit(kParty, 1, false, true));
  EXPECT_TRUE(BTL::RaiseOverLimit(kParty, 1, false, false));
  EXPECT_FALSE(BTL::RaiseOverLimit(9050, 1, false, false));
}

// A seed under which the unit's next fortune roll is `roll`.
uint32_t SeedRolling(int32_t unitId, int32_t roll) {
  for (uint32_t seed = 1; seed < 10000; ++seed) {
    RandSeed(seed);
    if (BTL::RollFortune(unitId) == roll) return seed;
  }
  return 0;
}

TEST_F(OverLimit, Skill408FortuneRolls) {
  unit_test::GiveSkill(enemy->GetStatus(), 408);
  CPCStatus* s = enemy->GetStatus();
  // Roll 0: four levels for nothing, even with no points.
  const uint32_t free = SeedRolling(kEnemy, 0);
  ASSERT_NE(free, 0u);
  RandSeed(free);
  ASSERT_TRUE(BTL::RaiseOverLimit(kEnemy, 1, true, false));
  EXPECT_EQ(s->GetGaugeLevel(), 4);
  EXPECT_FLOAT_EQ(state.GetEnemyOverLimitsPoint(), 0.0f);
  // Roll 3: the raise is paid, then the gauge and the side's points go.
  s->SetGaugeLevel(0);
  s->SetGauge(0.0f);
  state.SetEnemyOverLimitsPoint(300.0f);
  const uint32_t backlash = SeedRolling(kEnemy, 3);
  ASSERT_NE(backlash, 0u);
  RandSeed(backlash);
  ASSERT_TRUE(BTL::RaiseOverLimit(kEnemy, 1, true, false));
  EXPECT_EQ(s->GetGaugeLevel(), 1);
  EXPECT_FLOAT_EQ(s->GetGauge(), 0.0f);
  EXPECT_FLOAT_EQ(state.GetEnemyOverLimitsPoint(), 0.0f);
  // Roll 2: an ordinary paid raise.
  s->SetGaugeLevel(0);
  state.SetEnemyOverLimitsPoint(300.0f);
  const uint32_t plain = SeedRolling(kEnemy, 2);
  RandSeed(plain);
  ASSERT_TRUE(BTL::RaiseOverLimit(kEnemy, 1, true, false));
  EXPECT_EQ(s->GetGaugeLevel(), 1);
  EXPECT_FLOAT_EQ(s->GetGauge(), 100.0f);
  EXPECT_FLOAT_EQ(state.GetEnemyOverLimitsPoint(), 200.0f);
}

TEST_F(OverLimit, FortuneRollsEveryValue) {
  std::set<int32_t> seen;
  RandSeed(7);
  for (int i = 0; i < 2000; ++i) {
    const int32_t r = BTL::RollFortune(kParty);
    ASSERT_TRUE(r >= 0 && r <= 3) << r;
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(BTL::RollFortune(9050), 2);
}

// Skills 30-33 have one category each (0-3) and enough style points that
// each alone makes its group: 31 alone group 1, all four group 10.
void Group(CBtlUnitChara* u, const std::vector<int32_t>& skills, int32_t level) {
  std::fill(std::begin(u->GetStatus()->b.skillSet), std::end(u->GetStatus()->b.skillSet), 0u);
  for (int32_t s : skills) unit_test::GiveSkill(u->GetStatus(), s);
  u->GetStatus()->SetGaugeLevel(level);
}

TEST_F(OverLimit, SideEvaluationTableAndCountCaps) {
  Skills({Sk(30, 0, 0, 0, 40), Sk(31, 0, 0, 1, 40), Sk(32, 0, 0, 2, 40), Sk(33, 0, 0, 3, 40)});
  std::vector<CBtlUnitChara*> side = {party};
  for (int32_t id = 9002; id <= 9004; ++id) side.push_back(units.Add(id, 1, 0));
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> skills;  // per party unit
    std::vector<int32_t> levels;
    int32_t selector, want;
  } cases[] = {
      {"two units level 3, selector 9", {{30, 31, 32, 33}, {30, 31, 32, 33}, {}, {}}, {3, 3, 0, 0}, 9, 130},
      {"two units level 3, selector 0", {{30}, {30}, {}, {}}, {3, 3, 0, 0}, 0, 14},
      {"one unit level 4", {{31}, {}, {}, {}}, {4, 0, 0, 0}, 1, 18},
      {"four units of one group at level 1", {{30}, {30}, {30}, {30}}, {4, 4, 4, 4}, 0, 8},
      {"three units, the last at level 1", {{30}, {30}, {30}, {}}, {4, 4, 1, 0}, 0, 7},
      {"a unit without a group is not counted", {{30}, {}, {30}, {}}, {4, 4, 4, 0}, 0, 14},
      {"another group's selector", {{30}, {30}, {}, {}}, {3, 3, 0, 0}, 1, 0},
      {"selector out of range", {{30}, {}, {}, {}}, {4, 0, 0, 0}, 10, 0},
      {"selector negative", {{30}, {}, {}, {}}, {4, 0, 0, 0}, -1, 0},
      {"the asking unit out of over-limit", {{30}, {30}, {}, {}}, {0, 3, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < side.size(); ++i) Group(side[i], c.skills[i], c.levels[i]);
    EXPECT_EQ(BTL::EvalSideGaugeLevels(kParty, c.selector), c.want) << c.what;
  }
  // The enemies' side is evaluated on its own.
  Group(enemy, {30}, 2);
  EXPECT_EQ(BTL::EvalSideGaugeLevels(kEnemy, 0), 8);
}

}  // namespace
