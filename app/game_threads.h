// The three game threads: the work thread runs the fixed 1/60 s step, the
// draw thread renders the frame built last, the busy thread runs the
// background jobs; and the "now loading" spinner the draw thread draws.
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/thread.h"
#include "gfx/render/loading_spinner.h"

uint32_t WorkThreadMain(void* unused);
uint32_t DrawThreadMain(void* unused);
uint32_t BusyThreadMain(void* unused);

// Stop flags, each polled by its thread.
extern std::atomic<uint8_t> gDrawStop;
extern std::atomic<uint8_t> gWorkStop;
extern std::atomic<uint8_t> gBusyStop;
// Test aid (the test build's "--hold-loading"): while set, every work step
// keeps a load in progress, the loading indicator asserted at once.
extern std::atomic<bool> gHoldLoading;

// One game thread as it is started: name, body, priority number (0 = the
// caller's, 2 = one step below normal), stack size.
struct GameThreadInfo {
  const char* name;
  ThreadEntryFn entry;
  int priority;
  uint32_t stackSize;
};
// In start order: busy, work, draw.
extern const GameThreadInfo kGameThreads[3];
// The thread records, in the order of kGameThreads.
extern ThreadRecord gGameThreadRecords[3];

// Clears the stop flags and starts the threads in the order of `threads`
// (kGameThreads unless a test gives its own bodies).
void StartGameThreads(const GameThreadInfo* threads = kGameThreads);
// Sets each stop flag and joins its thread: draw, then work, then busy.
void StopGameThreads();

// One work step without the pacing, and the pacing that follows it.
void WorkThreadStep(uint64_t stepStart);
void WorkThreadPace(uint64_t stepStart);

// Draw thread, inside the scene: the spinner, unless a movie plays or it is
// not yet visible (its drawing is in gfx/render/loading_spinner).
void DrawLoadingSpinner();
