// The configuration screen through the menu manager: the 26 rows and their
// stored values, the reset, labels confirmed or dropped, the sliders, title
// mode, the ways out (cancel, finish, the camp menu's node), the mouse on a
// slider and the screen-position page.
#include "menu/book/config/config_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "menu/book/config/config_test_util.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"

namespace {

using namespace config_test;

// Before each case the fixture's SetUp builds a new manager with root 20. Nothing has focus on the
// list until the case calls Open() or switches roots itself, so no input may be stepped before
// that.
class ConfigScreenTest : public ConfigFixture {};

// A reference into the live settings, so the assertions see what a row really stored and not the
// list's own copy in ConfigOption.
game::state::ConfigBlock& Block() { return CConfigData::Get()->c; }

TEST_F(ConfigScreenTest, RowTwentyFiveResetsEveryRowToItsDefault) {
  Open();
  // Away from every default first.
  for (int32_t row = 0; row < kConfigRowCount; ++row) WriteConfigRow(row, row == 11 ? 3 : row % 2 ? 0 : 2);
  // The offsets are set on their own because row 23 is an action row: it reads as 0 and holds no
  // value that the loop could have changed.
  MenuIF::SetScreenAdjust(12, -7);
  // The writes above went past the list. Rebuilding brings its rows to the changed values, so the
  // committedValue checks below prove that the reset refreshed them.
  root->list->BuildOptions();
  CursorTo(kConfigRowReset);
  ClearSounds();
  Step({kConfirm});
  EXPECT_EQ(Sounds(), std::vector<int32_t>{2});
  // Indexed by row: 6 to 12 are sliders at their top position 10, 14 to 21 default to label 1, and
  // the action rows 4, 5 and 23 to 25 read 0.
  const int32_t expected[kConfigRowCount] = {1, 1, 1, 0, 0, 0, 10, 10, 10, 10, 10, 10, 10,
                                             0, 1, 1, 1, 1, 1, 1,  1,  1,  0,  0,  0,  0};
  // Fatal on purpose, since the loop below indexes options up to row 25.
  ASSERT_EQ(root->list->options.size(), size_t(kConfigRowCount));
  for (int32_t row = 0; row < kConfigRowCount; ++row) {
    SCOPED_TRACE(row);
    const ConfigOption& o = root->list->options[size_t(row)];
    EXPECT_EQ(ReadConfigRow(row), expected[row]);
    EXPECT_EQ(o.committedValue, expected[row]);
    EXPECT_EQ(o.action, row);
    EXPECT_EQ(o.kind, row >= 6 && row <= 12               ? ConfigOption::kSlider
                      : row == 4 || row == 5 || row >= 23 ? ConfigOption::kAction
                                                          : ConfigOption::kChoice);
  }
  // Row 0 is the message speed doubled, row 11 100 percent, the sliders'
  // percentages 100, the offsets 0.
  EXPECT_EQ(Block().messageSpeed, 2);
  EXPECT_EQ(Block().volume6, 100);
  for (int32_t v : Block().volume) EXPECT_EQ(v, 100);
  EXPECT_EQ(Block().movieVolume, 100);
  EXPECT_EQ(Block().battleRank, 1);
  // Started at 1 so that a getter that left them untouched could not pass for a reset offset of 0.
  int32_t x = 1, y = 1;
  MenuIF::GetScreenAdjust(&x, &y, nullptr, nullptr);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(root->list->options[0].title, "Message speed");
  EXPECT_EQ(root->info->title, root->list->options[kConfigRowReset].title) << "the info panel shows the cursor row";
}

TEST_F(ConfigScreenTest, SlidersAreWrittenEveryFrameWithoutConfirm) {
  Open();
  CursorTo(6);
  ClearSounds();
  // The third argument is the repeat list, which is what moves a slider. One step takes row 6 from
  // 10 to 9, stored as 90 percent.
  Step({}, {}, {kLeft});
  EXPECT_EQ(Block().volume[0], 90) << "no Confirm needed";
  EXPECT_EQ(Sounds(), std::vector<int32_t>{1});
  // Nine steps would reach 0 from here; the other three check that the value stops there instead
  // of going negative.
  for (int i = 0; i < 12; ++i) Step({}, {}, {kLeft});
  EXPECT_EQ(Block().volume[0], 0);
  ClearSounds();
  Step({}, {}, {kLeft});
  EXPECT_EQ(Sounds(), std::vector<int32_t>{1}) << "the sound plays at the limit too";
  EXPECT_EQ(root->list->options[6].sliderValue, 0);
  for (int i = 0; i < 14; ++i) Step({}, {}, {kRight});
  EXPECT_EQ(Block().volume[0], 100);
  // Row 11 walks the level table.
  CursorTo(11);
  std::vector<int32_t> stored;
  for (int i = 0; i < 11; ++i) {
    // Stored before the step, so the first entry belongs to position 10 and the eleventh to
    // position 0. The last Left then presses against the limit.
    stored.push_back(Block().volume6);
    Step({}, {}, {kLeft});
  }
  // Unlike the other volume checked here, this one is not position times ten: position 9 gives 50,
  // position 5 gives 10 and position 1 gives 2.
  EXPECT_EQ(stored, (std::vector<int32_t>{100, 50, 36, 25, 17, 10, 8, 6, 4, 2, 0}));
  EXPECT_EQ(Block().volume6, 0);
}

TEST_F(ConfigScreenTest, AChoiceIsAppliedOnConfirmAndDroppedWhenTheCursorLeaves) {
  Open();
  CursorTo(2);
  // The case needs label 1 as its start: Left must have a label to move to, and the edited 0 must
  // differ from the applied value.
  ASSERT_EQ(root->list->options[2].committedValue, 1);
  ClearSounds();
  Step({}, {}, {kLeft});
  EXPECT_EQ(root->list->options[2].editValue, 0);
  EXPECT_EQ(MenuIF::GetConfigFlag8(), 1) << "not applied before Confirm";
  Step({}, {}, {kDown});
  EXPECT_EQ(root->list->options[2].editValue, 1) << "the unconfirmed label is restored";
  EXPECT_EQ(MenuIF::GetConfigFlag8(), 1);
  // Back up to row 2, where the same edit is made again and this time confirmed.
  Step({}, {}, {kUp});
  Step({}, {}, {kLeft});
  ClearSounds();
  Step({kConfirm});
  EXPECT_EQ(Sounds(), std::vector<int32_t>{2});
  EXPECT_EQ(MenuIF::GetConfigFlag8(), 0);
  EXPECT_EQ(root->list->options[2].committedValue, 0);
  // Left at label 0 sounds and stays.
  ClearSounds();
  Step({}, {}, {kLeft});
  EXPECT_EQ(root->list->options[2].editValue, 0);
  EXPECT_EQ(Sounds(), std::vector<int32_t>{1});
}

TEST_F(ConfigScreenTest, RowOneHasAFourthLabelOnlyWhenRankThreeIsAllowed) {
  Open();
  EXPECT_EQ(root->list->options[1].labels.size(), 3u);
  // From the default label 1 a single Right reaches label 2; the other three must not run past the
  // last of three labels.
  CursorTo(1);
  for (int i = 0; i < 4; ++i) Step({}, {}, {kRight});
  EXPECT_EQ(root->list->options[1].editValue, 2);
  GetGameData().SetGradeBonus(34, true);
  // The label list is made when the rows are built, so the new rank shows only after a rebuild.
  root->list->BuildOptions();
  ASSERT_EQ(root->list->options[1].labels.size(), 4u);
  EXPECT_EQ(root->list->options[1].labels[3], "Rank 3");
  // Four steps reach label 3 from whichever label the rebuilt row starts on.
  for (int i = 0; i < 4; ++i) Step({}, {}, {kRight});
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetConfigBattleRank(), 3);
  GetGameData().SetGradeBonus(34, false);
}

