// Segment-triangle test and quaternion construction of the collision code.
#include "gfx/model/collision/geometry.h"

#include <cmath>

// Tests a segment against the front of a triangle and turns angles and rotation matrices into
// quaternions. The routines keep no state. QuatFromAxisAngle goes through AngleUnitsFromRadians,
// so its angles come in steps of 1/65536 turn.
bool IntersectSegmentTriangle(Vec3* out, const Vec3* p, const Vec3* q, const Vec3* a, const Vec3* b, const Vec3* c) {
  Vec3 ab, ac, qp, n;
  Vec3Sub(&ab, b, a);
  Vec3Sub(&ac, c, a);
  Vec3Sub(&qp, p, q);
  Vec3Cross(&n, &ab, &ac);
  const float d = Vec3Dot(&qp, &n);
  // Zero or less means parallel, coming from behind or a degenerate triangle; the negated form
  // also rejects NaN.
  if (!(d > 0.0f)) return false;
  Vec3 ap;
  Vec3Sub(&ap, p, a);
  // t, v and w stay scaled by d, so the division waits until a hit is certain.
  const float t = Vec3Dot(&ap, &n);
  if (t < 0.0f || t > d) return false;
  Vec3 e;
  Vec3Cross(&e, &qp, &ap);
  const float v = Vec3Dot(&ac, &e);
  if (v < 0.0f || v > d) return false;
  const float w = -Vec3Dot(&ab, &e);
  if (w < 0.0f || v + w > d) return false;
  if (out) {
    const float vd = v / d, wd = w / d, ud = 1.0f - vd - wd;
    *out = {a->x * ud + b->x * vd + c->x * wd, a->y * ud + b->y * vd + c->y * wd, a->z * ud + b->z * vd + c->z * wd};
  }
  return true;
}

int32_t AngleUnitsFromRadians(float angle) {
  float units = angle * 65536.0f / kTwoPi;
  units += angle < 0.0f ? -0.5f : 0.5f;
  // NaN and values beyond int32_t give 0, as casting them would be undefined.
  if (!(units > -2147483648.0f && units < 2147483648.0f)) return 0;
  return static_cast<int32_t>(units);
}

Quat* QuatFromAxisAngle(Quat* out, const Vec3* axis, float angle) {
  Quat identity;
  QuatIdentity(&identity);
  return QuatRotateAxisAngle(out, &identity, axis, AngleUnitsFromRadians(angle));
}

Quat* QuatFromMatrix(Quat* out, const Matrix4* mtx) {
  const float(*m)[4] = mtx->m;
  Quat q;
  // The branches pick a component whose term is at least 1, which keeps the length away from 0.
  // The identity gives (0, 0, 0, 4), scaled to (0, 0, 0, 1).
  if (m[2][2] <= 0.0f) {
    if (m[1][1] - m[0][0] <= 0.0f)
      q = {1.0f + m[0][0] - m[1][1] - m[2][2], m[0][1] + m[1][0], m[0][2] + m[2][0], m[1][2] - m[2][1]};
    else
      q = {m[0][1] + m[1][0], 1.0f - m[0][0] + m[1][1] - m[2][2], m[1][2] + m[2][1], m[2][0] - m[0][2]};
  } else {
    if (m[0][0] + m[1][1] <= 0.0f)
      q = {m[0][2] + m[2][0], m[1][2] + m[2][1], 1.0f - m[0][0] - m[1][1] + m[2][2], m[0][1] - m[1][0]};
    else
      q = {m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0], 1.0f + m[0][0] + m[1][1] + m[2][2]};
  }
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  const float inv = len > 0.0f ? 1.0f / len : 0.0f;
  *out = {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
  return out;
}
