/*
 * Computes where the battle camera should look from and eases it there, with one mover per framing
 * style. Update runs ComputeGoal, which reads the units and fills goalLook_, goalRot_ and
 * goalDistance_, and then ApplyGoal, which moves the camera task's focus point, rotation and
 * distance part of the way. A false from ComputeGoal leaves the camera as it stands for that
 * frame. The framing movers turn units into side points and base and top points, choose a look-at
 * point and take the largest distance those points need. A pending cut skips the easing and jumps
 * to the goal.
 */
#include "battle/present/camera_movers.h"

#include <algorithm>
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/present/camera_math.h"
#include "battle/present/camera_task.h"
#include "game/state/config_data.h"

namespace BTL {
using namespace cam;

namespace {

// The roll step shared by the movers: 4 percent of the difference plus 0.2 degrees a frame.
constexpr float kRollRate = 0.04f;
constexpr float kRollMin = 0.0034906585f;
constexpr float kPartyHalfWidth = 175.0f;
constexpr float kLookHeight = 90.0f;

// An addition, not a finished pitch: callers add the result to the same base they pass in.
float CfgPitch(float base) { return CConfigData::Get()->ScaleCameraAngle(base); }
// Added to the distance goal by Target, Linear, Freerun, Lonely and Dynamic ahead of the clamp;
// CommonFraming leaves it out.
float CfgDistance() { return CConfigData::Get()->GetCameraSpeed(); }
float ClampDistance(float d) { return std::clamp(d, 500.0f, 3000.0f); }

Vec3 FramingPoint(const CameraUnitView& u) {
  Vec3 c;
  ClampFramingPoint(&c, &u.position);
  return c;
}

// A unit with its clamped framing point and its off-mode flag, looked up once so that the side and
// height calculations agree on both.
struct Framed {
  CameraUnitView unit;
  Vec3 c;
  bool off;
};

// The horizontal need of a side point q around G.
float SideNeed(const CameraBasis& b, const Vec3& g, const Vec3& q, float hf) {
  // With the eye at g + back x D, q lies D + dot(back, d) in front of it and |dot(right, d)| to
  // the side. Solving for the D that puts q on the screen edge gives the line below. A point 100
  // to the side at the depth of g needs about 73 at a 45 degree field of view.
  const Vec3 d = Sub(g, q);
  return hf * std::fabs(Dot(b.right, d)) - Dot(b.back, d);
}

// Corners of the side points along flat back (a, b) and right (l, r).
void Corners(const CameraBasis& b, const std::vector<Vec3>& pts, Vec3* e, Vec3* f) {
  // flatBack points towards the eye, so e takes the far, left extreme and f the near, right one.
  // The two corners need not be points of the set.
  float a = 0, bb = 0, l = 0, r = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const float s = Dot(pts[i], b.flatBack), t = Dot(pts[i], b.right);
    if (i == 0 || s < a) a = s;
    if (i == 0 || s > bb) bb = s;
    if (i == 0 || t < l) l = t;
    if (i == 0 || t > r) r = t;
  }
  *e = Add(Mul(b.flatBack, a), Mul(b.right, l));
  *f = Add(Mul(b.flatBack, bb), Mul(b.right, r));
}

// Side points of the two sets: the party set at 175 either side, the others
// by their half width; off-mode units at height 0.
std::vector<Vec3> SidePoints(const CameraBasis& b, const std::vector<Framed>& first,
                             const std::vector<Framed>& second) {
  std::vector<Vec3> pts;
  pts.reserve((first.size() + second.size()) * 2);
  auto add = [&](const Framed& u, float w) {
    Vec3 p = Add(u.c, Mul(b.right, w)), q = Sub(u.c, Mul(b.right, w));
    if (u.off) p.y = q.y = 0.0f;
    pts.push_back(p);
    pts.push_back(q);
  };
  for (const Framed& u : first) add(u, kPartyHalfWidth);
  for (const Framed& u : second) add(u, UnitHalfWidth(u.unit));
  return pts;
}

// The largest horizontal need of the leftmost and rightmost side points.
float HorizontalNeed(const CameraBasis& b, const Vec3& g, const std::vector<Vec3>& pts, float fovDeg, float k,
                     float add) {
  // The eye 3000 behind g serves only to rank the points on screen; the result doesn't assume that
  // distance. pts must not be empty, since ScreenExtents would then leave both indices at 0 and
  // pts[0] would not exist.
  CameraViewRecord v{Add(g, Mul(b.back, 3000.0f)), g, b.up, fovDeg * kDeg, 10.0f, 100000.0f};
  int32_t left = 0, right = 0;
  ScreenExtents(v, pts.data(), int32_t(pts.size()), &left, &right, nullptr, nullptr);
  const float hf = HorizontalFactor(fovDeg);
  return std::max(SideNeed(b, g, pts[size_t(left)], hf), SideNeed(b, g, pts[size_t(right)], hf)) * k + add;
}

// The vertical need of the base and top points of every unit; k below and
// above the look-at point.
float VerticalNeed(const CameraBasis& b, const Vec3& g, const std::vector<Framed>& units, float fovDeg, float kBelow,
                   float kAbove, float start) {
  const float vf = VerticalFactor(fovDeg);
  float need = start;
  for (const Framed& u : units) {
    const float h = UnitHeight(u.unit);
    Vec3 base = u.c, top = Add(u.c, {0, h, 0});
    if (u.off) base.y = 0.0f, top.y = h;
    for (const Vec3& q : {base, top}) {
      const Vec3 d = Sub(g, q);
      // ud is negative for a point higher than g along the camera's up, so kBelow scales the
      // points over the look-at point and kAbove those under it. The start value is a floor that
      // the maximum never goes below.
      const float ud = Dot(b.up, d);
      need = std::max(need, (vf * std::fabs(ud) - Dot(b.back, d)) * (ud < 0.0f ? kBelow : kAbove));
    }
  }
  return need;
}

Framed MakeFramed(CBtlCameraTask* cam, const CameraUnitView& u) {
  return {u, FramingPoint(u), cam->IsOffModeUnit(u.id)};
}

// The common framing of All, Auto and Multi; false when the first set is
// empty.
bool CommonFraming(CBtlCameraTask* cam, const std::vector<Framed>& first, const std::vector<Framed>& second, float yaw,
                   Vec3* look, Vec3* rot, float* distance) {
  // The outputs stay untouched on this path, so a mover keeps its previous goal.
  if (first.empty()) return false;
  const float pitch = 0.43633232f + CfgPitch(0.43633232f);
  const CameraBasis b = MakeCameraBasis(pitch, yaw);
  const std::vector<Vec3> pts = SidePoints(b, first, second);
  Vec3 e, f;
  Corners(b, pts, &e, &f);
  Vec3 g = Add(e, Mul(Sub(f, e), 0.5f));
  // From the middle, g moves 30 percent of the depth span towards the eye. With a span of 1000 it
  // ends 800 from the far edge and 200 from the near one.
  g = Add(g, Mul(b.flatBack, Dot(Sub(f, e), b.flatBack) * 0.3f));
  g.y = kLookHeight;
  const Vec3 u = Unit(Flat(g));
  // Pulls the look-at point back towards the arena's origin by half its length. The height of 90
  // is already set and counts: 400 out gives a length of 410, so g moves 205 and ends 195 out. At
  // the origin u is zero and g stays.
  g = Sub(g, Mul(u, Len(g) * 0.5f));
  const float fov = cam->GetFov();
  float need = std::max(0.0f, HorizontalNeed(b, g, pts, fov, 1.2f, 100.0f));
  // The second set joins only now, because SidePoints had to tell the sets apart to give the first
  // one the fixed half width.
  std::vector<Framed> all(first);
  all.insert(all.end(), second.begin(), second.end());
  need = VerticalNeed(b, g, all, fov, 1.6f, 1.6f, need);
  *look = g;
  *rot = {pitch, yaw, 0.0f};
  *distance = ClampDistance(need);
  return true;
}

// The side the camera takes of the line along n: it stays on its side
// unless the player side value asks for the s side (1) or the other (2).
float SideYaw(CBtlCameraTask* cam, const Vec3& n) {
  // s is the ground direction at right angles to n, and e points from the focus to the eye, so the
  // sign of their dot product tells which side the camera is on. A request for the other side is
  // kept while the camera is still crossing and set back to 0 once it has arrived; without that
  // the next frame would send it straight back.
  Vec3 s = Unit(Cross({0, 1, 0}, n));
  const Vec3 e = Flat(Sub(cam->GetEyePoint(), cam->GetFocusPoint()));
  if (Dot(e, s) >= 0.0f) {
    if (cam->GetPlayerLr() == 2) {
      s = Mul(s, -1.0f);
    } else {
      cam->SetPlayerLr(0);
    }
  } else if (cam->GetPlayerLr() != 1) {
    s = Mul(s, -1.0f);
    cam->SetPlayerLr(0);
  }
  return YawOfDirection(s);
}

// The yaw by speed levels: the level rises to the candidate of the
// difference and falls to 0 when the goal is reached.
// Levels from `top` down for |d| above 40, 20 and 8 degrees; `least` for
// any other difference.
float LevelYaw(float yaw, float goal, uint32_t* level, uint32_t top, uint32_t least, const float (*steps)[2],
               bool forceOne) {
  static const float kThresholds[3] = {0.6981317f, 0.34906584f, 0.13962634f};
  // Wrapped, so the turn takes the short way: from 170 to -170 degrees d is 20, not -340.
  const float d = WrapPi(goal - yaw);
  // Sets level 1 even when a higher level was running; the next unforced call climbs again from
  // there.
  if (forceOne) {
    *level = 1;
  } else {
    uint32_t cand = 0;
    for (uint32_t i = 0; i < 3; ++i) {
      if (std::fabs(d) > kThresholds[i]) {
        // With top 4, a difference of 50 degrees gives level 4, 30 gives 3 and 10 gives 2. The
        // level only rises during a turn, so the camera doesn't drop to a slower step as the
        // difference shrinks.
        cand = top - i;
        break;
      }
    }
    if (cand == 0 && d != 0.0f) cand = least;
    *level = std::max(*level, cand);
  }
  float out = yaw;
  if (*level > 0) {
    const float s = StepToward(d, steps[*level][0], steps[*level][1]);
    out = s == d ? goal : yaw + s;
  }
  // Both sides are wrapped, so angles a full turn apart count as arrived. The level must fall to 0
  // here, or the next small correction would start at the speed of the last large turn.
  if (WrapPi(out) == WrapPi(goal)) *level = 0;
  return out;
}

}  // namespace