TEST_F(ConfigScreenTest, TitleModeEnablesTheKeyVideoScreenAndStoreRowsOnly) {
  // This value alone puts the screen in title mode here; SetUp sets it back to 0 for the next
  // case.
  script::game_commands::Environment().titleValueC = 1;
  Open();
  for (int32_t row = 0; row < kConfigRowCount; ++row)
    EXPECT_EQ(root->list->options[size_t(row)].enabled, row == 4 || row == 5 || row == 23 || row == 24) << row;
  // A disabled row's cursor moves among its labels with sound; nothing is
  // applied.
  CursorTo(2);
  ClearSounds();
  Step({}, {}, {kLeft});
  EXPECT_EQ(root->list->options[2].editValue, 0);
  EXPECT_EQ(Sounds(), std::vector<int32_t>{1});
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetConfigFlag8(), 1);
  CursorTo(6);
  Step({}, {}, {kLeft});
  EXPECT_EQ(Block().volume[0], 100);
  CursorTo(kConfigRowReset);
  // Set through the facade because the slider is disabled. Position 3 is 30 percent, so a reset
  // that did run would show as 100.
  MenuIF::SetConfigRow6(3);
  Step({kConfirm});
  EXPECT_EQ(Block().volume[0], 30) << "no reset from the title";
  // The key page still opens, with flag 36.
  CursorTo(kConfigRowKeys);
  Step({kConfirm});
  EXPECT_EQ(manager->GetFocus(), root->keys);
  EXPECT_TRUE(GetSystemFlag(36));
  EXPECT_TRUE(root->list->IsHiddenNow());
  EXPECT_TRUE(root->info->IsHiddenNow());
}

