/*
 * Supplies random numbers, angle functions, vector, matrix and quaternion arithmetic, plane and
 * polygon queries, and byte swaps. Matrices are stored by rows and act on row vectors, with the
 * translation in the last row, so in a product a b the transform a applies first. Integer angles
 * count 65536 to a turn, and their sine and cosine come from a table built at static
 * initialisation; float angles are radians. Vector and matrix results are worked out before they
 * are stored, so an output may also be an input, which the nested calls in MtxLookAt and
 * MakeLookBasis depend on.
 */
#include "engine/math.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/bytes.h"

namespace {

// One entry per angle unit, so a lookup needs no interpolation and wrapping is a 16-bit mask.
constexpr int kSinTableSize = 65536;
// A power of two, so multiplying by it adds no rounding error.
constexpr float kAngleUnit = 1.0f / 65536.0f;  // 2^-16

float gSinTable[kSinTableSize];

// Fills the sine table during static initialisation, four entries a step.
struct SinTableFiller {
  // The table holds zeros until this constructor has run, so static initialisers in other sources
  // must not use AngleSin or AngleCos.
  SinTableFiller() {
    for (int i = 0; i < kSinTableSize; i += 4) {
      for (int k = 0; k < 4; ++k) {
        gSinTable[i + k] = sinf(static_cast<float>(i + k) * kTwoPi * kAngleUnit);
      }
    }
  }
};
const SinTableFiller gSinTableFiller;

// Relaxed atomics keep concurrent callers free of data races; the sequence
// seen by a single caller is the plain generator's.
std::atomic<uint32_t> gRandState{0};

// Rounds half away from zero without leaving float.
float RoundHalfAway(float v) { return roundf(v); }

}  // namespace

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3. Values outside the int32 range, and
// NaN, give the smallest int32.
int32_t RoundHalfAwayToInt(float v) {
  float r = RoundHalfAway(v);
  // 2^31 is exactly representable; anything at or past it (or NaN) does
  // not fit.
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
  // Casting a float that does not fit is undefined in C++, so the range test has to come first.
  return static_cast<int32_t>(r);
}

// ---- random numbers --------------------------------------------------------

void RandSeed(uint32_t seed) { gRandState.store(seed, std::memory_order_relaxed); }

// Multiplies and adds modulo 2^32, stores all 32 bits as the next state and returns the low 31, so
// the result is never negative as an int32. From state 0 the first number is 12345.
uint32_t RandNext() {
  uint32_t s = gRandState.load(std::memory_order_relaxed) * 1812433253u + 12345u;
  gRandState.store(s, std::memory_order_relaxed);
  return s & 0x7FFFFFFFu;
}

// ---- 16-bit angles ---------------------------------------------------------

float AngleSin(int32_t angle) { return gSinTable[static_cast<uint32_t>(angle) & 0xFFFFu]; }

// Cosine is sine a quarter turn ahead, and 0x4000 is a quarter of 65536. The sum is unsigned, so
// it wraps without overflow: -16384 lands on entry 0, giving 0.
float AngleCos(int32_t angle) { return gSinTable[(static_cast<uint32_t>(angle) + 0x4000u) & 0xFFFFu]; }

// Computed directly rather than from the table; 8192, an eighth of a turn, gives about 1.
float AngleTan(int32_t angle) { return tanf(static_cast<float>(angle) * kTwoPi * kAngleUnit); }

// Results run from 0 for x = 1 through 16384 for x = 0 to 32768 for x = -1. An x outside [-1, 1]
// makes acosf return NaN, which the rounding turns into the smallest int32.
int32_t AngleAcos(float x) { return RoundHalfAwayToInt(acosf(x) * 65536.0f / kTwoPi); }

// Results lie between -32768 and 32768; y = 1, x = 0 gives 16384.
int32_t AngleAtan2(float y, float x) { return RoundHalfAwayToInt(atan2f(y, x) * 65536.0f / kTwoPi); }