// ---- base -----------------------------------------------------------------------------
CBtlCameraMoveTask::CBtlCameraMoveTask(CBtlCameraTask* owner) : CTask(owner) {}
// The cast relies on the constructor, which accepts nothing but a CBtlCameraTask as parent.
CBtlCameraTask* CBtlCameraMoveTask::GetOwner() const { return static_cast<CBtlCameraTask*>(GetParent()); }

CBtlCameraMoveAutoBase::CBtlCameraMoveAutoBase(CBtlCameraTask* owner) : CBtlCameraMoveTask(owner) {
  // Seeding the goal from the camera means that a part which a mover doesn't compute at first,
  // such as the yaw of units standing too close, keeps the current view.
  if (owner) {
    goalLook_ = owner->GetFocusPoint();
    goalRot_ = owner->GetRotation();
    goalDistance_ = owner->GetDistance();
  }
}

void CBtlCameraMoveAutoBase::Update() {
  CBtlCameraTask* cam = GetOwner();
  // A pause returns before ComputeGoal, so the counters that movers advance there, like frame_ in
  // Dynamic, stand still as well.
  if (!cam || cam->IsCameraPaused()) return;
  if (!ComputeGoal()) return;
  ApplyGoal();
}

// Jumps to the goal and uses up the request. True tells the caller to skip its easing for this
// frame.
bool CBtlCameraMoveAutoBase::ApplyCut() {
  CBtlCameraTask* cam = GetOwner();
  if (!cam->IsCut()) return false;
  cam->SetFocusPoint(goalLook_);
  cam->SetRotation(goalRot_);
  cam->SetDistance(goalDistance_);
  cam->ClearCut();
  return true;
}

