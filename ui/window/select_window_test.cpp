/*
 * Drives a CWindowSelect through fake input and a guarded window manager and checks its answers,
 * paging, wrapping, counter, mouse and pointer behaviour. Make fills a window with a list and a
 * title, Open updates it until it takes input, and Step feeds one frame of actions. A confirm or
 * cancel therefore takes two Steps, one with the press and one with the release. Answers are read
 * from the window manager, which holds them apart from the window.
 */
#include "ui/window/select_window.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/window/window_manager.h"
#include "ui/window/window_style.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

using window_test::Input;

constexpr const char* kTwoPages =
    "A\nB\nC\x0C"
    "D\nE";

class SelectWindowTest : public window_test::TextFixture {
 protected:
  static std::unique_ptr<CWindowSelect> Make(const char* list, uint32_t flags = 0) {
    auto w = window_test::MakeFramedKind<CWindowSelect>(flags);
    w->SetString(0, list, w->GetLanguage(), true, false);
    w->SetString(1, "TITLE", w->GetLanguage(), true, false);
    return w;
  }
  // Opens the window until it takes input.
  static void Open(CWindowSelect* w) {
    // Ten updates get past the opening and the input delay. A failed ASSERT here leaves only Open,
    // not the test that called it.
    for (int i = 0; i < 10; ++i) w->Update();
    ASSERT_TRUE(w->GetStyle()->IsState(kStyleShown));
    ASSERT_TRUE(w->IsAdvanceReady());
  }
  // Runs a single update with the given actions, then clears them so that later bare Update calls
  // see no input. Device and mouse position are left as they were.
  static void Step(CWindowSelect* w, std::vector<int32_t> pressed, std::vector<int32_t> released = {},
                   std::vector<int32_t> repeat = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    Input().repeat_actions = std::move(repeat);
    w->Update();
    Input().pressed.clear();
    Input().released.clear();
    Input().repeat_actions.clear();
  }
  // Windows are locals of the test bodies, so they are destroyed before these members and can
  // still use the fake input while they go.
  window_test::ManagerGuard guard_;
  window_test::FakeInput input_;
};

TEST_F(SelectWindowTest, PagesOfThreeAndTwoWrapOrStop) {
  auto w = Make(kTwoPages);
  EXPECT_EQ(w->GetPageCount(), 2);
  // Five lines give 4, the index of the last line over all pages, not their number.
  EXPECT_EQ(w->GetEnabledCount(), 4);
  EXPECT_TRUE(w->NextPage(true));
  EXPECT_EQ(w->GetPageStart(), 3);
  EXPECT_FALSE(w->NextPage(false));
  EXPECT_TRUE(w->NextPage(true));
  EXPECT_EQ(w->GetPageStart(), 0);
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 0);
  EXPECT_TRUE(w->PrevPage(true));  // back from the first page: the last
  EXPECT_EQ(w->GetPageStart(), 3);
  EXPECT_TRUE(w->PrevPage(false));
  EXPECT_EQ(w->GetPageStart(), 0);
  EXPECT_FALSE(w->PrevPage(false));
}

TEST_F(SelectWindowTest, ConfirmAnswersTheLineOverAllPagesAndCancelMinusOne) {
  {
    auto w = Make(kTwoPages);
    Open(w.get());
    // The second page starts at index 3, so row 1 there answers 3 + 1 = 4.
    w->SetSelect(1, 1);
    EXPECT_EQ(w->GetSelect(), 4);
    Step(w.get(), {CWindowBase::kActionConfirm});
    Step(w.get(), {}, {CWindowBase::kActionConfirm});
    EXPECT_TRUE(w->GetFlag(10));
    EXPECT_TRUE(w->GetFlag(11));
    EXPECT_TRUE(w->GetStyle()->IsState(kStyleClosing));
  }
  // The window was destroyed with its block; the answer outlives it in the manager.
  EXPECT_EQ(GetWindowManager().GetLastSelectResult(), 4);
  {
    auto w = Make(kTwoPages);
    Open(w.get());
    Step(w.get(), {CWindowBase::kActionCancel});
    Step(w.get(), {}, {CWindowBase::kActionCancel});
    EXPECT_TRUE(w->GetFlag(12));
    EXPECT_TRUE(w->IsCancelled());
  }
  EXPECT_EQ(GetWindowManager().GetLastSelectResult(), -1);
}

TEST_F(SelectWindowTest, FreshPressWrapsAndRepeatStops) {
  const int32_t down = CWindowSelect::kActionDown, up = CWindowSelect::kActionUp;
  // Every case gets a new window, so no row or armed key carries over. The last case shows that a
  // held direction does move inside the list, from 1 to 2.
  const struct {
    uint32_t flags;
    int from;
    std::vector<int32_t> pressed, repeat;
    int row;
  } cases[] = {
      {0, 2, {down}, {}, 0},        // a fresh press wraps
      {0, 2, {}, {down}, 2},        // a held direction stops at the end
      {0x10000, 2, {down}, {}, 2},  // rows do not wrap
      {0, 0, {up}, {}, 2},         {0, 0, {}, {up}, 0}, {0, 1, {}, {down}, 2},
  };
  for (const auto& c : cases) {
    auto w = Make("A\nB\nC", c.flags);
    Open(w.get());
    w->SetSelect(0, c.from);
    Step(w.get(), c.pressed, {}, c.repeat);
    EXPECT_EQ(w->GetRow(), c.row) << "from " << c.from;
  }
}

