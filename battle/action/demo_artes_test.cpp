// The demo battle's artes, as the demo data writes them, through the hit
// resolutions: the basic attack takes HP, the healing arte restores its
// share of an ally's HP and leaves enemies alone, and the break arte takes
// one more point from the gauge it aims at. The wolves' AI chooses their
// artes by the reach of the party and their HP.
#include <gtest/gtest.h>

#include "battle/action/ai_commands.h"
#include "battle/action/apply_hit.h"
#include "battle/action/break_gauge.h"
#include "battle/action/friendly_hit.h"
#include "battle/action/hit_test_support.h"
#include "battle/action/hostile_hit.h"
#include "battle/action/hostile_hit_hooks.h"
#include "battle/core/battle_pack.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_test_support.h"
#include "tools/cscript_writer.h"
#include "tools/demo_btl_pack.h"

namespace {

struct DemoArtes : ::testing::Test {
  tools::Bytes pack = tools::DemoBtlPack();
  unit_test::Units units;
  BTL::CBtlMainState state;
  BTL::CBtlUnitChara* bok = nullptr;   // character 1, the artes' user
  BTL::CBtlUnitChara* ally = nullptr;  // a party member at half HP
  BTL::CBtlUnitChara* enemy = nullptr;

  void SetUp() override {
    ASSERT_EQ(BTL::LoadBtlPackImage(pack.data(), pack.size()), std::vector<std::string>{});
    state.Init();
    BTL::SetBtlMainState(&state);
    BTL::SetHostileHitHooks({});
    bok = units.Add(9000, 1, 1, 1000);
    ally = units.Add(9001, 1, 2, 1000);
    enemy = units.Add(9002, 2, 0, 1000);
    ally->GetStatus()->SetHp(500);
    bok->GetStatus()->b.param[0] = 600;    // physical attack
    enemy->GetStatus()->b.param[2] = 200;  // physical defence
    bok->SetTarget(enemy->GetUnitId());
  }
  void TearDown() override {
    BTL::SetBtlMainState(nullptr);
    BTL::ReleaseBtlPack();
  }
  bool Hit(BTL::CBtlUnitChara* d, uint32_t arte, uint32_t status) {
    BTL::HitContact c;
    c.defender = d;
    c.attacker = bok;
    c.origin = {0, 0, 100};  // before the defender
    c.arte = BTL::CKz5BtlFileMA::GetRecordById(arte);
    c.attackStatus = BTL::CKz5BtlFileAS::GetRecordById(status);
    EXPECT_NE(c.arte, nullptr) << arte;
    EXPECT_NE(c.attackStatus, nullptr) << status;
    return BTL::ResolveHit(c);
  }
};

TEST_F(DemoArtes, TheBasicAttackTakesHp) {
  ASSERT_TRUE(Hit(enemy, tools::kDemoBasicAttack, tools::kDemoAttackStatus));
  // (600 - 200 / 2) x 0.9-1.1, from the front and with no critical value.
  const int32_t lost = 1000 - enemy->GetStatus()->GetHp();
  EXPECT_GE(lost, 450);
  EXPECT_LE(lost, 550);
}

TEST_F(DemoArtes, TheHealingArteHealsAlliesOnly) {
  ASSERT_TRUE(Hit(ally, tools::kDemoHealArte, tools::kDemoHealStatus));
  EXPECT_EQ(ally->GetStatus()->GetHp(), 500 + 10 * int32_t(tools::kDemoHealPercent));
  // Against an enemy the power-0 arte is refused.
  EXPECT_FALSE(Hit(enemy, tools::kDemoHealArte, tools::kDemoHealStatus));
  EXPECT_EQ(enemy->GetStatus()->GetHp(), 1000);
}

TEST_F(DemoArtes, TheBreakArteTakesOneMoreFromItsGauge) {
  for (int32_t i = 0; i < 3; ++i) {
    enemy->GetStatus()->SetSubGaugeMax(i, 100);
    enemy->GetStatus()->SetSubGauge(i, 100);
  }
  state.SetPartBreakActive(true);
  state.SetBattleTime(1000);
  BTL::BreakState breaks;
  BTL::BreakHit hit;
  hit.h = 100;
  BTL::UpdateBreakGauges(*enemy, *bok, BTL::CKz5BtlFileMA::GetRecordById(tools::kDemoBreakArte),
                         BTL::CKz5BtlFileAS::GetRecordById(tools::kDemoAttackStatus), hit, &breaks, &state);
  const CPCStatus* s = enemy->GetStatus();
  EXPECT_LT(s->GetSubGauge(0), 100.0f);
  EXPECT_FLOAT_EQ(s->GetSubGauge(2), s->GetSubGauge(0));
  EXPECT_FLOAT_EQ(s->GetSubGauge(1), s->GetSubGauge(0) - 1.0f);
}

// The wolves' AI chance tables over their own artes: with no party unit
// near, the howl; with one near, nothing while unhurt and the bite once
// wounded; whatever the draws.
TEST_F(DemoArtes, TheWolvesChooseTheirArtesByReachAndHp) {
  BTL::CBtlUnitChara* wolf = units.Add(9003, 2, tools::kDemoWolf, 60);
  wolf->LearnMagicArts();
  ASSERT_TRUE(wolf->IsEnableUseMagicArtsList(tools::kDemoWolfBite));
  ASSERT_TRUE(wolf->IsEnableUseMagicArtsList(tools::kDemoWolfHowl));
  const auto request = [](const tools::DemoChanceRow(&rows)[2]) {
    BTL::AiArteRequest r;
    r.kinds = 1;  // base artes, without effect codes
    r.hasChance = true;
    for (const tools::DemoChanceRow& row : rows) r.chance.push_back({row.arte, row.hp, row.chance});
    return r;
  };
  const struct {
    bool near;
    int32_t hp, want;
  } cases[] = {{false, 60, tools::kDemoWolfHowl},
               {false, 20, tools::kDemoWolfHowl},
               {true, 60, 0},
               {true, 59, tools::kDemoWolfBite},
               {true, 1, tools::kDemoWolfBite}};
  for (const auto& c : cases)
    for (float draw : {0.0f, 99.0f}) {
      wolf->GetStatus()->SetHp(c.hp);
      hit_test::Draws draws;
      draws.values = {draw, draw, draw, draw};
      EXPECT_EQ(
          BTL::ChooseAiArte(*wolf, request(c.near ? tools::kDemoWolfNearChances : tools::kDemoWolfFarChances), draws),
          c.want)
          << (c.near ? "near" : "far") << ", HP " << c.hp << ", draw " << draw;
    }
}

// The demo's AI and howl scripts assemble (the pack would hold nothing for
// them otherwise).
TEST(DemoScripts, TheWolfScriptsAssemble) {
  for (const std::string& text : {tools::DemoWolfAiScript(), tools::DemoHowlScript(tools::kDemoWolfHowl),
                                  tools::DemoMemberAiScript(tools::kDemoMemberArtes[0].arte)}) {
    const base::Result<tools::CScriptImage> image = tools::AssembleCScript(text);
    EXPECT_TRUE(image.ok()) << (image.ok() ? "" : image.error().ToString());
  }
}

}  // namespace
