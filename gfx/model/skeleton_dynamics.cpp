// Skeleton dynamics: dynamic bones carry a point mass at their tip, driven
// by the animated parent, pulled by gravity and wind, damped, held near their
// rest direction by stiffness, kept inside angle limits and out of the body
// by the bone link set; then bones flagged for it take their orientation
// from the bind-pose chain. Runs in world space inside UpdateMatrices.
#include <algorithm>
#include <cmath>

#include "gfx/model/bone_link_set.h"
#include "gfx/model/field_hooks.h"
#include "gfx/model/skeleton.h"

namespace {

constexpr uint32_t kWindMapId = 1010010;

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// With row vectors, row 3 is the bone's origin and row 0 its local x axis, so the tip lies length
// units along x. A scaled axis stretches that distance too.
Vec3 TipOf(const Matrix4& m, float length) {
  return {m.m[3][0] + length * m.m[0][0], m.m[3][1] + length * m.m[0][1], m.m[3][2] + length * m.m[0][2]};
}

Vec3 Transform(const Vec3& v, const Matrix4& m) {
  Vec3 out;
  Vec3TransformPoint(&out, &v, &m);
  return out;
}

float WrapPi(float a) {
  while (a > kPi) a -= kTwoPi;
  while (a < -kPi) a += kTwoPi;
  return a;
}

bool Finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// fmod keeps the cosine's argument within one turn, so a large b costs no precision there. The
// period is a divisor and must not be zero.
double Cycle(double b, double period) { return std::cos(2.0 * M_PI * std::fmod(b, period) / period); }

}  // namespace

int DynamicsSteps(float dt, bool* single) {
  *single = dt >= 0.015666667f && dt <= 0.017666668f;
  if (*single) return 1;
  // Rounds to the nearest count: 0.05 gives 3.5 and truncates to 3, while 0.001 gives about 0.56,
  // truncates to 0 and is raised to 1. Comparing as a float before the cast turns a NaN into 1 and
  // a huge dt into 1000.
  const float n = std::trunc(dt / 0.016666668f + 0.5f);
  return n >= 1.0f ? (n < 1000.0f ? int(n) : 1000) : 1;
}

// The pointer is borrowed, so the link set must stay alive while bones are simulated with it. Null
// switches collision off, since SimulateBone tests for it.
void Skeleton::SetOwner(BoneLinkSet* links) {
  for (DynamicsWork& d : dynamics_) d.collider = links;
}

void Skeleton::SetOwnerForTable(BoneLinkSet* links, int table) {
  for (DynamicsWork& d : dynamics_)
    if (bones_[size_t(d.bone)].table == table) d.collider = links;
}

void Skeleton::SetWind(double phase, float dx, float dy, float dz, float gustPeriod, float gustAmount, float tx,
                       float ty, float tz, float amplitude, float sx, float sy, float sz) {
  wind_.phase = phase;
  wind_.direction = {dx, dy, dz};
  wind_.gustPeriod = gustPeriod;
  wind_.gustAmount = gustAmount;
  wind_.periods[0] = tx, wind_.periods[1] = ty, wind_.periods[2] = tz;
  wind_.amplitude = amplitude;
  wind_.scales[0] = sx, wind_.scales[1] = sy, wind_.scales[2] = sz;
}

void Skeleton::ApplyMapWind() {
  MapWind w;
  if (!ModelMapWind(&w)) {
    wind_.enabled = false;
    return;
  }
  Vec3 dir{w.direction[0], w.direction[1], w.direction[2]};
  Vec3Normalize(&dir, &dir);
  SetWind(w.phase, dir.x * w.strength, dir.y * w.strength, dir.z * w.strength, w.gustPeriod, w.gustAmount, w.periods[0],
          w.periods[1], w.periods[2], w.amplitude, w.scales[0], w.scales[1], w.scales[2]);
  wind_.enabled = true;
}

