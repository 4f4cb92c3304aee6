/*
 * Checks number formatting and row editing first through plain function calls, then the whole
 * window through simulated key presses. The window tests share a fixture that creates the window
 * and fills its rows, updates it until it is shown, and sends one action at a time. They then
 * compare cursor lines, texts and flags, and the results left in the window manager. Opening comes
 * before any key press in the tests that send input, while the layout tests read the built texts
 * without opening the window.
 */
#include "ui/window/number_window.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ui/text/string_dic.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_style.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

using window_test::Input;

// The texts of Python's ('%+0*d' % (digits + 1, value)) with the plus as
// a space.
TEST(NumberWindowFormat, MatchesPythonFormatting) {
  const struct {
    int32_t value, digits;
    const char* text;
  } cases[] = {{42, 3, " 042"},
               {-5, 3, "-005"},
               {0, 1, " 0"},
               {7, 1, " 7"},
               {-2147483647, 10, "-2147483647"},
               {2147483647, 10, " 2147483647"},
               {150, 3, " 150"},
               {-150, 3, "-150"}};
  for (const auto& c : cases) EXPECT_EQ(FormatNumberValue(c.value, c.digits), c.text) << c.value;
  EXPECT_EQ(CountDecimalDigits(0), 1);
  EXPECT_EQ(CountDecimalDigits(-150), 3);
  // The magnitude 2147483648 does not fit in 32 bits, so this relies on the 64-bit parameter.
  EXPECT_EQ(CountDecimalDigits(INT_MIN), 10);
}

TEST(NumberRowHandler, EditsDigitByDigit) {
  const struct {
    int32_t minimum, maximum, value, digit, event;
    bool clamp;
    int32_t after;
  } cases[] = {
      {0, 150, 142, 1, 3, false, 143},  // up on the ones
      {0, 150, 149, 1, 3, false, 140},  // the digit wraps without carry
      {0, 150, 142, 3, 3, false, 150},  // the top digit past the maximum
      {0, 150, 3, 2, 4, false, 93},     // tens down wraps 0 -> 9
      {0, 50, 3, 2, 4, false, 3},       // ... unless that leaves the bounds
      {0, 150, 142, 3, 5, true, 150},   // left on the top digit with clamp
      {0, 150, 142, 3, 5, false, 142},
      {0, 150, 142, 1, 6, true, 0},  // right on the ones with clamp
      {-5, 5, -5, 1, 4, false, -5},
      {-5, 5, 4, 1, 3, false, 5},
      {INT_MIN, INT_MAX, INT_MAX - 1, 9, 3, false, INT_MAX},  // near INT_MAX: no overflow
      {INT_MIN, INT_MAX, INT_MAX - 1, 1, 3, false, INT_MAX},
      {INT_MIN, INT_MAX, INT_MIN + 1, 9, 4, false, INT_MIN},
  };
  for (const auto& c : cases) {
    NumberRow row;
    row.record = {"X", c.maximum, c.minimum, c.value, 0};
    // Repeats the digit count rule of SetRows, because these rows are edited without a window.
    row.digitCount = std::max(CountDecimalDigits(c.maximum), CountDecimalDigits(c.minimum));
    row.digit = c.digit;
    NumberRowHandler(nullptr, c.event, &row, c.clamp);
    EXPECT_EQ(row.record.value, c.after) << c.value << " digit " << c.digit << " event " << c.event;
    // Whatever the event does, the value must stay inside the row's bounds.
    EXPECT_GE(row.record.value, c.minimum);
    EXPECT_LE(row.record.value, c.maximum);
  }
}

class NumberWindowTest : public window_test::TextFixture {
 protected:
  static std::unique_ptr<CWindowNumber> Make(const NumberRowRecord* rows, int count, uint32_t flags = 0) {
    // The window is created before the rows are set, because SetRows builds the texts from the OK
    // and Cancel flags that creation has settled.
    auto w = window_test::MakeFramedKind<CWindowNumber>(flags);
    w->SetRows(rows, count);
    return w;
  }
  static void Open(CWindowNumber* w) {
    for (int i = 0; i < 3; ++i) w->Update();
    // A failed assertion here leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(w->GetStyle()->IsState(kStyleShown));
  }
  static void Press(CWindowNumber* w, int32_t action, int frames = 12) {
    // The action is held for a single update and then cleared, so the idle updates that follow do
    // not repeat it. With frames at 0 a test sees the window straight after the press.
    Input().pressed = {action};
    w->Update();
    Input().pressed.clear();
    for (int i = 0; i < frames; ++i) w->Update();  // lets the cursor glide
  }
  // A test's windows are locals of its body, so they are destroyed before these members.
  window_test::ManagerGuard guard_;
  window_test::FakeInput input_;
};

TEST_F(NumberWindowTest, OkAndCancelRowsAnswer) {
  const NumberRowRecord rows[] = {{"A", 150, 0, 42, 0}};
  const struct {
    int downs;
    int flag;
    int value;
  } cases[] = {{1, 11, 1}, {2, 12, 0}};
  for (const auto& c : cases) {
    auto w = Make(rows, 1);
    EXPECT_EQ(w->GetOkLine(), 1);
    EXPECT_EQ(w->GetCancelLine(), 2);
    Open(w.get());
    for (int i = 0; i < c.downs; ++i) Press(w.get(), CWindowNumber::kActionDown);
    ASSERT_EQ(w->GetCursorLine(), c.downs);
    Input().pressed = {CWindowBase::kActionConfirm};
    w->Update();
    Input().pressed.clear();
    EXPECT_TRUE(w->GetFlag(10));
    EXPECT_TRUE(w->GetFlag(c.flag));
    EXPECT_TRUE(w->GetStyle()->IsState(kStyleClosing));
    // The result is read from the manager only after the window has been released.
    w->Release();
    int count = 0;
    const CWindowManager::NumberRecord* result = GetWindowManager().GetNumberResult(&count);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(GetWindowManager().GetNumberResultValue(), c.value);
  }
}