TEST_F(ConfigScreenTest, CancelWithoutAReturnNodeAsksForTheTitleExceptOnceAfterTheStorePage) {
  Open();
  Step({kCancel});
  EXPECT_TRUE(GetSystemFlag(23));
  // Cleared by hand so that the later checks can only see a flag raised by a new cancel.
  SetSystemFlag(23, 0);
  CursorTo(kConfigRowStore);
  ClearSounds();
  Step({kConfirm});
  EXPECT_EQ(Sounds(), std::vector<int32_t>{2});
  EXPECT_TRUE(root->list->storePageOpened);
  Step({kCancel});
  EXPECT_FALSE(GetSystemFlag(23)) << "the first cancel after the store page only clears the mark";
  EXPECT_FALSE(root->list->storePageOpened);
  Step({kCancel});
  EXPECT_TRUE(GetSystemFlag(23));
}

TEST_F(ConfigScreenTest, ConfirmAltFinishesOnlyWithoutAReturnNodeAndWithAPendingChoice) {
  Open();
  // Confirm Alt goes in the second argument, the released actions. SetUp left titleRequest at -1,
  // which counts as nothing pending, while 0 below is a pending choice.
  EXPECT_FALSE(Step({}, {kConfirmAlt})) << "no pending title choice";
  script::game_commands::Environment().titleRequest = 0;
  ClearSounds();
  // A pending choice alone must not close the screen; the key is needed as well.
  EXPECT_FALSE(Step({}, {}, {}));
  EXPECT_TRUE(Step({}, {kConfirmAlt}));
  // Help lines follow the pending choice.
  CursorTo(0);
  EXPECT_EQ(root->help->helpText, ConfigText(30649));
}

TEST_F(ConfigScreenTest, FromTheCampMenuCancelGoesBackAndConfirmAltDoesNotFinish) {
  SetMenuRootFactory(
      1, [](CMenuObjManager* m) -> CMenuObjBase* { return new menu_test::TestObj(m, "class CMenuObjTop"); });
  // The manager is built anew so that it knows root 1's factory. This destroys the fixture's
  // manager, so root has to be fetched again before it is used.
  manager = std::make_unique<CMenuObjManager>();
  ASSERT_TRUE(manager->LoadMenuLayoutImage(ConfigLayoutImage()).ok());
  root = static_cast<CMenuObjConfig*>(manager->GetRoot(20));
  CMenuObjBase* camp = manager->GetRoot(1);
  manager->SelectRoot(1);
  manager->ResetAll();
  manager->BeginFocused();
  manager->InputFocused();
  // The second argument becomes the node to go back to. Open() selects root 20 directly and so
  // leaves none.
  manager->ChangeRoot(root, camp);
  Step();
  ASSERT_EQ(manager->GetFocus(), root->list);
  EXPECT_TRUE(root->HasReturnNode());
  script::game_commands::Environment().titleRequest = 0;
  EXPECT_FALSE(Step({}, {kConfirmAlt}));
  CursorTo(0);
  EXPECT_EQ(root->help->helpText, ConfigText(30378));
  ClearSounds();
  Step({kCancel});
  EXPECT_EQ(manager->GetRootIndex(), 1);
  EXPECT_EQ(Sounds(), std::vector<int32_t>{3});
  EXPECT_FALSE(GetSystemFlag(23));
}