// ---- polynomial sine and cosine ------------------------------------------------

void ScalarSinCos(float* sinOut, float* cosOut, float x) {
  // Into [-pi, pi], then folded into [-pi/2, pi/2] where cos changes sign.
  float k = RoundHalfAway(x * 0.15915494f);
  // Takes off whole turns: x = 4 gives k = 1 and leaves about -2.283.
  x = x - kTwoPi * k;
  float sign = 1.0f;
  // Mirroring about a quarter turn keeps the sine and negates the cosine, so sign applies to the
  // cosine alone. Continuing from 4, -2.283 becomes about -0.858 with sign -1, giving sine -0.757
  // and cosine -0.654.
  if (x > kHalfPi) {
    x = kPi - x;
    sign = -1.0f;
  } else if (x < -kHalfPi) {
    x = -kPi - x;
    sign = -1.0f;
  }
  const float s = x * x;
  // Evaluates six coefficients in powers of x squared, from the highest down. The sine is odd,
  // hence the extra factor x where it is stored.
  auto series = [s](const float(&c)[6]) {
    float acc = c[5];
    for (int i = 4; i >= 0; --i) acc = c[i] + s * acc;
    return acc;
  };
  if (sinOut) *sinOut = x * series(kSinSeries);
  if (cosOut) *cosOut = sign * series(kCosSeries);
}

float FastSin(float x) {
  float s;
  ScalarSinCos(&s, nullptr, x);
  return s;
}

float FastCos(float x) {
  float c;
  ScalarSinCos(nullptr, &c, x);
  return c;
}

// ---- vectors ---------------------------------------------------------------

Vec3* Vec3Add(Vec3* out, const Vec3* a, const Vec3* b) {
  *out = {a->x + b->x, a->y + b->y, a->z + b->z};
  return out;
}

// The braces build a complete vector before the assignment, so out may be a or b.
Vec3* Vec3Sub(Vec3* out, const Vec3* a, const Vec3* b) {
  *out = {a->x - b->x, a->y - b->y, a->z - b->z};
  return out;
}

Vec3* Vec3Scale(Vec3* out, const Vec3* a, float s) {
  *out = {a->x * s, a->y * s, a->z * s};
  return out;
}

float Vec3Dot(const Vec3* a, const Vec3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// The order of the operands sets the sign: x cross y gives z, and y cross x gives -z.
Vec3* Vec3Cross(Vec3* out, const Vec3* a, const Vec3* b) {
  *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  return out;
}

float Vec3Length(const Vec3* a) { return sqrtf(Vec3LengthSq(a)); }

float Vec3LengthSq(const Vec3* a) { return Vec3Dot(a, a); }

// The length decides between three results: a unit vector, zeros for length 0, and NaN when the
// squared length overflows. A component of 2e19 is enough for the overflow, as its square passes
// the float range, while components near 1e-30 square to 0 and count as length 0.
Vec3* Vec3Normalize(Vec3* out, const Vec3* a) {
  const float lsq = Vec3LengthSq(a);
  if (lsq == std::numeric_limits<float>::infinity()) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    *out = {nan, nan, nan};
    return out;
  }
  const float len = sqrtf(lsq);
  if (len == 0.0f) {
    *out = {0.0f, 0.0f, 0.0f};
    return out;
  }
  *out = {a->x / len, a->y / len, a->z / len};
  return out;
}

// Unlike Vec3Normalize it multiplies by the reciprocal and has no overflow case: a finite vector
// whose squared length overflows gets inv = 0 and comes out as zeros.
Vec3* Vec3NormalizeFast(Vec3* out, const Vec3* a) {
  const float len = Vec3Length(a);
  const float inv = len > 0.0f ? 1.0f / len : 0.0f;
  *out = {a->x * inv, a->y * inv, a->z * inv};
  return out;
}

// t is not clamped; values outside 0 to 1 extrapolate along the line.
Vec3* Vec3Lerp(Vec3* out, const Vec3* a, const Vec3* b, float t) {
  *out = {a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t, a->z + (b->z - a->z) * t};
  return out;
}

