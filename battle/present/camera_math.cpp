/*
 * Supplies the stateless arithmetic behind the camera movers: bounded approach steps, the framing
 * clamp, ranking of points on screen, basis vectors and angle wrapping. StepToward returns delta
 * itself when the goal is within reach, and Approach and other callers compare against that to
 * land exactly. MakeCameraBasis and EyeDirection rotate the same (0, 0, -1), and YawOfDirection
 * turns such a direction back into a yaw.
 */
#include "battle/present/camera_math.h"

#include <algorithm>
#include <cmath>

#include "battle/core/battle_math.h"

namespace BTL {
using namespace cam;

float StepToward(float delta, float rate, float minStep) {
  if (delta >= 0.0f) {
    // With delta 5, rate 0.1 and minStep 10 the step would be 10.5 and is cut to 5, so the last
    // step equals delta exactly.
    const float s = delta * rate + minStep;
    return s < delta ? s : delta;
  }
  const float s = delta * rate - minStep;
  return s > delta ? s : delta;
}

float Approach(float current, float goal, float rate, float minStep) {
  const float d = goal - current;
  const float s = StepToward(d, rate, minStep);
  // Returning goal itself avoids the rounding of current + (goal - current), which could miss it
  // by a last bit.
  return s == d ? goal : current + s;
}

void StepTowardPoint(Vec3* out, const Vec3* from, const Vec3* to, float rate, float minStep) {
  const Vec3 d = Sub(*to, *from);
  const float len = Len(d);
  const float s = len * rate + minStep;
  // With minStep at 0 or more, a zero length takes the other branch and never reaches the
  // division.
  if (s < len) {
    *out = Add(*from, Mul(d, s / len));
  } else {
    *out = *to;
  }
}

void ClampFramingPoint(Vec3* out, const Vec3* p) {
  const float y = p->y;
  Vec3 c{p->x, 0.0f, p->z};
  const float sq = c.x * c.x + c.z * c.z;
  if (sq > 1400.0f * 1400.0f) c = Mul(c, 1400.0f / std::sqrt(sq));
  c.y = std::fmin(y, 1200.0f);
  *out = c;
}

void ScreenExtents(const CameraViewRecord& v, const Vec3* points, int32_t n, int32_t* minX, int32_t* maxX,
                   int32_t* maxY, int32_t* minY) {
  if (n < 1 || !points) return;
  Matrix4 view, proj, vp;
  MtxLookAt(&view, &v.eye, &v.target, &v.up);
  MtxPerspectiveFov(&proj, v.fov, 2.4f, v.nearClip, v.farClip);
  MtxMultiply(&vp, &view, &proj);
  int32_t i0 = 0, i1 = 0, i2 = 0, i3 = 0;
  float x0 = 0, x1 = 0, y2 = 0, y3 = 0;
  for (int32_t i = 0; i < n; ++i) {
    Vec3 s;
    Vec3TransformCoord(&s, &points[i], &vp);
    if (i == 0 || s.x < x0) x0 = s.x, i0 = i;
    if (i == 0 || s.x > x1) x1 = s.x, i1 = i;
    if (i == 0 || s.y > y2) y2 = s.y, i2 = i;
    if (i == 0 || s.y < y3) y3 = s.y, i3 = i;
  }
  if (minX) *minX = i0;
  if (maxX) *maxX = i1;
  if (maxY) *maxY = i2;
  if (minY) *minY = i3;
}

float cam::Len(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

Vec3 cam::Unit(const Vec3& a) {
  const float l = Len(a);
  return l > 0.0f ? Mul(a, 1.0f / l) : Vec3{0, 0, 0};
}

namespace {
Vec3 Turn(const Quat& q, Vec3 v) {
  Vec3 out;
  QuatRotateVec3(&out, &v, &q);
  return out;
}
}  // namespace

CameraBasis MakeCameraBasis(float pitch, float yaw) {
  Quat q;
  QuatFromEuler(&q, pitch, yaw, 0.0f);
  CameraBasis b;
  b.back = Unit(Turn(q, {0, 0, -1}));
  b.flatBack = Unit(Flat(b.back));
  b.up = Unit(Turn(q, {0, 1, 0}));
  b.right = Unit(Turn(q, {1, 0, 0}));
  return b;
}

Vec3 EyeDirection(float pitch, float yaw) {
  Quat q;
  QuatFromEuler(&q, pitch, yaw, 0.0f);
  return Turn(q, {0, 0, -1});
}

// tan(90 - x) is 1 / tan(x), the distance needed per unit of half width. At 45 degrees the half
// angle is 54 and the factor about 0.727; it falls to 0 at 75 degrees.
float HorizontalFactor(float fovDeg) { return std::tan((90.0f - fovDeg * 2.4f * 0.5f) * kDeg); }
float VerticalFactor(float fovDeg) { return std::tan((90.0f - fovDeg * 0.5f) * kDeg); }

float WrapPi(float a) {
  if (!std::isfinite(a)) return 0.0f;
  // Far outside a few turns the float fold loses the angle; the remainder
  // in double keeps it within the half turn.
  if (std::fabs(a) > 1024.0f) a = float(std::remainder(double(a), 2.0 * 3.14159265358979));
  return std::clamp(WrapAngle(a, kPi), -kPi, kPi);
}

float YawOfDirection(const Vec3& s) {
  const Vec3 f{0, 0, -1};
  const Vec3 u = Unit(s);
  const float a = Vec3AngleBetween(&f, &u);
  // The angle between two vectors has no sign, so the cross product decides the side.
  return Cross(f, u).y < 0.0f ? -a : a;
}

}  // namespace BTL
