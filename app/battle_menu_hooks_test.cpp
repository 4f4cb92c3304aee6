// The battle menu's hooks as the game installs them: the pad unit's target
// selection finds the member panels, the menu's choice and page and the
// order option in the battle menu and the configuration; an enemy examined
// from the battle opens the enemy data view on its status record and is
// marked in the monster book; the units' frame feeds the member panels.
#include "app/battle_menu_hooks.h"

#include <gtest/gtest.h>

#include "battle/core/main_exec.h"
#include "battle/core/main_root.h"
#include "battle/core/test_scheduler.h"
#include "battle/present/hud/hud_world.h"
#include "battle/unit/unit_pad.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_test_support.h"
#include "engine/sysflag.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "menu/book/battle/btl_menu.h"
#include "menu/book/battle/btl_enemy_view.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

class BattleMenuHooks : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    SetMenuRootFactory(5, MakeMenuObjBtl);
    SetMenuRootFactory(22, MakeMenuObjSpectacles);
    CreateMenuManager();
    manager = GetMenuObjManager();
    manager->SelectRoot(5);
    manager->ResetAll();
    manager->BeginFocused();
    BTL::EnsureTestScheduler();
    top = new BTL::CTask(&system);
    main = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(main);
    main->State().SetBattleState(3);
    InstallBattleMenuHooks(&flow);
  }
  void TearDown() override {
    BTL::SetBtlMainRoot(nullptr);
    BTL::SetPadUnitHooks({});
    BTL::SetUnitFrameHooks({});
    BTL::SetBtlMenuHooks({});
    DestroyMenuManager();
    ClearMenuRootFactories();
    for (int flag : {3, 9, 24}) SetSystemFlag(flag, 0);
    DeleteStringDic();
  }
  void Frame() {
    manager->InputFocused();
    manager->UpdateFocused();
    manager->DrawAll();
  }

  menu_if_test::FacadeState state{1, 2, 3};
  window_test::FakeInput input;
  CMenuObjManager* manager = nullptr;
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* main = nullptr;
  BTL::BtlFlowHooks flow;
  unit_test::Units units;
};

TEST_F(BattleMenuHooks, TheTargetSelectionReadsTheMenusPanelsChoiceAndOrderOption) {
  const BTL::PadUnitHooks& pad = BTL::GetPadUnitHooks();
  ASSERT_TRUE(pad.partyPanelRect && pad.highlightPanel && pad.menuChoice && pad.menuPage && pad.orderOption);
  RECT r{};
  int32_t rect[4] = {};
  ASSERT_TRUE(pad.partyPanelRect(2, &r));
  ASSERT_TRUE(BtlMenuMemberPanelRect(2, rect));
  EXPECT_EQ(r.left, rect[0]);
  EXPECT_EQ(r.bottom - r.top, 150);
  EXPECT_FALSE(pad.partyPanelRect(3, &r)) << "a party of three";
  BtlMenuState* s = GetBtlMenuState();
  ASSERT_NE(s, nullptr);
  s->param = 1234;
  s->command = 2;
  EXPECT_EQ(pad.menuChoice(), 1234);
  EXPECT_EQ(pad.menuPage(), 2);
  for (int32_t setting : {0, 1}) {
    CConfigData::Get()->c.itemRequest = setting;
    EXPECT_EQ(pad.orderOption(), setting != 0);
  }
  CConfigData::Get()->c.itemRequest = 0;
}