void CBtlCameraMoveAutoBase::ApplyRates(const ApproachRates& r, bool clearSide) {
  CBtlCameraTask* cam = GetOwner();
  // Cleared ahead of the cut check, so a request for a side is dropped on a cut frame too. Multi
  // and Linear don't come through here, because SideYaw still needs the value.
  if (clearSide) cam->SetPlayerLr(0);
  if (ApplyCut()) return;
  Vec3 look;
  const Vec3 from = cam->GetFocusPoint();
  StepTowardPoint(&look, &from, &goalLook_, r.lookRate, r.lookMin);
  Vec3 rot = cam->GetRotation();
  rot.x = Approach(rot.x, goalRot_.x, r.pitchRate, r.pitchMin);
  switch (r.yaw) {
    case ApproachRates::kKeep: break;
    case ApproachRates::kSet: rot.y = goalRot_.y; break;
    case ApproachRates::kWrapped: {
      const float d = WrapPi(goalRot_.y - rot.y);
      const float s = StepToward(d, r.yawRate, r.yawMin);
      // On arrival the goal itself is written, which brings the yaw back into the goal's range
      // after a turn across pi.
      rot.y = s == d ? goalRot_.y : rot.y + s;
      break;
    }
    case ApproachRates::kPlain: rot.y = Approach(rot.y, goalRot_.y, r.yawRate, r.yawMin); break;
  }
  rot.z = Approach(rot.z, goalRot_.z, kRollRate, kRollMin);
  const float dist = Approach(cam->GetDistance(), goalDistance_, r.distRate, r.distMin);
  cam->SetFocusPoint(look);
  cam->SetRotation(rot);
  cam->SetDistance(dist);
}

// ---- All and Auto ------------------------------------------------------------------------
float CBtlCameraMoveAllTask::GoalYaw() const { return GetOwner()->GetRotation().y; }
// 0.1 degrees a frame. ApplyGoal sets this yaw without easing, so the camera circles steadily,
// once in 3600 frames.
float CBtlCameraMoveAutoTask::GoalYaw() const { return WrapPi(GetOwner()->GetRotation().y + 0.0017453292f); }