// Works per component. A comparison with NaN is false, so b's component is taken then; Vec3Min
// behaves the same way.
Vec3* Vec3Max(Vec3* out, const Vec3* a, const Vec3* b) {
  *out = {a->x > b->x ? a->x : b->x, a->y > b->y ? a->y : b->y, a->z > b->z ? a->z : b->z};
  return out;
}

Vec3* Vec3Min(Vec3* out, const Vec3* a, const Vec3* b) {
  *out = {a->x < b->x ? a->x : b->x, a->y < b->y ? a->y : b->y, a->z < b->z ? a->z : b->z};
  return out;
}

Vec3* Vec3Hermite(Vec3* out, const Vec3* p0, const Vec3* t0, const Vec3* p1, const Vec3* t1, float s) {
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h0 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h1 = s3 - 2.0f * s2 + s;
  const float h2 = -2.0f * s3 + 3.0f * s2;
  const float h3 = s3 - s2;
  *out = {h0 * p0->x + h1 * t0->x + h2 * p1->x + h3 * t1->x, h0 * p0->y + h1 * t0->y + h2 * p1->y + h3 * t1->y,
          h0 * p0->z + h1 * t0->z + h2 * p1->z + h3 * t1->z};
  return out;
}

// Treats v as a row vector with w = 1, so row 3 is added whole as the translation.
Vec4* Vec3TransformToVec4(Vec4* out, const Vec3* v, const Matrix4* m) {
  const float x = v->x, y = v->y, z = v->z;
  const auto& r = m->m;
  *out = {x * r[0][0] + y * r[1][0] + z * r[2][0] + r[3][0], x * r[0][1] + y * r[1][1] + z * r[2][1] + r[3][1],
          x * r[0][2] + y * r[1][2] + z * r[2][2] + r[3][2], x * r[0][3] + y * r[1][3] + z * r[2][3] + r[3][3]};
  return out;
}

// Drops w without dividing, which suits matrices whose last column is 0, 0, 0, 1; use
// Vec3TransformCoord for projections.
Vec3* Vec3TransformPoint(Vec3* out, const Vec3* v, const Matrix4* m) {
  Vec4 t;
  Vec3TransformToVec4(&t, v, m);
  *out = {t.x, t.y, t.z};
  return out;
}

// Divides by the transformed w, which must not be 0. With the perspective matrices below, w is the
// input z, so a point at z = 0 does not qualify.
Vec3* Vec3TransformCoord(Vec3* out, const Vec3* v, const Matrix4* m) {
  Vec4 t;
  Vec3TransformToVec4(&t, v, m);
  *out = {t.x / t.w, t.y / t.w, t.z / t.w};
  return out;
}

// Leaves out row 3, so directions are not translated. The result is not normalised and keeps any
// scale in the matrix.
Vec3* Vec3TransformNormal(Vec3* out, const Vec3* v, const Matrix4* m) {
  const float x = v->x, y = v->y, z = v->z;
  const auto& r = m->m;
  *out = {x * r[0][0] + y * r[1][0] + z * r[2][0], x * r[0][1] + y * r[1][1] + z * r[2][1],
          x * r[0][2] + y * r[1][2] + z * r[2][2]};
  return out;
}

float Vec2Dot(const Vec2* a, const Vec2* b) { return a->x * b->x + a->y * b->y; }

float Vec2Distance(const Vec2* a, const Vec2* b) {
  const float dx = a->x - b->x, dy = a->y - b->y;
  return sqrtf(dx * dx + dy * dy);
}

