/*
 * Runs the game on three threads, which loop until their own stop flag is set, and starts and
 * stops them as a group. The work side builds one frame per step through the task queues and hands
 * it over with SubmitRenderFrame; the draw side takes frames with AcquireRenderFrame and presents
 * them, holding the device lock until its loop ends. StopGameThreads relies on the thread records
 * that StartGameThreads filled in.
 */
#include "app/game_threads.h"

#include "app/demo_movie.h"
#include "app/demo_scene.h"
#include "app/talk_hold.h"

#include "engine/frame.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/timer.h"
#include "field/event/event_system.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/render/loading_spinner.h"
#include "gfx/render/render_system.h"
#include "menu/scene/title_boot.h"
#include "platform/steam/steam_api.h"
#include "platform/win32/thread.h"

std::atomic<uint8_t> gDrawStop{0};
std::atomic<uint8_t> gWorkStop{0};
std::atomic<uint8_t> gBusyStop{0};
std::atomic<bool> gHoldLoading{false};

// StopGameThreads joins by fixed index, so entry 0 must stay busy, 1 work and 2 draw.
const GameThreadInfo kGameThreads[3] = {
    {"BusyThread", BusyThreadMain, 2, 0x40000},
    {"WorkThread", WorkThreadMain, 0, 0x80000},
    {"DrawThread", DrawThreadMain, 0, 0x20000},
};
ThreadRecord gGameThreadRecords[3];

void WorkThreadStep(uint64_t stepStart) {
  LoadingWatchdog(stepStart);
  float dt = WorkStepLength();
  SteamAPI_RunCallbacks();
  gMeshDrawVisible = GetSystemFlag(kFlagControlLock) ? 0 : 1;
  RenderSystem& rs = RenderSystem::Get();
  rs.BeginUpdateFrame(dt);
  TaskRunQueue(1);
  TaskRunQueue(6);
  NoteTalkRevealStep();
  DrawDemoScene();
  StepDemoMovie();
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
}

void WorkThreadPace(uint64_t stepStart) {
  // No catch-up: an overlong step is followed at once by the next.
  for (;;) {
    // Time is counted from the start of the step, so its own work is part of the 1/60 s: a step
    // that took 10 ms waits about 6.7 ms more.
    float elapsed = TimerSecondsBetween(stepStart, TimerGetTicks());
    if (elapsed >= kStepSeconds) return;
    // Sleeps of 1 ms come early and zero-length ones near the end, where a full 1 ms could overrun
    // the step.
    ThreadSleep(elapsed <= kStepCoarseSleepSeconds ? 1 : 0);
  }
}

uint32_t WorkThreadMain(void*) {
  gWorkThreadId = platform::win32::CurrentThreadId();
  ThreadSleep(100);
  while (!gWorkStop) {
    uint64_t stepStart = TimerGetTicks();
    if (gHoldLoading.load(std::memory_order_relaxed)) SetLoadingIndicator(true, true);
    WorkThreadStep(stepStart);
    WorkThreadPace(stepStart);
  }
  return 0;
}

uint32_t DrawThreadMain(void*) {
  gDrawThreadId = platform::win32::CurrentThreadId();
  SetSkitMovieOption(gDrawThreadId);
  RenderSystem& rs = RenderSystem::Get();
  rs.SetDrawSideRunning(true);
  GfxLockDevice();
  // The logo passes go into the draw log unless the test aid skips the
  // logos (its cases count their frames from the title).
  static constexpr menu::scene::BootLogoDrawHooks kLogged{BeginDrawLogFrame, EndDrawLogFrame, DrawLoadingSpinner};
  static constexpr menu::scene::BootLogoDrawHooks kUnlogged{nullptr, nullptr, DrawLoadingSpinner};
  menu::scene::DrawBootLogos(&gDrawStop, menu::scene::SkipLogosOption() ? &kUnlogged : &kLogged);
  while (!gDrawStop) {
    bool spinner = LoadingSpinnerDue();
    if (AcquireRenderFrame(3)) {
      BeginDrawLogFrame();
      GfxBeginDeviceAccess();
      GfxBeginScene();
      TaskRunQueue(0);
      if (spinner) DrawLoadingSpinner();
      GfxEndScene();
      rs.PresentFrame(GetSystemFlag(kFlagPaused));
      GfxEndDeviceAccess();
      EndDrawLogFrame();
      NoteTalkHoldFrameDrawn();
    }
    // Outside the branch, so this queue runs on each pass, even when no frame was acquired.
    TaskRunQueue(5);
  }
  GfxUnlockDevice();
  // The work side no longer waits for frames to be drawn.
  rs.SetDrawSideRunning(false);
  return 0;
}

uint32_t BusyThreadMain(void*) {
  gBusyThreadId = platform::win32::CurrentThreadId();
  while (!gBusyStop) {
    TaskRunQueue(2);
    ThreadSleep(1);
  }
  return 0;
}

void StartGameThreads(const GameThreadInfo* threads) {
  // The flags must be down before the threads exist: after an earlier stop they are still 1, and
  // the new loops would end at once.
  gDrawStop = 0;
  gWorkStop = 0;
  gBusyStop = 0;
  for (int i = 0; i < 3; ++i)
    ThreadCreate(&gGameThreadRecords[i], threads[i].entry, nullptr, threads[i].priority, threads[i].stackSize,
                 threads[i].name);
}

void StopGameThreads() {
  // Each join returns before the next flag goes up, so the work thread can still step while the
  // draw thread finishes its pass, and the busy thread outlasts both.
  gDrawStop = 1;
  ThreadJoin(&gGameThreadRecords[2]);
  gWorkStop = 1;
  ThreadJoin(&gGameThreadRecords[1]);
  gBusyStop = 1;
  ThreadJoin(&gGameThreadRecords[0]);
}

void DrawLoadingSpinner() {
  if (GetSystemFlag(kFlagMovie)) return;
  float t = LoadingSpinnerTime();
  if (t < 0.0f) return;
  // White while the boot logos show.
  uint32_t fade = GetSystemFlag(kFlagBootLogos) ? 0xFFFFFFFFu : GetFadeColor();
  DrawSpinnerRows(SpinnerLevel(t), fade);
}