Vec3 Skeleton::WindAt(const Vec3& p) const {
  if (!wind_.enabled) return {0, 0, 0};
  const SkeletonWind& w = wind_;
  // Summed in double because a float near 100000 moves in steps of 1/128, too coarse for short
  // periods. The scales are divisors and must not be zero.
  const double b =
      double(p.x) / w.scales[0] + w.phase + double(p.y) / w.scales[1] + double(p.z) / w.scales[2] + 100000.0;
  const double f = Cycle(b, w.gustPeriod), g = Cycle(b, 1.5 * double(w.gustPeriod));
  // f * g lies between -1 and 1, so the bracket lies between 0 and 1; a gustAmount of 0.5 keeps
  // the factor on the steady wind between 0.5 and 1.
  const float gust = float(1.0 - (f * g * 0.5 + 0.5) * w.gustAmount);
  return {float(Cycle(b, w.periods[0]) * w.amplitude) + gust * w.direction.x,
          float(Cycle(b, w.periods[1]) * w.amplitude) + gust * w.direction.y,
          float(Cycle(b, w.periods[2]) * w.amplitude) + gust * w.direction.z};
}

void Skeleton::ShiftDynamics(const Vec3& offset) {
  // worldTip is in world space, so it must follow when the model jumps, or the next step would see
  // the jump as a swing. velocity is a difference and modelTip is relative to the model, so both
  // stay.
  for (DynamicsWork& d : dynamics_) d.worldTip = Plus(d.worldTip, offset);
}

void Skeleton::ResetDynamicsLimits() {
  for (DynamicsWork& d : dynamics_) std::copy(d.record.limits, d.record.limits + 4, d.limits);
}

void Skeleton::ApplyDynamics(const Matrix4* world, uint32_t flags, float* maxDisplacement, float dt) {
  using namespace BoneFlag;
  if (dynamics_.empty()) return;
  Matrix4 worldInv;
  if (world && dt > 0.0f && !(flags & MatrixUpdate::kSkipDynamics) && MtxInverse(&worldInv, world)) {
    bool single = false;
    const int steps = DynamicsSteps(dt, &single);
    float maxSq = 0.0f;
    // Parents have lower indices than their children, so one ascending pass hands each simulated
    // bone a finished parent matrix. Simulated bones that are not dynamic still need recomputing,
    // as their parent may just have swung.
    for (size_t i = 0; i < bones_.size(); ++i) {
      Bone& b = bones_[i];
      if (!(b.flags & kSimulated)) continue;
      ComputeBoneMatrix(int(i));
      if ((b.flags & kDynamic) && !(b.flags & kRotationAnimated)) {
        DynamicsWork& d = dynamics_[size_t(b.dynamics)];
        // The first simulated frame starts at rest on the animated tip, with limits of pi that
        // SimulateBone then narrows.
        if (!(b.flags & kDynamicsReady)) {
          d.modelTip = TipOf(Matrices()[i], d.record.length);
          d.worldTip = Transform(d.modelTip, *world);
          d.velocity = {0, 0, 0};
          std::fill(d.limits, d.limits + 4, kPi);
          b.flags |= kDynamicsReady;
        }
        SimulateBone(d, *world, worldInv, dt, single, steps, maxDisplacement ? &maxSq : nullptr);
      } else {
        // While motion drives the rotation the stored tip goes stale; clearing the flag makes the
        // bone start afresh from the animated pose once it is released.
        b.flags &= ~kDynamicsReady;
      }
    }
    if (maxDisplacement) *maxDisplacement = std::sqrt(maxSq);
  }
  ApplyBindChain();
}