namespace {

// z of (b - a) x (c - a): which side of line a-b the point c lies on.
float Side(const Vec2* a, const Vec2* b, const Vec2* c) {
  // Positive when c lies to the left of a to b with y pointing up: a (0,0), b (1,0), c (0,1) gives
  // 1. A point on the line gives 0.
  return (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
}

// A zero on either side counts as not opposite.
bool StrictlyOpposite(float s, float t) { return (s > 0.0f && t < 0.0f) || (s < 0.0f && t > 0.0f); }

}  // namespace

// Each segment's ends must lie strictly on opposite sides of the other's line, so segments that
// merely touch, share an end point or overlap on one line do not cross. Seg2Intersect does accept
// touching ends.
bool Seg2Crosses(const Vec2* p1, const Vec2* p2, const Vec2* p3, const Vec2* p4) {
  return StrictlyOpposite(Side(p1, p2, p3), Side(p1, p2, p4)) && StrictlyOpposite(Side(p3, p4, p1), Side(p3, p4, p2));
}

// Solves p1 + u a = p3 + v b for the two directions a and b. For (0,0)-(2,0) and (1,-1)-(1,1),
// denom is 4 and u and v are both 0.5, so the hit is (1,0). On false, out is left alone.
bool Seg2Intersect(const Vec2* p1, const Vec2* p2, const Vec2* p3, const Vec2* p4, Vec2* out) {
  const float ax = p2->x - p1->x, ay = p2->y - p1->y;
  const float bx = p4->x - p3->x, by = p4->y - p3->y;
  if ((ax == 0.0f && ay == 0.0f) || (bx == 0.0f && by == 0.0f)) return false;
  const float denom = by * ax - bx * ay;
  // Parallel segments end here, including ones that overlap on the same line.
  if (denom == 0.0f) return false;
  const float cx = p1->x - p3->x, cy = p1->y - p3->y;
  const float u = (bx * cy - by * cx) / denom;
  const float v = (ax * cy - ay * cx) / denom;
  // Written as negated range tests so that a NaN is rejected too.
  if (!(u >= 0.0f && u <= 1.0f) || !(v >= 0.0f && v <= 1.0f)) return false;
  if (out) *out = {p1->x + u * ax, p1->y + u * ay};
  return true;
}

// ---- matrices --------------------------------------------------------------

namespace {

// The values arrive in a finished array, so a caller may have computed them from the matrix that
// out points at. They are listed row by row.
Matrix4* SetRows(Matrix4* out, const float (&v)[16]) {
  std::memcpy(out->m, v, sizeof v);
  return out;
}

}  // namespace

Matrix4* MtxIdentity(Matrix4* out) { return SetRows(out, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); }

Matrix4* MtxTranspose(Matrix4* out, const Matrix4* m) {
  // Writing straight into out would overwrite elements still to be read when out is m.
  Matrix4 t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.m[r][c] = m->m[c][r];
  *out = t;
  return out;
}

// Returns null and leaves out untouched when the determinant is exactly 0, so callers must check
// the result. A nearly singular matrix still passes, with very large entries. The work is done in
// a local array, so out may be m.
Matrix4* MtxInverse(Matrix4* out, const Matrix4* m) {
  // Flat view of the rows: element r, c is a[4 * r + c].
  const float* a = &m->m[0][0];
  float inv[16];
  // Adjugate: each entry is the signed cofactor of the transposed position.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];

  // Expands along the first row, reusing the cofactors already computed for the first column of
  // inv.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (det == 0.0f) return nullptr;
  const float rdet = 1.0f / det;
  for (float& v : inv) v *= rdet;
  return SetRows(out, inv);
}

// With row vectors the product applies a first and then b. The temporary lets out be either
// operand.
Matrix4* MtxMultiply(Matrix4* out, const Matrix4* a, const Matrix4* b) {
  Matrix4 t;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      t.m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] + a->m[r][3] * b->m[3][c];
    }
  }
  *out = t;
  return out;
}

