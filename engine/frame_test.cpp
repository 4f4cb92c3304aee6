/*
 * Checks the loading indicator against a hand-moved clock and fake frame counters, then the step
 * length and the call order of RunFrameSync. The fixture installs the fake clock and hooks, resets
 * the indicator before each test and removes the fakes afterwards, since all of that state is
 * global. Time passes only through Advance, so periods of seconds are tested without waiting.
 */
#include "engine/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/timer.h"

namespace {

uint64_t gNow = 0;
uint64_t FakeNow() { return gNow; }
uint64_t Ticks(double seconds) { return static_cast<uint64_t>(seconds * static_cast<double>(TimerGetFrequency())); }
uint32_t gFrames = 0;
uint32_t gDrawn = 0;

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TimerInit();
    ResetSystemFlags();
    // Starts well away from 0 because the reset leaves the last request at 0: the first request
    // must lie more than 0.5 s after that to begin a new period. It also leaves room for moving
    // the start back by 2.5 s.
    gNow = Ticks(100.0);
    gFrames = gDrawn = 0;
    SetLoadingClockForTest(FakeNow);
    // Only the two counters are needed here, as the indicator does not call the other hooks.
    SetFrameRenderHooks(FrameRenderHooks{[] { return gFrames; }, [] { return gDrawn; }, nullptr, nullptr, nullptr});
    ResetLoadingIndicator();
  }
  void TearDown() override {
    SetLoadingClockForTest(nullptr);
    SetFrameRenderHooks(FrameRenderHooks{});
  }
  void Advance(double seconds) { gNow += Ticks(seconds); }
  // One work frame: the watchdog at the step's start, then a request.
  void Frame(bool request) {
    Advance(1.0 / 60.0);
    // The watchdog runs before the request, so it sees the previous frame's request, 1/60 s old,
    // and leaves the lease alone.
    LoadingWatchdog(gNow);
    if (request) SetLoadingIndicator(true, false);
  }
};

TEST_F(LoadingTest, ShowsAfterTwoAndAHalfSecondsOfRequests) {
  SetSystemFlag(kFlagLoadingSeen, 1);
  SetLoadingIndicator(true, false);
  EXPECT_FALSE(GetSystemFlag(kFlagLoadingSeen));
  EXPECT_TRUE(IsLoadingIndicatorVisible(false));
  for (int i = 0; i < 140; ++i) Frame(true);  // 2.33 s
  EXPECT_FALSE(IsLoadingIndicatorVisible(true));
  for (int i = 0; i < 20; ++i) Frame(true);  // 2.67 s
  EXPECT_TRUE(IsLoadingIndicatorVisible(true));
  EXPECT_GT(LoadingSpinnerTime(), 0.0f);
}

TEST_F(LoadingTest, WatchdogEndsTheLeaseHalfASecondAfterTheLastRequest) {
  SetLoadingIndicator(true, false);
  for (int i = 0; i < 29; ++i) Frame(false);  // 0.48 s
  EXPECT_TRUE(IsLoadingIndicatorVisible(false));
  // Two more frames make 31/60 = 0.517 s, clearly past the limit. Thirty frames would land on the
  // 0.5 s edge, where the rounding of ticks decides.
  Frame(false);
  Frame(false);
  EXPECT_FALSE(IsLoadingIndicatorVisible(false));
}

TEST_F(LoadingTest, ShortPausesKeepTheStartAndLongOnesBeginAnew) {
  SetLoadingIndicator(true, false);
  uint64_t start = GetLoadingIndicatorState().start;
  Advance(0.3);
  SetLoadingIndicator(false, false);  // off within the first 2.5 s: ends it
  EXPECT_FALSE(IsLoadingIndicatorVisible(false));
  // The pause counts from the off request, which stamped the time as well. Measured from the first
  // request it would be 0.6 s and would begin a new period.
  Advance(0.3);  // back within 0.5 s of the switch-off: same period
  SetLoadingIndicator(true, false);
  EXPECT_EQ(GetLoadingIndicatorState().start, start);
  SetLoadingIndicator(false, true);
  Advance(0.6);  // after more than 0.5 s: a new period
  SetLoadingIndicator(true, false);
  EXPECT_GT(GetLoadingIndicatorState().start, start);
}

