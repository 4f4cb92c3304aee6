// The monotonic high-resolution counter and the system timer resolution.
#pragma once
#include <cstdint>

namespace platform::win32 {

// Monotonic counter ticks and their frequency (ticks per second).
uint64_t QueryCounter();
uint64_t QueryFrequency();
// Timer resolution requests; the POSIX sleeps already have fine resolution,
// so these only count the requests.
void TimeBeginPeriod(uint32_t ms);
void TimeEndPeriod(uint32_t ms);
int TimerPeriodRequests();

}  // namespace platform::win32