// Mirrors points across the plane where x, y, z dotted with the point plus w is 0, the sign
// PlaneFromPointNormal uses. The plane (0, 1, 0, -3) is y = 3: row 3 gets y = 6, so a point at y =
// 5 goes to -5 + 6 = 1.
Matrix4* MtxReflect(Matrix4* out, const Vec4* plane) {
  Vec4 n = {0.0f, 0.0f, 0.0f, 0.0f};
  const float len = sqrtf(plane->x * plane->x + plane->y * plane->y + plane->z * plane->z);
  // Scaling w along with the normal keeps the same plane. A zero normal leaves n all zero, and the
  // result is the identity.
  if (len != 0.0f) n = {plane->x / len, plane->y / len, plane->z / len, plane->w / len};
  const float a = n.x, b = n.y, c = n.z, d = n.w;
  return SetRows(out, {1.0f - 2.0f * a * a, -2.0f * a * b, -2.0f * a * c, 0.0f,  //
                       -2.0f * b * a, 1.0f - 2.0f * b * b, -2.0f * b * c, 0.0f,  //
                       -2.0f * c * a, -2.0f * c * b, 1.0f - 2.0f * c * c, 0.0f,  //
                       -2.0f * d * a, -2.0f * d * b, -2.0f * d * c, 1.0f});
}

// The axis must have unit length, as it is not normalised here. With the axis (0, 0, 1) the rows
// equal those of MtxRotationZ.
Matrix4* MtxRotationAxis(Matrix4* out, const Vec3* axis, float angle) {
  const float c = cosf(angle), s = sinf(angle), t = 1.0f - c;
  const float x = axis->x, y = axis->y, z = axis->z;
  return SetRows(out, {c + x * x * t, x * y * t + z * s, x * z * t - y * s, 0.0f,  //
                       x * y * t - z * s, c + y * y * t, y * z * t + x * s, 0.0f,  //
                       x * z * t + y * s, y * z * t - x * s, c + z * z * t, 0.0f,  //
                       0.0f, 0.0f, 0.0f, 1.0f});
}

// Expects a unit quaternion; other lengths also scale and distort.
Matrix4* MtxRotationQuat(Matrix4* out, const Quat* q) {
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  return SetRows(out, {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f,  //
                       2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f,  //
                       2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f,  //
                       0.0f, 0.0f, 0.0f, 1.0f});
}

// A quarter turn takes +y to +z.
Matrix4* MtxRotationX(Matrix4* out, float angle) {
  const float c = cosf(angle), s = sinf(angle);
  return SetRows(out, {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1});
}

