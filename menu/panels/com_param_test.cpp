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
#include "gfx/device/front/device.h"
#include "menu/harness/menu_harness.h"
#include "tools/status_writer.h"
#include "ui/text/string_dic.h"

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
  int32_t now[CMenuObjComParam::kParams], changed[CMenuObjComParam::kParams];
  CMenuObjComParam::Read(0, now);
  panel.ReadChanged(changed);
  for (int32_t i = 0; i < CMenuObjComParam::kParams; ++i) EXPECT_EQ(changed[i], now[i]) << "no change without an item";
  panel.slot = 0;
  panel.item = 500;
  panel.ReadChanged(changed);
  EXPECT_EQ(changed[2] - now[2], 7) << "500 in place of 501";
  for (int32_t i = 0; i < CMenuObjComParam::kParams; ++i)
    if (i != 2) EXPECT_EQ(changed[i], now[i]) << i;
  EXPECT_EQ(EquipWornItem(0, 0), 501) << "the worn weapon is back";
  EXPECT_EQ(MenuIF::GetItemCount(500), 1);
  EXPECT_EQ(MenuIF::GetItemCount(501), 0);
  int32_t after[CMenuObjComParam::kParams];
  CMenuObjComParam::Read(0, after);
  EXPECT_EQ(after[2], now[2]);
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
  int32_t changed[CMenuObjComParam::kParams];
  panel.ReadChanged(changed);
  EXPECT_FALSE(MenuIF::IsMemberSkillSet(0, 1));
  MenuIF::SetMemberSkill(0, 1, false, false, true);
  panel.ReadChanged(changed);
  EXPECT_TRUE(MenuIF::IsMemberSkillSet(0, 1));
  EXPECT_EQ(MenuIF::GetMemberEquipExtra1(0), 7) << "the preview pays and refunds nothing";
}

// On the demo layout: eight rows in the order maximum HP, maximum TP and
// the derived parameters A, C, B, D, F, G, labelled by texts 30053-30060,
// the tried values coloured by their change; with an item and a skill both
// given only the item is tried and named, beside the skill's class mark.
TEST(ComParamPanel, EightRowsAndOnlyTheItemTriedBesideASkill) {
  menu_harness::MenuHarness h{1};
  ASSERT_TRUE(h.BuildManager({}));
  for (int32_t i = 0; i < 8; ++i) SetText(uint32_t(30053 + i), "", ("label" + std::to_string(i)).c_str());
  // Weapon 500 raises derived parameter A by 10 and is named by text 5500.
  menu_if_test::LoadItems({{500, 1, 3, {{0, 10}}}}, {{500, 4, 1}, {500, 1, 5500}});
  MenuIF::SetItemCount(500, 1);
  tools::SkillRow skillRow{40, 0x1FF, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  ASSERT_TRUE(h.state().Load<BTL::CKz5BtlFileSK>("Z5BTSK  ", tools::BtlShape::kStrings,
                                                 tools::SkillSetRecords({{}, skillRow})));
  game::state::StatusHooks hooks;
  hooks.skillById = [](int32_t id) { return AsRecord(BTL::CKz5BtlFileSK::GetRecordById(uint32_t(id))); };
  game::state::SetStatusHooks(hooks);
  GetPCStatus(1)->LearnSkill(40, false, false);

  CMenuObjComParam panel(h.manager());
  panel.ApplyLayout(h.manager()->GetLayoutImage().data(), h.manager()->GetLayoutImage().size());
  panel.param = 0;
  panel.item = 500;
  panel.slot = 0;
  panel.skill = 40;
  const int32_t worn = MenuIF::GetMemberWeapon(0);
  h.OpenTree(&panel);
  h.Step();
  const int32_t now[8] = {MenuIF::GetMemberMaxHp(0),         MenuIF::GetMemberMaxTp(0),
                          MenuIF::GetMemberDerivedParamA(0), MenuIF::GetMemberDerivedParamC(0),
                          MenuIF::GetMemberDerivedParamB(0), MenuIF::GetMemberDerivedParamD(0),
                          MenuIF::GetMemberDerivedParamF(0), MenuIF::GetMemberDerivedParamG(0)};
  const uint32_t same = GfxColorFromFloat4(1.0f, 0.88235295f, 0.5686275f, 1.0f);
  const uint32_t higher = GfxColorFromFloat4(0.50980395f, 0.7647059f, 0.8235294f, 1.0f);
  for (int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h.Sprite(&panel, 1000 + i).text, "label" + std::to_string(i));
    EXPECT_EQ(h.Sprite(&panel, 1100 + i).text, std::to_string(now[i]));
    const menu_harness::SpriteState tried = h.Sprite(&panel, 1200 + i);
    EXPECT_EQ(tried.text, std::to_string(now[i] + (i == 2 ? 10 : 0)));
    EXPECT_EQ(tried.textColor, i == 2 ? higher : same);
  }
  EXPECT_EQ(h.Sprite(&panel, 1400).text, "en:5500");
  EXPECT_TRUE(h.Sprite(&panel, 1300).visible);
  EXPECT_EQ(MenuIF::GetMemberWeapon(0), worn) << "the worn weapon is back";
  EXPECT_FALSE(MenuIF::IsMemberSkillSet(0, 1));

  // The skill alone: its name, and nothing changes for a skill without
  // effects; the category icon goes.
  panel.item = 0;
  h.Step();
  EXPECT_EQ(h.Sprite(&panel, 1400).text, MenuIF::GetSkillName(MenuIF::GetSkillIndex(40)));
  EXPECT_FALSE(h.Sprite(&panel, 1300).visible);
  EXPECT_EQ(h.Sprite(&panel, 1202).text, std::to_string(now[2]));
  h.CloseTree();
  game::state::SetStatusHooks({});
  panel.GetSprManager()->Clear();
}

}  // namespace
