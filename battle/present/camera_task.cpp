/*
 * Owns the battle camera: focus point, rotation, distance and field of view, from which the eye is
 * derived on demand. State flags and the units in battle decide the mode in SelectMode, ChangeMode
 * swaps the mover that steers the view in that mode, and ApplyView or FixCameraUpdate writes the
 * result to the engine camera. PreCameraUpdate then gathers the quake offsets and sends the view
 * to the renderer. The setters mark the eye dirty, and a reader has to go through ComputeEye to
 * get a current one.
 */
#include "battle/present/camera_task.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/present/camera_fix.h"
#include "battle/present/camera_math.h"
#include "battle/present/camera_movers.h"
#include "battle/present/camera_quake.h"
#include "battle/present/camera_world.h"
#include "engine/sysflag.h"
#include "gfx/render/named_camera.h"

namespace BTL {
using namespace cam;

namespace {

// The one battle camera. CreateCameraTask sets it and the destructor clears it, so it still points
// to the camera between KillCameraTask and the deletion.
CBtlCameraTask* gCamera = nullptr;
void (*gLogSink)(const char*) = nullptr;
uint32_t gLogFrame = 0;

// The greatest horizontal distance of the eye from the origin, outside the fixed mode.
constexpr float kArenaRadius = 2600.0f;

// A row is found by character id minus one, so the order matters. The first point is where the
// focus offset starts, the second where it moves to.
const WinnerCameraRow kWinnerRows[9] = {
    {{60, 20, 0}, {60, 115, 0}, 2 * kDeg, -90 * kDeg, 0, 180},  // 1
    {{60, 20, 0}, {60, 115, 0}, 2 * kDeg, -90 * kDeg, 0, 180},  // 2
    {{60, 0, 0}, {60, 90, 0}, 2 * kDeg, -90 * kDeg, 0, 180},    // 3
    {{60, 10, 0}, {60, 105, 0}, 2 * kDeg, -90 * kDeg, 0, 180},  // 4
    {{60, 20, 0}, {60, 115, 0}, 2 * kDeg, -90 * kDeg, 0, 180},  // 5
    {{60, 20, 0}, {60, 115, 0}, 2 * kDeg, -90 * kDeg, 0, 180},  // 6
    {{50, 0, 0}, {50, 40, 0}, 5 * kDeg, -75 * kDeg, 0, 230},    // 7
    {{60, 20, 0}, {60, 115, 0}, 2 * kDeg, -90 * kDeg, 0, 180},  // 8
    {{60, 0, 0}, {60, 90, 0}, 2 * kDeg, -90 * kDeg, 0, 180},    // 9
};

void FixCameraUpdateTask(TaskHandle self) {
  if (auto* c = static_cast<CBtlCameraTask*>(TaskGetUserData(&self))) c->FixCameraUpdate();
}
void PreCameraUpdateTask(TaskHandle self) {
  if (auto* c = static_cast<CBtlCameraTask*>(TaskGetUserData(&self))) c->PreCameraUpdate();
}

// The screen shake of the quakes, in projected units.
void QuakeShakeCallback(float* offset, int32_t, float, void* user) {
  Vec2 o;
  static_cast<const CBtlCameraTask*>(user)->GetQuakeScreenOffset(&o);
  offset[0] = o.x;
  offset[1] = o.y;
}

bool RootRunning() {
  const CBtlMainRoot* root = GetBtlMainRoot();
  return root && root->IsBattleRunning();
}

// Units with these control modes are the ones that SelectMode counts when it chooses between a
// view of one player and one of several.
bool PadControlled(const CameraUnitView& u) { return u.controlMode == 0 || u.controlMode == 1; }

}  // namespace

// An id outside 1 to 9 has no row and gives null, so callers must check; StartWinnerCamera then
// skips its moves.
const WinnerCameraRow* GetWinnerCameraRow(int32_t charaId) {
  return charaId >= 1 && charaId <= 9 ? &kWinnerRows[charaId - 1] : nullptr;
}

void SetCameraLogSink(void (*sink)(const char*)) { gLogSink = sink; }

const char* GetBtlCameraName() { return "BtlMainCamera"; }
Vec3 GetCameraForwardAxis() { return {0, 0, -1}; }
float GetDefaultCameraFov() { return 45.0f; }
float GetDefaultCameraNear() { return 10.0f; }
float GetDefaultCameraFar() { return 100000.0f; }

// Builds the helpers first, then acquires the engine camera and writes a default view to it. The
// two engine tasks get this object as their user data, so the destructor has to kill them.
CBtlCameraTask::CBtlCameraTask(CTask* parent) : CTask(parent) {
  units_.reserve(4);
  offMode_.reserve(32);
  airMode_.reserve(32);
  TaskCreate(&fixTask_, 1, FixCameraUpdateTask, 21, this, "CBtlCameraTask::FixCameraUpdate");
  TaskCreate(&preTask_, 1, PreCameraUpdateTask, 21, this, "CBtlCameraTask::PreCameraUpdate");
  focus_ = new ("BTL_CAMERA", "戦闘カメラ:CBtlCameraMoveFixTask") CBtlCameraMoveFixTask(this);
  fix_ = new ("BTL_CAMERA", "戦闘カメラ:CBtlCameraMoveFixTask") CBtlCameraMoveFixTask(this);
  magic_ = new ("BTL_CAMERA", "戦闘カメラ:CBtlCameraMoveMagicTask") CBtlCameraMoveMagicTask(this);
  quakes_ = new ("BTL_CAMERA", "戦闘カメラ:CTask") CTask(this);
  if (const auto restore = GetBtlFieldHooks().restoreFieldCameraAfterMacro) restore();
  ::AcquireCamera(&camera_, GetBtlCameraName());
  look_ = {0, 0, 0};
  rotation_ = {0, 0, 0};
  distance_ = 1000.0f;
  fov_ = 45.0f;
  flags_ |= camflag::kEyeDirty;
  ComputeEye();
  // This is the call that sets the clip distances; the writes made each frame keep whatever the
  // camera holds.
  WriteCamera(true);
}

CBtlCameraTask::~CBtlCameraTask() {
  ::ResetCameraSlots(0);
  // The tasks would otherwise go on calling into the deleted camera.
  if (TaskIsAlive(&fixTask_)) TaskKill(&fixTask_);
  if (TaskIsAlive(&preTask_)) TaskKill(&preTask_);
  ::ReleaseCamera(&camera_);
  // The pointer is cleared only if it is this camera, so deleting another one does not lose the
  // current one.
  if (gCamera == this) gCamera = nullptr;
}

void CreateCameraTask() {
  if (gCamera) return;
  CTask* group = GetCameraGroupTask();
  // Without the group task no camera is made, which callers can tell from IsCameraTaskCreated.
  if (!group) return;
  gCamera = new ("BTL_CAMERA", "CBtlCameraTask") CBtlCameraTask(group);
}
bool IsCameraTaskCreated() { return gCamera != nullptr; }
uint64_t ProjectionCamera(uint64_t otherwise) {
  return gCamera && gCamera->GetCameraHandle() ? gCamera->GetCameraHandle() : otherwise;
}
void KillCameraTask() {
  // The camera is only marked here; IsCameraTaskGone becomes true later, when the destructor has
  // run.
  if (gCamera) gCamera->AddFlags(CTask::kDead);
}
bool IsCameraTaskGone() { return gCamera == nullptr; }
CBtlCameraTask* GetCameraTask() { return gCamera; }

// ---- camera state -------------------------------------------------------------------
void CBtlCameraTask::SetFov(float deg) {
  // A value that is not finite leaves the old one in place, so one bad input can't spoil the view.
  if (std::isfinite(deg)) fov_ = deg;
  flags_ |= camflag::kEyeDirty;
}
void CBtlCameraTask::SetFocusPoint(const Vec3& p) {
  if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) look_ = p;
  flags_ |= camflag::kEyeDirty;
}
void CBtlCameraTask::SetRotation(const Vec3& r) {
  rotation_ = {WrapPi(r.x), WrapPi(r.y), WrapPi(r.z)};
  flags_ |= camflag::kEyeDirty;
}
// Distances beyond the far clip show nothing; they are kept within it so
// that the eye stays a finite point.
void CBtlCameraTask::SetDistance(float d) {
  if (std::isfinite(d)) distance_ = std::clamp(d, -GetDefaultCameraFar(), GetDefaultCameraFar());
  flags_ |= camflag::kEyeDirty;
}
// Brings the eye up to date first, so the result fits the latest setters. It refers to the
// camera's own field and changes with later calls.
const Vec3& CBtlCameraTask::GetEyePoint() {
  ComputeEye();
  return eye_;
}

