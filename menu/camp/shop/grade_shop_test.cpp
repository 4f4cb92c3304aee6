// The grade shop through the menu manager: record 0 unlisted, the remaining
// grade with exclusive bonuses and a fractional grade, refusals, the
// warning and question of the closing dialogue and its two answers, and the
// help line's second button.
#include "menu/camp/shop/grade_shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/system/message_box.h"
#include "tools/btl_pack_writer.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

using menu_if_test::FacadeState;
using tools::BtlRec;
using tools::BtlShape;
using window_test::Input;

constexpr int32_t kConfirm = ACTION_Confirm, kAlt = ACTION_Confirm_Alt;

BtlRec Grade(uint32_t number, uint32_t id, uint32_t cost) {
  BtlRec r(32);
  r.U32(4, number).U32(8, id).Text(12, "").U32(20, 70000 + id).U32(24, 70100 + id).U32(28, cost);
  return r;
}

class GradeShopTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    // Record i has bonus id ids[i]: 12 and 15 exclude each other.
    ASSERT_TRUE((state.Load<BTL::CKz5BtlFileGR>(
        "Z5BTGR  ", BtlShape::kStrings,
        {Grade(0, 0, 1), Grade(1, 12, 50), Grade(2, 2, 10), Grade(3, 15, 100), Grade(4, 4, 20)})));
    // The texts the checks compare, as the facade's texts read.
    ui::text::InstallEmptyStringDic();
    for (int32_t id : {30566, 30432})
      AddText(uint32_t(id), state.TextOf(uint32_t(id)).c_str(), state.TextOf(uint32_t(id)).c_str());
    SetMenuRootFactory(19, MakeMenuObjGradeShop);
    manager = std::make_unique<CMenuObjManager>();
    shop = static_cast<CMenuObjGradeShop*>(manager->GetRoot(19));
  }
  void TearDown() override {
    manager.reset();
    ClearMenuRootFactories();
    DeleteStringDic();
  }
  void Open() {
    menu_test::OpenRoot(manager.get(), 19);
    Step();
    ASSERT_EQ(manager->GetFocus(), shop->list);
    Step();
  }
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, std::vector<int32_t> repeat = {}) {
    return menu_test::Frame(manager.get(), std::move(pressed), std::move(released), std::move(repeat));
  }
  // The list's cursor onto an entry (record i is entry i - 1).
  void PointAt(int32_t record) {
    shop->list->top = 0;
    shop->list->row = shop->list->rememberedRow = record - 1;
  }
  std::vector<int32_t> TakeSounds() { return menu_test::TakeSounds(); }

  FacadeState state{1};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjGradeShop* shop = nullptr;
};

TEST_F(GradeShopTest, ExclusiveChoicesGiveTheirCostBackAndTheGradeCountsWhole) {
  GetGameData().SetGrade(160.9f);
  Open();
  ASSERT_EQ(shop->list->entries.size(), 4u) << "record 0 is never listed";
  EXPECT_EQ(shop->list->entries[0].record, 1);
  EXPECT_EQ(shop->rest->rest, 160) << "a fractional grade counts by its integer part";
  PointAt(3);
  Step({kConfirm});
  EXPECT_TRUE(GetGameData().TestGradeBonus(15));
  EXPECT_EQ(shop->rest->rest, 60);
  // 12 excludes 15: choosing it gives 15's cost back at once.
  PointAt(1);
  Step({kConfirm});
  EXPECT_TRUE(GetGameData().TestGradeBonus(12));
  EXPECT_FALSE(GetGameData().TestGradeBonus(15));
  EXPECT_EQ(shop->rest->rest, 110);
  // Without points every unchosen bonus is refused; a chosen one clears.
  GetGameData().SetGrade(0);
  PointAt(2);
  TakeSounds();
  Step({kConfirm});
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{4});
  EXPECT_FALSE(MenuIF::TestGradeBonusOfRecord(2));
  PointAt(1);
  Step({kConfirm});
  EXPECT_FALSE(GetGameData().TestGradeBonus(12));
  Step();
  EXPECT_EQ(shop->rest->rest, 0);
}

TEST_F(GradeShopTest, WarningNamesBothRecordsThenTheQuestionEightFramesLater) {
  GetGameData().SetGrade(100);
  Open();
  PointAt(2);
  Step({kConfirm});
  ASSERT_TRUE(MenuIF::TestGradeBonusOfRecord(2));
  TakeSounds();
  Step({kAlt});
  Step();
  CMenuObjMessageBox* box = shop->messageBox;
  ASSERT_EQ(manager->GetFocus(), box);
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{2});
  EXPECT_EQ(box->message, state.TextOf(30566));
  EXPECT_EQ(box->textParam, MenuIF::GetGradeName(2));
  EXPECT_EQ(box->textParam2, MenuIF::GetGradeName(4));
  Step({kConfirm});  // the notice answers
  Step();            // and gives the focus back
  ASSERT_EQ(manager->GetFocus(), shop->list);
  for (int i = 0; i < 8; ++i) {
    Step();
    EXPECT_EQ(manager->GetFocus(), shop->list) << i;
  }
  Step();
  EXPECT_EQ(manager->GetFocus(), box);
  EXPECT_EQ(box->message, state.TextOf(30432));
  EXPECT_EQ(box->kind, CMenuObjMessageBox::kYesNo);
  // No keeps the choices and returns to choosing.
  Step({ACTION_Cancel});
  Step();
  ASSERT_EQ(manager->GetFocus(), shop->list);
  EXPECT_FALSE(Step());
  EXPECT_EQ(shop->list->state, CMenuObjGradeShopList::kChoosing);
  EXPECT_TRUE(MenuIF::TestGradeBonusOfRecord(2));
}

TEST_F(GradeShopTest, TheHelpLinesSecondButtonConfirmsAndYesEndsTheScreen) {
  GetGameData().SetGrade(10);
  Open();
  Input().device = ui::window::kDeviceMouse;
  Input().mouseX = 300;  // in the box widened by 100 units to the right
  Input().mouseY = 690;
  manager->UpdateFocused();
  shop->help->mouseAreas = {{0, 680, 100, 700}, {120, 680, 220, 700}};
  Input().pressed = {kConfirm};
  manager->InputFocused();
  Input().pressed.clear();
  Input().device = ui::window::kDeviceKeyboard;
  Step();
  CMenuObjMessageBox* box = shop->messageBox;
  ASSERT_EQ(manager->GetFocus(), box);
  EXPECT_EQ(box->message, state.TextOf(30432)) << "no warning without records 2 and 4";
  box->result = 1;
  box->closing = true;
  Step();
  ASSERT_EQ(manager->GetFocus(), shop->list);
  EXPECT_TRUE(Step()) << "yes carries over and ends the scene";
}

}  // namespace