TEST_F(NumberWindowTest, CancelWhileEditingRestoresThenCloses) {
  const NumberRowRecord rows[] = {{"A", 150, 0, 42, 0}};
  auto w = Make(rows, 1);
  Open(w.get());
  Press(w.get(), CWindowBase::kActionConfirm);
  ASSERT_EQ(w->GetMode(), 1);
  Press(w.get(), CWindowNumber::kActionUp);
  EXPECT_EQ(w->GetRow(0)->record.value, 43);
  // A maximum of 150 gives three digits plus the sign column, hence four characters. The rest of
  // the text belongs to the OK and Cancel lines.
  EXPECT_EQ(std::string(w->GetString(1, w->GetLanguage())).substr(0, 4), " 043");
  Press(w.get(), CWindowBase::kActionCancel);
  EXPECT_EQ(w->GetMode(), 0);
  EXPECT_EQ(w->GetRow(0)->record.value, 42);
  // No idle updates follow, so the flags are read just after the update that handled the cancel.
  Press(w.get(), CWindowBase::kActionCancel, 0);
  EXPECT_TRUE(w->IsCancelled());
  EXPECT_TRUE(w->GetFlag(12));
}

TEST_F(NumberWindowTest, BothCreationBitsLeaveNoOkOrCancelRow) {
  const NumberRowRecord rows[] = {{"A", 9, 0, 1, 0}, {"B", 9, 0, 2, 0}};
  auto w = Make(rows, 2, 0x30000);
  EXPECT_EQ(w->GetOkLine(), -1);
  EXPECT_EQ(w->GetCancelLine(), -1);
  EXPECT_EQ(std::string(w->GetString(0, w->GetLanguage())), "A\nB");
  // The last row adds no break when neither OK nor Cancel follows it.
  EXPECT_EQ(std::string(w->GetString(1, w->GetLanguage())), " 1\n 2");
}

TEST_F(NumberWindowTest, PageEndingRowWithoutOkOrCancelStartsANewLine) {
  const NumberRowRecord rows[] = {{"A", 9, 0, 1, 1}, {"B", 9, 0, 2, 0}};
  auto w = Make(rows, 2, 0x30000);
  // The literal is split because a hex escape takes in all hex digits after it, and B would become
  // part of the character code.
  EXPECT_EQ(std::string(w->GetString(0, w->GetLanguage())),
            "A\x0C"
            "B");
  EXPECT_EQ(std::string(w->GetString(1, w->GetLanguage())), " 1\x0C 2");
  EXPECT_EQ(w->GetRow(1)->line, 1);
  EXPECT_EQ(w->GetTextObject(0)->GetPageCount(), 2);
}

TEST_F(NumberWindowTest, PageEndingRowWithOkAndCancel) {
  const NumberRowRecord rows[] = {{"A", 9, 0, 1, 1}, {"B", 9, 0, 2, 0}};
  auto w = Make(rows, 2);
  const std::string ok = GetTextById(10139), cancel = GetTextById(10049);
  EXPECT_EQ(std::string(w->GetString(0, w->GetLanguage())), "A\n" + ok + "\n" + cancel +
                                                                "\x0C"
                                                                "B\n" +
                                                                ok + "\n" + cancel);
  EXPECT_EQ(std::string(w->GetString(1, w->GetLanguage())), " 1\n \n \x0C 2\n \n ");
  EXPECT_EQ(w->GetRow(1)->line, 3);
  EXPECT_EQ(w->GetOkLine(), 4);
  EXPECT_EQ(w->GetCancelLine(), 5);
}

TEST_F(NumberWindowTest, UpOnTheFirstLineWrapsToTheLast) {
  const NumberRowRecord rows[] = {{"A", 9, 0, 1, 0}};
  for (bool wrap : {true, false}) {
    auto w = Make(rows, 1);
    w->SetFlag(CWindowNumber::kFlagWrap, wrap);
    Open(w.get());
    Press(w.get(), CWindowNumber::kActionUp);
    // With one row the lines are the row, OK and Cancel, so the last line is 2. Without the wrap
    // flag the cursor stays at 0.
    EXPECT_EQ(w->GetCursorLine(), wrap ? 2 : 0);
  }
}

TEST_F(NumberWindowTest, LiveResultFollowsTheCursor) {
  const NumberRowRecord rows[] = {{"A", 9, 0, 1, 0}, {"B", 9, 0, 7, 0}};
  auto w = Make(rows, 2);
  Open(w.get());
  Press(w.get(), CWindowNumber::kActionDown);
  CWindowManager::LiveRecord live{};
  int line = -1;
  // The window is still open here, so this reads the copy published during updates and not the
  // closing result.
  EXPECT_TRUE(GetWindowManager().GetNumberLiveResult(&live, &line));
  EXPECT_EQ(line, 1);
  EXPECT_EQ(live.value, 7);
}

}  // namespace
