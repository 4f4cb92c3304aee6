/*
 * Keeps a loading indicator alive only while callers go on requesting it, and supplies the work
 * step's length and a frame push for blocking loaders. SetLoadingIndicator starts, renews or ends
 * a period, LoadingWatchdog ends one whose requests have stopped, and the queries measure the
 * clock against the stored start. FrameLockGuard protects this shared state once the frame lock
 * exists.
 */
#include "engine/frame.h"

#include <atomic>
#include <cmath>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/timer.h"

Mutex gFrameLock;
int32_t gFrameInterval = 1;

uint8_t gMeshDrawVisible = 1;

namespace {

FrameRenderHooks gHooks{};
uint64_t (*gClock)() = nullptr;

// Written under the frame lock; the work thread's watchdog reads the first
// two before it takes the lock, hence atomic.
std::atomic<uint8_t> gLoadingActive{0};
uint64_t gLoadingStart = 0;
std::atomic<uint64_t> gLoadingLastRequest{0};
uint32_t gLoadingStartFrame = 0;
uint8_t gLoadingFramePassed = 0;

uint64_t Now() { return gClock ? gClock() : TimerGetTicks(); }

uint64_t SecondsToTicks(double s) { return static_cast<uint64_t>(static_cast<double>(TimerGetFrequency()) * s); }

// The frame lock exists once the start-up made it; before that (and in
// tests without it) the indicator runs unguarded on one thread.
class FrameLockGuard {
 public:
  // The decision is stored so that the destructor unlocks only what was locked here, even if the
  // mutex is initialised in between.
  FrameLockGuard() : held_(gFrameLock.initialised != 0) {
    if (held_) MutexLock(&gFrameLock);
  }
  ~FrameLockGuard() {
    if (held_) MutexUnlock(&gFrameLock);
  }
  FrameLockGuard(const FrameLockGuard&) = delete;
  FrameLockGuard& operator=(const FrameLockGuard&) = delete;

 private:
  bool held_;
};

}  // namespace

float WorkStepLength() { return (GetSystemFlag(kFlagPaused) || GetSystemFlag(kFlagStepFrozen)) ? 0.0f : kStepSeconds; }

void SetFrameRenderHooks(const FrameRenderHooks& hooks) { gHooks = hooks; }
const FrameRenderHooks& GetFrameRenderHooks() { return gHooks; }

void SetLoadingIndicator(bool on, bool immediate) {
  FrameLockGuard g;
  uint64_t now = Now();
  if (on) {
    // A new period needs more than 0.5 s since the last stamp, which an accepted off request also
    // sets. Off at 10.3 s and on again at 10.6 s therefore keeps the old start.
    if (!gLoadingActive && gLoadingLastRequest.load() + SecondsToTicks(0.5) < now) {
      gLoadingStart = now;
      gLoadingStartFrame = gHooks.getFrameCount ? gHooks.getFrameCount() : 0;
      gLoadingFramePassed = 0;
    }
    gLoadingActive = 1;
    gLoadingLastRequest = now;
    if (immediate) {
      // Puts the start at least 2.5 s in the past, so the spinner counts as due now; a start that
      // is already earlier stays.
      uint64_t early = gLoadingLastRequest.load() - SecondsToTicks(2.5);
      if (early < gLoadingStart) gLoadingStart = early;
    }
    SetSystemFlag(kFlagLoadingSeen, 0);
    return;
  }
  // Leaves the last stamp alone when already off. Otherwise repeated off calls would keep it
  // fresh, and the next request would continue the old period.
  if (!gLoadingActive) return;
  // Seconds since the spinner became due; a negative value means it has not been due yet, and the
  // off request takes effect at once.
  float e = TimerSecondsBetween(gLoadingStart, now) - 2.5f;
  if (!immediate && e >= 0.0f && e < 0.5f) return;  // a spinner just shown stays 0.5 s
  gLoadingLastRequest = now;
  gLoadingActive = 0;
}

bool IsLoadingIndicatorVisible(bool onScreenOnly) {
  FrameLockGuard g;
  if (!gLoadingActive) return false;
  if (onScreenOnly && TimerSecondsBetween(gLoadingStart, Now()) < 2.5f) return false;
  return true;
}

void LoadingWatchdog(uint64_t stepStart) {
  if (!gLoadingActive) return;
  // A request made on another thread after the step began is not 0.5 s old;
  // the unsigned difference would make it look ancient.
  uint64_t last = gLoadingLastRequest;
  if (stepStart <= last || TimerSecondsBetween(last, stepStart) < 0.5f) return;
  FrameLockGuard g;
  uint64_t now = Now();
  if (gLoadingActive) {
    gLoadingLastRequest = now;
    gLoadingActive = 0;
  }
}

bool LoadingSpinnerDue() {
  FrameLockGuard g;
  // Latched until a new period or a reset clears it. The comparison is strict: with start frame
  // 10, a drawn count of 10 is not enough and 11 is.
  if (!gLoadingFramePassed) {
    uint32_t drawn = gHooks.getDrawnFrameCount ? gHooks.getDrawnFrameCount() : 0;
    gLoadingFramePassed = gLoadingStartFrame < drawn ? 1 : 0;
  }
  return gLoadingActive && gLoadingFramePassed;
}

float LoadingSpinnerTime() {
  FrameLockGuard g;
  return TimerSecondsBetween(gLoadingStart, Now()) - 2.5f;
}

LoadingIndicatorState GetLoadingIndicatorState() {
  FrameLockGuard g;
  return LoadingIndicatorState{gLoadingActive.load(), gLoadingStart, gLoadingLastRequest.load(), gLoadingStartFrame,
                               gLoadingFramePassed};
}

void ResetLoadingIndicator() {
  FrameLockGuard g;
  gLoadingActive = 0;
  gLoadingStart = 0;
  gLoadingLastRequest = 0;
  gLoadingStartFrame = 0;
  gLoadingFramePassed = 0;
}

void SetLoadingClockForTest(uint64_t (*now)()) { gClock = now; }

// Beginning the next update frame comes last, so the blocked loader continues inside an open
// frame. Hooks that are not installed are skipped.
void RunFrameSync() {
  TaskRunQueue(6);
  if (gHooks.endUpdateFrame) gHooks.endUpdateFrame();
  if (gHooks.submitRenderFrame) gHooks.submitRenderFrame();
  if (gHooks.beginUpdateFrame) gHooks.beginUpdateFrame(0.0f);
}