// Puts the eye at the focus point plus direction times distance, then limits it. The dirty flag
// saves the work when nothing has changed, so code that writes these fields directly has to set
// it.
void CBtlCameraTask::ComputeEye() {
  if (!(flags_ & camflag::kEyeDirty)) return;
  eye_ = Add(look_, Mul(EyeDirection(rotation_.x, rotation_.y), distance_));
  // A fixed camera may leave the arena and go below the ground margin, so the limits are skipped
  // for it.
  if (mode_ != CameraMode::Fix) {
    const double r = std::sqrt(double(eye_.x) * eye_.x + double(eye_.z) * eye_.z);
    if (r >= kArenaRadius) {
      // Both axes shrink by the same factor, which keeps the direction from the origin: an eye at
      // x 3000, z 4000 has r = 5000 and moves to 1560, 2080.
      eye_.x = float(eye_.x * (kArenaRadius / r));
      eye_.z = float(eye_.z * (kArenaRadius / r));
    }
    float ground = 0.0f;
    const CameraWorld* w = GetCameraWorld();
    // The ground is looked up after the arena limit, so it is the height below the final x and z.
    // The eye stays at least 20 above it.
    if (w && w->GroundHeight(eye_, &ground) && eye_.y < ground + 20.0f) eye_.y = ground + 20.0f;
  }
  flags_ &= ~camflag::kEyeDirty;
}

