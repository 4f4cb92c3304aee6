/*
 * Swaps the live field for a captured picture in steps spread over several frames. A start checks
 * the refusing flags, requests the copy, binds gPicture to the target it writes and creates a
 * marker and a pre-work task. The pre-work stores the field's state in gView, creates the draw
 * task and switches itself off. Whether the marker is alive is the one test for a running capture.
 * Ending restores the field from gView, while releasing only clears it.
 */
#include "field/event/screen_capture.h"

#include "engine/sysflag.h"
#include "field/event/screen_space.h"
#include "field/map/environment_slots.h"
#include "field/object/field_view_state.h"
#include "field/map/scenario.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/render_system.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/script_call.h"

namespace {

constexpr int kWorkQueue = 1, kDrawQueue = 6, kPriority = 128;
constexpr int32_t kPictureKey = -32;
constexpr int kWaitFrames = 1;
// The flags under which no capture starts, in the order they are asked.
constexpr int kRefusingFlags[] = {2, 3, 1025, 17, 10, 21, 13, 14, 23, 15, 9, 18, 20};
// The capture kinds' targets: the screen-size copy and the half-size one.
constexpr const char* kScreenTarget = "KW_RI_CUSTOM_SCREEN_COLOR";
constexpr const char* kHalfTarget = "KW_RI_CUSTOM_HALF_COLOR";

TaskHandle gMarker = 0;
TaskHandle gPreWork = 0;
TaskHandle gDraw = 0;
uint32_t gMode = 0;
CSysTexObj gPicture;
FieldViewState gView;

void Idle(TaskHandle) {}

// The marker goes too, so IsScreenCaptureActive is false afterwards. Zeroed handles make a second
// call harmless.
void KillTasks() {
  for (TaskHandle* t : {&gPreWork, &gMarker, &gDraw}) {
    if (TaskIsAlive(t)) TaskKill(t);
    *t = 0;
  }
}

uint64_t StartCommand(ScriptCall* call) {
  if (call->hostKind == script::kHostFieldMain || call->hostKind == script::kHostEvent)
    StartScreenCapture(uint32_t(script::commands::IntArg(call, 0)));
  return 0;
}

uint64_t EndCommand(ScriptCall*) {
  EndScreenCapture();
  return 0;
}

}  // namespace

// Forgets the handles without killing their tasks, so any that still run must be released first.
void InitScreenCapture() {
  gMarker = gPreWork = gDraw = 0;
  gMode = 0;
  FieldViewState::Init(&gView);
}

bool StartScreenCapture(uint32_t mode) {
  // Refusals come before any state is touched, so a refused start leaves a running capture's mode
  // and picture as they were.
  for (int flag : kRefusingFlags)
    if (GetSystemFlag(flag)) return false;
  if (IsScreenCaptureActive()) return false;
  gMode = mode;
  const bool half = (mode & kCaptureHalfSize) != 0;
  RenderSystem::Get().RequestCapture(half ? 1 : 0, (mode & kCaptureAtFrameEnd) ? 1 : 0);
  // The picture is drawn from the target the capture kind writes.
  gPicture.Release();
  gPicture.Init(half ? kHalfTarget : kScreenTarget, nullptr);
  if (!TaskCreate(&gMarker, kWorkQueue, &Idle, kPriority, nullptr, "Task Screen Capture Work")) {
    gMarker = 0;
    gPicture.Release();
    gMode = 0;
    return false;
  }
  // The marker has no work to do; it only has to be alive.
  TaskSetActive(&gMarker, 0);
  if (!TaskCreate(&gPreWork, kWorkQueue, &TaskScreenCapturePreWork, kPriority, nullptr,
                  "Task Screen Capture PreWork")) {
    // Nothing is stored in gView yet, so this releases instead of ending, which would restore from
    // it.
    ReleaseScreenCapture();
    return false;
  }
  // The script waits while the capture is taken: one frame for the
  // half-size copy, three for the screen-size one.
  ScenarioSuspend(kWaitFrames, half ? 1 : 3);
  EnvironmentSlots& slots = GetEnvironmentSlots();
  slots.sky = nullptr;
  slots.sky2D = nullptr;
  return true;
}

void TaskScreenCapturePreWork(TaskHandle self) {
  FieldViewState::Capture(&gView);
  if (!TaskIsAlive(&gDraw))
    TaskCreate(&gDraw, kDrawQueue, &TaskScreenCaptureDraw, kPriority, nullptr, "Task Screen Capture Draw");
  TaskSetActive(&gMarker, 1);
  // Runs once per capture: a second run would store the already hidden field over the state to
  // restore.
  TaskSetActive(&self, 0);
}

void TaskScreenCaptureDraw(TaskHandle) {
  if (gMode & kCaptureNoPicture) return;
  CSysPrimitive* prim = GetSysPrimitive();
  if (prim == nullptr || prim->GetVertexCapacity() == 0) return;
  // The picture over the whole screen as the 2D list's camera shows it.
  const LayoutRect r = LayoutScreenRect();
  prim->Begin(CSysPrimitive::kQuadBatch);
  prim->SetMatrix(nullptr);
  prim->SetTexture(&gPicture, nullptr);
  // White colour and texture coordinates 0 to 1 show the whole picture unchanged.
  prim->AddQuadOneColor(r.left, r.top, 0.0f, r.right - r.left, r.bottom - r.top, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f,
                        1.0f, 0.0f);
  prim->Draw(kDrawQueue, kPictureKey, 0, 0);
}

// The marker check comes first, so ending twice, or without a capture, never restores an old view.
void EndScreenCapture() {
  if (!TaskIsAlive(&gMarker)) return;
  gPicture.Release();
  KillTasks();
  FieldViewState::Restore(&gView);
  gMode = 0;
}

bool IsScreenCaptureActive() { return TaskIsAlive(&gMarker); }

void ReleaseScreenCapture() {
  KillTasks();
  FieldViewState::Clear(&gView);
  gPicture.Release();
  gMode = 0;
}

void RegisterScreenCaptureCommands() {
  script::RegisterCommand(504, &StartCommand);
  script::RegisterCommand(505, &EndCommand);
}

uint32_t GetScreenCaptureMode() { return gMode; }
const char* GetScreenCaptureTextureName() { return IsScreenCaptureActive() ? gPicture.GetName().c_str() : ""; }