// Velocity is the tip's move per step, not per second, which is why dt is not used: with gravity
// 0.5 and no damping the first step adds -0.5 to v.y. The bone's matrix must hold the animated
// pose on entry, because the sub-step path reads its tip.
void Skeleton::SimulateBone(DynamicsWork& d, const Matrix4& world, const Matrix4& worldInv, float, bool single,
                            int steps, float* maxSq) {
  const int i = d.bone;
  Bone& b = bones_[size_t(i)];
  const DynamicsRecord& rec = d.record;
  BonePose* pose = PoseRecord(i);
  // Rest frame: the rest rotation at the pose translation, under the parent.
  Matrix4 rest;
  MtxRotationQuat(&rest, &rec.rest);
  rest.m[3][0] = pose->translation.x, rest.m[3][1] = pose->translation.y, rest.m[3][2] = pose->translation.z;
  Matrix4 restFrame = rest;
  if (b.parent >= 0) MtxMultiply(&restFrame, &rest, &Matrices()[b.parent]);
  MtxMultiply(&restFrame, &restFrame, &world);
  Matrix4 restInv;
  if (!MtxInverse(&restInv, &restFrame)) return;
  const Vec3 before = d.worldTip;
  const Vec3 wind = WindAt(d.worldTip);
  const bool limited = rec.limits[0] != 0.0f || rec.limits[1] != 0.0f || rec.limits[2] != 0.0f || rec.limits[3] != 0.0f;
  const bool wideA2 =
      single && ((i == 81 && bones_.size() == 120 && dynamics_.size() == 28) || ModelCurrentMapId() == kWindMapId);
  Vec3 v = d.velocity;
  // Steps 2 to 6 from a start tip; returns the new tip.
  auto step = [&](const Vec3& start) {
    v = {(v.x + wind.x * rec.windResponse) * (1.0f - rec.dampingXZ),
         (v.y - rec.gravity + wind.y * rec.windResponse) * (1.0f - rec.dampingY),
         (v.z + wind.z * rec.windResponse) * (1.0f - rec.dampingXZ)};
    const Vec3 predicted = Plus(start, v);
    Vec3 j = Transform(predicted, restInv);
    if (Vec3LengthSq(&j) == 0.0f) j = {1, 0, 0};
    Vec3Normalize(&j, &j);
    const float m = std::sqrt(j.x * j.x + j.z * j.z);
    float a1, a2;
    // Behind the rest direction a1 is measured from -x, so it stays within a quarter turn and a2
    // passes it instead. For j = (-0.6, 0.8, 0), a1 is 0 and a2 about 2.21; cos(a2) = -0.6 then
    // restores the negative x below.
    if (j.x >= 0.0f) {
      a1 = std::atan2(j.z, j.x);
      a2 = std::atan2(j.y, m);
    } else {
      a1 = std::atan2(-j.z, -j.x);
      a2 = std::atan2(j.y, -m);
    }
    a1 = WrapPi(a1) * (1.0f - rec.stiffness1);
    a2 = WrapPi(a2) * (1.0f - rec.stiffness2);
    if (limited) {
      const float angles[4] = {a1, -a1, a2, -a2};
      // The working limit shrinks towards the table's value but does not widen again here. With a
      // table limit of 0.1, an angle of 0.5 sets it to 0.5, a later 0.3 to 0.3 and 0.05 to 0.1, so
      // a bone starting outside its range eases in without a snap.
      for (int k = 0; k < 4; ++k) d.limits[k] = std::min(d.limits[k], std::max(angles[k], rec.limits[k]));
      const float l1 = a1 > 0.0f ? d.limits[0] : d.limits[1];
      float l2 = a2 > 0.0f ? d.limits[2] : d.limits[3];
      if (wideA2) l2 *= 1.5f;
      if (std::fabs(a1) > l1) a1 = std::copysign(l1, a1);
      if (std::fabs(a2) > l2) a2 = std::copysign(l2, a2);
    }
    const Vec3 local{rec.length * std::cos(a1) * std::cos(a2), rec.length * std::sin(a2),
                     rec.length * std::sin(a1) * std::cos(a2)};
    const Vec3 tip = Transform(local, restFrame);
    // predicted is start + v, so adding the correction leaves v equal to the move really made, and
    // speed lost to length, stiffness or limits does not build up.
    v = Plus(v, Minus(tip, predicted));
    return tip;
  };
  Vec3 tip;
  if (steps <= 1 && single) {
    tip = step(d.worldTip);
  } else {
    const Vec3 animated = Transform(TipOf(Matrices()[i], rec.length), world);
    // The rest frame stays at its end-of-frame place through the sub-steps, so D stands in for the
    // parent's motion. With an old tip at 0, an animated one at 8 and two steps, D is 4 and the
    // first step starts at 4.
    const Vec3 D = {(animated.x - d.worldTip.x) / float(steps), (animated.y - d.worldTip.y) / float(steps),
                    (animated.z - d.worldTip.z) / float(steps)};
    tip = Minus(animated, D);
    for (int s = 0; s < steps; ++s) tip = step(s == 0 ? tip : Minus(tip, D));
  }
  if (d.collider) {
    // The sweep runs from last frame's tip, still held in modelTip, so a fast tip cannot be tested
    // at its end point alone. Both tests may change the tip's distance; just its direction is used
    // afterwards.
    d.collider->SweepTest(d.modelTip, &tip, world, worldInv);
    d.collider->SphereTest(&tip, &v, rec.radius, world, worldInv);
  }
  // Orientation: the shortest arc from the rest direction to the tip.
  Vec3 w = Transform(tip, restInv);
  Vec3Normalize(&w, &w);
  Quat q;
  if (w.x >= 1.0f) {
    q = {0, 0, 0, 1};
  } else if (w.x <= -1.0f) {
    q = {0, 0, 1, 0};
  } else {
    Vec3 axis{0.0f, -w.z, w.y};
    Vec3Normalize(&axis, &axis);
    const float s = std::sqrt((1.0f - w.x) / 2.0f), c = std::sqrt((w.x + 1.0f) / 2.0f);
    q = {axis.x * s, axis.y * s, axis.z * s, c};
  }
  // rest (x) q, rest on the left: q applied first.
  Quat r;
  QuatMultiply(&r, &q, &rec.rest);
  // A NaN from a degenerate solve would otherwise stay in the pose and velocity. Clearing the flag
  // makes the next simulated frame seed tip, velocity and limits again.
  if (!Finite(r)) {
    r = {0, 0, 0, 1};
    b.flags &= ~BoneFlag::kDynamicsReady;
  }
  pose->rotation = r;
  ComputeBoneMatrix(i);
  d.modelTip = TipOf(Matrices()[i], rec.length);
  d.worldTip = Transform(d.modelTip, world);
  d.velocity = v;
  if (maxSq) {
    const Vec3 moved = Minus(d.worldTip, before);
    *maxSq = std::max(*maxSq, Vec3LengthSq(&moved));
  }
}

void Skeleton::ApplyBindChain() {
  Matrix4* M = Matrices();
  for (size_t i = 0; i < bones_.size(); ++i) {
    if (!(bones_[i].flags & BoneFlag::kBindChain)) continue;
    // For flagged bones 3 and 2 under an unflagged 1 the product is bind3 * bind2 * M[1]. The 3x3
    // part alone is replaced, so the bone keeps the position it already had.
    Matrix4 acc;
    MtxRotationQuat(&acc, &bindPose_[i].rotation);
    int p = bones_[i].parent;
    while (p >= 0 && (bones_[size_t(p)].flags & BoneFlag::kBindChain)) {
      Matrix4 r;
      MtxRotationQuat(&r, &bindPose_[size_t(p)].rotation);
      MtxMultiply(&acc, &acc, &r);
      p = bones_[size_t(p)].parent;
    }
    if (p >= 0) MtxMultiply(&acc, &acc, &M[p]);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) M[i].m[r][c] = acc.m[r][c];
  }
}