void CBtlCameraTask::WriteCamera(bool setClip) {
  // While a crossfade is starting, the engine camera keeps the view it has.
  if (::IsScreenCrossfadeStarting()) return;
  CameraView held;
  // The present view is needed for its clip distances; without it nothing is written.
  if (!::CameraGetViewBlock(camera_, &held)) return;
  // Without setClip the clip distances stay as they are.
  const float nearZ = setClip ? GetDefaultCameraNear() : held.nearZ;
  const float farZ = setClip ? GetDefaultCameraFar() : held.farZ;
  ComputeEye();
  ::CameraSetView(camera_, eye_, look_, fov_ * 0.017453292f, nearZ, farZ);
  ::CameraSetRoll(camera_, rotation_.z);
}

void CBtlCameraTask::GetViewMatrix(Matrix4* out) const { ::CameraGetViewMatrix(camera_, out); }

void CBtlCameraTask::SetConfigPitchFlag(bool on) {
  flags_ = on ? flags_ | camflag::kConfigPitch : flags_ & ~camflag::kConfigPitch;
}
void CBtlCameraTask::SetConfigDistanceFlag(bool on) {
  flags_ = on ? flags_ | camflag::kConfigDistance : flags_ & ~camflag::kConfigDistance;
}

bool CBtlCameraTask::IsOffModeUnit(int32_t id) const {
  return std::find(offMode_.begin(), offMode_.end(), id) != offMode_.end();
}
bool CBtlCameraTask::IsAirModeUnit(int32_t id) const {
  return std::find(airMode_.begin(), airMode_.end(), id) != airMode_.end();
}

// ---- mode choice ---------------------------------------------------------------------
void CBtlCameraTask::SetTurnWindow(int32_t frames) {
  flags_ |= camflag::kTurnWindow;
  turnCounter_ = frames;
}

