// The frame-loop services shared by the game threads and the loaders: the
// work step's length, the "now loading" indicator lease, the mesh-drawing
// visibility switch, and RunFrameSync for loaders that block the work
// thread.
#pragma once
#include <cstdint>

#include "engine/thread.h"

// 1/60 s as a 32-bit float.
constexpr float kStepSeconds = 0.016666668f;
// Below this much of the step the pacing sleeps 1 ms, above it 0 ms.
constexpr float kStepCoarseSleepSeconds = 0.014666667f;

// The work step's length: 1/60 s, or 0 while flag 9 (paused) or 27 is set.
float WorkStepLength();

// Guards the loading-indicator state; created by the start-up before any
// other service and deleted last.
extern Mutex gFrameLock;
// Frames per present: 1, 2 or 4.
extern int32_t gFrameInterval;

// Visibility setting of the mesh drawing: the work thread sets it every step
// to 1 while flag 11 is clear and 0 while it is set.
extern uint8_t gMeshDrawVisible;

// The renderer's frame calls that these services make; gfx/render installs
// them at start-up.
struct FrameRenderHooks {
  uint32_t (*getFrameCount)();
  uint32_t (*getDrawnFrameCount)();
  void (*beginUpdateFrame)(float dt);
  void (*endUpdateFrame)();
  void (*submitRenderFrame)();
};
void SetFrameRenderHooks(const FrameRenderHooks& hooks);
const FrameRenderHooks& GetFrameRenderHooks();

// Loading indicator, a lease under the frame lock (gFrameLock):
// callers repeat on = true every frame while they load. Without immediate
// the spinner shows after 2.5 s of continuous requests; with it at once. An
// off request made within 0.5 s of the spinner appearing is ignored unless
// immediate. The work thread's watchdog ends a lease 0.5 s after its last
// request.
void SetLoadingIndicator(bool on, bool immediate);
// With false: a request is in force; with true: in force for 2.5 s or more.
bool IsLoadingIndicatorVisible(bool onScreenOnly);
// Work thread, every step: ends the lease 0.5 s after the last request.
void LoadingWatchdog(uint64_t stepStart);
// Draw thread: the spinner is due when a request is in force and the draw
// side has drawn a frame later than the one current when loading began.
bool LoadingSpinnerDue();
// Seconds since the loading period began, minus 2.5 (negative = not yet).
float LoadingSpinnerTime();

struct LoadingIndicatorState {
  uint8_t active;
  uint64_t start;
  uint64_t lastRequest;
  uint32_t startFrame;
  uint8_t framePassed;
};
LoadingIndicatorState GetLoadingIndicatorState();
// Back to "off" with no history; and the clock the indicator reads (null
// restores the timer), for tests.
void ResetLoadingIndicator();
void SetLoadingClockForTest(uint64_t (*now)());

// On the work thread inside a long blocking operation: runs task queue 6,
// ends the update frame, hands it over and begins the next with dt 0.
void RunFrameSync();
