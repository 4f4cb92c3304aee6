// The set-piece movers (opening, menu hold, result orbit, extra camera) and
// the magic adjuster.
#include <algorithm>
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/core/pad.h"
#include "battle/present/camera_math.h"
#include "battle/present/camera_movers.h"
#include "battle/present/camera_task.h"
#include "game/state/config_data.h"

namespace BTL {
using namespace cam;

namespace {
constexpr int kSkipButton = 9;
// Gives -1 when there is no camera world; the movers take -1 as no pad and skip the button checks.
int32_t ActivePad() {
  const CameraWorld* w = GetCameraWorld();
  return w ? w->ActivePad() : -1;
}
}  // namespace

// ---- opening -----------------------------------------------------------------------------
CBtlCameraMoveStartTask::CBtlCameraMoveStartTask(CBtlCameraTask* owner, int32_t variant) : CBtlCameraMoveTask(owner) {
  pad_ = ActivePad();
  // A variant other than 0 or 1 asks for a random pick between the two openings.
  variant_ = variant == 0 || variant == 1 ? variant : int32_t(RandNext() & 1);
  length_ = variant_ == 0 ? 160 : 180;
  // The first view is written at once, so the camera does not show the old view until the first
  // Update.
  Set(0.0f);
}

// Places the view for t from 0 to 1. Variant 0 slides the focus point along x from -500 to 500 at
// a fixed distance; variant 1 turns the yaw from -90 to -315 degrees while the distance grows from
// 400 to 1000, so t = 0.5 gives 700.
void CBtlCameraMoveStartTask::Set(float t) {
  if (variant_ == 0) {
    look_ = {-500.0f + 1000.0f * t, 0, 0};
    rot_ = {15 * kDeg, 0, 0};
    distance_ = 1000.0f;
  } else {
    const Vec3 a{-3 * kDeg, -90 * kDeg, 2 * kDeg}, b{10 * kDeg, -315 * kDeg, 2 * kDeg};
    look_ = {0, 100, 0};
    rot_ = Add(a, Mul(Sub(b, a), t));
    distance_ = 400.0f + 600.0f * t;
  }
  CBtlCameraTask* cam = GetOwner();
  if (!cam) return;
  cam->SetFocusPoint(look_);
  cam->SetRotation(rot_);
  cam->SetDistance(distance_);
}

void CBtlCameraMoveStartTask::Update() {
  CBtlCameraTask* cam = GetOwner();
  // A paused camera does not count frames, so the opening resumes where it stood.
  if (!cam || cam->IsCameraPaused()) return;
  if (IsActive()) {
    pad_ = ActivePad();
    // The skip jumps to the closing frame, so the same call goes on into the branch that cuts and
    // cross-fades.
    if (pad_ != -1 && PadIsPress(pad_, kSkipButton)) frame_ = length_;
  }
  if (frame_ < length_) {
    cam->SetPlayerLr(0);
    cam->ClearCut();
    Set(float(frame_) / float(length_));
  } else if (frame_ == length_) {
    cam->CrossFade(16);
    cam->SetFocusPoint({0, 0, 0});
    cam->SetRotation({0, 0, 0});
    cam->SetDistance(1000.0f);
    cam->SetCut(true);
  }
  ++frame_;
}

// ---- menu ------------------------------------------------------------------------------------
CBtlCameraMoveMenuTask::CBtlCameraMoveMenuTask(CBtlCameraTask* owner, float baseAngle)
    : CBtlCameraMoveAutoBase(owner), base_(baseAngle) {
  // The held view is stored without the share of the pitch and distance options, and ComputeGoal
  // adds their current values back. The view thus stays put until an option changes: held at 1000
  // with an option of 0, a change to 250 gives a goal of 1250.
  look_ = owner->GetFocusPoint();
  rot_ = owner->GetRotation();
  distance_ = owner->GetDistance();
  // The flags still belong to the mode before the menu, because ChangeMode leaves them as they are
  // for it.
  if (owner->HasConfigPitch()) rot_.x -= CConfigData::Get()->ScaleCameraAngle(base_);
  if (owner->HasConfigDistance()) distance_ -= CConfigData::Get()->GetCameraSpeed();
}

bool CBtlCameraMoveMenuTask::ComputeGoal() {
  CBtlCameraTask* cam = GetOwner();
  goalLook_ = look_;
  goalRot_ = rot_;
  goalDistance_ = distance_;
  if (cam->HasConfigPitch()) goalRot_.x += CConfigData::Get()->ScaleCameraAngle(base_);
  if (cam->HasConfigDistance())
    goalDistance_ = std::clamp(goalDistance_ + CConfigData::Get()->GetCameraSpeed(), 500.0f, 3000.0f);
  return true;
}

void CBtlCameraMoveMenuTask::ApplyGoal() {
  ApplyRates({0.1f, 5.0f, 0.08f, 0.0052359877f, ApproachRates::kWrapped, 0.08f, 0.0052359877f, 0.1f, 5.0f}, true);
}

// ---- result ------------------------------------------------------------------------------------
CBtlCameraMoveResultTask::CBtlCameraMoveResultTask(CBtlCameraTask* owner)
    : CBtlCameraMoveTask(owner), pitch_(0.08726646f), yaw_(kPi + 0.15707964f), roll_(0.0f) {
  pad_ = ActivePad();
  Write();
}

void CBtlCameraMoveResultTask::Write() {
  CBtlCameraTask* cam = GetOwner();
  if (!cam) return;
  cam->SetFocusPoint({0, 80, 0});
  cam->SetRotation({pitch_, yaw_, roll_});
  cam->SetDistance(450.0f);
}

void CBtlCameraMoveResultTask::Update() {
  CBtlCameraTask* cam = GetOwner();
  // While speed_ is 0 the orbit stands still; it must be made nonzero from outside before Update
  // picks a speed.
  if (!cam || cam->IsCameraPaused() || speed_ == 0) return;
  pad_ = ActivePad();
  const CameraWorld* w = GetCameraWorld();
  // The angle button is asked first, so it wins when both are held.
  if (pad_ != -1 && w && w->IsCameraAngleHeld(pad_)) {
    speed_ = 3;
  } else if (pad_ != -1 && w && w->IsCameraZoomHeld(pad_)) {
    speed_ = 1;
  } else {
    speed_ = 2;
  }
  // The steps are radians per frame: 0.3, 0.1 and 0.02 degrees, or 18, 6 and 1.2 degrees a second
  // at 60 frames. WrapPi keeps the yaw bounded however long the orbit runs.
  yaw_ = WrapPi(yaw_ - (speed_ == 3 ? 0.0052359877f : speed_ == 2 ? 0.0017453292f : 0.00034906584f));
  cam->SetPlayerLr(0);
  cam->ClearCut();
  Write();
}

// ---- extra -------------------------------------------------------------------------------------
bool CBtlCameraMoveExtraTask::ComputeGoal() {
  CBtlCameraTask* cam = GetOwner();
  CameraUnitView u;
  // Without the unit there is no goal, and false tells the caller so.
  if (!CameraFindUnit(cam->GetUnitId(0), &u)) return false;
  Vec3 c;
  ClampFramingPoint(&c, &u.position);
  // For a unit in off mode the height of the focus point is fixed at 80 and no longer follows the
  // unit.
  goalLook_ = {c.x, cam->IsOffModeUnit(u.id) ? 80.0f : 80.0f + c.y, c.z};
  goalRot_ = {0.34906584f, 0, 0};
  goalDistance_ = 1600.0f;
  return true;
}

void CBtlCameraMoveExtraTask::ApplyGoal() {
  CBtlCameraTask* cam = GetOwner();
  cam->SetPlayerLr(0);
  // On a cut the goal is taken over whole, so there is no approach left to report as moving.
  if (cam->IsCut()) {
    ApplyCut();
    moving_ = 0;
    return;
  }
  ApplyRates({0.08f, 1.0f, 0.01f, 0.0017453292f, ApproachRates::kPlain, 0.03f, 0.0017453292f, 0.05f, 2.0f}, false);
  const Vec3& r = cam->GetRotation();
  // The focus point only has to come within 300 units, but pitch, yaw and distance must equal
  // their goals exactly. The goal values here must therefore stay the same as those in
  // ComputeGoal, or moving_ would not clear.
  if (Len(Sub(cam->GetFocusPoint(), goalLook_)) <= 300.0f && r.x == 0.34906584f && r.y == 0.0f &&
      cam->GetDistance() == 1600.0f)
    moving_ = 0;
}

// ---- magic adjuster ----------------------------------------------------------------------
CBtlCameraMoveMagicTask::CBtlCameraMoveMagicTask(CBtlCameraTask* owner) : CBtlCameraMoveTask(owner) {
  entries_.reserve(8);
}

void CBtlCameraMoveMagicTask::SetSuspended(bool on) {
  // A repeated call with the same state must not reseed the floors below.
  if (bool(suspended_) == on) return;
  suspended_ = on ? 1 : 0;
  // On resuming, the floors start from the present view; old floors could make the camera jump.
  if (!on) {
    pitchFloor_ = GetOwner()->GetRotation().x;
    distanceFloor_ = GetOwner()->GetDistance();
  }
}

void CBtlCameraMoveMagicTask::Register(int32_t slot, float radius, float pitch, float distance) {
  // The first entry seeds the floors from the view, so they move away from it gradually. Later
  // entries leave floors that are already moving alone.
  if (entries_.empty()) {
    pitchFloor_ = GetOwner()->GetRotation().x;
    distanceFloor_ = GetOwner()->GetDistance();
  }
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  entries_.push_back({slot, finite(radius), finite(pitch), finite(distance), 0});
}

// Removes every entry of the slot, since Register does not check for duplicates. With the list
// empty, Apply returns early and the floors stop acting.
void CBtlCameraMoveMagicTask::Unregister(int32_t slot) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.slot == slot; }),
                 entries_.end());
}