// Collects the units to be framed and picks the mode from the flags and the state of the battle.
// The chain below is a ranking in which the first match wins; several branches refill units_ to
// suit their mode.
void CBtlCameraTask::SelectMode() {
  if (!RootRunning()) return;
  units_.clear();
  const CameraWorld* w = GetCameraWorld();
  const int32_t pid = w ? w->PriorityPlayerId() : 0;
  CameraUnitView p;
  if (!CameraFindUnit(pid, &p)) {
    ChangeMode(CameraMode::None);
    return;
  }
  // The priority player comes first in units_ when a pad controls it; the other pad-controlled
  // units of side 1 follow.
  if (PadControlled(p)) units_.push_back(pid);
  const int32_t n = w->UnitCount();
  for (int32_t i = 0; i < n; ++i) {
    CameraUnitView u;
    const int32_t id = w->UnitIdAt(i);
    if (id != pid && CameraFindUnit(id, &u) && u.side == 1 && PadControlled(u)) units_.push_back(id);
  }
  // Refills the list with the units that are not on side 3, starting with the given one; 0 means
  // that none goes first.
  auto everyNotSide3 = [&](int32_t first) {
    units_.clear();
    if (first) units_.push_back(first);
    for (int32_t i = 0; i < n; ++i) {
      CameraUnitView u;
      const int32_t id = w->UnitIdAt(i);
      if (id != first && CameraFindUnit(id, &u) && u.side != 3) units_.push_back(id);
    }
  };
  CBtlMainRoot* root = GetBtlMainRoot();
  const int32_t battleState = root ? root->State().GetBattleState() : 0;
  CameraMode mode;
  // The off flag outranks everything, and a focused unit outranks the opening, the menu and the
  // result. A new case has to go in at its rank.
  if (flags_ & camflag::kOff) {
    mode = CameraMode::None;
  } else if (flags_ & camflag::kFocus) {
    mode = CameraMode::Fix;
  } else if (flags_ & camflag::kOpening) {
    mode = CameraMode::Start;
  } else if (IsBtlMenuRequested(GetBtlMenuRequest())) {
    mode = CameraMode::Menu;
  } else if (battleState == 12 || w->MainRootControlMode() == 0x20000006u) {
    const int32_t marked = w->MarkedUnitId();
    // The marked unit replaces the players gathered above, and when all are shown it stays first
    // in the list.
    units_.assign(1, marked);
    CameraUnitView m;
    if (!CameraFindUnit(marked, &m)) {
      mode = CameraMode::None;
    } else if (m.cameraKind == 2) {
      mode = CameraMode::Target;
    } else {
      for (int32_t i = 0; i < n; ++i)
        if (w->UnitIdAt(i) != marked) units_.push_back(w->UnitIdAt(i));
      mode = CameraMode::All;
    }
  } else if (flags_ & camflag::kFix) {
    mode = CameraMode::Fix;
  } else if (flags_ & camflag::kEnding) {
    everyNotSide3(0);
    mode = CameraMode::Auto;
  } else if (flags_ & camflag::kResult) {
    mode = CameraMode::Result;
  } else if (flags_ & camflag::kExtra) {
    units_.assign(1, pid);
    mode = CameraMode::Extra;
  } else if (units_.empty()) {
    // No unit is under pad control, so the battle is watched: everyone but side 3 is framed, and
    // the option chooses between the two watching modes.
    everyNotSide3(pid);
    mode = w->ConfigCameraSwitch() ? CameraMode::Dynamic : CameraMode::Auto;
  } else if (units_.size() == 1) {
    CameraUnitView t;
    // The only player is down, so the other units of side 1 join the list whatever controls them.
    if (p.hp == 0) {
      for (int32_t i = 0; i < n; ++i) {
        CameraUnitView u;
        const int32_t id = w->UnitIdAt(i);
        if (id != pid && CameraFindUnit(id, &u) && u.side == 1) units_.push_back(id);
      }
      mode = CameraMode::Multi;
    } else if (p.target == 0 || !CameraFindUnit(p.target, &t)) {
      mode = CameraMode::Lonely;
    } else if (p.freeRunHeld) {
      // Each selection with the button held restarts the count of the grace period below.
      freerunHold_ = 0;
      mode = CameraMode::Freerun;
    } else if (mode_ == CameraMode::Freerun && freerunHold_ < 4) {
      ++freerunHold_;
      mode = CameraMode::Freerun;
    } else {
      mode = CameraMode::Linear;
    }
  } else if (mode_ == CameraMode::Freerun && freerunHold_ < 4) {
    ++freerunHold_;
    mode = CameraMode::Freerun;
  } else {
    mode = CameraMode::Multi;
  }
  ChangeMode(mode);
}

