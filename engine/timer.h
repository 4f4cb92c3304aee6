// The high-resolution timer and the game threads' identities.
#pragma once
#include <cstdint>

// Reads the counter frequency once, requests 1 ms timer resolution, and
// clears the calling thread's offset.
void TimerInit();
void TimerTerm();
// Sets the calling thread's time base to the current counter.
void TimerReset();
uint64_t TimerGetTicks();
uint64_t TimerGetMicroseconds();
float TimerGetFrequency();
uint64_t TimerGetFrequencyTicks();
// Seconds from `earlier` to `later` as the game computes them: the unsigned
// tick difference as a float, divided by the float frequency.
float TimerSecondsBetween(uint64_t earlier, uint64_t later);

// Ids of the three game threads, each written by its thread at start.
extern uint32_t gWorkThreadId;
extern uint32_t gDrawThreadId;
extern uint32_t gBusyThreadId;

// The queue number that belongs to the calling thread: 1 work, 2 busy,
// 0 draw, 1 on any other thread.
int GetThreadKind();
