// The monotonic high-resolution counter and the system timer resolution.
#pragma once
#include <cstdint>

namespace platform::win32 {

// Monotonic counter ticks and their frequency (ticks per second).
uint64_t QueryCounter();
uint64_t QueryFrequency();
// A counter of the caller's own in place of the system's (nullptr: the
// system's again), in the same ticks: a headless run that must see the
// same time on every run steps it by a frame's ticks each frame.
void SetCounterSource(uint64_t (*source)());
// Timer resolution requests; the POSIX sleeps already have fine resolution,
// so these only count the requests.
void TimeBeginPeriod(uint32_t ms);
void TimeEndPeriod(uint32_t ms);
int TimerPeriodRequests();

}  // namespace platform::win32