// Swaps the mover and resets what depends on the mode: suspension of the magic adjuster, the
// option flags and the turn window. Choosing the present mode again does nothing, so a running
// mover keeps its progress.
void CBtlCameraTask::ChangeMode(CameraMode mode) {
  if (mode == mode_) return;
  const CameraMode old = mode_;
  float angle = 0.0f;
  if (mover_) {
    // The unit in focus is remembered before its mover goes, so that Dynamic can return to it
    // after the menu.
    if (old == CameraMode::Dynamic && mode == CameraMode::Menu)
      rememberedUnit_ = static_cast<CBtlCameraMoveDynamicTask*>(mover_)->GetFocusUnit();
    // The angle has to be read before the mover is dropped, because the menu mover needs it as its
    // base.
    angle = mover_->GetAngle();
    mover_->AddFlags(kDead);
    mover_ = nullptr;
  }
  // The fixed camera blends in unless it was just started; kFixNoBlend stands until its first
  // update.
  if (mode == CameraMode::Fix && (flags_ & camflag::kFix) && !(flags_ & camflag::kFixNoBlend) && fix_)
    fix_->StartBlend();
  // Coming back from the menu or a fixed camera keeps the remembered unit; from other modes
  // Dynamic starts on the priority player.
  if (mode == CameraMode::Dynamic && old != CameraMode::Menu && old != CameraMode::Fix) {
    const CameraWorld* w = GetCameraWorld();
    rememberedUnit_ = w ? w->PriorityPlayerId() : 0;
  }
  if (old == CameraMode::Freerun) SetTurnWindow(40);
  mode_ = mode;
  // The eye's limits depend on the mode: an eye left outside the arena by
  // the fixed camera is brought back by the next one.
  flags_ |= camflag::kEyeDirty;
  bool suspend = false;
  // The default is 0, so a mode that does not mention a flag clears it.
  int pitchFlag = 0, distFlag = 0;  // 1 set, 0 clear, -1 unchanged
  switch (mode) {
    case CameraMode::None: suspend = true; break;
    case CameraMode::Start:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveStartTask(this);
      suspend = true;
      break;
    case CameraMode::Linear:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveLinearTask(this);
      pitchFlag = distFlag = 1;
      break;
    case CameraMode::Freerun:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveFreerunTask(this);
      pitchFlag = distFlag = 1;
      break;
    case CameraMode::Lonely:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveLonelyTask(this);
      pitchFlag = distFlag = 1;
      break;
    case CameraMode::Multi:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveMultiTask(this);
      pitchFlag = 1;
      break;
    case CameraMode::Dynamic:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveDynamicTask(this, rememberedUnit_);
      break;
    case CameraMode::Auto:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveAutoTask(this);
      pitchFlag = 1;
      break;
    case CameraMode::All:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveAllTask(this);
      pitchFlag = 1;
      break;
    case CameraMode::Target:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveTargetTask(this);
      suspend = true;
      distFlag = 1;
      break;
    case CameraMode::Menu:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveMenuTask(this, angle);
      suspend = true;
      // The menu mover reads both flags to know which options were part of the held view, so they
      // must survive the change.
      pitchFlag = distFlag = -1;
      break;
    // This mode has no mover; FixCameraUpdate drives the view through focus_ or fix_.
    case CameraMode::Fix: suspend = true; break;
    case CameraMode::Result:
      mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveResultTask(this);
      suspend = true;
      break;
    case CameraMode::Extra: mover_ = new ("BTL_CAMERA", nullptr) CBtlCameraMoveExtraTask(this); break;
  }
  // Lifting the suspension seeds the floors from the present view, so entering a normal mode does
  // not make the view jump.
  if (magic_) magic_->SetSuspended(suspend);
  if (pitchFlag >= 0) SetConfigPitchFlag(pitchFlag == 1);
  if (distFlag >= 0) SetConfigDistanceFlag(distFlag == 1);
}

void CBtlCameraTask::WatchPlayerTarget() {
  if (!RootRunning() || mode_ == CameraMode::Target) return;
  const CameraWorld* w = GetCameraWorld();
  const int32_t pid = w ? w->PriorityPlayerId() : 0;
  CameraUnitView p;
  const bool found = CameraFindUnit(pid, &p);
  const int32_t target = found ? p.target : 0;
  // A new priority player or a new target opens a window of 40; a unit that isn't found counts as
  // target 0.
  if (pid != lastPriority_ || target != lastTarget_) {
    SetTurnWindow(40);
    lastPriority_ = pid;
    lastTarget_ = target;
  }
  // Action state 11 keeps the window from running out: it is opened with 3, or raised to 3 when
  // less is left, but a longer one is not cut short.
  if (found && p.actionState == 11) {
    if (!(flags_ & camflag::kTurnWindow)) {
      SetTurnWindow(3);
    } else if (uint32_t(turnCounter_) < 3u) {
      turnCounter_ = 3;
    }
  }
}

void CBtlCameraTask::CountTurnWindow() {
  if (!(flags_ & camflag::kTurnWindow)) return;
  // The test comes before the countdown, so a window of 3 is seen with 3, 2 and 1 and closes on
  // the fourth call. Target and Menu halt the countdown.
  if (turnCounter_ == 0) flags_ &= ~camflag::kTurnWindow;
  if (mode_ != CameraMode::Target && mode_ != CameraMode::Menu) --turnCounter_;
}

void CBtlCameraTask::ApplyView() {
  if (flags_ & camflag::kPaused) return;
  // The opening ends here once its mover has finished, which lets the next SelectMode choose
  // another mode.
  if ((flags_ & camflag::kOpening) && (!mover_ || !mover_->IsActive())) flags_ &= ~camflag::kOpening;
  // The adjuster has to run before the write, or its floors would show a frame late.
  if (magic_) magic_->Apply();
  // In the fixed mode FixCameraUpdate writes the view instead.
  if (mode_ != CameraMode::Fix) WriteCamera(false);
}

