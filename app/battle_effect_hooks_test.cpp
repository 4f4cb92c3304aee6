// What the game's battle units tell the effects: the owner's attack status
// and the ally it keeps beside its target, an arte's target kind, and no
// view without a battle camera.
#include "app/battle_effect_hooks.h"

#include <gtest/gtest.h>

#include "battle/action/ai_commands.h"
#include "battle/core/test_scheduler.h"
#include "battle/present/effect_manager.h"
#include "battle/unit/unit_test_support.h"
#include "tools/status_writer.h"

namespace {

struct EffectUnits : ::testing::Test {
  unit_test::Units units;
  BTL::CBtlEffectManagerTask* manager = nullptr;
  BTL::EffectUnitPort* port = nullptr;

  void SetUp() override {
    BTL::EnsureTestScheduler();
    InstallBattleEffectHooks();
    manager = BTL::CBtlEffectManagerTask::Create(nullptr);
    port = manager->GetUnitPort();
    ASSERT_NE(port, nullptr);
  }
  void TearDown() override {
    delete manager;
    BTL::SetEffectPorts({});
  }
};

TEST_F(EffectUnits, OwnerStateAndTargetKind) {
  BTL::CBtlUnitChara* party = units.Add(9000, 1, 1);
  units.Add(9001, 1, 2);
  units.Add(9002, 2);
  party->SetTarget(9002);
  party->SetMoveTarget(9001);
  party->SetParam24(1537);
  BTL::EffectOwnerState s;
  ASSERT_TRUE(port->GetOwnerState(9000, &s));
  EXPECT_EQ(s.attackStatus, 1537);
  EXPECT_EQ(s.target, 9002);
  EXPECT_EQ(s.subTarget, 9001);
  EXPECT_EQ(s.side, 1);
  EXPECT_FALSE(port->GetOwnerState(9099, &s));

  tools::ArtsRow ally;
  ally.id = 40;
  ally.targetType = 3;
  tools::ArtsRow self = ally;
  self.id = 41;
  self.targetType = 6;
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet({ally, self})));
  EXPECT_EQ(port->GetArteTargetKind(40), 3);
  EXPECT_EQ(port->GetArteTargetKind(41), 6);
  EXPECT_EQ(port->GetArteTargetKind(42), 0);  // no record
  EXPECT_EQ(port->GetArteTargetKind(0), 0);

  Matrix4 view;
  EXPECT_FALSE(port->GetView(&view));  // no battle camera
}

// The AI's spell guard check sees the manager's effects: none here.
TEST_F(EffectUnits, TheAiSeesTheManagersEffects) {
  const BTL::AiCommandHooks& ai = BTL::GetAiCommandHooks();
  ASSERT_NE(ai.effectCount, nullptr);
  ASSERT_NE(ai.effectAt, nullptr);
  EXPECT_EQ(ai.effectCount(), 0);
  BTL::AiEffectView e;
  EXPECT_FALSE(ai.effectAt(0, &e));
  EXPECT_FALSE(ai.effectAt(-1, &e));
  ASSERT_NE(ai.showAutoItemRequest, nullptr);
  ai.showAutoItemRequest(9000, 1, 9000);  // no HUD: nothing
}

}  // namespace
