/*
 * Checks how the two menu lists turn keys, paging, hovering and item counts into cursor positions,
 * scroll offsets and sounds. Most tests build a list without a manager, feed it through the shared
 * fake input and read its position back. Frame runs the transition before the input, so the clamp
 * has settled the list when the keys arrive. The last test puts a list under a real manager to see
 * the hover scroll and the shared cursor work together.
 */
#include "menu/framework/menu_list.h"

#include <gtest/gtest.h>

#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_system.h"
#include "menu/framework/menu_test_util.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_test_util.h"

namespace {

using menu_test::Sounds;
using menu_test::SpriteDef;
using window_test::Input;

// Ids run on from `first` without gaps, as the lists address their rows by consecutive id; row i
// lies at y 100 + 50 * i.
void AddRows(CMenuObjBase* list, int32_t first, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    MenuSprDef def = SpriteDef(first + i, 100, 100 + 50 * float(i), 200, 40);
    list->GetSprManager()->AddSprite(def);
  }
}

// One frame of a scrolling list: the transition's clamp, then input.
void Frame(CMenuObjBaseListScr* list, std::vector<int32_t> repeat = {}, std::vector<int32_t> pressed = {}) {
  Input().repeat_actions = std::move(repeat);
  Input().pressed = std::move(pressed);
  list->UpdateTransition();
  list->Input();
  // The keys live in the shared fake, so they are cleared here or the next frame would see them
  // again.
  Input().repeat_actions.clear();
  Input().pressed.clear();
}

TEST(MenuList, FixedListWrapsAboveItsLockedTail) {
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  CMenuObjBaseList list(nullptr);
  AddRows(&list, 1, 5);
  list.Setup(1, 5, 0, 0, 0xFF000000u, 3);
  EXPECT_EQ(list.rowCount, 5);
  EXPECT_EQ(list.labels.size(), 5u);
  EXPECT_TRUE(list.GetSprManager()->FindSprite(3)->IsHidden());
  // Five rows less two locked leave 0 to 2 for the cursor, so Down from 2 wraps to 0 and Up from 0
  // returns to 2.
  list.lockedTail = 2;
  list.BeginTransition();
  list.cursor = 2;
  list.rememberedCursor = 2;
  Input().pressed = {kActionMenuDown};
  list.Input();
  EXPECT_EQ(list.cursor, 0);
  EXPECT_EQ(Sounds().size(), 2u) << "the step and the change each sound";
  Input().pressed = {kActionMenuUp};
  list.Input();
  EXPECT_EQ(list.cursor, 2);
  // The fake still holds Up from the step above, so the next Input tries to leave row 0 upwards.
  list.wrap = false;
  list.cursor = list.rememberedCursor = 0;
  Sounds().clear();
  list.Input();
  EXPECT_EQ(list.cursor, 0);
  EXPECT_TRUE(Sounds().empty()) << "no wrap: no sound";
  list.GetSprManager()->Clear();
}

TEST(MenuList, ScrollingListKeepsAMarginForPadsNotForTheMouse) {
  window_test::FakeInput input;
  for (int32_t device : {ui::window::kDeviceXInputPad, ui::window::kDeviceMouse}) {
    Input().device = device;
    CMenuObjBaseListScr list(nullptr);
    // Five slots over 12 items in one column give a largest top of 12 - 5 = 7. No slot sprites are
    // added, as only positions are read.
    list.Setup(1, 5, 1, 12, 0, 0);
    EXPECT_EQ(list.paddedCount, 12);
    list.BeginTransition();
    list.SetTopAndCursor(0, 3);
    // Both devices go from item 3 to 4. The pad keeps row 3 and scrolls top to 1, leaving a slot
    // below the cursor; the mouse list stays at top 0 and takes the last slot.
    Frame(&list, {kActionMenuDown});
    if (device == ui::window::kDeviceMouse) {
      EXPECT_EQ(list.top, 0);
      EXPECT_EQ(list.row, 4);
    } else {
      EXPECT_EQ(list.top, 1);
      EXPECT_EQ(list.row, 3);
    }
    EXPECT_EQ(list.CursorIndex(), 4);
    // On to the end: a pad scrolls up to the max top 7 and wraps after item
    // 11; the mouse never scrolls by keys.
    for (int i = 0; i < 7; ++i) Frame(&list, {kActionMenuDown});
    if (device == ui::window::kDeviceMouse) {
      EXPECT_EQ(list.CursorIndex(), 4);
      continue;
    }
    // Item 10 is reached at top 7, row 3. Top can go no further, so the last step gives up the
    // margin and ends on row 4.
    EXPECT_EQ(list.top, 7);
    EXPECT_EQ(list.CursorIndex(), 11);
    Frame(&list, {kActionMenuDown});
    EXPECT_EQ(list.CursorIndex(), 0) << "wrapped to the first item";
    EXPECT_EQ(list.top, 0);
  }
}