void CBtlCameraTask::FixCameraUpdate() {
  if (GetSystemFlag(kFlagPaused) || (flags_ & camflag::kPaused)) return;
  CBtlCameraMoveFixTask* driver = nullptr;
  // A focused unit goes before the fixed camera, which gets no update until the focus is released.
  if (flags_ & camflag::kFocus) {
    driver = focus_;
  } else if (flags_ & camflag::kFix) {
    driver = fix_;
    // The flag covers only the start of a fixed camera; after its first update a return to it may
    // blend.
    flags_ &= ~camflag::kFixNoBlend;
  }
  // The driver runs even before the mode has become Fix, and is told whether its view is the one
  // in use.
  if (driver) driver->Update(mode_ == CameraMode::Fix);
  if (mode_ == CameraMode::Fix) WriteCamera(false);
}

void CBtlCameraTask::PreCameraUpdate() {
  if (!GetSystemFlag(kFlagPaused) && !(flags_ & camflag::kPaused)) {
    // The old offset must go first, as AddQuakeOffset keeps the strongest and would hold on to
    // last frame's peak. During a pause neither step runs and the offset stays as it is.
    ClearQuakeOffset();
    // A quake that ends in its step is only marked dead, so the walk can go on to the next one.
    for (CTask* t = quakes_ ? quakes_->GetFirstChild() : nullptr; t; t = t->GetNext())
      if (!t->IsDead()) static_cast<CBtlCameraQuakeTask*>(t)->Step(this);
  }
  // The callback is registered anew in each update that has an offset.
  if (flags_ & camflag::kQuakeOffset) ::RegisterCameraShakeCallback(0, nullptr, 1.0f / 30.0f, QuakeShakeCallback, this);
  // The written view goes to the renderer.
  ::CameraApplyToRenderer(&camera_, 1);
  // Calls are counted only while a sink is set, and every 60th writes a line.
  if (gLogSink && ++gLogFrame % 60 == 0) {
    char line[160];
    const Vec3 e = GetEyePoint();
    std::snprintf(line, sizeof line, "camera: mode %d eye (%.1f, %.1f, %.1f) look (%.1f, %.1f, %.1f)\n", int(mode_),
                  double(e.x), double(e.y), double(e.z), double(look_.x), double(look_.y), double(look_.z));
    gLogSink(line);
  }
}

// ---- battle flow --------------------------------------------------------------------
void CBtlCameraTask::StartOpening() {
  flags_ |= camflag::kOpening;
  SelectMode();
}
void CBtlCameraTask::StartEnding() {
  flags_ |= camflag::kEnding;
  SelectMode();
}
void CBtlCameraTask::StartResult() {
  // Focus and fix outrank the result in SelectMode, so they have to be cleared for the result to
  // be chosen.
  flags_ &= ~(camflag::kFocus | camflag::kFix);
  if (const auto reset = GetSystemFlagHooks().resetCameraHistory) reset();
  for (CTask* t = quakes_ ? quakes_->GetFirstChild() : nullptr; t; t = t->GetNext()) {
    auto* q = static_cast<CBtlCameraQuakeTask*>(t);
    // Held quakes fade out over 30 frames but keep their holds, so their owners can still end them
    // in the usual way.
    if (!t->IsDead() && q->IsHeldActQuake()) q->EndQuakeOver(30, 30);
  }
  flags_ |= camflag::kResult;
  SelectMode();
}
void CBtlCameraTask::StartResultTurn() {
  // The mode proves the type of the mover, which makes the cast valid.
  if (mode_ == CameraMode::Result && mover_) static_cast<CBtlCameraMoveResultTask*>(mover_)->StartTurn();
}
void CBtlCameraTask::SetActive(bool on) {
  flags_ = on ? flags_ & ~camflag::kOff : flags_ | camflag::kOff;
  SelectMode();
}

void CBtlCameraTask::StartWinnerCamera(int32_t unitId) {
  CameraUnitView u;
  if (!fix_ || !CameraFindUnit(unitId, &u)) return;
  // The start of this camera is a cut, so the blend is suppressed.
  flags_ |= camflag::kFix | camflag::kFixNoBlend;
  fix_->Hold(0, true);
  fix_->SetFixTarget(1, 1, unitId, 0, -1);
  const WinnerCameraRow* row = GetWinnerCameraRow(u.charaId);
  if (row) {
    fix_->StartFixMove(0, 0, 1, 0, 0.0f, row->start.x, row->start.y, row->start.z, 0, 0);
    fix_->StartFixMove(1, 0, 1, 0, 0.0f, row->pitch, 0, 0, 0, 0);
    fix_->StartFixMove(2, 0, 1, 0, 0.0f, row->yaw, 0, 0, 0, 0);
    fix_->StartFixMove(3, 0, 1, 0, 0.0f, row->distance, 0, 0, 0, 0);
  }
  // This update applies the start values before the move to the end point is given, so the move
  // has a place to start from.
  fix_->Update(true);
  if (row) fix_->StartFixMove(0, 0, 2, 0, 0.2f, row->end.x, row->end.y, row->end.z, 0, 0);
}