bool CBtlCameraMoveAllTask::ComputeGoal() {
  CBtlCameraTask* cam = GetOwner();
  std::vector<Framed> first, second;
  for (int32_t i = 0; i < cam->GetUnitCount(); ++i) {
    CameraUnitView u;
    if (!CameraFindUnit(cam->GetUnitId(i), &u)) continue;
    // Up to 4 units of side 1 form the first set and up to 32 others the second; further ones are
    // ignored. Without a unit of side 1 the framing fails and the camera holds still.
    if (u.side == 1) {
      if (first.size() < 4) first.push_back(MakeFramed(cam, u));
    } else if (second.size() < 32) {
      second.push_back(MakeFramed(cam, u));
    }
  }
  return CommonFraming(cam, first, second, GoalYaw(), &goalLook_, &goalRot_, &goalDistance_);
}

void CBtlCameraMoveAllTask::ApplyGoal() {
  ApplyRates({0.1f, 5.0f, 0.08f, 0.0052359877f, ApproachRates::kSet, 0, 0, 0.1f, 5.0f}, true);
}

void CBtlCameraMoveAutoTask::ApplyGoal() {
  // Every rate and minimum is lower than in All, so the view drifts where All follows closely.
  ApplyRates({0.07f, 1.0f, 0.01f, 0.0017453292f, ApproachRates::kSet, 0, 0, 0.02f, 1.0f}, true);
}

// ---- Multi ----------------------------------------------------------------------------------
CBtlCameraMoveMultiTask::CBtlCameraMoveMultiTask(CBtlCameraTask* owner) : CBtlCameraMoveAutoBase(owner) {}

bool CBtlCameraMoveMultiTask::ComputeGoal() {
  CBtlCameraTask* cam = GetOwner();
  std::vector<Framed> first, second;
  for (int32_t i = 0; i < cam->GetUnitCount() && first.size() < 4; ++i) {
    CameraUnitView u;
    if (CameraFindUnit(cam->GetUnitId(i), &u)) first.push_back(MakeFramed(cam, u));
  }
  // The second set holds the targets of the first, without duplicates: two units aiming at the
  // same target add it once.
  for (const Framed& f : first) {
    CameraUnitView t;
    if (second.size() >= 4 || !CameraFindUnit(f.unit.target, &t)) continue;
    bool seen = false;
    for (const Framed& s : second) seen = seen || s.unit.id == t.id;
    if (!seen) second.push_back(MakeFramed(cam, t));
  }
  if (first.empty()) return false;
  // A reference into first, so first must not grow or shrink while main is in use.
  const CameraUnitView& main = first[0].unit;
  if (main.freeRunHeld) {
    holdFlag_ = 1;
    holdCounter_ = 0;
  } else {
    // The flag outlives the held state by three frames and drops on the fourth, so a short gap
    // doesn't make the yaw swing to a side view and back.
    if (holdCounter_ < 4) ++holdCounter_;
    if (holdCounter_ >= 4) holdFlag_ = 0;
  }
  const float yaw = cam->GetRotation().y;
  CameraUnitView second1;
  const bool secondAuto =
      cam->GetUnitCount() > 1 && CameraFindUnit(cam->GetUnitId(1), &second1) && second1.controlMode == 2;
  // Alone, or with the main unit at 0 hp and the second unit in control mode 2, the view circles
  // at 0.1 degrees a frame. The next branch keeps the yaw.
  if (first.size() == 1 || (main.hp == 0 && secondAuto)) {
    goalRot_.y = WrapPi(yaw + 0.0017453292f);
  } else if (main.hp == 0 || holdFlag_ || main.target == 0 || second.empty()) {
    goalRot_.y = yaw;
  } else {
    const Vec3 v = Flat(Sub(second[0].c, first[0].c));
    // Closer than 20 units on the ground (20 x 20 = 400) the direction between the two is too
    // unsteady, so the goal yaw of the frame before stays.
    if (Dot(v, v) >= 400.0f) goalRot_.y = SideYaw(cam, Unit(v));
  }
  return CommonFraming(cam, first, second, goalRot_.y, &goalLook_, &goalRot_, &goalDistance_);
}