// A quarter turn takes +z to +x, so the minus sign sits in the first row here.
Matrix4* MtxRotationY(Matrix4* out, float angle) {
  const float c = cosf(angle), s = sinf(angle);
  return SetRows(out, {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
}

// A quarter turn takes +x to +y.
Matrix4* MtxRotationZ(Matrix4* out, float angle) {
  const float c = cosf(angle), s = sinf(angle);
  return SetRows(out, {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

Matrix4* MtxScaling(Matrix4* out, float x, float y, float z) {
  return SetRows(out, {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}

Matrix4* MtxTranslation(Matrix4* out, float x, float y, float z) {
  return SetRows(out, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

// Maps view depth zn to 0 and zf to 1 after the division by w, which is the view z. With zn = 1
// and zf = 101, r is 1.01: z = 101 gives 102.01 - 1.01 = 101, divided by 101 is 1. zn and zf must
// differ, and neither fovY nor aspect may be 0.
Matrix4* MtxPerspectiveFov(Matrix4* out, float fovY, float aspect, float zn, float zf) {
  const float h = cosf(fovY * 0.5f) / sinf(fovY * 0.5f);
  const float w = h / aspect;
  const float r = zf / (zf - zn);
  return SetRows(out, {w, 0, 0, 0, 0, h, 0, 0, 0, 0, r, 1, 0, 0, -r * zn, 0});
}

// Takes the size of the view at the near plane instead of an angle: a point at x = width / 2 and z
// = zn lands on 1.
Matrix4* MtxPerspective(Matrix4* out, float width, float height, float zn, float zf) {
  const float r = zf / (zf - zn);
  return SetRows(out, {2.0f * zn / width, 0, 0, 0, 0, 2.0f * zn / height, 0, 0, 0, 0, r, 1, 0, 0, -r * zn, 0});
}

// Builds a view matrix that looks along +z. With the eye at (0, 0, -5), the target at the origin
// and up (0, 1, 0), the axes stay as they are and the origin moves to z = 5. up must not be
// parallel to the view direction, or the cross product has no length to normalise.
Matrix4* MtxLookAt(Matrix4* out, const Vec3* eye, const Vec3* target, const Vec3* up) {
  Vec3 x, y, z;
  Vec3Normalize(&z, Vec3Sub(&z, target, eye));
  Vec3Normalize(&x, Vec3Cross(&x, up, &z));
  // z and x are already perpendicular unit vectors, so y needs no normalising.
  Vec3Cross(&y, &z, &x);
  return SetRows(out, {x.x, y.x, z.x, 0.0f,  //
                       x.y, y.y, z.y, 0.0f,  //
                       x.z, y.z, z.z, 0.0f,  //
                       -Vec3Dot(&x, eye), -Vec3Dot(&y, eye), -Vec3Dot(&z, eye), 1.0f});
}

// Maps l..r and b..t to -1..1 and zn..zf to 0..1, so the two bounds of each pair must differ.
Matrix4* MtxOrthoOffCenter(Matrix4* out, float l, float r, float b, float t, float zn, float zf) {
  return SetRows(out, {2.0f / (r - l), 0, 0, 0,    //
                       0, 2.0f / (t - b), 0, 0,    //
                       0, 0, 1.0f / (zf - zn), 0,  //
                       -(l + r) / (r - l), -(t + b) / (t - b), -zn / (zf - zn), 1.0f});
}

// ---- quaternions -----------------------------------------------------------

namespace {

// The Hamilton product a b.
Quat Hamilton(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

}  // namespace

Quat* QuatIdentity(Quat* out) {
  *out = {0.0f, 0.0f, 0.0f, 1.0f};
  return out;
}

// For a unit quaternion this is the inverse rotation.
Quat* QuatConjugate(Quat* out, const Quat* q) {
  *out = {-q->x, -q->y, -q->z, q->w};
  return out;
}

// The operands are swapped on purpose of order: the result rotates by q1 first and then q2, as
// MtxMultiply does with its a and b.
Quat* QuatMultiply(Quat* out, const Quat* q1, const Quat* q2) {
  *out = Hamilton(*q2, *q1);
  return out;
}

// Adds a turn about axis after the rotation q. The angle is in 65536ths of a turn and the axis
// must have unit length. An angle of 16384 gives half = 8192, so the sine and cosine are both
// about 0.7071.
Quat* QuatRotateAxisAngle(Quat* out, const Quat* q, const Vec3* axis, int32_t angle) {
  const int32_t half = angle >> 1;  // arithmetic shift: rounds towards minus infinity
  const float s = AngleSin(half);
  const Quat r = {axis->x * s, axis->y * s, axis->z * s, AngleCos(half)};
  *out = Hamilton(r, *q);
  return out;
}

// ---- geometry queries ---------------------------------------------------------

Vec4* PlaneFromPointNormal(Vec4* out, const Vec3* point, const Vec3* normal) {
  *out = {normal->x, normal->y, normal->z, -Vec3Dot(point, normal)};
  return out;
}

// out receives the vector from p to the closest point, not the point itself, and the returned s is
// not clamped. For a (0,0,0), b (4,0,0) and p (6,3,0), s is 24 / 16 = 1.5, t is 1 and out is
// (-2,-3,0).
float ClosestPointOnSegment(Vec3* out, const Vec3* p, const Vec3* a, const Vec3* b) {
  Vec3 ab, ap;
  Vec3Sub(&ab, b, a);
  Vec3Sub(&ap, p, a);
  const float lsq = Vec3LengthSq(&ab);
  // A segment of zero length counts as the point a.
  const float s = lsq != 0.0f ? Vec3Dot(&ap, &ab) / lsq : 0.0f;
  if (out) {
    const float t = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    // (a + t (b - a)) - p
    *out = {ab.x * t - ap.x, ab.y * t - ap.y, ab.z * t - ap.z};
  }
  return s;
}

// Computes the same axes as MtxLookAt. The outputs are written at the end from locals, so they may
// overlap the inputs, and each may be null. If from equals to, all three come out as zeros.
void MakeLookBasis(const Vec3* from, const Vec3* to, const Vec3* up, Vec3* outRight, Vec3* outUp, Vec3* outForward) {
  Vec3 forward, right, trueUp;
  Vec3Normalize(&forward, Vec3Sub(&forward, to, from));
  Vec3Normalize(&right, Vec3Cross(&right, up, &forward));
  Vec3Normalize(&trueUp, Vec3Cross(&trueUp, &forward, &right));
  if (outRight) *outRight = right;
  if (outUp) *outUp = trueUp;
  if (outForward) *outForward = forward;
}

// The order of the corners sets the side the normal points to. w is +n dot a, the form
// ClosestPointOnPlane expects and the opposite sign to PlaneFromPointNormal, so the two kinds of
// plane must not be mixed. Corners on one line give an all-zero plane.
Vec4* MakePlaneFromTriangle(Vec4* out, const Vec3* a, const Vec3* b, const Vec3* c) {
  Vec3 ab, ac, n;
  Vec3Sub(&ab, b, a);
  Vec3Sub(&ac, c, a);
  Vec3Normalize(&n, Vec3Cross(&n, &ab, &ac));
  *out = {n.x, n.y, n.z, Vec3Dot(&n, a)};
  return out;
}

// Moves the point straight up or down onto the plane, not along the normal, and returns the signed
// change in y. For the plane (0, 1, 0, 2) and a point at y = 5, s is -3 / -1000 = 0.003 and the
// offset is -3. The plane must not be vertical, since s divides by the normal's y part.
float ClosestPointOnPlane(Vec3* out, const Vec3* point, const Vec4* plane) {
  const Vec3 dir{0.0f, -1000.0f, 0.0f};
  const Vec3 n{plane->x, plane->y, plane->z};
  const float s = (plane->w - Vec3Dot(&n, point)) / Vec3Dot(&n, &dir);
  const Vec3 offset{dir.x * s, dir.y * s, dir.z * s};
  if (out) Vec3Add(out, point, &offset);
  return offset.y;
}

// Looks at x and z and ignores y. One winding is accepted: corners (0,0), (0,1), (1,0) in x, z
// contain (0.2, 0.2), but with the last two swapped the answer is false. Points on an edge count
// as inside.
bool IsPointInTriangle2D(const Vec3* a, const Vec3* b, const Vec3* c, const Vec3* p) {
  // The products are compared in double, which keeps rounding from deciding points close to an
  // edge.
  const double ax = a->x, az = a->z, bx = b->x, bz = b->z, cx = c->x, cz = c->z, px = p->x, pz = p->z;
  if ((bx - ax) * (pz - az) > (px - ax) * (bz - az)) return false;
  if ((cx - bx) * (pz - bz) > (cz - bz) * (px - bx)) return false;
  if ((pz - cz) * (ax - cx) > (az - cz) * (px - cx)) return false;
  return true;
}

// Splits the polygon into triangles around a hub and drops ref vertically onto the first one that
// contains it in x and z. The points must follow the winding IsPointInTriangle2D accepts. On
// false, out is left alone.
bool ProjectOntoPolygon(Vec3* out, const Vec3* points, int count, const Vec3* ref, bool fromCentre) {
  if (!points || count < (fromCentre ? 1 : 3)) return false;
  Vec3 hub = points[0];
  if (fromCentre) {
    Vec3 sum{0, 0, 0};
    for (int i = 0; i < count; ++i) Vec3Add(&sum, &sum, &points[i]);
    Vec3Scale(&hub, &sum, 1.0f / static_cast<float>(count));
  }
  // Around points[0] a square needs two triangles, 0-1-2 and 0-2-3. Around the centre it needs
  // four, one per edge.
  const int first = fromCentre ? 0 : 1;
  const int last = fromCentre ? count : count - 1;
  for (int i = first; i < last; ++i) {
    const Vec3* p1 = &points[i];
    // The modulo closes the last edge back to point 0 when fanning from the centre.
    const Vec3* p2 = &points[(i + 1) % count];
    if (!IsPointInTriangle2D(&hub, p1, p2, ref)) continue;
    Vec4 plane;
    MakePlaneFromTriangle(&plane, &hub, p1, p2);
    Vec3 projected;
    ClosestPointOnPlane(&projected, ref, &plane);
    if (out) *out = projected;
    return true;
  }
  return false;
}

namespace {
GroundQueryHooks gGroundHooks{};
}

void SetGroundQueryHooks(const GroundQueryHooks& hooks) { gGroundHooks = hooks; }

// Asks the installed floor finder. Without a world, a position or a hook the answer is false.
bool QueryGroundHit(float* outHeight, ShapeWorld* world, const Vec3* position, CollisionHit* outHit, uint32_t maskA,
                    uint32_t maskB) {
  if (!world || !position || !gGroundHooks.findFloor) return false;
  // The height goes through a local, so outHeight changes on a hit alone, while outHit is handed
  // straight to the hook.
  float height = 0.0f;
  if (!gGroundHooks.findFloor(world, position, maskA, maskB, &height, outHit)) return false;
  if (outHeight) *outHeight = height;
  return true;
}

// ---- byte order and value widths -------------------------------------------------

void SwapWords32(void* first, void* last) {
  uint8_t* f = static_cast<uint8_t*>(first);
  uint8_t* l = static_cast<uint8_t*>(last);
  // A last before first would turn into a huge unsigned word count below.
  if (l <= f) return;
  base::Swap32Array(f, static_cast<size_t>(l - f) / 4);
}

// last points at the final word rather than past it, hence the extra word: a distance of 12 bytes
// swaps four words here and three in SwapWords32. Equal pointers swap one.
void SwapWords32Inclusive(void* first, void* last) {
  uint8_t* f = static_cast<uint8_t*>(first);
  uint8_t* l = static_cast<uint8_t*>(last);
  if (l < f) return;
  base::Swap32Array(f, static_cast<size_t>(l - f) / 4 + 1);
}

// Leaves the first four bytes as they are and swaps the seven words in bytes 4 to 31.
void SwapHeaderWords(void* header) { base::Swap32Array(static_cast<uint8_t*>(header) + 4, 7); }

// Keeps the low 8, 16 or 32 bits according to the type and extends their sign: 0xFF with type 3
// becomes -1. Other types return the value unchanged.
int64_t SignExtendByType(int32_t type, int64_t value) {
  switch (type) {
    case 3:
    case 14: return static_cast<int8_t>(value);
    case 5: return static_cast<int16_t>(value);
    case 7: return static_cast<int32_t>(value);
    default: return value;
  }
}

// The low four bits of the type word select the width, and the other bits are kept when that
// selection is rewritten.
uint32_t NarrowScriptValue(uint32_t* typeWord, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  switch (*typeWord & 0xFu) {
    case 3:
      // Unsigned wrap-around makes one comparison cover both ends: -128 maps to 0 and 127 to 255,
      // while -129 wraps to a huge number and fails.
      if (v + 128u < 256u) return v + 128u;
      *typeWord = (*typeWord & ~0xFu) | 5u;
      return 0xFFFDu;
    case 5:
      // The same test for 16 bits: -32768 maps to 0 and 32767 to 0xFFFF.
      if (v + 0x8000u > 0xFFFFu) *typeWord = (*typeWord & ~0xFu) | 7u;
      return v + 0x8000u;
    default: return v;
  }
}
