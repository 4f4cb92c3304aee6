#include "engine/timer.h"

#include <gtest/gtest.h>

#include "engine/thread.h"
#include "platform/win32/thread.h"

namespace {

TEST(Timer, TicksAdvanceAndConvert) {
  TimerInit();
  uint64_t a = TimerGetTicks();
  uint64_t us0 = TimerGetMicroseconds();
  ThreadSleep(20);
  uint64_t b = TimerGetTicks();
  EXPECT_GT(b, a);
  float s = TimerSecondsBetween(a, b);
  EXPECT_GE(s, 0.019f);
  EXPECT_LT(s, 1.0f);
  EXPECT_GE(TimerGetMicroseconds() - us0, 19000u);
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
