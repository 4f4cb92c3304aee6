/*
 * Drives the info window through a fake input source, a frame at a time, and checks page turns,
 * closing and the scaling of a wide body. Each test builds its window with Make, runs enough
 * updates for it to take input, then feeds presses and releases.
 */
#include "ui/window/info_window.h"

#include <gtest/gtest.h>

#include "ui/window/window_style.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

using window_test::Input;

class InfoWindowTest : public window_test::TextFixture {
 protected:
  static std::unique_ptr<CWindowInfo> Make(const char* body) {
    auto w = window_test::MakeFramedKind<CWindowInfo>(0);
    w->SetString(0, body, w->GetLanguage(), true, false);
    return w;
  }
  // Answers need two updates: the first sees the press, the second the release. Each list is
  // cleared so that it does not count again in the next update.
  static void Answer(CWindowInfo* w) {
    Input().pressed = {CWindowBase::kActionConfirm};
    w->Update();
    Input().pressed.clear();
    Input().released = {CWindowBase::kActionConfirm};
    w->Update();
    Input().released.clear();
  }
  window_test::FakeInput input_;
};

TEST_F(InfoWindowTest, TwoPagesCloseAfterTwoAnswers) {
  auto w = Make(
      "AB\x0C"
      "CD");
  for (int i = 0; i < 10; ++i) w->Update();
  ASSERT_TRUE(w->IsAdvanceReady());
  Answer(w.get());
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 1);
  EXPECT_TRUE(w->GetStyle()->IsState(kStyleShown));
  Answer(w.get());
  EXPECT_TRUE(w->GetStyle()->IsState(kStyleClosing));
  bool finished = false;
  // Closing takes further updates; the loop allows three before it gives up.
  for (int i = 0; i < 3 && !finished; ++i) finished = w->Update();
  EXPECT_TRUE(finished);
}

// A confirm pressed before the window existed is released while it shows:
// the release alone does not answer.
TEST_F(InfoWindowTest, ReleaseWithoutAPressSeenDoesNotAnswer) {
  auto w = Make(
      "AB\x0C"
      "CD");
  for (int i = 0; i < 10; ++i) w->Update();
  Input().released = {CWindowBase::kActionConfirm};
  w->Update();
  Input().released.clear();
  EXPECT_EQ(w->GetTextObject(0)->pageNumber, 0);
}

TEST_F(InfoWindowTest, WideBodyIsScaledIntoTheSizeLimit) {
  auto w = Make("AB");
  w->SetFlag(24, true);
  w->SetSizeLimit(640, 360);
  CFontString* body = w->GetTextObject(0);
  body->pageWidth = 600;
  body->pageHeight = 100;
  w->Layout();
  // 640 less the 128 frame margin leaves 512 for a width of 600, about 0.853; the height of 100
  // fits, so it keeps scale 1.
  EXPECT_FLOAT_EQ(body->scaleX, (640.0f - 128) / 600);
  EXPECT_FLOAT_EQ(body->scaleY, 1.0f);
  w->FitFrame();
  EXPECT_FLOAT_EQ(w->GetStyle()->GetWidth(2), 640);
}

}  // namespace