TEST_F(BattleMenuHooks, AnExaminedEnemyOpensTheDataViewAndEntersTheBook) {
  BTL::CBtlUnitChara* enemy = units.Add(9100, 2, 300);
  ASSERT_FALSE(GetGameData().IsEnemyBookMarked(300));
  BTL::BtlMenuRequest r;
  r.kind = 2;
  r.values[0] = 9100;
  r.count = 1;
  ASSERT_TRUE(BTL::RequestBtlMenu(BTL::GetBtlMenuRequest(), r));
  EXPECT_TRUE(GetGameData().IsEnemyBookMarked(300));
  Frame();
  ASSERT_EQ(manager->GetRootIndex(), 22);
  auto* view = dynamic_cast<CMenuObjSpectacles*>(manager->GetRoot(22));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetUnit(), enemy->GetStatus());
  // The battle waits for the view: open while it shows, done once it has
  // gone back to the battle menu.
  BTL::UpdateBtlMenuRequest(BTL::GetBtlMenuRequest());
  EXPECT_TRUE(BTL::IsBtlMenuRequested(BTL::GetBtlMenuRequest()));
  for (int32_t i = 0; i <= CMenuObjSpectacles::kMinimumFrames; ++i) Frame();
  window_test::Input().pressed = {ACTION_Confirm};
  Frame();
  window_test::Input().pressed.clear();
  Frame();
  EXPECT_EQ(manager->GetRootIndex(), 5);
  BTL::UpdateBtlMenuRequest(BTL::GetBtlMenuRequest());
  EXPECT_FALSE(BTL::IsBtlMenuRequested(BTL::GetBtlMenuRequest()));
}

TEST_F(BattleMenuHooks, TheUnitsFrameFeedsTheMemberPanels) {
  const BTL::UnitFrameHooks& f = BTL::GetUnitFrameHooks();
  ASSERT_TRUE(f.panelPicture && f.panelLink && f.panelForm);
  CMenuObjBtl* root = dynamic_cast<CMenuObjBtl*>(manager->GetRoot(5));
  ASSERT_NE(root, nullptr);
  f.panelPicture(1, 2);
  f.panelForm(2, 3);
  f.panelLink(1, 0, 2);
  EXPECT_EQ(root->status->members[1]->faceRow, 2);
  EXPECT_EQ(root->status->members[2]->formNo, 3);
  EXPECT_EQ(root->status->members[0]->linkedPosition, 2);
  f.panelLink(0, 0, 2);
  EXPECT_EQ(root->status->members[0]->linkedPosition, -1);
}

// The result screen's and the growth notices' side: the grade lines reach
// the battle menu's grade list, the help switch both prompt rows, and an
// information panel of their own is laid out, filled and ended.
TEST_F(BattleMenuHooks, TheResultScreenFillsTheBattleMenusPanels) {
  BTL::HudHooks h;
  InstallResultMenuHooks(&h);
  CMenuObjBtl* root = dynamic_cast<CMenuObjBtl*>(manager->GetRoot(5));
  ASSERT_NE(root, nullptr);
  h.gradeClear();
  h.gradeLine("Max Combo", "12");
  h.gradeLine("Time", nullptr);
  ASSERT_EQ(root->grade->rows.size(), 2u);
  EXPECT_EQ(root->grade->rows[1].second, "");
  h.gradeShow(true);
  EXPECT_FALSE(root->grade->IsHiddenNow());
  h.helpSwitch(false);
  EXPECT_EQ(root->help->gradeRowOn, 0);
  EXPECT_EQ(root->help->confirmRowOn, 0);
  h.supportSet(2);
  EXPECT_EQ(root->support->charaId, 2);
  void* panel = h.infoCreate();
  ASSERT_NE(panel, nullptr);
  h.infoSetX(panel, 420);
  h.infoAddEntry(panel, 21, 3);
  h.infoSetText(panel, "text");
  auto* info = static_cast<CMenuObjBtlInfo*>(panel);
  EXPECT_FLOAT_EQ(info->current.restX, 420);
  EXPECT_EQ(info->entries.size(), 1u);
  EXPECT_EQ(info->text, "text");
  h.infoUpdate(panel);
  h.infoDraw(panel);
  h.infoClear(panel);
  EXPECT_TRUE(info->entries.empty());
  h.infoEnd(panel);
}

}  // namespace
