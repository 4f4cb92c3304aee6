// What app/ gives the hostile hit resolution: the field's weather reaches
// the damage formulas' weather columns, and the timer battle item 41 sets
// halves the damage while it runs.
#include "app/battle_hit_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/action/hit_test_support.h"
#include "battle/action/hostile_hit.h"
#include "battle/action/hostile_hit_hooks.h"
#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "battle/unit/unit_voice_action.h"

namespace {

struct HitRules : ::testing::Test {
  unit_test::Units units;
  BTL::CBtlMainState state;
  hit_test::Rec ma, as;
  BTL::CBtlUnitChara* a = nullptr;
  BTL::CBtlUnitChara* d = nullptr;

  void SetUp() override {
    state.Init();
    BTL::SetBtlMainState(&state);
    BTL::SetHostileHitHooks({});
    InstallBattleHitRuleHooks();
    a = units.Add(9000, 1, 1, 1000);
    d = units.Add(9001, 2, 0, 1000);
    ma.I(BTL::ma::kPower, 100).I(BTL::ma::kKind, 4).I(BTL::ma::kPhysicalShare, 100);
    as.I(BTL::as::kPower, 100);
  }
  void TearDown() override {
    BTL::SetHostileHitHooks({});
    BTL::SetBtlMainState(nullptr);
  }
  // The HP the defender lost to one hit.
  int32_t Hit() {
    BTL::HitContact c;
    c.defender = d;
    c.attacker = a;
    c.origin = {0, 0, -100};
    c.arte = ma.p();
    c.attackStatus = as.p();
    const int32_t before = d->GetStatus()->GetHp();
    EXPECT_TRUE(BTL::ApplyHostileHit(c));
    return before - d->GetStatus()->GetHp();
  }
};

TEST_F(HitRules, TheItemTimerHalvesDamageWhileItRuns) {
  as.I(BTL::as::kFixedDamage, 30);
  EXPECT_EQ(Hit(), 30);
  state.SetStopTimer(600);
  EXPECT_EQ(Hit(), 15);
  state.SetStopTimer(0);
  EXPECT_EQ(Hit(), 30);
}

TEST_F(HitRules, TheFieldsWeatherChoosesTheArtesWeatherColumn) {
  // Physical 1000 against 400; the field starts in "default" weather,
  // whose column of 0 % leaves the hit its minimum of 1; the same arte
  // with a default column of 100 % takes far more.
  a->GetStatus()->b.param[0] = 1000;
  d->GetStatus()->b.param[2] = 400;
  for (int32_t i = 0; i < 9; ++i) ma.I(BTL::ma::kTypeColumns + 4 * i, 100);
  for (int32_t i = 0; i < 4; ++i) ma.I(BTL::ma::kClassColumns + 4 * i, 100);
  for (int32_t i = 0; i < 8; ++i) ma.I(BTL::ma::kWeatherColumns + 4 * i, 100);
  EXPECT_GT(Hit(), 100);
  ma.I(BTL::ma::kWeatherColumns, 0);
  EXPECT_EQ(Hit(), 1);
}

TEST_F(HitRules, APartyMembersFallBelowAFifthOfItsHpReachesTheVoiceActions) {
  BTL::EnsureTestScheduler();
  BTL::CBtlUnitRoot* root = BTL::CBtlUnitRoot::Create();
  // The root starts with an empty registry: the two units again, the
  // defender a party member of character 2.
  a->StoreSide(2);
  d->StoreSide(1);
  d->GetStatus()->SetCharaId(2);
  BTL::RegisterUnitChara(a);
  BTL::RegisterUnitChara(d);
  std::vector<uint8_t> cmd(BTL::va::kCommandSize);
  const int32_t event = 11, chara = 2;
  std::memcpy(cmd.data() + BTL::va::kEvent, &event, 4);
  std::memcpy(cmd.data() + BTL::va::kEventChara, &chara, 4);
  as.I(BTL::as::kFixedDamage, 700);
  Hit();
  EXPECT_FALSE(root->GetVoiceAction().TestConditions(nullptr, cmd.data())) << "30 % left";
  as.I(BTL::as::kFixedDamage, 150);
  Hit();
  EXPECT_TRUE(root->GetVoiceAction().TestConditions(nullptr, cmd.data())) << "from 30 % to below 20 %";
  BTL::ClearUnitRegistry();
  delete root;
}

}  // namespace