void CBtlCameraMoveMultiTask::ApplyGoal() {
  // Pairs of rate and minimum step by level. Row 0 is a placeholder, as LevelYaw doesn't step at
  // level 0.
  static const float kSteps[5][2] = {
      {0, 0}, {0, 0.0017453292f}, {0.01f, 0.0034906585f}, {0.02f, 0.0034906585f}, {0.03f, 0.0052359877f}};
  CBtlCameraTask* cam = GetOwner();
  if (ApplyCut()) return;
  Vec3 look;
  const Vec3 from = cam->GetFocusPoint();
  StepTowardPoint(&look, &from, &goalLook_, 0.07f, 1.0f);
  Vec3 rot = cam->GetRotation();
  rot.x = Approach(rot.x, goalRot_.x, 0.01f, 0.0017453292f);
  rot.y = LevelYaw(rot.y, goalRot_.y, &level_, 4, 1, kSteps, false);
  rot.z = Approach(rot.z, goalRot_.z, kRollRate, kRollMin);
  cam->SetFocusPoint(look);
  cam->SetRotation(rot);
  cam->SetDistance(Approach(cam->GetDistance(), goalDistance_, 0.08f, 1.0f));
}

// ---- Target -----------------------------------------------------------------------------------
void CBtlCameraMoveTargetTask::Remember() {
  CameraUnitView main;
  if (!CameraFindUnit(GetOwner()->GetUnitId(0), &main)) return;
  // A main unit of cameraKind 1 contributes its subTarget instead of its target.
  const int32_t target = main.cameraKind == 1 ? main.subTarget : main.target;
  bool known = false;
  int i = 0;
  while (i < kRemembered && remembered_[i] != 0) {
    CameraUnitView u;
    // Entries stay packed at the front with zeros behind, which the loops here and in ComputeGoal
    // use as the end. i isn't advanced after a removal, because the next entry has moved into this
    // slot, and the last slot is cleared, since the shift leaves its old value there.
    if (!CameraFindUnit(remembered_[i], &u)) {
      std::copy(remembered_ + i + 1, remembered_ + kRemembered, remembered_ + i);
      remembered_[kRemembered - 1] = 0;
      continue;
    }
    if (remembered_[i] == target) known = true;
    ++i;
  }
  CameraUnitView t;
  // A new target is added only if it exists and a slot is free; a full list keeps its old entries.
  if (!known && target != 0 && i < kRemembered && CameraFindUnit(target, &t)) remembered_[i] = target;
}

bool CBtlCameraMoveTargetTask::ComputeGoal() {
  Remember();
  CBtlCameraTask* cam = GetOwner();
  CameraUnitView main;
  if (!CameraFindUnit(cam->GetUnitId(0), &main)) return false;
  std::vector<Framed> first{MakeFramed(cam, main)}, others;
  for (int32_t id : remembered_) {
    CameraUnitView u;
    if (id == 0) break;
    if (CameraFindUnit(id, &u)) others.push_back(MakeFramed(cam, u));
  }
  if (others.empty()) return false;
  const Vec3 rot = cam->GetRotation();
  // The camera keeps its own pitch unless it is lower than 15 degrees.
  const float pitch = std::max(rot.x, 0.2617994f);
  const CameraBasis b = MakeCameraBasis(pitch, rot.y);
  const std::vector<Vec3> pts = SidePoints(b, first, others);
  Vec3 e, f;
  Corners(b, pts, &e, &f);
  // Half the span plus half the depth puts the look-at point in the middle sideways but at the
  // near edge in depth.
  Vec3 g = Add(Add(e, Mul(Sub(f, e), 0.5f)), Mul(b.flatBack, Dot(Sub(f, e), b.flatBack) * 0.5f));
  g.y = kLookHeight;
  const float fov = cam->GetFov();
  float need = std::max(0.0f, HorizontalNeed(b, g, pts, fov, 1.3f, 200.0f));
  first.insert(first.end(), others.begin(), others.end());
  need = VerticalNeed(b, g, first, fov, 1.2f, 1.6f, need);
  goalLook_ = g;
  goalRot_ = {pitch, rot.y, 0.0f};
  goalDistance_ = ClampDistance(need + CfgDistance());
  return true;
}

void CBtlCameraMoveTargetTask::ApplyGoal() {
  ApplyRates({0.12f, 3.0f, 0.05f, 0.0052359877f, ApproachRates::kKeep, 0, 0, 0.12f, 3.0f}, true);
}

// ---- Linear ---------------------------------------------------------------------------------------
CBtlCameraMoveLinearTask::CBtlCameraMoveLinearTask(CBtlCameraTask* owner) : CBtlCameraMoveAutoBase(owner) {}

