// The battle result panels: the grade list scrolling by the wheel without
// the focus but not while paused, the first held cooking direction, the
// cooking prompt by device, and the help bar's rows and frames.
#include "menu/book/battle/btl_result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "input/bindings/action_table.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_test_util.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_prompts.h"
#include "ui/window/window_test_util.h"

namespace {

using window_test::Input;

class BtlResultTest : public menu_test::EngineFixture {
 protected:
  // Flag 9 and the string dictionary are global, so each test starts with the flag clear and an
  // empty dictionary, whatever ran before.
  void SetUp() override {
    SetSystemFlag(9, 0);
    ui::text::InstallEmptyStringDic();
  }
  void TearDown() override {
    SetSystemFlag(9, 0);
    DeleteStringDic();
    // The wheel amounts are shared too; one left over would scroll the next test's list.
    MenuWheelPendingUp() = MenuWheelPendingDown() = 0;
  }
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
};

TEST_F(BtlResultTest, TheGradeListScrollsByTheWheelWithoutTheFocusButNotWhilePaused) {
  CMenuObjBtlGrade grade(nullptr);
  // One sprite for each visible line, 1100 to 1107, 40 apart.
  for (int32_t i = 0; i < 8; ++i) {
    MenuSprDef row = menu_test::SpriteDef(1100 + i, 0, 40 * float(i), 300, 30);
    grade.GetSprManager()->AddSprite(row);
  }
  grade.BeginTransition();
  // The rows go in after BeginTransition, which clears them, and straight into the vector. The
  // later count of 20 therefore proves that Input updates the item count itself.
  for (int32_t i = 0; i < 20; ++i) grade.rows.emplace_back("label", std::to_string(i));
  Input().device = ui::window::kDeviceMouse;
  MenuWheelPendingDown() = 2 * kMenuWheelUnit;
  grade.UpdateTransition();
  EXPECT_EQ(grade.top, 1);
  EXPECT_EQ(grade.itemCount, 20);
  SetSystemFlag(9, 1);
  // A full step is pending again, so top would become 2 if the pause were ignored.
  MenuWheelPendingDown() = 2 * kMenuWheelUnit;
  grade.UpdateTransition();
  EXPECT_EQ(grade.top, 1) << "paused";
  // The paused update left this amount pending. Kept, it would be used together with the upward
  // step below: top would go to 0 and back to 1.
  MenuWheelPendingDown() = 0;
  SetSystemFlag(9, 0);
  grade.Hide();
  grade.UpdateTransition();
  EXPECT_EQ(grade.top, 1) << "hidden";
  grade.Show();
  MenuWheelPendingUp() = 2 * kMenuWheelUnit;
  grade.UpdateTransition();
  EXPECT_EQ(grade.top, 0);
  grade.Clear();
  EXPECT_TRUE(grade.rows.empty());
  EXPECT_EQ(grade.itemCount, 0);
}

TEST_F(BtlResultTest, TheFirstHeldCookingDirectionWinsAndNoneWhilePaused) {
  CMenuObjBtlCook cook(nullptr);
  cook.BeginTransition();
  struct Case {
    std::vector<int32_t> held;
    int32_t direction;
  };
  // Several lists name the keys in the opposite order to the panel's own, so the result shows that
  // the panel's order decides, not the order in which keys are reported.
  const Case cases[] = {{{}, -1},
                        {{ACTION_Btl_Results_Cook_Right, ACTION_Btl_Results_Cook_Down}, 1},
                        {{ACTION_Btl_Results_Cook_Left, ACTION_Btl_Results_Cook_Up}, 0},
                        {{ACTION_Btl_Results_Cook_Right}, 3},
                        {{ACTION_Btl_Results_Cook_Right, ACTION_Btl_Results_Cook_Left}, 2}};
  for (const Case& c : cases) {
    Input().held_actions = c.held;
    cook.UpdateTransition();
    EXPECT_EQ(cook.direction, c.direction);
  }
  SetSystemFlag(9, 1);
  // Up would give 0 without the flag, so -1 can come only from the pause.
  Input().held_actions = {ACTION_Btl_Results_Cook_Up};
  cook.UpdateTransition();
  EXPECT_EQ(cook.direction, -1);
}

TEST_F(BtlResultTest, TheCookingPromptShowsThePadsDirectionGlyphOnAPad) {
  SetText(30408, " Cook ", " Cook ");
  const std::string tail = " Cook " + GetActionGlyphTag(ACTION_Btl_Results_Cook);
  EXPECT_EQ(CMenuObjBtlCook::PromptText(ui::window::kDeviceXInputPad), "\x06(VXXLBN)" + tail);
  EXPECT_EQ(CMenuObjBtlCook::PromptText(ui::window::kDeviceDirectInputPad), "\x06(VXPLBN)" + tail);
  // The display order is left, up, right, down, unlike the order in which held keys are tested.
  const std::string keys =
      GetActionGlyphTag(ACTION_Btl_Results_Cook_Left) + GetActionGlyphTag(ACTION_Btl_Results_Cook_Up) +
      GetActionGlyphTag(ACTION_Btl_Results_Cook_Right) + GetActionGlyphTag(ACTION_Btl_Results_Cook_Down);
  for (int32_t device : {ui::window::kDeviceKeyboard, ui::window::kDeviceMouse})
    EXPECT_EQ(CMenuObjBtlCook::PromptText(device), keys + tail);
  // The prompt sprites are found by their places and renamed.
  CMenuObjBtlCook cook(nullptr);
  // The ids 7 and 8 are arbitrary; the places (6, 12) and (64, 13) are what BeginTransition looks
  // for. The frame is found by its id, so its place does not matter.
  MenuSprDef first = menu_test::SpriteDef(7, 6, 12), second = menu_test::SpriteDef(8, 64, 13),
             frame = menu_test::SpriteDef(1101, 0, 0);
  for (MenuSprDef* d : {&first, &second, &frame}) cook.GetSprManager()->AddSprite(*d);
  cook.BeginTransition();
  EXPECT_EQ(cook.prompt, cook.GetSprManager()->FindSprite(9998));
  EXPECT_EQ(cook.prompt2, cook.GetSprManager()->FindSprite(9999));
  // Draw sets the prompt's width only when all three sprites are found, so the frame must exist
  // for the last check to mean anything.
  ASSERT_NE(cook.frame, nullptr);
  cook.Draw();
  EXPECT_FLOAT_EQ(cook.prompt->key().width, 280);
}

TEST_F(BtlResultTest, AHelpRowTurnedOffHidesItsPromptAndKeepsItsFrame) {
  // The three cases cover both limits and the range between: 10 less 40 is raised to 0, 75 gives
  // 35, and 460 is cut to 90.
  EXPECT_FLOAT_EQ(CMenuObjBtlHelp::Widening(10), 0);
  EXPECT_FLOAT_EQ(CMenuObjBtlHelp::Widening(75), 35);
  EXPECT_FLOAT_EQ(CMenuObjBtlHelp::Widening(500), 90);
  CMenuObjBtlHelp help(nullptr);
  // Each row gets its anchor and three more sprites, all at x 200 and 100 wide.
  for (int32_t anchor : {1100, 1200, 1300})
    for (int32_t k = 0; k < 4; ++k) {
      MenuSprDef d = menu_test::SpriteDef(anchor + k, 200, float(anchor - 1000), 100, 30);
      help.GetSprManager()->AddSprite(d);
    }
  help.BeginTransition();
  // Cleared after BeginTransition, which turns both rows on.
  help.gradeRowOn = 0;
  Input().device = ui::window::kDeviceKeyboard;
  menu_test::DrawRecorder draws;
  help.Draw();
  for (int32_t k = 0; k < 4; ++k) EXPECT_TRUE(help.GetSprManager()->FindSprite(1100 + k)->IsHidden()) << k;
  EXPECT_FLOAT_EQ(help.GetSprManager()->FindSprite(1100)->key().x, 200) << "the row off keeps its frame";
  // 1301 is checked rather than 1300, because Draw hides the anchor of a row even when the row is
  // on.
  EXPECT_FALSE(help.GetSprManager()->FindSprite(1301)->IsHidden());
  const std::string item = GetActionGlyphTag(ACTION_Item_Symbol);
  // The cancel row's glyph is drawn; the item-symbol glyph of the row off is
  // not (both read "(VXnone)" without bindings: the count tells them apart).
  int32_t glyphs = 0;
  for (const menu_test::Text& t : draws.posts().texts) glyphs += t.text == item ? 1 : 0;
  // A count of 3 would mean that the row turned off had its glyph drawn as well.
  EXPECT_EQ(glyphs, 2) << "the cancel and confirm rows' glyphs only";
}

}  // namespace
