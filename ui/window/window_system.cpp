// Start, reset and end of the window system, its two per-frame tasks and
// the script-facing settings and waits.
#include "engine/task.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_resources.h"
#include "ui/window/window_services.h"
#include "ui/window/window_sound.h"

namespace {

TaskHandle gWorkTask = 0;
TaskHandle gDrawTask = 0;
// The start step stays -1 until InitWindowSystem has run.
int64_t gWorkRuns = 0, gDrawRuns = 0, gStartStep = -1;

void WorkTask(TaskHandle) {
  ++gWorkRuns;
  WindowSystemWork();
}
void DrawTask(TaskHandle) {
  ++gDrawRuns;
  WindowSystemWorkDraw();
}

}  // namespace

// Windows live until the process ends: the manager is never destroyed, so
// nothing is released while the layers below are going away.
CWindowManager& GetWindowManager() {
  static CWindowManager* manager = new CWindowManager;
  return *manager;
}

void InitWindowSystem() {
  CWindowManager& m = GetWindowManager();
  // These three settings are reset before the resources load. The others wait until after
  // ResetAll, so their resets have the last word over anything it does to them.
  for (int n : {6, 1, 2}) m.ResetSetting(n);
  LoadWindowResources();
  m.ResetAll();
  SetDefaultWindowSoundLabels();
  // Cleared before the tasks exist, so each run of the new tasks is counted.
  gWorkRuns = gDrawRuns = 0;
  // Taken from queue 1, where the work task goes, so its run count can be compared with the frames
  // since the start.
  gStartStep = TaskQueueGetFrameCount(1);
  TaskCreate(&gWorkTask, 1, WorkTask, 128, nullptr, "WindowSystem Work");
  TaskCreate(&gDrawTask, 6, DrawTask, 128, nullptr, "WindowSystem WorkDraw");
  for (int n : {3, 11, 12, 13, 14, 4, 5}) m.ResetSetting(n);
}

void ResetWindowSystem() {
  CWindowManager& m = GetWindowManager();
  m.Reset();
  // Settings 1 and 2 are left as they are, unlike at the start.
  for (int n : {3, 4, 5, 6, 11, 12, 13, 14}) m.ResetSetting(n);
}

void TermWindowSystem() {
  // The tasks go first, so neither can run on a manager or resources already torn down. Zeroed
  // handles let a second call skip the kills.
  if (gWorkTask) TaskKill(&gWorkTask);
  if (gDrawTask) TaskKill(&gDrawTask);
  gWorkTask = gDrawTask = 0;
  GetWindowManager().Term();
  GetWindowResourceSet().Clear();
}

void WindowSystemWork() {
  CWindowManager& m = GetWindowManager();
  const ui::window::WindowInputSource& in = ui::window::GetWindowInputSource();
  // Runs before Work(), so the manager knows of a device change in the same frame. With no device
  // function set, kind 0 is reported.
  m.WatchInputDevice(in.activeDeviceKind ? in.activeDeviceKind() : 0);
  m.Work();
}

void WindowSystemWorkDraw() { GetWindowManager().WorkDraw(); }

int GetWindowSystemSetting(int n) { return GetWindowManager().GetSetting(n); }
void SetWindowSystemSetting(int n, int value) { GetWindowManager().SetSetting(n, value); }

bool WindowWaitCheck(int kind, int32_t id) { return GetWindowManager().WaitCheck(kind, id); }

bool WindowWaitPredicate(uint64_t* kind, uint64_t* param) {
  if (!kind || !param) return false;
  // Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF becomes id -1.
  return WindowWaitCheck(int(*kind), int32_t(uint32_t(*param)));
}

WindowSystemTaskRuns GetWindowSystemTaskRuns() { return WindowSystemTaskRuns{gWorkRuns, gDrawRuns, gStartStep}; }
