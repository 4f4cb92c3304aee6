/*
 * Covers the screen with a colour by running a timeline in seconds and turning it into an opacity.
 * A fade-out creates the work task and resets the timeline, a fade-in adds an end to it, and each
 * work step advances it, ends the fade or publishes a new opacity. The draw tasks build a quad
 * from the published opacity and colour, so the timeline itself stays on the work side. A fade-out
 * must come first, since a fade-in acts only on a living fade.
 */
#include "field/event/screen_fade.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/frame.h"
#include "engine/math.h"
#include "engine/sysflag.h"
#include "field/event/doors.h"
#include "field/event/event_skip.h"
#include "field/event/movie_event.h"
#include "field/event/screen_space.h"
#include "field/map/field_chara_pack.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/named_camera.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/cscript/cscript.h"
#include "ui/window/window_manager.h"

namespace {

namespace d3d = gfx::render::d3d;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kDrawListQueue = 6, kDirectQueue = 3;
constexpr int k2DList = 1, kFadeLayer = 24;
constexpr int kCoverProgramSlot = 0;
constexpr uint32_t kCoverFormat = 81;
constexpr int kTriangleStrip = 5;
constexpr int kFlagFadeHold = 20;

// Work side only.
TaskHandle gWorkTask = 0;
uint64_t gCamera = 0;
float gElapsed = 0.0f;
float gFadeInStart = 0.0f;
float gFadeOutLength = 0.0f;
// Negative means that no fade-in has been asked for; elapsed time starts at 0 and only grows, so a
// requested end is never negative.
float gFadeInEnd = -1.0f;
TaskHandle gDrawTasks[2] = {0, 0};

// Read by the draw thread's task as well.
std::atomic<bool> gLive{false};
std::atomic<float> gOpacity{0.0f};
std::atomic<uint32_t> gColor{0};
std::atomic<bool> gDirectDraw{false};
// Whether an open message window asks to stay uncovered (its value 5 clear);
// the work task samples it each run so the draw thread never reads the
// window manager.
std::atomic<bool> gWindowWantsClear{false};

bool FadeInAsked() { return gFadeInEnd >= 0.0f; }

// Elapsed time grows by sums of 1/60, which in floats land a hair beside
// the exact multiples: the comparisons with the lengths the fade was given
// allow a hundredth of a step, so 30 steps make a 0.5 s fade whole.
constexpr float kSlack = kStep / 100.0f;
// With a 0.5 s fade this is true after 29 steps and false after 30, while FadeOutUnderWay still
// holds at 30 and turns false at 31. The two slacks point in opposite directions for that reason.
bool FadingOut() { return gElapsed < gFadeOutLength - kSlack; }
bool FadeOutUnderWay() { return gElapsed < gFadeOutLength + kSlack; }
bool FadeInDone() { return gElapsed >= gFadeInEnd - kSlack; }

// Leaves the timeline values as they are; the next StartFadeOut resets them. Clearing gLive makes
// the getters report 0 and the draw tasks return early.
void EndFade() {
  TaskKill(&gWorkTask);
  gWorkTask = 0;
  ReleaseCamera(&gCamera);
  gCamera = 0;
  gLive.store(false);
  gOpacity.store(0.0f);
}

// A due fade-in waits while something is still being put on screen.
bool HoldFadeIn() {
  // Tested first, so loading holds the fade-in even during a battle or an event script, where a
  // pending model refresh does not.
  if (IsLoadingIndicatorVisible(false)) return true;
  if (GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagFadeHold) || EventScriptRunning()) return false;
  return IsPcModelRefreshPending(0);
}

