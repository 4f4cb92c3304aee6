/*
 * Turns the platform's performance counter into ticks, microseconds and seconds, and tells which
 * kind of thread is calling. Base and offset are thread-local, so TimerReset moves the zero point
 * for its caller only.
 */
#include "engine/timer.h"

#include "platform/win32/thread.h"
#include "platform/win32/time.h"

namespace {
uint64_t gFrequency = 0;
thread_local int64_t tlsBase = 0;
thread_local int64_t tlsOffset = 0;

uint64_t Frequency() {
  if (gFrequency == 0) gFrequency = platform::win32::QueryFrequency();
  return gFrequency;
}
}  // namespace

uint32_t gWorkThreadId = 0;
uint32_t gDrawThreadId = 0;
uint32_t gBusyThreadId = 0;

void TimerInit() {
  platform::win32::TimeBeginPeriod(1);
  gFrequency = platform::win32::QueryFrequency();
  tlsOffset = 0;
}

void TimerTerm() { platform::win32::TimeEndPeriod(1); }

void TimerReset() { tlsBase = static_cast<int64_t>(platform::win32::QueryCounter()); }

uint64_t TimerGetTicks() {
  return static_cast<uint64_t>(static_cast<int64_t>(platform::win32::QueryCounter()) - tlsBase + tlsOffset);
}

uint64_t TimerGetMicroseconds() {
  // ticks * 1000000 / frequency without overflowing for long uptimes.
  uint64_t t = TimerGetTicks();
  uint64_t f = Frequency();
  // Whole seconds and remainder are scaled apart: at 10000000 ticks per second, 25000000 ticks
  // give 2 * 1000000 + 500000 = 2500000.
  return (t / f) * 1000000ull + (t % f) * 1000000ull / f;
}

float TimerGetFrequency() { return static_cast<float>(Frequency()); }
uint64_t TimerGetFrequencyTicks() { return Frequency(); }

float TimerSecondsBetween(uint64_t earlier, uint64_t later) {
  // The difference is unsigned, so later must not lie before earlier.
  return static_cast<float>(later - earlier) / TimerGetFrequency();
}

int GetThreadKind() {
  uint32_t id = platform::win32::CurrentThreadId();
  if (id == gWorkThreadId) return 1;
  if (id == gBusyThreadId) return 2;
  if (id == gDrawThreadId) return 0;
  // A thread that matches no stored id counts as a work thread.
  return 1;
}