TEST(MenuList, QuickKeysPageAndStopAtTheEnds) {
  window_test::FakeInput input;
  CMenuObjBaseListScr list(nullptr);
  list.Setup(1, 5, 1, 12, 0, 0);
  list.BeginTransition();
  list.SetTopAndCursor(7, 1);
  ASSERT_EQ(list.top, 7);
  Frame(&list, {}, {kActionMenuQuickDown});
  EXPECT_EQ(list.top, 7);
  EXPECT_EQ(list.row, 4) << "at the max top the row goes to the last slot";
  EXPECT_EQ(list.CursorIndex(), 11);
  Frame(&list, {}, {kActionMenuQuickUp});
  EXPECT_EQ(list.CursorIndex(), 6) << "a page up, kept off the window's edge";
  Frame(&list, {}, {kActionMenuQuickUp});
  Frame(&list, {}, {kActionMenuQuickUp});
  EXPECT_EQ(list.CursorIndex(), 0);
}

TEST(MenuList, ColumnsPadTheItemCount) {
  window_test::FakeInput input;
  // Seven items in two columns round up to 8 cells, and a window of 10 slots raises that to 10.
  // Ids start at 1, so the last id is also the number of slots.
  for (auto [last, padded] : {std::pair{4, 8}, std::pair{10, 10}}) {
    CMenuObjBaseListScr list(nullptr);
    list.Setup(1, last, 2, 7, 0, 0);
    EXPECT_EQ(list.paddedCount, padded) << "visible " << last;
  }
  CMenuObjBaseListScr list(nullptr);
  list.Setup(1, 4, 2, 7, 0, 0);
  list.BeginTransition();
  list.SetCursorIndex(6);
  EXPECT_EQ(list.CursorIndex(), 6);
  Frame(&list, {kActionMenuRight});
  EXPECT_EQ(list.CursorIndex(), 6) << "Right at the last item does nothing";
  for (int i = 0; i < 6; ++i) Frame(&list, {kActionMenuDown});
  EXPECT_LE(list.CursorIndex(), 6) << "never the empty eighth cell";
  list.SetItemCount(3);
  EXPECT_EQ(list.paddedCount, 4);
  EXPECT_LE(list.CursorIndex(), 2);
}

TEST(MenuList, ScrollBarAndArrows) {
  window_test::FakeInput input;
  menu_test::DrawRecorder rec;
  CMenuObjBaseListScr list(nullptr);
  MenuSprDef bar = SpriteDef(50, 600, 100, 10, 400), up = SpriteDef(51), down = SpriteDef(52);
  list.GetSprManager()->AddSprite(bar);
  list.GetSprManager()->AddSprite(up);
  list.GetSprManager()->AddSprite(down);
  list.scrollBarId = 50;
  list.upArrowId = 51;
  list.downArrowId = 52;
  // With 5 of 20 items visible the bar shrinks from 400 to 400 * 5 / 20 = 100, and top 4 moves it
  // down by 80, to y 180.
  list.Setup(1, 5, 1, 20, 0, 0);
  list.SetTopAndCursor(5, 0);
  list.Draw();
  const MenuSprKey& key = list.GetSprManager()->FindSprite(50)->key();
  EXPECT_FLOAT_EQ(key.height, 100) << "a quarter of its rest height";
  EXPECT_EQ(list.top, 4) << "the margin rule moved the top";
  EXPECT_FLOAT_EQ(key.y, 100 + 400.0f * 4 / 20);
  EXPECT_NE(list.GetSprManager()->FindSprite(51)->key().colors[0] >> 24, 0u);
  list.SetTopAndCursor(0, 0);
  list.Draw();
  EXPECT_EQ(list.GetSprManager()->FindSprite(51)->key().colors[0] >> 24, 0u) << "nothing above";
  list.GetSprManager()->Clear();
}

CMenuObjBase* MakeListRoot(CMenuObjManager* m) { return new CMenuObjBaseListScr(m); }

class MenuListFocusTest : public menu_test::EngineFixture {};

TEST_F(MenuListFocusTest, HoverScrollsOnceThenInputSoundsAndClears) {
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  SetMenuRootFactory(13, &MakeListRoot);
  {
    CMenuObjManager m;
    m.SelectRoot(13);
    auto* list = static_cast<CMenuObjBaseListScr*>(m.GetRoot(13));
    AddRows(list, 1, 5);
    list->Setup(1, 5, 1, 12, 2, 0);
    m.BeginFocused();
    Input().device = ui::window::kDeviceMouse;
    list->rememberedRow = 0;
    // 9 is past kHoverScrollThreshold, 8, so the next update scrolls.
    GetHoverScrollCounters()->down = 9;
    m.UpdateFocused();
    EXPECT_EQ(list->top, 1) << "one row down in the transition's clamp";
    m.InputFocused();
    EXPECT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(GetHoverScrollCounters()->down, 0);
    // The shared cursor points at the row, from the pointer.
    EXPECT_EQ(m.GetCursor()->targetObject(), list);
    // The scroll moved top and left row at 0, so the highlight is still the first slot's sprite,
    // which now stands for item 1.
    EXPECT_EQ(m.GetCursor()->highlight(), list->GetSprManager()->FindSprite(1));
  }
  ClearMenuRootFactories();
}

}  // namespace