bool CBtlCameraMoveLinearTask::ComputeGoal() {
  CBtlCameraTask* cam = GetOwner();
  CameraUnitView m, t;
  // Without an existing target there is no line to frame, so the camera stays.
  if (!CameraFindUnit(cam->GetUnitId(0), &m) || !CameraFindUnit(m.target, &t)) return false;
  const Vec3 a = FramingPoint(m), b = FramingPoint(t);
  const Vec3 v = Flat(Sub(b, a));
  const float l2 = Dot(v, v);
  const Vec3 n = Unit(v);
  const float w = UnitHalfWidth(t);
  Vec3 p1 = Sub(a, Mul(n, kPartyHalfWidth));
  const Vec3 p2 = Add(a, Mul(n, kPartyHalfWidth));
  const Vec3 t1 = Sub(b, Mul(n, w));
  Vec3 t2 = Add(b, Mul(n, w));
  // A wide target can reach past the main unit. With units 100 apart and w 400, t1 lies at -300
  // and p1 at -175, so the span starts at -300; the next line does the same for the far end.
  if (Dot(Sub(t1, p1), n) < 0.0f) p1 = t1;
  if (Dot(Sub(p2, t2), n) > 0.0f) t2 = p2;
  const Vec3 o = Sub(t2, p1);
  goalLook_ = Add(p1, Mul(o, 0.5f));
  const float h = UnitHeight(m);
  const bool mOff = cam->IsOffModeUnit(m.id), tOff = cam->IsOffModeUnit(t.id);
  goalLook_.y = mOff ? kLookHeight : std::max((a.y + h) * 0.5f, kLookHeight);
  float pitch = 0.05235988f + CfgPitch(0.05235988f);
  if (l2 >= 400.0f) goalRot_.y = SideYaw(cam, n);
  const float fov = cam->GetFov();
  float d = Dot(o, n) * 0.5f * HorizontalFactor(fov) * 1.3f + 60.0f;
  const float hp = h + (mOff ? 0.0f : a.y);
  // The target's height above the ground counts only in air mode and not in off mode, while the
  // main unit's counts unless it is in off mode.
  const float ht = UnitHeight(t) + (cam->IsAirModeUnit(t.id) && !tOff ? b.y : 0.0f);
  const float x = std::max(hp, ht) - goalLook_.y + 80.0f;
  if (x > 0.0f) {
    // c is the cosine of the pitch. A point x above the look-at point lies x cos(pitch) up on
    // screen and x sin(pitch) nearer to the eye, and the line below adds both needs.
    const float c = FastSin(kHalfPi - pitch);
    d = std::max(d, VerticalFactor(fov) * c * x + c * x * std::tan(pitch));
  }
  goalDistance_ = ClampDistance(d + CfgDistance());
  // Tilts down by 0.002 degrees per unit beyond 500, up to 5 degrees at 3000. It comes after the
  // distance it depends on, so the height need above uses the pitch without it.
  pitch += (goalDistance_ - 500.0f) * 0.002f * kDeg;
  goalRot_.x = pitch;
  goalRot_.z = 0.0f;
  return true;
}

void CBtlCameraMoveLinearTask::ApplyGoal() {
  static const float kSteps[6][2] = {{0, 0},
                                     {0.001f, 0.008726646f},
                                     {0, 0.0017453292f},
                                     {0.01f, 0.0034906585f},
                                     {0.02f, 0.0034906585f},
                                     {0.03f, 0.0052359877f}};
  CBtlCameraTask* cam = GetOwner();
  if (ApplyCut()) return;
  const Vec3 from = cam->GetFocusPoint();
  // Ground and height are split so that the look-at point follows jumps more slowly (0.05) than
  // movement on the ground (0.08).
  Vec3 flatFrom = Flat(from), flatGoal = Flat(goalLook_), look;
  StepTowardPoint(&look, &flatFrom, &flatGoal, 0.08f, 1.0f);
  look.y = Approach(from.y, goalLook_.y, 0.05f, 1.0f);
  Vec3 rot = cam->GetRotation();
  rot.x = Approach(rot.x, goalRot_.x, 0.055f, 0.0017453292f);
  // Ordinary turns use rows 2 to 5; row 1, at least 0.5 degrees a frame, is reached only through
  // the turn window.
  rot.y = LevelYaw(rot.y, goalRot_.y, &level_, 5, 2, kSteps, cam->IsTurnWindow());
  rot.z = Approach(rot.z, goalRot_.z, kRollRate, kRollMin);
  cam->SetFocusPoint(look);
  cam->SetRotation(rot);
  cam->SetDistance(Approach(cam->GetDistance(), goalDistance_, 0.06f, 2.0f));
}