void CBtlCameraTask::FocusUnit(int32_t unitId, bool force) {
  CameraUnitView u;
  if (!focus_ || !CameraFindUnit(unitId, &u)) return;
  // The flag takes effect at the next SelectMode, which then picks the fixed mode.
  flags_ |= camflag::kFocus;
  focus_->Hold(unitId, force);
  focus_->SetFixTarget(1, 0, unitId, 0, -1);
  focus_->StartFixMove(0, 0, 2, 0, 0.3f, u.focusOffset.x, u.focusOffset.y, u.focusOffset.z, 0, 0);
  focus_->StartFixMove(1, 0, 2, 0, 0.3f, 0.05235988f, 0, 0, 0, 0);
  focus_->StartFixMove(3, 0, 2, 0, 0.3f, u.focusDistance, 0, 0, 0, 0);
  focus_->SetFixRotY(false);
}

void CBtlCameraTask::ReleaseUnitFocus(int32_t unitId) {
  // Only the owner may release the focus; a call for another unit is ignored.
  if (!focus_ || focus_->GetOwnerId() != unitId) return;
  focus_->Release(unitId);
  // If the focus is still active after the release, the flag must stay.
  if (focus_->IsActive()) return;
  flags_ &= ~camflag::kFocus;
  CameraUnitView u;
  if (CameraFindUnit(unitId, &u) && u.side == 1) rememberedUnit_ = unitId;
  // With a fixed camera still waiting the mode stays Fix and ChangeMode would return early, so the
  // blend back to it is started here.
  if ((flags_ & camflag::kFix) && !(flags_ & camflag::kFixNoBlend) && fix_) fix_->StartBlend();
}

// ---- battle scripts -----------------------------------------------------------------
void CBtlCameraTask::InitCameraPosition() {
  look_ = {0, 0, 0};
  rotation_ = {0, 0, 0};
  flags_ |= camflag::kEyeDirty;
  distance_ = 1000.0f;
  ComputeEye();
}
void CBtlCameraTask::SetCut(bool on) { flags_ = on ? flags_ | camflag::kCut : flags_ & ~camflag::kCut; }
void CBtlCameraTask::CrossFade(int32_t frames) {
  // Frames are turned into seconds at 60 a second, so 16 frames last about 0.27 seconds.
  if (::CameraIsValid(camera_)) ::StartScreenCrossfade(float(frames) / 60.0f);
}
void CBtlCameraTask::SetCameraPause(bool on) { flags_ = on ? flags_ | camflag::kPaused : flags_ & ~camflag::kPaused; }
void CBtlCameraTask::SetCameraOffMode(int32_t unitId, bool on) {
  if (on) {
    // The id may be in the list several times; switching it off removes all copies, so these calls
    // do not nest.
    offMode_.push_back(unitId);
  } else {
    offMode_.erase(std::remove(offMode_.begin(), offMode_.end(), unitId), offMode_.end());
  }
}
void CBtlCameraTask::SetCameraAirMode(int32_t unitId, bool on) {
  if (on) {
    airMode_.push_back(unitId);
  } else {
    airMode_.erase(std::remove(airMode_.begin(), airMode_.end(), unitId), airMode_.end());
  }
}

void CBtlCameraTask::StartFixCamera(int32_t unitId, bool force) {
  if (!fix_) return;
  const CameraWorld* w = GetCameraWorld();
  // Without force, another pad-controlled unit of side 1 blocks the camera, so that no player
  // loses the view to someone else's action. Unit 0 is not checked.
  if (!force && unitId != 0 && w) {
    for (int32_t i = 0, n = w->UnitCount(); i < n; ++i) {
      CameraUnitView u;
      if (CameraFindUnit(w->UnitIdAt(i), &u) && u.side == 1 && PadControlled(u) && u.id != unitId) return;
    }
  }
  flags_ |= camflag::kFix | camflag::kFixNoBlend;
  fix_->Hold(unitId, true);
}

void CBtlCameraTask::EndFixCamera(int32_t unitId, bool cut) {
  // A call from a unit that is not the owner, or after the end, changes nothing.
  if (!fix_ || fix_->GetOwnerId() != unitId || !fix_->IsActive()) return;
  fix_->Release(unitId);
  if (fix_->IsActive()) return;
  flags_ &= ~camflag::kFix;
  CameraUnitView u;
  if (CameraFindUnit(unitId, &u) && u.side == 1) rememberedUnit_ = unitId;
  if (cut) flags_ |= camflag::kCut;
  flags_ |= camflag::kEyeDirty;
  // The field of view goes back to the default, since the next mover would otherwise inherit a
  // value set for the fixed camera.
  fov_ = 45.0f;
}

