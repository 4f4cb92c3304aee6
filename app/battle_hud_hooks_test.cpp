// The HUD's side of the fatal strikes, thefts and battle items: a theft's
// message in the unit-less arte-name box with its amount in text slot 0,
// restored HP as a recovery number over the unit, and nothing shown
// without a live HUD.
#include "app/battle_hud_hooks.h"

#include <gtest/gtest.h>

#include "battle/core/main_exec.h"
#include "battle/core/step_hooks.h"
#include "battle/present/hud/arts_name.h"
#include "battle/present/hud/damage_number.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_test_world.h"
#include "battle/unit/unit_strike_items.h"
#include "battle/unit/unit_test_support.h"
#include "ui/text/text_slots.h"

namespace {

struct StrikeHud : ::testing::Test, hudtest::Fixture {
  unit_test::Units units;
  BTL::BtlFlowHooks flow;
  BTL::BtlStepHooks steps;
  ~StrikeHud() override { BTL::SetStrikeItemHooks({}); }
};

int Numbers(BTL::CBtl2DManagerTask* m, int32_t unitId) {
  int n = 0;
  for (BTL::CTask* c = m->GetDamageGroup(unitId)->GetFirstChild(); c; c = c->GetNext()) n += c->IsDead() ? 0 : 1;
  return n;
}

TEST_F(StrikeHud, TheftMessagesAndRecoveryNumbers) {
  InstallBattleHudHooks(&flow, &steps);
  const BTL::StrikeItemHooks& h = BTL::GetStrikeItemHooks();
  ASSERT_NE(h.showMessage, nullptr);
  ASSERT_NE(h.showRecovery, nullptr);
  BTL::CBtlUnitChara* u = units.Add(9000, 1);
  // Without a HUD nothing is shown and the slots stay as they were.
  ::SetTextSlotString(0, "before", nullptr);
  h.showMessage(BTL::kTextMoneyStolen, 0, 150);
  h.showRecovery(u, 40, 5);
  EXPECT_EQ(::CopyTextSlot(0), "before");

  auto* m = new BTL::CBtl2DManagerTask(root);
  h.showMessage(BTL::kTextMoneyStolen, 0, 150);
  EXPECT_EQ(::CopyTextSlot(0), "150");
  EXPECT_NE(m->GetArtsTask()->GetBox(0).active, 0);
  EXPECT_EQ(m->GetArtsTask()->GetBox(0).unitId, 0);
  // An item the table does not hold names nothing.
  h.showMessage(BTL::kTextItemStolen, 77, 0);
  EXPECT_EQ(::CopyTextSlot(0), "");
  // TP alone raises no number; HP does.
  h.showRecovery(u, 0, 5);
  EXPECT_EQ(Numbers(m, 9000), 0);
  h.showRecovery(u, 40, 5);
  EXPECT_EQ(Numbers(m, 9000), 1);
}

}  // namespace
