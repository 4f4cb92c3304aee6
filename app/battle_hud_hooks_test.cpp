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
#include "battle/present/hud/unit_marks.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_strike_items.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/game_data.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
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

// A unit's marks are drawn from its own data: the gauge 250 above the unit
// with the emptied part the unit side worked out, on the unit's gauge
// texture.
TEST_F(StrikeHud, UnitMarksDrawAboveTheUnit) {
  InstallBattleHudHooks(&flow, &steps);
  const BTL::UnitFrameHooks& f = BTL::GetUnitFrameHooks();
  ASSERT_NE(f.drawMarks, nullptr);
  FrameHandOverResetForTest();
  const uint32_t lists[6] = {64 * 1024, 64 * 1024, 64 * 1024, 8 * 1024, 64 * 1024, 64 * 1024};
  ASSERT_TRUE(RenderQueuesInit(lists, 64 * 1024));
  RenderQueuesBeginFrame(1);
  BTL::CBtlUnitBase unit;
  unit.Setup();
  EXPECT_EQ(unit.GetHudTexture(1)->GetName(), "U_MENUBTLINFO03");
  unit.SetUnitId(9001);
  unit.PlaceUnit({0.0f, -250.0f, 0.0f}, false);
  BTL::UnitMarks marks;
  f.drawMarks(&unit, marks);  // no mark: nothing drawn
  EXPECT_EQ(batch.GetVertexCount(), 0);
  marks.hpGauge = true;
  marks.hpGaugeEmpty = 39.0f;
  f.drawMarks(&unit, marks);
  ASSERT_EQ(batch.GetVertexCount(), 4);
  EXPECT_NEAR(batch.GetVertices()[0].x, 636.0f, 0.5f);
  EXPECT_FLOAT_EQ(batch.GetVertices()[0].y, 317.0f);
  EXPECT_EQ(batch.GetVertices()[0].color, BTL::kMarkGaugeBarColor);
  unit.Release();
  RenderQueuesTermForTest();
  FrameHandOverResetForTest();
  BTL::SetUnitFrameHooks({});
}

// A withdrawn order takes the unit's request line off the member panels;
// the other member's line stays.
TEST_F(StrikeHud, AWithdrawnOrderRemovesTheUnitsRequestLine) {
  InstallBattleHudHooks(&flow, &steps);
  const BTL::UnitFrameHooks& f = BTL::GetUnitFrameHooks();
  ASSERT_NE(f.removeUnitGauges, nullptr);
  f.removeUnitGauges(9000);  // no HUD: nothing
  CGameData& game = GetGameData();
  game.ResetFields();
  game.PartyIn(2);
  units.Add(9000, 1, 1);
  units.Add(9001, 1, 2);
  auto* m = new BTL::CBtl2DManagerTask(root);
  m->ShowAutoItemRequest(9000, 30, 9001);
  m->ShowAutoItemRequest(9001, 31, 9000);
  ASSERT_EQ(m->GetAutoItemRequests().size(), 2u);
  f.removeUnitGauges(9000);
  ASSERT_EQ(m->GetAutoItemRequests().size(), 1u);
  EXPECT_EQ(m->GetAutoItemRequests()[0].requester, 9001);
  game.ResetFields();
  BTL::SetUnitFrameHooks({});
}

}  // namespace
