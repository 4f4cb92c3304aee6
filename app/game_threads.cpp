#include "app/game_threads.h"

#include "engine/frame.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/timer.h"
#include "field/event/event_system.h"
#include "gfx/device/device.h"
#include "gfx/device/display_settings.h"
#include "gfx/render/loading_spinner.h"
#include "gfx/render/render_system.h"
#include "menu/framework/menu_system.h"
#include "platform/steam/steam_api.h"
#include "platform/win32/thread.h"

std::atomic<uint8_t> drawStop{0};
std::atomic<uint8_t> workStop{0};
std::atomic<uint8_t> busyStop{0};
std::atomic<bool> gHoldLoading{false};

const GameThreadSpec kGameThreads[3] = {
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
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
}

void WorkThreadPace(uint64_t stepStart) {
  // No catch-up: an overlong step is followed at once by the next.
  for (;;) {
    float elapsed = TimerSecondsBetween(stepStart, TimerGetTicks());
    if (elapsed >= kStepSeconds) return;
    ThreadSleep(elapsed <= kStepCoarseSleepSeconds ? 1 : 0);
  }
}

uint32_t WorkThreadMain(void*) {
  gWorkThreadId = plat::CurrentThreadId();
  ThreadSleep(100);
  while (!workStop) {
    uint64_t stepStart = TimerGetTicks();
    if (gHoldLoading.load(std::memory_order_relaxed)) SetLoadingIndicator(true, true);
    WorkThreadStep(stepStart);
    WorkThreadPace(stepStart);
  }
  return 0;
}

uint32_t DrawThreadMain(void*) {
  gDrawThreadId = plat::CurrentThreadId();
  SetSkitMovieOption(gDrawThreadId);
  RenderSystem& rs = RenderSystem::Get();
  rs.SetDrawSideRunning(true);
  GfxLockDevice();
  DrawBootLogos(&drawStop);
  while (!drawStop) {
    bool spinner = LoadingSpinnerDue();
    if (AcquireRenderFrame(3)) {
      GfxBeginDeviceAccess();
      GfxBeginScene();
      TaskRunQueue(0);
      if (spinner) DrawLoadingSpinner();
      GfxEndScene();
      rs.PresentFrame(GetSystemFlag(kFlagPaused));
      GfxEndDeviceAccess();
    }
    TaskRunQueue(5);
  }
  GfxUnlockDevice();
  // The work side no longer waits for frames to be drawn.
  rs.SetDrawSideRunning(false);
  return 0;
}

uint32_t BusyThreadMain(void*) {
  gBusyThreadId = plat::CurrentThreadId();
  while (!busyStop) {
    TaskRunQueue(2);
    ThreadSleep(1);
  }
  return 0;
}

void StartGameThreads(const GameThreadSpec* specs) {
  drawStop = 0;
  workStop = 0;
  busyStop = 0;
  for (int i = 0; i < 3; ++i)
    ThreadCreate(&gGameThreadRecords[i], specs[i].entry, nullptr, specs[i].priority, specs[i].stackSize, specs[i].name);
}

void StopGameThreads() {
  drawStop = 1;
  ThreadJoin(&gGameThreadRecords[2]);
  workStop = 1;
  ThreadJoin(&gGameThreadRecords[1]);
  busyStop = 1;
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