// ---- Freerun ---------------------------------------------------------------------------------------
bool CBtlCameraMoveFreerunTask::ComputeGoal() {
  CBtlCameraTask* cam = GetOwner();
  CameraUnitView m, t;
  if (!CameraFindUnit(cam->GetUnitId(0), &m) || !CameraFindUnit(m.target, &t)) return false;
  const Vec3 a = FramingPoint(m), b = FramingPoint(t);
  const float pitch = 0.43633232f + CfgPitch(0.43633232f);
  const float yaw = cam->GetRotation().y;
  const CameraBasis bs = MakeCameraBasis(pitch, yaw);
  const Vec3& r = bs.right;
  // sgn is 1 when the target lies to the camera's right. j and l are the outer ends of the pair
  // along that axis, k and mm the inner ones.
  const float sgn = Dot(Sub(b, a), r) >= 0.0f ? 1.0f : -1.0f;
  const float w = UnitHalfWidth(t);
  Vec3 j = Sub(a, Mul(r, kPartyHalfWidth * sgn));
  const Vec3 k = Add(a, Mul(r, kPartyHalfWidth * sgn));
  Vec3 l = Add(b, Mul(r, w * sgn));
  const Vec3 mm = Sub(b, Mul(r, w * sgn));
  const float mj = Dot(Sub(mm, j), r);
  // When one unit's inner end reaches past the other's outer end, the outer end is moved level
  // with it, so the span covers both units.
  if (mj * sgn < 0.0f) j = Add(j, Mul(r, mj));
  const float kl = Dot(Sub(k, l), r);
  if (kl * sgn > 0.0f) l = Add(l, Mul(r, kl));
  const bool mOff = cam->IsOffModeUnit(m.id), tOff = cam->IsOffModeUnit(t.id);
  if (mOff) j.y = 0.0f;
  if (tOff) l.y = 0.0f;
  const Vec3 p = Sub(l, j);
  const Vec3 pn = Unit(p);
  float q = Vec3AngleBetween(&pn, &r);
  if (q > kHalfPi) q = kPi - q;
  Vec3 nPoint = j, u = a;
  float rr = 1.0f;
  // Picks the end nearer to the eye; rr is 1 for the main unit's end and -1 for the target's.
  if (Dot(pn, bs.flatBack) > 0.0f) nPoint = l, u = b, rr = -1.0f;
  // The shift is 0 when the pair stands square to or in line with the view and largest at 45
  // degrees, where qq / pi moves g from the middle a quarter of the span towards the nearer end.
  const float qq = q <= 0.7853982f ? q : kHalfPi - q;
  Vec3 g = Sub(Add(j, Mul(p, 0.5f)), Mul(p, rr * qq / kPi));
  g = Add(g, Mul(bs.flatBack, Dot(Sub(nPoint, g), bs.flatBack) * 0.5f));
  const float ww = Dot(Sub(u, g), r);
  // If g has moved sideways beyond the nearer unit, it is brought back level with it.
  if (rr * ww * sgn > 0.0f) g = Add(g, Mul(r, ww));
  g.y = kLookHeight;
  const float fov = cam->GetFov();
  const float hf = HorizontalFactor(fov);
  float need = std::max((SideNeed(bs, g, j, hf)) * 1.2f + 100.0f, SideNeed(bs, g, l, hf) * 1.2f + 100.0f);
  std::vector<Framed> both{{m, a, mOff}, {t, b, tOff}};
  need = VerticalNeed(bs, g, both, fov, 1.0f, 1.6f, need);
  goalLook_ = g;
  goalRot_ = {pitch, yaw, 0.0f};
  goalDistance_ = ClampDistance(need + CfgDistance());
  return true;
}

void CBtlCameraMoveFreerunTask::ApplyGoal() {
  ApplyRates({0.07f, 1.0f, 0.02f, 0.0017453292f, ApproachRates::kKeep, 0, 0, 0.08f, 2.0f}, true);
}

// ---- Lonely -----------------------------------------------------------------------------------------
bool CBtlCameraMoveLonelyTask::ComputeGoal() {
  CBtlCameraTask* cam = GetOwner();
  CameraUnitView m;
  if (!CameraFindUnit(cam->GetUnitId(0), &m)) return false;
  const bool off = cam->IsOffModeUnit(m.id);
  // Follows the unit's own ground position without the 1400 limit of ClampFramingPoint; just the
  // height is capped.
  goalLook_ = {m.position.x, off ? kLookHeight : kLookHeight + std::min(m.position.y, 1200.0f), m.position.z};
  goalRot_ = {0.2617994f + CfgPitch(0.2617994f), cam->GetRotation().y, 0.0f};
  goalDistance_ = ClampDistance(1000.0f + CfgDistance());
  return true;
}

void CBtlCameraMoveLonelyTask::ApplyGoal() {
  ApplyRates({0.08f, 1.0f, 0.01f, 0.0017453292f, ApproachRates::kKeep, 0, 0, 0.06f, 2.0f}, true);
}

// ---- Dynamic ------------------------------------------------------------------------------------------
namespace {
float DynamicPitch() { return 0.2617994f - RandomFloat(0.1745329f); }
float DynamicDistance() { return ClampDistance(800.0f - RandomFloat(500.0f) + CfgDistance()); }
}  // namespace

CBtlCameraMoveDynamicTask::CBtlCameraMoveDynamicTask(CBtlCameraTask* owner, int32_t unitId)
    : CBtlCameraMoveAutoBase(owner), focusUnit_(unitId) {
  // Replaces the seed from the base class with a drawn pitch and distance, so the first approach
  // already heads for a new view.
  goalRot_.x = DynamicPitch();
  goalRot_.y = owner ? owner->GetRotation().y : 0.0f;
  goalRot_.z = 0.0f;
  goalDistance_ = DynamicDistance();
}