bool CBtlCameraTask::IsFixCamera(int32_t unitId) const {
  // During a unit focus the fixed camera is not the one shown, so it does not count as running.
  if (flags_ & camflag::kFocus) return false;
  return fix_ && fix_->IsActive() && fix_->GetOwnerId() == unitId;
}

CBtlCameraMoveFixTask* CBtlCameraTask::GetMoverIfId(int32_t unitId) const {
  return fix_ && fix_->GetOwnerId() == unitId ? fix_ : nullptr;
}

void CBtlCameraTask::StartExtraCamera() {
  flags_ |= camflag::kExtra;
  SelectMode();
}
void CBtlCameraTask::EndExtraCamera() {
  flags_ &= ~camflag::kExtra;
  SelectMode();
}
bool CBtlCameraTask::IsMoveExtraCamera() const {
  return mode_ == CameraMode::Extra && mover_ && static_cast<CBtlCameraMoveExtraTask*>(mover_)->IsMoving();
}

// ---- quakes ---------------------------------------------------------------------------
void CBtlCameraTask::Quake(float ampX, float ampY, float period, int32_t frames) {
  if (!quakes_) return;
  auto* q = new ("BTL_CAMERA", "戦闘カメラ:CBtlCameraQuakeTask") CBtlCameraQuakeTask(quakes_, 0);
  if (!q) return;
  // The order matters: the step of zero frames makes the amplitudes current, and EndQuakeOver then
  // keeps these current values for the whole length. The other way round the length would be reset
  // to 0.
  q->SetActQuakeStep(ampX, ampY, period, 0);
  // The fade takes the last 30 frames, or half of a quake shorter than 60: 40 frames fade over 20.
  q->EndQuakeOver(frames, frames > 59 ? 30 : frames / 2);
}

CBtlCameraQuakeTask* CBtlCameraTask::FindActQuake(int32_t id) const {
  for (CTask* t = quakes_ ? quakes_->GetFirstChild() : nullptr; t; t = t->GetNext()) {
    auto* q = static_cast<CBtlCameraQuakeTask*>(t);
    // A quake whose last hold is gone no longer matches, so a new start with the same id makes a
    // new quake while the old one fades.
    if (!t->IsDead() && q->IsHeldActQuake() && q->GetQuakeId() == id) return q;
  }
  return nullptr;
}

// Starting an id that is already held adds a hold, so each start needs its own EndActQuake. A new
// quake has no amplitude until SetActQuakeStep gives it one.
void CBtlCameraTask::StartActQuake(int32_t id) {
  if (CBtlCameraQuakeTask* q = FindActQuake(id)) {
    q->HoldQuake();
    return;
  }
  // Id 0 marks quakes that can't be held, so it is refused here.
  if (!quakes_ || id == 0) return;
  auto* q = new ("BTL_CAMERA", "戦闘カメラ:CBtlCameraQuakeTask") CBtlCameraQuakeTask(quakes_, id);
  if (q) q->HoldQuake();
}

void CBtlCameraTask::EndActQuake(int32_t id, int32_t frames) {
  if (CBtlCameraQuakeTask* q = FindActQuake(id)) {
    // The new length lets the quake fade after the last hold is gone; without it a quake past its
    // length would die at the next step.
    q->EndQuakeOver(frames, frames);
    q->UnholdQuake();
  }
}

void CBtlCameraTask::AddQuakeOffset(float x, float y) {
  // Each axis keeps the offset with the greatest size, sign included: 5, -8 and 3 give -8. The
  // axes may come from different quakes.
  if (std::fabs(x) > quakeMax_.x) quake_.x = x, quakeMax_.x = std::fabs(x);
  if (std::fabs(y) > quakeMax_.y) quake_.y = y, quakeMax_.y = std::fabs(y);
  flags_ |= camflag::kQuakeOffset;
}
void CBtlCameraTask::ClearQuakeOffset() {
  flags_ &= ~camflag::kQuakeOffset;
  quake_ = quakeMax_ = {0, 0};
}
// Scales the offset by a screen of 2560 by 1440, so 50 becomes about 0.0195 in x and 0.0347 in y.
// Without a quake the result is zero, so callers need no check.
void CBtlCameraTask::GetQuakeScreenOffset(Vec2* out) const {
  if (flags_ & camflag::kQuakeOffset) {
    *out = {quake_.x / 2560.0f, quake_.y / 1440.0f};
  } else {
    *out = {0, 0};
  }
}

}  // namespace BTL