void WorkStep() {
  gWindowWantsClear.store(GetWindowManager().FindWindowWithParam(false));
  bool hold = false;
  // A door sequence keeps the fade still until the door opens.
  const bool doorClosed = IsDoorActive() && !IsDoorOpened();
  if (!GetSystemFlag(kFlagPaused) && !doorClosed) {
    if (!FadeInAsked() || gElapsed < gFadeInStart) {
      gElapsed += kStep;
    } else {
      hold = HoldFadeIn();
      if (!hold) gElapsed += kStep;
    }
    // An event skip jumps past the fade-out and, if one was asked for, to the end of the fade-in,
    // so that the check below ends the fade in this same run.
    if (GetSystemFlag(kFlagEventSkippable)) {
      gElapsed = std::max(gElapsed, gFadeOutLength);
      if (FadeInAsked()) gElapsed = std::max(gElapsed, gFadeInEnd);
    }
    if (hold) {
      gOpacity.store(1.0f);
      // Moves the whole fade-in window up to the present so that it keeps its full length: a
      // fade-in from 1.0 to 1.5 held at 1.25 becomes 1.25 to 1.75.
      if (FadeInAsked() && gElapsed > gFadeInStart) {
        gFadeInEnd += gElapsed - gFadeInStart;
        gFadeInStart = gElapsed;
      }
      return;
    }
  }
  if (FadeInAsked() && FadeInDone()) {
    EndFade();
    return;
  }
  // The colour's alpha byte scales the result: 0x80 gives a peak of 128 / 255, about 0.502, and
  // about 0.251 halfway through a fade.
  float opacity = float(gColor.load() >> 24) / 255.0f;
  if (FadingOut()) {
    // The divisor cannot be zero here, because FadingOut is true only for a length greater than
    // the slack.
    opacity *= gElapsed / gFadeOutLength;
  } else if (!IsLoadingIndicatorVisible(false) && FadeInAsked() && gElapsed > gFadeInStart) {
    opacity *= 1.0f - (gElapsed - gFadeInStart) / (gFadeInEnd - gFadeInStart);
  }
  gOpacity.store(std::clamp(opacity, 0.0f, 1.0f));
}

// The cover's colour: the fade colour, black during an event skip.
uint32_t DrawColor() {
  const uint32_t alpha = uint32_t(gOpacity.load() * 255.0f);
  const uint32_t rgb = GetSystemFlag(kFlagEventSkippable) ? 0u : (gColor.load() & 0x00FFFFFFu);
  return (alpha << 24) | rgb;
}

void DrawDirect(void*) {
  SysPrimitiveVertex quad[4];
  BuildFadeQuad(quad);
  // Must stay a named local: its destructor puts the matrices back, which may happen only after
  // the draw below.
  const ScreenSpace2D screen;  // the fade camera's screen: 2D over 1280 x 720
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kOne, d3d::kAdd, d3d::kZero);
  DrawWithProgram(quad, kCoverProgramSlot, 4, kCoverFormat, sizeof(SysPrimitiveVertex), kTriangleStrip);
}

uint64_t FadeOutCommand(ScriptCall* call) {
  StartFadeOut(float(script::commands::IntArg(call, 0)) / 60.0f, uint32_t(script::commands::IntArg(call, 1)));
  return 0;
}

// The name comparison spans 8 characters, one more than the 7 of the literal, so it includes the
// terminator and "cao_t001" does not match.
uint64_t FadeInCommand(ScriptCall* call) {
  int32_t frames = script::commands::IntArg(call, 0);
  // The one script whose 30-frame fade-in lasts longer.
  if (frames == 30 && call->script != nullptr && std::strncmp(call->script->name(), "cao_t00", 8) == 0) frames = 110;
  StartFadeIn(float(frames) / 60.0f);
  return 0;
}

}  // namespace

void StartFadeOut(float seconds, uint32_t color) {
  gColor.store(color);
  // The opacity is not touched here; the next work step recomputes it from the kept timeline and
  // the new colour.
  if (TaskIsAlive(&gWorkTask)) {
    gFadeInEnd = -1.0f;
    return;
  }
  gElapsed = 0.0f;
  gFadeInStart = 0.0f;
  gFadeOutLength = seconds;
  // An instant cover is fully opaque until the first work step, which then applies the colour's
  // alpha.
  gOpacity.store(seconds <= 0.0f ? 1.0f : 0.01f);
  gFadeInEnd = -1.0f;
  if (!TaskCreate(&gWorkTask, 1, &TaskWorkFade, 8, nullptr, "TaskWorkFade")) {
    gWorkTask = 0;
    gOpacity.store(0.0f);
    return;
  }
  // Raised only after colour and opacity are stored, so a draw thread that sees a live fade finds
  // values to go with it.
  gLive.store(true);
  // A new task only joins the queue in its first run, so a timed fade takes its first step here,
  // in the caller's frame.
  if (seconds > 0.0f) WorkStep();
  if (gCamera == 0 && AcquireCamera(&gCamera, "FadeCamera")) CameraSetScreen(gCamera, true, 1280.0f, 720.0f);
  SetSystemFlag(kFlagPaused, 0);
}

void StartFadeIn(float seconds) {
  if (!TaskIsAlive(&gWorkTask)) return;
  if (seconds <= 0.0f) {
    EndFade();
    return;
  }
  // The fade-in counts from the current elapsed time, so it is due at once; WorkStep divides by
  // its length, which the early return above keeps positive.
  gFadeInStart = gElapsed;
  gFadeInEnd = gElapsed + seconds;
}

