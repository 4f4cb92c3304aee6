/*
 * Gives battle code its small maths: scratch values, random draws, angles, rotations, hit tests
 * and a path resampler. The closest-point functions both rest on SegSeg. The hit tests build on
 * one another: SegmentPlane finds the crossing that SegmentTriangle checks against the edges, and
 * CapsuleSphere is SegmentSphere with a larger radius. State that lasts between calls is the four
 * rings, the generator behind RandNext and the work buffers of ResamplePath.
 */
#include "battle/core/battle_math.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace BTL {
namespace {

// Hands out 16 slots in turn without clearing them, so a slot still holds what its last user
// wrote. The mask wraps the index from 15 to 0 and relies on 16 being a power of two.
template <class T>
struct Ring {
  T entries[16];
  uint32_t index = 0;
  T* Next() {
    index = (index + 1) & 15;
    return &entries[index];
  }
};
Ring<Vec2> gVec2;
Ring<Vec3> gVec3;
Ring<Vec4> gVec4;
Ring<Record16> gRecord16;

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Mul(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Len(const Vec3& a) { return std::sqrt(Dot(a, a)); }

// Closest points of two segments, their parameters in [0, 1].
float SegSeg(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3* c1, Vec3* c2) {
  const Vec3 d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  // Compared with squared lengths, so a segment of up to 1e-6 counts as a point.
  constexpr float kEps = 1e-12f;
  float s = 0.0f, t = 0.0f;
  if (a <= kEps && e <= kEps) {
  } else if (a <= kEps) {
    t = Clamp01(f / e);
  } else {
    const float c = Dot(d1, r);
    if (e <= kEps) {
      s = Clamp01(-c / a);
    } else {
      const float b = Dot(d1, d2);
      const float denom = a * e - b * b;
      // denom is a e sin^2 of the angle between the segments, so the limit scales with their
      // lengths; parallel ones take s = 0 and t follows. For (0,0,0)-(2,0,0) and (1,-1,1)-(1,1,1),
      // a = e = 4, b = 0, c = -2 and f = 2, so s = 8 / 16 = 0.5, t = 2 / 4 = 0.5 and the distance
      // is 1.
      s = denom > kEps * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
      t = (b * s + f) / e;
      // Past an end of the second segment, t is pinned to that end and s solved again for the
      // fixed point; with the old s the pair might not be the closest.
      if (t < 0.0f) {
        t = 0.0f;
        s = Clamp01(-c / a);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = Clamp01((b - c) / a);
      }
    }
  }
  *c1 = Add(p1, Mul(d1, s));
  *c2 = Add(p2, Mul(d2, t));
  return Len(Sub(*c1, *c2));
}

}  // namespace

// ---- scratch rings -------------------------------------------------------------

Vec2* NextTempVec2() { return gVec2.Next(); }
Vec3* NextTempVec3() { return gVec3.Next(); }
Vec4* NextTempVec4() { return gVec4.Next(); }
Record16* NextTempRecord16() { return gRecord16.Next(); }
Vec2* TempVec2(float x, float y) {
  Vec2* v = NextTempVec2();
  *v = {x, y};
  return v;
}
Vec3* TempVec3(float x, float y, float z) {
  Vec3* v = NextTempVec3();
  *v = {x, y, z};
  return v;
}
Vec4* TempVec4(float x, float y, float z, float w) {
  Vec4* v = NextTempVec4();
  *v = {x, y, z, w};
  return v;
}
Record16* TempRecord16(const float f[4], const int32_t i[12]) {
  Record16* r = NextTempRecord16();
  std::copy(f, f + 4, r->f);
  std::copy(i, i + 12, r->i);
  return r;
}

// ---- random ----------------------------------------------------------------------

uint32_t RandomInt(uint32_t n) {
  // Drawn before n is tested, so the generator moves on by one even for n = 0.
  const uint32_t r = RandNext();
  return n ? r % n : 0;
}

int32_t RandomIntRange(int32_t a, int32_t b) {
  const uint32_t r = RandNext();
  // Unsigned subtraction keeps a wide range from overflowing int32_t. With a = -3 and b = 2 the
  // span is 5 and the results run from -3 to 1; b itself is left out.
  const uint32_t span = uint32_t(b) - uint32_t(a);
  return span ? int32_t(uint32_t(a) + r % span) : a;
}

float RandomFloat(float x) { return float(RandNext() & 0xFFFF) * x / 65535.0f; }

float BtlRandomRange(float a, float b) { return float(RandNext() & 0xFFFF) * (b - a) / 65535.0f + a; }

// ---- scalars and angles ------------------------------------------------------------

float WrapAngle(float a, float h) {
  // This drops whole periods, leaving |a| below 2h; the next line moves a value at or beyond h by
  // one more period. With h = 180, 550 becomes 190, then -170. Exactly 180 becomes -180, and the
  // reverse.
  a -= std::trunc(a / (2.0f * h)) * 2.0f * h;
  a -= std::trunc(a / h) * 2.0f * h;
  return a;
}

float FloatMod(float a, float b) { return a - std::trunc(a / b) * b; }
float FloatSign(float x) { return x < 0.0f ? -1.0f : 1.0f; }
float FloatLerp(float a, float b, float t) { return (b - a) * t + a; }

float FastAcos(float x) {
  // The polynomial is evaluated for |x|, and negative x uses acos(x) = pi - acos(-x). At x = 1 the
  // root is 0, so the result is 0, and x = -1 gives pi.
  const float a = std::min(std::fabs(x), 1.0f);
  const float p =
      1.5707963f +
      a * (-0.2145988f +
           a * (0.08897899f + a * (-0.050174303f +
                                   a * (0.03089188f + a * (-0.017088126f + a * (0.00667009f + a * -0.0012624911f))))));
  const float v = std::sqrt(std::max(0.0f, 1.0f - a)) * p;
  return x < 0.0f ? 3.14159265f - v : v;
}

// ---- vectors, matrices and quaternions ------------------------------------------------

Vec3* DirectionToAngles(Vec3* out, float x, float y, float z) {
  const float yaw = std::atan2(x, z);
  const float pitch = -std::atan2(y, std::sqrt(x * x + z * z));
  *out = {pitch, yaw, 0.0f};
  return out;
}

Vec3* Vec3ToAngles(Vec3* out, const Vec3* v) { return DirectionToAngles(out, v->x, v->y, v->z); }

// The engine's fast form is this rule: zero for a zero vector.
Vec3* Vec3Normalize(Vec3* out, const Vec3* v) { return ::Vec3NormalizeFast(out, v); }

Vec2* Vec2Normalize(Vec2* out, const Vec2* v) {
  const float l = std::sqrt(v->x * v->x + v->y * v->y);
  *out = l > 0.0f ? Vec2{v->x / l, v->y / l} : Vec2{0, 0};
  return out;
}

Vec3* TriangleNormal(Vec3* out, const Vec3* a, const Vec3* b, const Vec3* c) {
  const Vec3 n = Cross(Sub(*b, *a), Sub(*c, *b));
  return BTL::Vec3Normalize(out, &n);
}

float Vec3AngleBetween(const Vec3* a, const Vec3* b) { return std::atan2(Len(Cross(*a, *b)), Dot(*a, *b)); }

float Vec2AngleBetween(const Vec2* a, const Vec2* b) {
  return FastAcos(std::clamp(a->x * b->x + a->y * b->y, -1.0f, 1.0f));
}

Quat* QuatFromTo(Quat* out, const Vec3* to, const Vec3* from) {
  const Vec3 n = Cross(*from, *to);
  const float s = Len(n);
  const float d = Dot(*to, *from);
  const float h = std::sqrt(d * d + s * s);
  // Written as negations so that NaN lengths also end in the identity. s is 0 for parallel and for
  // opposite directions, and it is a divisor below.
  if (!(s > 0.0f) || !(h > 0.0f)) {
    *out = {0, 0, 0, 1};
    return out;
  }
  // c is the cosine with the input lengths removed. The half-angle formulas follow, and dividing
  // by s makes the axis unit length. From (0,0,1) to (1,0,0), n = (0,1,0) and c = 0, giving (0,
  // 0.7071, 0, 0.7071), a quarter turn about y.
  const float c = d / h;
  const float k = std::sqrt(std::max(0.0f, (1.0f - c) * 0.5f)) / s;
  *out = {n.x * k, n.y * k, n.z * k, std::sqrt(std::max(0.0f, (1.0f + c) * 0.5f))};
  return out;
}

Vec3* QuatRotateVec3(Vec3* out, const Vec3* v, const Quat* q) {
  // The engine's product takes the factor applied first as its first operand, the reverse of
  // Hamilton order. Working in locals lets out be the same object as v.
  Quat c, t;
  const Quat p{v->x, v->y, v->z, 0.0f};
  ::QuatConjugate(&c, q);
  ::QuatMultiply(&t, &c, &p);  // p c (Hamilton)
  ::QuatMultiply(&t, &t, q);   // q p c
  *out = {t.x, t.y, t.z};
  return out;
}

Quat* QuatFromAxisAngle(Quat* out, const Vec3* axis, float angle) {
  Quat id{0, 0, 0, 1};
  return ::QuatRotateAxisAngle(out, &id, axis, RoundHalfAwayToInt(angle * (65536.0f / kTwoPi)));
}

Quat* QuatFromEuler(Quat* out, float a, float b, float c) {
  const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  Quat qx, qy, qz;
  QuatFromAxisAngle(&qx, &x, a);
  QuatFromAxisAngle(&qy, &y, b);
  QuatFromAxisAngle(&qz, &z, c);
  ::QuatMultiply(out, &qx, &qy);
  return ::QuatMultiply(out, out, &qz);
}

Vec3* MtxGetScale(Vec3* out, const Matrix4* m) {
  const Vec3 r0{m->m[0][0], m->m[0][1], m->m[0][2]}, r1{m->m[1][0], m->m[1][1], m->m[1][2]},
      r2{m->m[2][0], m->m[2][1], m->m[2][2]};
  *out = {Len(r0), Len(r1), Len(r2)};
  return out;
}

Vec3* Vec3Lerp(Vec3* out, const Vec3* a, const Vec3* b, float t) { return ::Vec3Lerp(out, a, b, t); }

float Vec3Distance(const Vec3* a, const Vec3* b) {
  Vec3 d;
  return ::Vec3Length(::Vec3Sub(&d, a, b));
}

// ---- geometric tests --------------------------------------------------------------------

void SegmentClosestPoints(Vec3* out1, Vec3* out2, const Vec3* a0, const Vec3* a1, const Vec3* b0, const Vec3* b1) {
  Vec3 c1, c2;
  SegSeg(*a0, *a1, *b0, *b1, &c1, &c2);
  if (out1) *out1 = c1;
  if (out2) *out2 = c2;
}

float PolylineClosestPoints(Vec3* out1, Vec3* out2, const Vec3* a, int32_t countA, const Vec3* b, int32_t countB) {
  if (!a || !b || countA < 2 || countB < 1) return -1.0f;
  float best = -1.0f;
  Vec3 c1{}, c2{};
  for (int32_t i = 0; i + 1 < countA; ++i) {
    // j == 0 lets the body run once for a single-point B, where q0 and q1 are the same point and
    // SegSeg treats the segment as zero-length.
    for (int32_t j = 0; j == 0 || j + 1 < countB; ++j) {
      const Vec3& q0 = b[j];
      const Vec3& q1 = countB > 1 ? b[j + 1] : b[j];
      Vec3 p, q;
      const float d = SegSeg(a[i], a[i + 1], q0, q1, &p, &q);
      if (best < 0.0f || d < best) {
        best = d;
        c1 = p;
        c2 = q;
      }
    }
  }
  if (out1) *out1 = c1;
  if (out2) *out2 = c2;
  return best;
}

int32_t SegmentPlane(Vec3* out, const Vec3* s0, const Vec3* s1, const Vec3* point, const Vec3* normal) {
  const Vec3 d = Sub(*s1, *s0);
  const float denom = Dot(*normal, d);
  // Also taken for a zero-length segment; out stays as it was. Otherwise the length of normal
  // cancels in t, so it need not be a unit vector.
  if (denom == 0.0f) return 0;
  const float t = Dot(*normal, Sub(*point, *s0)) / denom;
  if (out) *out = Add(*s0, Mul(d, t));
  return t >= 0.0f && t <= 1.0f ? 1 : 2;
}

bool SegmentTriangle(Vec3* out, const Vec3* s0, const Vec3* s1, const Vec3* a, const Vec3* b, const Vec3* c,
                     const Vec3* normal) {
  Vec3 p;
  if (SegmentPlane(&p, s0, s1, a, normal) != 1) return false;
  const Vec3* v[3] = {a, b, c};
  // The crossing must lie on or inside all three edges. The sign is right when normal follows the
  // winding a, b, c, as TriangleNormal gives it; a reversed normal refuses inner points.
  for (int i = 0; i < 3; ++i)
    if (Dot(Cross(Sub(*v[(i + 1) % 3], *v[i]), Sub(p, *v[i])), *normal) < 0.0f) return false;
  if (out) *out = p;
  return true;
}

bool SegmentTriangleFront(Vec3* out, const Vec3* s0, const Vec3* s1, const Vec3* a, const Vec3* b, const Vec3* c,
                          const Vec3* normal) {
  if (Dot(Sub(*s1, *s0), *normal) > 0.0f) return false;
  return SegmentTriangle(out, s0, s1, a, b, c, normal);
}

bool PointInSphere(const Vec3* centre, const Vec3* point, float r) { return Len(Sub(*point, *centre)) <= r; }

bool SpheresOverlap(const Vec3* c1, float r1, const Vec3* c2, float r2) { return Len(Sub(*c2, *c1)) <= r1 + r2; }

bool SegmentSphere(const Vec3* s0, const Vec3* s1, const Vec3* centre, float r) {
  const Vec3 d = Sub(*s1, *s0);
  const float dd = Dot(d, d);
  // A zero-length segment reports no hit, even inside the sphere, and CapsuleSphere inherits that;
  // dd is a divisor below.
  if (dd == 0.0f) return false;
  if (PointInSphere(centre, s0, r) || PointInSphere(centre, s1, r)) return true;
  const float t = Clamp01(Dot(Sub(*centre, *s0), d) / dd);
  const Vec3 p = Add(*s0, Mul(d, t));
  return PointInSphere(centre, &p, r);
}

bool CapsuleSphere(const Vec3* s0, const Vec3* s1, float r1, const Vec3* centre, float r2) {
  return SegmentSphere(s0, s1, centre, r1 + r2);
}

bool PointInBox(const Vec3* corner1, const Vec3* corner2, const Vec3* point) {
  const Vec3 centre = Mul(Add(*corner1, *corner2), 0.5f);
  const Vec3 half = Mul(Sub(*corner2, *corner1), 0.5f);
  return std::fabs(point->x - centre.x) <= std::fabs(half.x) && std::fabs(point->y - centre.y) <= std::fabs(half.y) &&
         std::fabs(point->z - centre.z) <= std::fabs(half.z);
}

// ---- spline ------------------------------------------------------------------------------

void ResamplePath(Vec3* out, const Vec3* points, int32_t count, int32_t pointCount) {
  // out must not overlap points, which are still read while samples are written.
  if (!out || !points || count <= 0 || pointCount <= 0) return;
  if (pointCount == 1) {
    std::fill(out, out + count, points[0]);
    return;
  }
  const int32_t n = pointCount;
  thread_local std::vector<float> t, m, work;
  t.assign(size_t(n), 0.0f);
  for (int32_t i = 1; i < n; ++i) {
    float len = Len(Sub(points[i], points[i - 1]));
    // Coincident neighbours get a tiny length because knot spacings are divisors below.
    if (len == 0.0f) len = 0.000001f;
    t[size_t(i)] = t[size_t(i - 1)] + len;
  }
  const float total = t[size_t(n - 1)];
  for (int32_t i = 1; i < n; ++i) t[size_t(i)] /= total;
  // Second derivatives / 6 of each coordinate: M[3 i + axis].
  m.assign(size_t(3 * n), 0.0f);
  work.assign(size_t(2 * n), 0.0f);  // the sweep's diagonal and right side
  for (int axis = 0; axis < 3; ++axis) {
    auto coord = [&](int32_t i) { return (&points[i].x)[axis]; };
    float* diag = work.data();
    float* rhs = work.data() + n;
    for (int32_t i = 1; i + 1 < n; ++i) {
      // Row i of the system is h0 M(i-1) + 2 (h0 + h1) M(i) + h1 M(i+1) = 6 times the change of
      // slope, M being second derivatives. Two control points give no rows, so m stays 0 and the
      // path is straight.
      const float h0 = t[size_t(i)] - t[size_t(i - 1)], h1 = t[size_t(i + 1)] - t[size_t(i)];
      diag[i] = 2.0f * (h0 + h1);
      rhs[i] = 6.0f * ((coord(i + 1) - coord(i)) / h1 - (coord(i) - coord(i - 1)) / h0);
    }
    // Forward sweep, then back substitution (natural ends: 0).
    for (int32_t i = 2; i + 1 < n; ++i) {
      const float h = t[size_t(i)] - t[size_t(i - 1)];
      const float w = h / diag[i - 1];
      diag[i] -= w * h;
      rhs[i] -= w * rhs[i - 1];
    }
    float next = 0.0f;
    for (int32_t i = n - 2; i >= 1; --i) {
      const float h1 = t[size_t(i + 1)] - t[size_t(i)];
      const float v = (rhs[i] - h1 * next) / diag[i];
      m[size_t(3 * i + axis)] = v / 6.0f;
      next = v;
    }
  }
  for (int32_t k = 0; k < count; ++k) {
    // Divided by count, not count - 1, so u stays below 1 and the last control point is not
    // reached: 4 samples fall at 0, 0.25, 0.5 and 0.75.
    const float u = float(k) / float(count);
    // The interval [t(j), t(j + 1)] holding u; the first one for u <= t(1).
    int32_t lo = 0, hi = n - 1;
    while (hi - lo > 1) {
      const int32_t mid = (lo + hi) / 2;
      if (t[size_t(mid)] < u)
        lo = mid;
      else
        hi = mid;
    }
    const int32_t j = lo;
    const float h = t[size_t(j + 1)] - t[size_t(j)];
    const float x = u - t[size_t(j)];
    float r[3];
    for (int axis = 0; axis < 3; ++axis) {
      const float p0 = (&points[j].x)[axis], p1 = (&points[j + 1].x)[axis];
      const float m0 = m[size_t(3 * j + axis)], m1 = m[size_t(3 * (j + 1) + axis)];
      // At x = 0 this is p0 and at x = h it is p1, so neighbouring pieces meet. With p0 = 0, p1 =
      // 1, h = 0.5, m0 = 0 and m1 = -2, x = 0.25 gives 0.25 (2 + 1) - 0.0625 = 0.6875.
      r[axis] = p0 + x * ((p1 - p0) / h - (2.0f * m0 + m1) * h) + 3.0f * m0 * x * x + (m1 - m0) * x * x * x / h;
    }
    out[k] = {r[0], r[1], r[2]};
  }
}

}  // namespace BTL