TEST_F(SelectWindowTest, ConfirmPressedBeforeOpeningIsIgnored) {
  auto w = Make("A\nB");
  // Only the press falls in the opening. The release comes once the window is shown and must not
  // count without a press taken there.
  Step(w.get(), {CWindowBase::kActionConfirm});  // still opening
  for (int i = 0; i < 10; ++i) w->Update();
  Step(w.get(), {}, {CWindowBase::kActionConfirm});
  EXPECT_FALSE(w->GetFlag(10));
  EXPECT_TRUE(w->GetStyle()->IsState(kStyleShown));
}

TEST_F(SelectWindowTest, PageCounter) {
  auto w = Make(
      "A\x0C"
      "B\x0C"
      "C");
  Open(w.get());
  w->NextPage(true);
  w->Update();
  EXPECT_EQ(w->GetPageCounter().GetText(), "2 / 3");
  EXPECT_EQ(std::string(w->GetString(3, w->GetLanguage())),
            "1 / 3\x0C"
            "2 / 3\x0C"
            "3 / 3");
  auto one = Make("A\nB");
  EXPECT_EQ(std::string(one->GetString(3, one->GetLanguage())), "");
}

TEST_F(SelectWindowTest, InputDisabledSetsTheResultAndStaysOpen) {
  auto w = Make("A\nB\nC", kWindowNoInput);
  Open(w.get());
  // 99 is no possible answer here, so reading 2 afterwards proves that the confirm wrote it.
  GetWindowManager().SetLastSelectResult(99);
  w->SetSelect(0, 2);
  Step(w.get(), {CWindowBase::kActionConfirm});
  Step(w.get(), {}, {CWindowBase::kActionConfirm});
  EXPECT_EQ(GetWindowManager().GetLastSelectResult(), 2);
  EXPECT_TRUE(w->GetStyle()->IsState(kStyleShown));
  Step(w.get(), {CWindowBase::kActionCancel});
  Step(w.get(), {}, {CWindowBase::kActionCancel});
  EXPECT_EQ(GetWindowManager().GetLastSelectResult(), -1);
  EXPECT_TRUE(w->GetStyle()->IsState(kStyleShown));
}

TEST_F(SelectWindowTest, SelectSwitchClearedWhileTheWindowExists) {
  {
    auto w = Make("A");
    EXPECT_FALSE(Input().selectSwitch);
  }
  EXPECT_TRUE(Input().selectSwitch);
}

TEST_F(SelectWindowTest, MouseOverALinePointsAtIt) {
  auto w = Make("A\nB\nC");
  Open(w.get());
  Input().device = ui::window::kDeviceMouse;
  const CFontString* list = w->GetTextObject(0);
  // Three lines of 40 are centred on posY, so the list starts 60 above it. The mouse is put 85
  // below that top, and 85 / 40 gives row 2.
  const float top = list->posY - 3 * 40.0f / 2;
  Input().mouseX = list->posX;
  Input().mouseY = top + 40 * 2 + 5;  // inside the third line
  w->Update();
  EXPECT_EQ(w->GetRow(), 2);
  EXPECT_TRUE(w->GetWindowCursor()->pointing);
  Input().mouseY = top - 100;  // above every line
  w->Update();
  EXPECT_FALSE(w->GetWindowCursor()->pointing);
}

// With the keyboard in use and the game window in front, the system
// pointer follows the arrow cursor; with the mouse or without the focus it
// stays where it is.
TEST_F(SelectWindowTest, KeyboardUseMovesThePointerOntoTheCursor) {
  auto w = Make("A\nB\nC");
  Open(w.get());
  struct Case {
    int32_t device;
    bool active;
    bool warps;
  } cases[] = {{ui::window::kDeviceKeyboard, true, true},
               {ui::window::kDeviceKeyboard, false, false},
               {ui::window::kDeviceMouse, true, false},
               {ui::window::kDeviceXInputPad, true, false}};
  for (const Case& c : cases) {
    Input().device = c.device;
    Input().windowActive = c.active;
    // Drops warps recorded by the opening and by earlier cases, so the count below belongs to one
    // update.
    Input().warps.clear();
    w->Update();
    if (!c.warps) {
      EXPECT_TRUE(Input().warps.empty()) << c.device << " " << c.active;
      continue;
    }
    ASSERT_EQ(Input().warps.size(), 1u);
    float p[3] = {};
    w->GetWindowCursor()->GetPosition(p);
    EXPECT_FLOAT_EQ(Input().warps[0].first, p[0]);
    EXPECT_FLOAT_EQ(Input().warps[0].second, p[1]);
    // Rules out a match of two positions that are both still zero.
    EXPECT_GT(p[0], 0.0f);
  }
}

}  // namespace