void TaskWorkFade(TaskHandle) {
  if (gLive.load()) WorkStep();
}

bool IsFading(int32_t* phase) {
  if (!TaskIsAlive(&gWorkTask)) return false;
  if (phase != nullptr) {
    // Uses the same tests in the same order as WorkStep, so the phase agrees with the branch that
    // sets the opacity.
    if (FadingOut()) {
      *phase = 1;
    } else if (!IsLoadingIndicatorVisible(false) && FadeInAsked() && gElapsed > gFadeInStart) {
      *phase = 2;
    } else {
      *phase = 0;
    }
  }
  return true;
}

bool IsFadeInMotion() {
  return TaskIsAlive(&gWorkTask) && (FadeOutUnderWay() || (FadeInAsked() && gElapsed >= gFadeInStart));
}

float GetFadeAlpha() { return gLive.load() ? gOpacity.load() : 0.0f; }

uint32_t GetFadeColor() {
  if (!gLive.load()) return 0;
  // Keeps the fade's own RGB even during an event skip, unlike DrawColor, which switches to black.
  return (uint32_t(gOpacity.load() * 255.0f) << 24) | (gColor.load() & 0x00FFFFFFu);
}

void SetFadeOnTop(bool onTop) { gDirectDraw.store(onTop); }
bool IsFadeOnTop() { return gDirectDraw.load(); }

void StartFadeDrawTasks() {
  gDirectDraw.store(true);
  // The alive checks let a repeated call create no second pair of tasks, though it does switch
  // direct draw on again.
  if (!TaskIsAlive(&gDrawTasks[0]))
    TaskCreate(&gDrawTasks[0], kDrawListQueue, &TaskDrawFade, 20, nullptr, "TaskDrawFade 0");
  if (!TaskIsAlive(&gDrawTasks[1]))
    TaskCreate(&gDrawTasks[1], kDirectQueue, &TaskDrawFade, 200, nullptr, "TaskDrawFade 1");
}

void BuildFadeQuad(SysPrimitiveVertex* out) { BuildCoverQuad(DrawColor(), out); }

bool FadeDrawsDirect() { return gDirectDraw.load() && gOpacity.load() >= 0.99f && !gWindowWantsClear.load(); }

void TaskDrawFade(TaskHandle self) {
  if (!gLive.load()) return;
  // During a movie the cover is drawn only until the frame count passes 3.
  if (GetSystemFlag(kFlagMovie) && MovieFrameCount() > 3) return;
  // While direct draw is on, the queue 3 task never reaches the list path below, whether or not it
  // draws.
  if (TaskHandleQueue(self) == kDirectQueue && gDirectDraw.load()) {
    if (FadeDrawsDirect()) DrawDirect(nullptr);
    return;
  }
  CSysPrimitive* prim = GetSysPrimitive();
  if (prim == nullptr || prim->GetVertexCapacity() == 0) return;
  SysPrimitiveVertex quad[4];
  BuildFadeQuad(quad);
  prim->Begin(CSysPrimitive::kTriangleStrip);
  prim->SetMatrix(nullptr);
  prim->SetTexture(nullptr, nullptr);
  prim->AddStrip(quad, 4);
  prim->Draw(k2DList, kFadeLayer, 0, 0);
}

void RegisterFadeCommands() {
  script::RegisterCommand(38, &FadeOutCommand);
  script::RegisterCommand(39, &FadeInCommand);
}

void ScriptFadeOut() {
  ScriptCall call;
  call.id = 38;
  FadeOutCommand(&call);
}

void ScriptFadeIn() {
  ScriptCall call;
  call.id = 39;
  FadeInCommand(&call);
}

FadeTimes GetFadeTimes() { return {gElapsed, gFadeInStart, gFadeOutLength, gFadeInEnd}; }
TaskHandle FadeWorkTask() { return TaskIsAlive(&gWorkTask) ? gWorkTask : 0; }

void ResetFadeForTest() {
  // EndFade runs first because it needs the live handles to kill the task and release the camera;
  // the assignments below would lose them.
  if (TaskIsAlive(&gWorkTask)) EndFade();
  for (TaskHandle& t : gDrawTasks) {
    if (TaskIsAlive(&t)) TaskKill(&t);
    t = 0;
  }
  gWorkTask = 0;
  gCamera = 0;
  gElapsed = gFadeInStart = gFadeOutLength = 0.0f;
  gFadeInEnd = -1.0f;
  gLive.store(false);
  gOpacity.store(0.0f);
  gColor.store(0);
  gDirectDraw.store(false);
  gWindowWantsClear.store(false);
}
