/*
 * Drives the log without a real pad or a running task system: each test sets system flags and a
 * fake pad state, calls LogWorkTask once per simulated frame, and reads the result through
 * LogGetView and LogGetLine. The fixture starts each test with an enabled, empty log whose current
 * line is 15. System flags start cleared, so a test that needs the log to stay visible sets
 * kFlagGameRunning first.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/sysflag.h"

namespace {

// Global, because the hook is a plain function pointer and cannot carry a state of its own.
LogPadState gPad{};
bool (*const kReadPad)(LogPadState*) = [](LogPadState* out) {
  *out = gPad;
  return true;
};

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSetRenderHooks(TaskRenderHooks{});
    // The task system is set up before LogSystemInit, which creates its two tasks in it.
    TaskSystemInit();
    ResetSystemFlags();
    SetSystemFlagHooks(SystemFlagHooks{});
    LogReset();
    LogSystemInit();
    gPad = LogPadState{};
    SetLogHooks(LogHooks{kReadPad});
  }
  void TearDown() override { SetLogHooks(LogHooks{}); }
};

TEST_F(LogTest, AppendIgnoredBeforeInit) {
  // Undoes the fixture's LogSystemInit, leaving the log disabled.
  LogReset();
  LogAppend("lost");
  EXPECT_STREQ(LogGetLine(15), "");
}

TEST_F(LogTest, AppendFillsLinesAndCutsAtTheLineEnd) {
  LogPrintf("value %d", 7);
  LogAppend(" more\nnext");
  EXPECT_STREQ(LogGetLine(15), "value 7 more");
  EXPECT_STREQ(LogGetLine(16), "next");
  EXPECT_EQ(LogGetView().currentLine, 16);

  std::string big(3000, 'x');
  LogAppend(big.c_str());
  EXPECT_EQ(std::strlen(LogGetLine(16)), 1023u);
  LogAppend("y");  // the full line takes nothing more
  EXPECT_EQ(std::strlen(LogGetLine(16)), 1023u);
}

TEST_F(LogTest, TwoByteCharactersGoInWholeOrNotAtAll) {
  std::string text(1021, 'a');
  text += "\x82\xa0\x82\xa2";  // the first fits (1023), the second does not
  LogAppend(text.c_str());
  const char* line = LogGetLine(15);
  ASSERT_EQ(std::strlen(line), 1023u);
  EXPECT_EQ(static_cast<unsigned char>(line[1021]), 0x82);
  EXPECT_EQ(static_cast<unsigned char>(line[1022]), 0xa0);
  LogAppend("\n\x82");  // a lead byte without its partner is dropped
  EXPECT_STREQ(LogGetLine(16), "");
}

TEST_F(LogTest, LineFeedsWrapAroundTheRing) {
  LogAppend("start");
  for (int i = 0; i < kLogLines; ++i) LogAppend("\n");
  EXPECT_EQ(LogGetView().currentLine, 15);
  EXPECT_STREQ(LogGetLine(15), "");  // emptied on the way
}

TEST_F(LogTest, ShowAtOnceStaysUntilHidden) {
  LogSetVisible(true, 0.0f, -1.0f);
  EXPECT_EQ(LogGetView().alpha, 1.0f);
  TaskHandle none = 0;
  // kFlagGameRunning is not set yet, so the first run already hides the log.
  for (int i = 0; i < 600; ++i) LogWorkTask(none);  // not usable: hides
  EXPECT_EQ(LogGetView().alpha, 0.0f);

  SetSystemFlag(kFlagGameRunning, 1);
  LogSetVisible(true, 0.0f, -1.0f);
  for (int i = 0; i < 600; ++i) LogWorkTask(none);
  EXPECT_EQ(LogGetView().alpha, 1.0f);
  LogSetVisible(false, -1.0f, -1.0f);
  // The default fade-out lasts about 16 frames: after 15 a little alpha is left, and two more runs
  // pass the end whichever way the float sums round.
  for (int i = 0; i < 15; ++i) LogWorkTask(none);
  EXPECT_GT(LogGetView().alpha, 0.0f);
  EXPECT_LT(LogGetView().alpha, 1.0f);
  for (int i = 0; i < 2; ++i) LogWorkTask(none);
  EXPECT_EQ(LogGetView().alpha, 0.0f);
}

TEST_F(LogTest, DefaultShowFadesInOverFourFrames) {
  SetSystemFlag(kFlagGameRunning, 1);
  LogSetVisible(true, -1.0f, -1.0f);
  EXPECT_FLOAT_EQ(LogGetView().alpha, 0.001f);
  TaskHandle none = 0;
  LogWorkTask(none);
  EXPECT_NEAR(LogGetView().alpha, 0.25f, 1e-4f);
  // A fade-in of four frames, with one run to spare for rounding.
  for (int i = 0; i < 4; ++i) LogWorkTask(none);
  EXPECT_EQ(LogGetView().alpha, 1.0f);
}

TEST_F(LogTest, PadShowsScrollsAndHides) {
  SetSystemFlag(kFlagGameRunning, 1);
  for (int i = 0; i < 40; ++i) LogPrintf("line %d\n", i);
  TaskHandle none = 0;
  gPad.held = kLogPadBack;
  LogWorkTask(none);
  gPad = LogPadState{};
  // Scrolling needs full alpha, so the fade-in is run to its end first.
  for (int i = 0; i < 5; ++i) LogWorkTask(none);
  ASSERT_EQ(LogGetView().alpha, 1.0f);

  gPad.pressed = kLogPadBack;
  for (int i = 0; i < 3; ++i) LogWorkTask(none);
  EXPECT_EQ(LogGetScroll(), 3);
  gPad.pressed = kLogPadForward;
  LogWorkTask(none);
  EXPECT_EQ(LogGetScroll(), 2);
  // Scrolling back stops where the line 16 above holds no text.
  gPad.pressed = kLogPadBack;
  for (int i = 0; i < 100; ++i) LogWorkTask(none);
  EXPECT_EQ(LogGetScroll(), 40 - 16 + 1);

  gPad = LogPadState{};
  // The clock stands at 110 frames, about 1.83 s, so 2 s is still ahead and becomes the hide time.
  gPad.stickTilted = true;  // hides once the clock reaches 2 s
  LogWorkTask(none);
  EXPECT_FLOAT_EQ(LogGetView().hideTime, 2.0f);
  EXPECT_FLOAT_EQ(LogGetView().fadeOutDuration, kLogFadeOutDefault);
}

TEST_F(LogTest, TasksAreDelayedFourRuns) {
  SetSystemFlag(kFlagGameRunning, 1);
  LogSetVisible(true, -1.0f, -1.0f);
  // These go through the queue rather than calling the task body, so the delay set at creation
  // counts.
  for (int i = 0; i < 4; ++i) TaskRunQueue(1);
  EXPECT_EQ(LogGetView().clock, 0.0f);
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_GT(LogGetView().clock, 0.0f);
}

}  // namespace