int32_t PickLiveUnit(const int32_t* ids, int32_t count) {
  std::vector<int32_t> c(ids, ids + std::max(count, 0));
  while (!c.empty()) {
    // Each failed draw removes its candidate, so the loop ends after at most count draws, and c is
    // never empty at the modulo.
    const size_t j = RandNext() % c.size();
    CameraUnitView u;
    if (CameraFindUnit(c[j], &u) && u.side != 2 && u.lifeState == 0) return c[j];
    c.erase(c.begin() + std::ptrdiff_t(j));
  }
  return 0;
}

void CBtlCameraMoveDynamicTask::PickFocusUnit() {
  CBtlCameraTask* cam = GetOwner();
  std::vector<int32_t> on, off;
  for (int32_t i = 0; i < cam->GetUnitCount() && on.size() + off.size() < 64; ++i) {
    const int32_t id = cam->GetUnitId(i);
    (cam->IsOffModeUnit(id) ? off : on).push_back(id);
  }
  // Units outside off mode come first, the others serve as a fallback, and focusUnit_ becomes 0 if
  // neither list has a live one.
  int32_t id = PickLiveUnit(on.data(), int32_t(on.size()));
  if (id == 0) id = PickLiveUnit(off.data(), int32_t(off.size()));
  focusUnit_ = id;
}

bool CBtlCameraMoveDynamicTask::ComputeGoal() {
  CBtlCameraTask* cam = GetOwner();
  if (cam->GetUnitCount() == 0) return false;
  // A planned change of unit waits for the frame of a cut, so the jump is hidden by it. Cuts come
  // every 301 updates, so 900 is first met at the third cut after a pick.
  if (frame_ >= 300 && repick_ >= 900) {
    PickFocusUnit();
    repick_ = 0;
  }
  CameraUnitView u;
  if (!CameraFindUnit(focusUnit_, &u) || u.lifeState != 0) {
    PickFocusUnit();
    repick_ = 0;
    if (!CameraFindUnit(focusUnit_, &u)) return false;
  }
  if (cam->IsOffModeUnit(focusUnit_)) {
    // PickFocusUnit overwrites focusUnit_, so the old unit is kept to return to when no unit
    // outside off mode is found.
    const int32_t old = focusUnit_;
    PickFocusUnit();
    if (focusUnit_ == 0 || cam->IsOffModeUnit(focusUnit_)) {
      focusUnit_ = old;
    } else {
      repick_ = 0;
    }
    if (!CameraFindUnit(focusUnit_, &u)) return false;
  }
  const Vec3 c = FramingPoint(u);
  goalLook_ = {c.x, cam->IsOffModeUnit(focusUnit_) ? kLookHeight : kLookHeight + c.y, c.z};
  goalRot_.z = 0.0f;
  const float size = std::max((u.boxMax.x - u.boxMin.x) * u.scale.x, (u.boxMax.z - u.boxMin.z) * u.scale.z);
  // Keeps the eye outside a large unit: a footprint of 1200 asks for at least 680. Since the old
  // goal takes part, the distance only grows until the next cut draws a new one.
  goalDistance_ = ClampDistance(std::max(goalDistance_, size * 0.5f + 80.0f));
  if (frame_ >= 300) {
    cam->CrossFade(60);
    turn_ = -turn_;
    goalRot_.x = DynamicPitch();
    // A draw of 90 turns the view by half a turn; a draw of 0 gives 270 degrees, which wraps to
    // -90.
    goalRot_.y = WrapPi(goalRot_.y + WrapAngle(270.0f - RandomFloat(180.0f), 180.0f) * kDeg);
    goalDistance_ = DynamicDistance();
    // The camera is set directly, so the ApplyGoal that follows finds nothing left to ease.
    cam->SetFocusPoint(goalLook_);
    cam->SetRotation(goalRot_);
    cam->SetDistance(goalDistance_);
    frame_ = 0;
  } else {
    // 0.3 degrees a frame; with turn_ at 1 or -1 that makes 90 degrees over 300 frames, and the
    // sign flips at each cut.
    goalRot_.y = WrapPi(goalRot_.y + turn_ * 0.0052359877f);
    ++frame_;
  }
  ++repick_;
  return true;
}

void CBtlCameraMoveDynamicTask::ApplyGoal() {
  // kWrapped is needed because the drifting goal yaw crosses pi; a plain approach would then swing
  // the long way round.
  ApplyRates({0.08f, 1.0f, 0.01f, 0.0017453292f, ApproachRates::kWrapped, 0.08f, 0.0017453292f, 0.06f, 2.0f}, true);
}

}  // namespace BTL