TEST_F(LoadingTest, ImmediateShowsAtOnceOnceANewerFrameIsDrawn) {
  gFrames = 10;
  gDrawn = 9;
  SetLoadingIndicator(true, true);
  // This query looks only at the elapsed time, so it is already true while LoadingSpinnerDue still
  // waits for a drawn frame.
  EXPECT_TRUE(IsLoadingIndicatorVisible(true));
  EXPECT_FALSE(LoadingSpinnerDue());  // frame 10 not drawn yet
  gDrawn = 10;
  EXPECT_FALSE(LoadingSpinnerDue());
  gDrawn = 11;
  EXPECT_TRUE(LoadingSpinnerDue());
  gDrawn = 5;  // latched
  EXPECT_TRUE(LoadingSpinnerDue());
}

TEST_F(LoadingTest, AVisibleSpinnerStaysHalfASecond) {
  SetLoadingIndicator(true, true);
  // The immediate request put the start 2.5 s back, so 2.7 s have now elapsed and the spinner has
  // been due for 0.2 s.
  Advance(0.2);
  SetLoadingIndicator(false, false);  // 0.2 s into the visible time: ignored
  EXPECT_TRUE(IsLoadingIndicatorVisible(false));
  Advance(0.4);
  SetLoadingIndicator(false, false);  // 0.6 s: honoured
  EXPECT_FALSE(IsLoadingIndicatorVisible(false));

  SetLoadingIndicator(true, true);
  SetLoadingIndicator(false, true);  // immediate is never held back
  EXPECT_FALSE(IsLoadingIndicatorVisible(false));
}

TEST_F(LoadingTest, RequestFromAnotherThreadAfterTheStepStartIsNotStale) {
  // The request comes 1 ms after this step start, as it could from another thread while the step
  // is already running.
  uint64_t stepStart = gNow;
  Advance(0.001);
  SetLoadingIndicator(true, false);
  LoadingWatchdog(stepStart);
  EXPECT_TRUE(IsLoadingIndicatorVisible(false));
}

TEST(FrameStep, StepLengthFollowsPauseFlags) {
  ResetSystemFlags();
  EXPECT_EQ(WorkStepLength(), 0.016666668f);
  SetSystemFlag(kFlagPaused, 1);
  EXPECT_EQ(WorkStepLength(), 0.0f);
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kFlagStepFrozen, 1);
  EXPECT_EQ(WorkStepLength(), 0.0f);
  ResetSystemFlags();
}

// At namespace scope because the hooks and the task are plain function pointers, so their lambdas
// cannot capture a local vector.
std::vector<std::string> gCalls;

TEST(FrameStep, RunFrameSyncPushesOneFrameThrough) {
  TaskSetRenderHooks(TaskRenderHooks{});
  TaskSystemInit();
  gCalls.clear();
  TaskHandle h = 0;
  ASSERT_TRUE(TaskCreate(
      &h, 6, [](TaskHandle) { gCalls.push_back("queue6"); }, 10, nullptr, "TaskDrawList"));
  TaskRunQueue(6);  // a new task first runs on the queue's next run
  // Drops whatever the warm-up run recorded, so the comparison below sees only the calls made by
  // RunFrameSync.
  gCalls.clear();
  // The begin hook records "begin0" only for a dt of exactly 0, which lets the list check the
  // argument along with the order.
  SetFrameRenderHooks(FrameRenderHooks{nullptr, nullptr,
                                       [](float dt) { gCalls.push_back(dt == 0.0f ? "begin0" : "begin"); },
                                       [] { gCalls.push_back("end"); }, [] { gCalls.push_back("submit"); }});
  RunFrameSync();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"queue6", "end", "submit", "begin0"}));
  SetFrameRenderHooks(FrameRenderHooks{});
}

}  // namespace
