/*
 * Serves a nanosecond counter from the system's monotonic clock, or from a replacement source held
 * in an atomic pointer, so it can be swapped while other threads read.
 */
#include "platform/win32/time.h"

#include <time.h>

#include <atomic>

namespace platform::win32 {

namespace {
std::atomic<int> gPeriodRequests{0};
std::atomic<uint64_t (*)()> gCounterSource{nullptr};
}  // namespace

void SetCounterSource(uint64_t (*source)()) { gCounterSource.store(source); }

uint64_t QueryCounter() {
  if (uint64_t(*source)() = gCounterSource.load()) return source();
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // 2 s and 5 ns give 2000000005, matching the fixed frequency below.
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t QueryFrequency() { return 1000000000ull; }

void TimeBeginPeriod(uint32_t) { gPeriodRequests.fetch_add(1); }
void TimeEndPeriod(uint32_t) { gPeriodRequests.fetch_sub(1); }
int TimerPeriodRequests() { return gPeriodRequests.load(); }

}  // namespace platform::win32