// Finds the highest pitch and distance asked for by the active effects, moves the two floors
// toward them and lifts the view to the floors where it lies below.
void CBtlCameraMoveMagicTask::Apply() {
  if (entries_.empty() || suspended_) return;
  CBtlCameraTask* cam = GetOwner();
  const CameraWorld* w = GetCameraWorld();
  const Vec3 e = Flat(cam->GetEyePoint());
  Matrix4 m;
  MtxRotationY(&m, cam->GetRotation().y);
  Vec3 f{0, 0, -1};
  Vec3TransformNormal(&f, &f, &m);
  float pw = 0.0f, dw = 0.0f;
  for (Entry& en : entries_) {
    Vec3 p;
    if (!w || !w->FindEffectSlot(en.slot, &p)) continue;
    const Vec3 d = Sub(Flat(p), e);
    // An entry becomes active once the eye is within its radius and stays so until it is
    // unregistered, so moving the eye back does not switch it off again.
    if (!en.active && Len(d) <= en.radius) en.active = 1;
    if (!en.active) continue;
    pw = std::max(pw, en.pitch);
    // f points from the focus point to the eye's side. With the eye at z -800 and an effect at z
    // -700 at yaw 0, the product is -100, so the effect lies on the viewed side and may push the
    // eye back; one behind the eye raises only the pitch.
    if (Dot(f, d) <= 0.0f) dw = std::max(dw, en.distance);
  }
  // With no active entry the wanted values are 0, so the floors sink gradually instead of
  // dropping.
  pitchFloor_ = Approach(pitchFloor_, pw, 0.055f, 0.0017453292f);
  distanceFloor_ = Approach(distanceFloor_, dw, 0.06f, 2.0f);
  const Vec3 r = cam->GetRotation();
  // A floor only raises the view; a mover that already asks for more keeps its own values.
  if (pitchFloor_ >= r.x) cam->SetRotation({pitchFloor_, r.y, r.z});
  if (cam->GetDistance() <= distanceFloor_) cam->SetDistance(distanceFloor_);
}

}  // namespace BTL
