#include "engine/timer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/thread.h"
#include "platform/win32/thread.h"

namespace {

// The timer's seconds against the standard monotonic clock read around
// them: at least the span read inside, at most the span read outside.
TEST(Timer, TicksAdvanceAndConvert) {
  using Clock = std::chrono::steady_clock;
  using Seconds = std::chrono::duration<double>;
  TimerInit();
  const Clock::time_point outerStart = Clock::now();
  const uint64_t a = TimerGetTicks();
  const uint64_t us0 = TimerGetMicroseconds();
  const Clock::time_point innerStart = Clock::now();
  ThreadSleep(20);
  const Clock::time_point innerEnd = Clock::now();
  const uint64_t b = TimerGetTicks();
  const uint64_t us1 = TimerGetMicroseconds();
  const Clock::time_point outerEnd = Clock::now();
  EXPECT_GT(b, a);
  const double inner = Seconds(innerEnd - innerStart).count(), outer = Seconds(outerEnd - outerStart).count();
  const float s = TimerSecondsBetween(a, b);
  EXPECT_GE(s, inner * 0.999);  // float rounding
  EXPECT_LE(s, outer * 1.001);
  EXPECT_GE(double(us1 - us0), inner * 1e6 - 1);
  EXPECT_LE(double(us1 - us0), outer * 1e6 + 1);
  EXPECT_GT(TimerGetFrequency(), 0.0f);
}

uint32_t KindOnThread(void* p) {
  *static_cast<int*>(p) = GetThreadKind();
  return 0;
}

TEST(Timer, ThreadKindFollowsTheRegisteredIds) {
  EXPECT_EQ(GetThreadKind(), 1);  // any other thread counts as work
  uint32_t self = platform::win32::CurrentThreadId();
  gDrawThreadId = self;
  EXPECT_EQ(GetThreadKind(), 0);
  gDrawThreadId = 0;
  gBusyThreadId = self;
  EXPECT_EQ(GetThreadKind(), 2);
  gBusyThreadId = 0;
  int other = -1;
  ThreadRecord rec;
  ThreadCreate(&rec, KindOnThread, &other, 0, 0, "Other");
  ThreadJoin(&rec);
  EXPECT_EQ(other, 1);
}

}  // namespace
