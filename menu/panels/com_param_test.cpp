// The parameter panel: a fitted weapon's parameters and a toggled skill's,
// with the worn item, the held counts and the set skills as they were.
#include <gtest/gtest.h>

#include "battle/core/tables/tables.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_test_util.h"
#include "menu/panels/com_panels.h"
#include "tools/status_writer.h"

namespace {

using game::state::TableRecord;
using menu_if_test::FacadeState;

TableRecord AsRecord(const uint8_t* r) { return r ? TableRecord{r, BTL::BtlLength(r)} : TableRecord{}; }

class ComParamTest : public menu_test::EngineFixture {
 protected:
  void TearDown() override { game::state::SetStatusHooks({}); }
  FacadeState state{1};
};

TEST_F(ComParamTest, AFittedWeaponShowsItsParametersAndIsTakenOffAgain) {
  // Weapons 500 (+10 to parameter 1) and 501 (+3), both for character 1.
  menu_if_test::LoadItems({{500, 1, 3, {{0, 10}}}, {501, 1, 3, {{0, 3}}}}, {{500, 4, 1}, {501, 4, 1}});
  MenuIF::SetItemCount(500, 1);
  MenuIF::SetItemCount(501, 1);
  EquipSlotItem(0, 501, 1, false);
  CMenuObjComParam panel(nullptr);
  panel.param = 0;
  int32_t now[6], changed[6];
  CMenuObjComParam::Read(0, now);
  panel.ReadChanged(changed);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(changed[i], now[i]) << "no change without an item";
  panel.slot = 0;
  panel.item = 500;
  panel.ReadChanged(changed);
  EXPECT_EQ(changed[0] - now[0], 7) << "500 in place of 501";
  for (int32_t i = 1; i < 6; ++i) EXPECT_EQ(changed[i], now[i]) << i;
  EXPECT_EQ(EquipWornItem(0, 0), 501) << "the worn weapon is back";
  EXPECT_EQ(MenuIF::GetItemCount(500), 1);
  EXPECT_EQ(MenuIF::GetItemCount(501), 0);
  int32_t after[6];
  CMenuObjComParam::Read(0, after);
  EXPECT_EQ(after[0], now[0]);
}

TEST_F(ComParamTest, AToggledSkillIsReadWithoutChangingTheSetSkillsOrThePoints) {
  tools::SkillRow skill{40, 0x1FF, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  ASSERT_TRUE(
      state.Load<BTL::CKz5BtlFileSK>("Z5BTSK  ", tools::BtlShape::kStrings, tools::SkillSetRecords({{}, skill})));
  game::state::StatusHooks hooks;
  hooks.skillById = [](int32_t id) { return AsRecord(BTL::CKz5BtlFileSK::GetRecordById(uint32_t(id))); };
  game::state::SetStatusHooks(hooks);
  CPCStatus* s = GetPCStatus(1);
  s->LearnSkill(40, false, false);
  s->SetMaxSkillPoints(10);
  s->SetSkillPoints(10);
  CMenuObjComParam panel(nullptr);
  panel.param = 0;
  panel.skill = 40;
  int32_t changed[6];
  panel.ReadChanged(changed);
  EXPECT_FALSE(MenuIF::IsMemberSkillSet(0, 1));
  MenuIF::SetMemberSkill(0, 1, false, false, true);
  panel.ReadChanged(changed);
  EXPECT_TRUE(MenuIF::IsMemberSkillSet(0, 1));
  EXPECT_EQ(MenuIF::GetMemberEquipExtra1(0), 7) << "the preview pays and refunds nothing";
}

}  // namespace