TEST_F(ConfigScreenTest, AClickOnASliderPicksOneOfElevenStrips) {
  Open();
  CursorTo(6);
  Input().device = 1;  // the mouse
  // The bar of row 6 where the list shows it.
  CMenuSprObj* bar = root->list->GetSprManager()->FindSprite(3000 + 6 - root->list->top);
  // Bar sprites are numbered by visible row, not by option row: with the list scrolled to top 2,
  // row 6 uses sprite 3004.
  ASSERT_NE(bar, nullptr);
  const MenuSprKey rest = bar->definition().rest;
  for (int32_t strip : {0, 3, 10}) {
    // Aims at the middle of a strip: strip 3 lies at 3.5/11, about 32 percent of the bar's width.
    Input().mouseX = rest.x + rest.width * (float(strip) + 0.5f) / 11.0f;
    Input().mouseY = rest.y - 5;  // inside the box widened by 10 above
    Step({}, {}, {}, {kConfirm});
    // A frame with Confirm no longer held: the picked value has to outlast the click.
    Step();
    EXPECT_EQ(root->list->options[6].sliderValue, strip);
    EXPECT_EQ(Block().volume[0], strip * 10);
  }
  // The right end and the left end.
  Input().mouseX = rest.x + rest.width - 0.5f;
  Step({}, {}, {}, {kConfirm});
  EXPECT_EQ(root->list->options[6].sliderValue, 10);
  Input().mouseX = rest.x + 0.5f;
  Step({}, {}, {}, {kConfirm});
  EXPECT_EQ(root->list->options[6].sliderValue, 0);
  // Without Confirm held nothing changes.
  Input().mouseX = rest.x + rest.width - 0.5f;
  Step();
  EXPECT_EQ(root->list->options[6].sliderValue, 0);
}

TEST_F(ConfigScreenTest, TheScreenOffsetsStopAtTheirLimitsAndTheStickButtonCentres) {
  Open();
  CursorTo(kConfigRowScreen);
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->screen);
  EXPECT_TRUE(root->header->IsHiddenNow());
  EXPECT_FALSE(root->list->IsHiddenNow()) << "the list stays visible";
  int32_t x = 0, y = 0;
  auto offsets = [&] { MenuIF::GetScreenAdjust(&x, &y, nullptr, nullptr); };
  // Unlike the action lists, this mask is not cleared by Step, so one assignment holds the
  // directions down for the whole loop.
  Input().repeat = 8 | 2;  // right and down
  for (int i = 0; i < 60; ++i) Step();
  offsets();
  EXPECT_EQ(x, 48);
  EXPECT_EQ(y, 24);
  Input().repeat = 4 | 1;
  // Twice the frames, because the way from 48 to -48 is 96 units.
  for (int i = 0; i < 120; ++i) Step();
  offsets();
  EXPECT_EQ(x, -48);
  EXPECT_EQ(y, -24);
  // Released before the button is tried, or the held directions would go on moving the offsets.
  Input().repeat = 0;
  Input().padPressed = 0x40;
  Step();
  offsets();
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  Input().padPressed = 0;
  EXPECT_EQ(root->help->helpText, ConfigText(30379));
  ClearSounds();
  // This page takes Cancel on release, while the list is given it as a press.
  Step({}, {kCancel});
  EXPECT_EQ(Sounds(), std::vector<int32_t>{3});
  EXPECT_FALSE(root->header->IsHiddenNow());
  // The header is back in the frame of the cancel; the list's focus is checked one frame later.
  Step();
  EXPECT_EQ(manager->GetFocus(), root->list);
}

}  // namespace
