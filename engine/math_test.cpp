/*
 * Checks the math routines against hand-worked values, the C math library and each other, one
 * group of routines per test. Small helpers compare vectors and matrices within a tolerance and
 * build sample rotations, and the tests feed them the results of engine calls. Many tests run a
 * table of cases through one loop, so a new edge case is usually one more row. The random
 * generator keeps process-wide state, so its test seeds before drawing and puts the seed back to 0
 * at the end. Comparisons are exact where a bit pattern or an untouched output matters, and
 * approximate elsewhere.
 */
#include "engine/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr float kEps = 1e-5f;

// An eps of 0 demands equal components, and a NaN component fails at any eps.
void ExpectVec3Near(const Vec3& v, float x, float y, float z, float eps = kEps) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

// The reference to an array of 16 lets callers pass a braced list in row order. Element 13, for
// example, is m[3][1], the y translation. A list that is too long does not compile, but a short
// one is silently filled with zeros.
void ExpectMatrixNear(const Matrix4& a, const float (&rows)[16], float eps = kEps) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i / 4][i % 4], rows[i], eps) << "element " << i / 4 << "," << i % 4;
}

void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, float eps = kEps) {
  float rows[16];
  // Matrix4 holds float[4][4], which does not bind to the float[16] parameter, so the values are
  // copied into a flat array that selects the other overload.
  std::memcpy(rows, b.m, sizeof rows);
  ExpectMatrixNear(a, rows, eps);
}

// Takes the vector by value so that tests can write it in braces. There is no division by w, so
// projected points go through Vec3TransformCoord instead.
Vec3 Apply(const Matrix4& m, Vec3 v) {
  Vec3 out;
  Vec3TransformPoint(&out, &v, &m);
  return out;
}

// The axis must have unit length. The half angle comes from the C library, not the engine's sine
// table, which keeps the expected rotation independent of it. A quarter turn about z gives about
// (0, 0, 0.707, 0.707).
Quat AxisAngleQuat(Vec3 axis, float angle) {
  const float s = sinf(angle * 0.5f);
  return {axis.x * s, axis.y * s, axis.z * s, cosf(angle * 0.5f)};
}

// A matrix with rotation, uneven scale and translation.
Matrix4 SomeAffine() {
  Matrix4 r, s, t, out;
  // Already of unit length (0.36 + 0.64 = 1), as MtxRotationAxis does not normalise its axis.
  Vec3 axis = {0.6f, 0.0f, 0.8f};
  MtxRotationAxis(&r, &axis, 0.7f);
  MtxScaling(&s, 2.0f, 0.5f, 3.0f);
  MtxTranslation(&t, 4.0f, -5.0f, 6.0f);
  // With row vectors the left factor acts first: scale, then rotate, then translate. Translating
  // last keeps (4, -5, 6) unscaled and unrotated in the fourth row.
  MtxMultiply(&out, &s, &r);
  return *MtxMultiply(&out, &out, &t);
}

TEST(Rand, SequenceFromZeroAndFromSeed) {
  RandSeed(0);
  uint64_t state = 0;
  for (int i = 0; i < 4; ++i) {
    // The 64-bit product stays below 2^63, so nothing is lost before the mask cuts it to the 32
    // bits the generator keeps.
    state = (state * 1812433253ull + 12345ull) & 0xFFFFFFFFull;
    EXPECT_EQ(RandNext(), static_cast<uint32_t>(state & 0x7FFFFFFF)) << "draw " << i;
  }
  RandSeed(0);
  EXPECT_EQ(RandNext(), 12345u);
  RandSeed(0xFFFFFFFFu);  // state keeps all 32 bits
  EXPECT_EQ(RandNext(), static_cast<uint32_t>((0xFFFFFFFFull * 1812433253ull + 12345ull) & 0x7FFFFFFF));
  // Puts the shared state back to its start-up value for whatever runs next in this process.
  RandSeed(0);
}

TEST(Angle, TableValuesAndWrap) {
  EXPECT_EQ(AngleCos(0), 1.0f);
  EXPECT_EQ(AngleSin(0x4000), 1.0f);
  EXPECT_EQ(AngleSin(0), 0.0f);
  // Cosine is sine a quarter turn on: 0xC000 + 0x4000 = 0x10000, whose low 16 bits are 0. The zero
  // is therefore exact, where cosf of three quarters of a turn would leave a small remainder.
  EXPECT_EQ(AngleCos(0xC000), 0.0f);  // entry 0
  EXPECT_EQ(AngleSin(0x10000), AngleSin(0));
  EXPECT_EQ(AngleSin(-1), AngleSin(0xFFFF));
  EXPECT_EQ(AngleCos(0x7FFFFFFF), AngleSin(0x3FFF));  // no overflow on the quarter turn
  for (int i : {1, 0x1234, 0x8000, 0xABCD, 0xFFFF}) {
    // Exact equality ties the table to this very float expression; regrouping the factors could
    // change the last bit.
    EXPECT_EQ(AngleSin(i), sinf(static_cast<float>(i) * kTwoPi * (1.0f / 65536.0f))) << i;
  }
  EXPECT_NEAR(AngleTan(0x2000), 1.0f, kEps);
}

TEST(Angle, InverseFunctionsRoundHalfAway) {
  // The sign of a zero y chooses between +pi and -pi, so the same direction yields both ends of
  // the range.
  EXPECT_EQ(AngleAtan2(0.0f, -1.0f), 32768);
  EXPECT_EQ(AngleAtan2(-0.0f, -1.0f), -32768);
  EXPECT_EQ(AngleAtan2(1.0f, 0.0f), 16384);
  EXPECT_EQ(AngleAtan2(-1.0f, 0.0f), -16384);
  EXPECT_EQ(AngleAcos(0.0f), 16384);
  EXPECT_EQ(AngleAcos(-1.0f), 32768);
  EXPECT_EQ(AngleAcos(2.0f), std::numeric_limits<int32_t>::min());  // NaN, no undefined cast

  struct Case {
    float in;
    int32_t out;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 0.49999997 is the largest float below 0.5. Adding 0.5 to it in float arithmetic rounds up to
  // 1, so a plain add-and-truncate would give 1 instead of 0.
  for (Case c : {Case{2.5f, 3}, Case{-2.5f, -3}, Case{0.49999997f, 0}, Case{-0.5f, -1}, Case{1.5f, 2},
                 Case{nan, INT32_MIN}, Case{3e9f, INT32_MIN}, Case{-2147483648.0f, INT32_MIN}}) {
    EXPECT_EQ(RoundHalfAwayToInt(c.in), c.out) << c.in;
  }
}

TEST(SaturateToInt, TruncatesWithinTheRangeAndHoldsTheEnds) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    int32_t out;
  };
  // 2147483647.5 is still below the upper limit, so it reaches INT32_MAX by truncation, while
  // 2147483648.0 reaches it by the clamp.
  for (Case c : {Case{2.9, 2}, Case{-2.9, -2}, Case{2147483647.5, INT32_MAX}, Case{2147483648.0, INT32_MAX},
                 Case{-2147483648.0, INT32_MIN}, Case{-2147483649.0, INT32_MIN}, Case{inf, INT32_MAX},
                 Case{-inf, INT32_MIN}, Case{std::nan(""), 0}, Case{double(3e9f), INT32_MAX}}) {
    EXPECT_EQ(SaturateToInt(c.in), c.out) << c.in;
  }
}

TEST(FastTrig, MatchesLibmOverSeveralTurns) {
  float worst = 0.0f;
  // Covers a little over three turns each way, so the folding into [-pi/2, pi/2] is exercised as
  // well as the series.
  for (float x = -20.0f; x <= 20.0f; x += 0.001f) {
    float s, c;
    ScalarSinCos(&s, &c, x);
    // ASSERT stops at the first mismatch instead of reporting thousands. It also catches NaN,
    // which never equals itself; the fmax calls below would drop it.
    ASSERT_EQ(s, FastSin(x));
    ASSERT_EQ(c, FastCos(x));
    worst = std::fmax(worst, std::fabs(s - static_cast<float>(std::sin(static_cast<double>(x)))));
    worst = std::fmax(worst, std::fabs(c - static_cast<float>(std::cos(static_cast<double>(x)))));
  }
  EXPECT_LT(worst, 2e-6f);
  EXPECT_NEAR(FastCos(kPi), -1.0f, 1e-6f);
  EXPECT_NEAR(FastSin(-kHalfPi), -1.0f, 1e-6f);
}

TEST(Vec, NormalizeEdges) {
  Vec3 v = {0, 0, 0}, out;
  // Zero tolerance: the result must be exactly zero, not the NaN that 0 / 0 would give.
  ExpectVec3Near(*Vec3Normalize(&out, &v), 0, 0, 0, 0);
  ExpectVec3Near(*Vec3NormalizeFast(&out, &v), 0, 0, 0, 0);
  v = {3, 0, 4};
  ExpectVec3Near(*Vec3Normalize(&out, &v), 0.6f, 0, 0.8f);
  ExpectVec3Near(*Vec3NormalizeFast(&out, &v), 0.6f, 0, 0.8f);
  v = {1e30f, 0, 0};  // squared length overflows to infinity
  Vec3Normalize(&out, &v);
  EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y) && std::isnan(out.z));
}

TEST(Vec, CurvesTransformsAndAliasing) {
  Vec3 p0 = {0, 0, 0}, t0 = {1, 0, 0}, p1 = {2, 4, 0}, t1 = {0, 1, 0}, out;
  ExpectVec3Near(*Vec3Hermite(&out, &p0, &t0, &p1, &t1, 0.0f), 0, 0, 0);
  ExpectVec3Near(*Vec3Hermite(&out, &p0, &t0, &p1, &t1, 1.0f), 2, 4, 0);
  // s = 0.5: 0.5 p0 + 0.125 t0 + 0.5 p1 - 0.125 t1
  ExpectVec3Near(*Vec3Hermite(&out, &p0, &t0, &p1, &t1, 0.5f), 1.125f, 1.875f, 0);

  Matrix4 m;
  MtxTranslation(&m, 1, 2, 3);
  m.m[3][3] = 2.0f;  // w of a point becomes 2
  Vec3 v = {1, 1, 1};
  ExpectVec3Near(*Vec3TransformPoint(&out, &v, &m), 2, 3, 4);
  // Same sums as the line above, (2, 3, 4), now divided by w = 2.
  ExpectVec3Near(*Vec3TransformCoord(&out, &v, &m), 1, 1.5f, 2);
  ExpectVec3Near(*Vec3TransformNormal(&out, &v, &m), 1, 1, 1);
  Vec4 w;
  Vec3TransformToVec4(&w, &v, &m);
  EXPECT_FLOAT_EQ(w.w, 2.0f);

  Vec3 a = {1, 2, 3}, b = {4, 5, 6};
  // Each component needs the old values of the others: y = 3 * 4 - 1 * 6 = 6. Had x = -3 been
  // stored first, y would come out as 12 + 18 = 30.
  Vec3Cross(&a, &a, &b);  // out is an input
  ExpectVec3Near(a, -3, 6, -3);
  ExpectVec3Near(*Vec3Max(&out, &p1, &t0), 2, 4, 0);
  ExpectVec3Near(*Vec3Min(&out, &p1, &t0), 1, 0, 0);
}

TEST(Seg2, IntersectAndCross) {
  struct Case {
    Vec2 p1, p2, p3, p4;
    // The two answers differ for a touch: (1, 0) lies on the first segment's line, which counts as
    // an intersection but is not strictly on either side.
    bool intersect;
    bool crosses;
  };
  const Case cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true},    // X through (1, 1)
      {{0, 0}, {4, 0}, {2, 0}, {6, 0}, false, false},  // collinear, overlapping
      {{0, 0}, {4, 0}, {0, 1}, {4, 1}, false, false},  // parallel
      {{0, 0}, {1, 1}, {3, 0}, {2, 1}, false, false},  // lines cross outside both
      {{0, 0}, {2, 0}, {1, 0}, {1, 2}, true, false},   // touching at an end point
      {{1, 1}, {1, 1}, {0, 0}, {2, 2}, false, false},  // degenerate first segment
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Seg2Intersect(&c.p1, &c.p2, &c.p3, &c.p4, nullptr), c.intersect) << c.p3.x << "," << c.p3.y;
    EXPECT_EQ(Seg2Crosses(&c.p1, &c.p2, &c.p3, &c.p4), c.crosses) << c.p3.x << "," << c.p3.y;
  }
  Vec2 out;
  // Relies on the first row staying the X through (1, 1).
  ASSERT_TRUE(Seg2Intersect(&cases[0].p1, &cases[0].p2, &cases[0].p3, &cases[0].p4, &out));
  EXPECT_NEAR(out.x, 1.0f, kEps);
  EXPECT_NEAR(out.y, 1.0f, kEps);
  Vec2 a = {0, 0}, b = {3, 4};
  EXPECT_FLOAT_EQ(Vec2Distance(&a, &b), 5.0f);
}

TEST(Mtx, RotationsTurnTheStatedWay) {
  Matrix4 m;
  ExpectVec3Near(Apply(*MtxRotationZ(&m, kHalfPi), {1, 0, 0}), 0, 1, 0);
  ExpectVec3Near(Apply(*MtxRotationX(&m, kHalfPi), {0, 1, 0}), 0, 0, 1);
  ExpectVec3Near(Apply(*MtxRotationY(&m, kHalfPi), {0, 0, 1}), 1, 0, 0);
  Matrix4 byAxis;
  Vec3 z = {0, 0, 1};
  // Separate output matrices are needed because both calls run before the comparison, and each
  // returns a pointer to its own output.
  ExpectMatrixNear(*MtxRotationAxis(&byAxis, &z, 0.3f), *MtxRotationZ(&m, 0.3f));
  // Unit length (0.2304 + 0.36 + 0.4096 = 1) with three different non-zero components, so swapped
  // or wrongly signed off-diagonal terms show up.
  Vec3 axis = {0.48f, 0.6f, 0.64f};
  Quat q = AxisAngleQuat(axis, 1.1f);
  ExpectMatrixNear(*MtxRotationQuat(&m, &q), *MtxRotationAxis(&byAxis, &axis, 1.1f));
}

TEST(Mtx, InverseTimesMatrixIsIdentity) {
  Matrix4 m = SomeAffine(), inv, prod, id;
  // A non-zero entry in the last column rules out an inverse that assumes the column (0, 0, 0, 1).
  m.m[0][3] = 0.25f;  // not affine any more
  ASSERT_NE(MtxInverse(&inv, &m), nullptr);
  MtxIdentity(&id);
  ExpectMatrixNear(*MtxMultiply(&prod, &inv, &m), id, 1e-4f);
  ExpectMatrixNear(*MtxMultiply(&prod, &m, &inv), id, 1e-4f);
  Matrix4 self = m;
  ASSERT_EQ(MtxInverse(&self, &self), &self);  // in place
  ExpectMatrixNear(self, inv);

  Matrix4 singular, out;
  MtxScaling(&singular, 1, 0, 1);
  MtxTranslation(&out, 7, 7, 7);
  const Matrix4 before = out;
  EXPECT_EQ(MtxInverse(&out, &singular), nullptr);
  // Zero tolerance proves that the failed inverse wrote nothing to the output.
  ExpectMatrixNear(out, before, 0);
}

TEST(Mtx, MultiplyOrderTransposeAndAliasing) {
  Matrix4 a = SomeAffine(), b, ab, alias;
  MtxRotationZ(&b, 0.4f);
  MtxMultiply(&ab, &a, &b);
  Vec3 v = {1, 2, 3};
  Vec3 stepwise = Apply(b, Apply(a, v));  // a applied first
  Vec3 once = Apply(ab, v);
  ExpectVec3Near(once, stepwise.x, stepwise.y, stepwise.z, 1e-4f);
  alias = a;
  MtxMultiply(&alias, &alias, &b);
  ExpectMatrixNear(alias, ab);
  Matrix4 t = a;
  MtxTranspose(&t, &t);
  // Here a.m[3][0] is 4 and a.m[0][3] is 0, so an in-place transpose that overwrites one before
  // reading the other fails.
  EXPECT_EQ(t.m[3][0], a.m[0][3]);
  EXPECT_EQ(t.m[1][2], a.m[2][1]);
}

TEST(Mtx, ViewAndProjectionMatrices) {
  Matrix4 m;
  Vec3 eye = {2, 3, 4}, target = {3, 3, 4}, up = {0, 1, 0};
  // Forward is (1, 0, 0) and right = up x forward = (0, 0, -1). The basis vectors stand in the
  // columns, and the last row holds minus the eye's dot product with each: 4, -3, -2.
  ExpectMatrixNear(*MtxLookAt(&m, &eye, &target, &up), {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 4, -3, -2, 1});
  ExpectVec3Near(Apply(m, target), 0, 0, 1);

  // A 90 degree field gives a y scale of 1 / tan(45 degrees) = 1 and an x scale of 1 / 2. Depth
  // uses 101 / (101 - 1) = 1.01 and -1 * 1.01, which maps near to 0 and far to 1.
  ExpectMatrixNear(*MtxPerspectiveFov(&m, kHalfPi, 2.0f, 1.0f, 101.0f),
                   {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0});
  Vec3 nearPt = {0, 0, 1}, farPt = {0, 0, 101}, out;
  EXPECT_NEAR(Vec3TransformCoord(&out, &nearPt, &m)->z, 0.0f, kEps);
  EXPECT_NEAR(Vec3TransformCoord(&out, &farPt, &m)->z, 1.0f, kEps);

  ExpectMatrixNear(*MtxPerspective(&m, 4.0f, 2.0f, 1.0f, 11.0f),
                   {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0});

  // The scales are 2 / 8, 2 / 4 and 1 / 4; the last row recentres the box, for example -(6 + -2) /
  // 8 = -0.5 for x.
  ExpectMatrixNear(*MtxOrthoOffCenter(&m, -2, 6, -1, 3, 1, 5),
                   {0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.25f, 0, -0.5f, -0.5f, -0.25f, 1});
  ExpectVec3Near(Apply(m, {-2, -1, 1}), -1, -1, 0);
  ExpectVec3Near(Apply(m, {6, 3, 5}), 1, 1, 1);
}

TEST(Mtx, ReflectInPlane) {
  Matrix4 m;
  Vec4 plane = {0, 2, 0, -2};  // y = 1, not normalised
  // Dividing by the length 2 gives (0, 1, 0, -1). The point is 5 - 1 = 4 above the plane, so y
  // becomes 5 - 2 * 4 = -3.
  ExpectVec3Near(Apply(*MtxReflect(&m, &plane), {3, 5, 7}), 3, -3, 7);
  Vec3 p = {0, 1, 0}, n = {0, 1, 0};
  Vec4 fromPoint;
  PlaneFromPointNormal(&fromPoint, &p, &n);
  EXPECT_EQ(fromPoint.w, -1.0f);
  ExpectVec3Near(Apply(*MtxReflect(&m, &fromPoint), {3, 5, 7}), 3, -3, 7);
  Vec4 zero = {0, 0, 0, 1};
  ExpectVec3Near(Apply(*MtxReflect(&m, &zero), {3, 5, 7}), 3, 5, 7);  // no plane: no reflection
}

TEST(Quat, MultiplyOrderMatchesMatrices) {
  Quat id, q = AxisAngleQuat({0.6f, 0.8f, 0.0f}, 0.9f), out;
  QuatIdentity(&id);
  QuatMultiply(&out, &id, &q);
  EXPECT_TRUE(out.x == q.x && out.y == q.y && out.z == q.z && out.w == q.w);
  QuatMultiply(&out, &q, &id);
  EXPECT_TRUE(out.x == q.x && out.y == q.y && out.z == q.z && out.w == q.w);

  Quat q2 = AxisAngleQuat({0, 0, 1}, 1.3f);
  Matrix4 m1, m2, m12, mq;
  MtxRotationQuat(&m1, &q);
  MtxRotationQuat(&m2, &q2);
  MtxMultiply(&m12, &m1, &m2);  // q applied first
  QuatMultiply(&out, &q, &q2);
  ExpectMatrixNear(*MtxRotationQuat(&mq, &out), m12);

  Quat c;
  QuatMultiply(&out, &q, QuatConjugate(&c, &q));
  EXPECT_NEAR(out.w, 1.0f, kEps);
}

TEST(Quat, RotateAxisAngle) {
  Quat q, out;
  QuatIdentity(&q);
  Vec3 z = {0, 0, 1};
  Matrix4 m;
  QuatRotateAxisAngle(&out, &q, &z, 0x4000);
  ExpectVec3Near(Apply(*MtxRotationQuat(&m, &out), {1, 0, 0}), 0, 1, 0);
  // Composes on the left: a further quarter turn about x after the first.
  Vec3 x = {1, 0, 0};
  // The vector goes from x to y to z. In the other order the turn about x would leave it alone and
  // it would end at (0, 1, 0).
  QuatRotateAxisAngle(&out, &out, &x, 0x4000);
  ExpectVec3Near(Apply(*MtxRotationQuat(&m, &out), {1, 0, 0}), 0, 0, 1);
  // Odd negative angles halve towards minus infinity.
  QuatRotateAxisAngle(&out, &q, &z, -3);
  // Halving -3 downwards gives -2, where C++ integer division would give -1. As q is the identity,
  // out is the turn itself, read straight from the table.
  EXPECT_EQ(out.w, AngleCos(-2));
  EXPECT_EQ(out.z, AngleSin(-2));
}

TEST(Geometry, ClosestPointAndLookBasis) {
  struct Case {
    Vec3 p, a, b;
    float s;
    Vec3 toClosest;
  };
  const Case cases[] = {
      {{2, 1, 0}, {0, 0, 0}, {4, 0, 0}, 0.5f, {0, -1, 0}},
      {{6, 1, 0}, {0, 0, 0}, {4, 0, 0}, 1.5f, {-2, -1, 0}},   // clamped to b
      {{-2, 0, 3}, {0, 0, 0}, {4, 0, 0}, -0.5f, {2, 0, -3}},  // clamped to a
      {{1, 1, 1}, {2, 2, 2}, {2, 2, 2}, 0.0f, {1, 1, 1}},     // a = b
  };
  for (const Case& c : cases) {
    Vec3 out;
    // The parameter stays unclamped although the vector is clamped: for (6, 1, 0) it is 1.5 while
    // the vector leads to b.
    EXPECT_FLOAT_EQ(ClosestPointOnSegment(&out, &c.p, &c.a, &c.b), c.s);
    ExpectVec3Near(out, c.toClosest.x, c.toClosest.y, c.toClosest.z);
    EXPECT_FLOAT_EQ(ClosestPointOnSegment(nullptr, &c.p, &c.a, &c.b), c.s);
  }

  // The up vector has length 2, so the unit results below also prove that the basis is normalised.
  Vec3 from = {1, 1, 1}, to = {1, 1, 6}, up = {0, 2, 0}, right, trueUp, fwd;
  MakeLookBasis(&from, &to, &up, &right, &trueUp, &fwd);
  ExpectVec3Near(right, 1, 0, 0);
  ExpectVec3Near(trueUp, 0, 1, 0);
  ExpectVec3Near(fwd, 0, 0, 1);
  MakeLookBasis(&from, &to, &up, nullptr, nullptr, &fwd);
  ExpectVec3Near(fwd, 0, 0, 1);
}

TEST(ByteOrder, WordSwaps) {
  alignas(4) uint8_t buf[1 + 32];
  // One byte past a 4-byte boundary, so the swaps must cope with words that are not aligned.
  uint8_t* p = buf + 1;  // loaders hand in unaligned data too
  for (int i = 0; i < 32; ++i) p[i] = static_cast<uint8_t>(i);

  SwapWords32(p, p + 8);
  const uint8_t swapped[8] = {3, 2, 1, 0, 7, 6, 5, 4};
  EXPECT_EQ(std::memcmp(p, swapped, 8), 0);
  // The range is half open: the byte at the end pointer keeps its value.
  EXPECT_EQ(p[8], 8);
  SwapWords32(p, p + 8);  // back

  SwapWords32Inclusive(p, p + 4);  // two words
  EXPECT_EQ(std::memcmp(p, swapped, 8), 0);
  EXPECT_EQ(p[8], 8);
  // Swapping twice restores the bytes, which the header check below relies on.
  SwapWords32Inclusive(p, p + 4);

  SwapWords32(p, p);  // empty range
  EXPECT_EQ(p[0], 0);

  SwapHeaderWords(p);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], i) << "magic byte " << i;
  for (int w = 1; w < 8; ++w) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p[w * 4 + k], w * 4 + 3 - k) << "word " << w;
  }
}

TEST(ScriptValues, SignExtendAndNarrow) {
  struct Ext {
    int32_t type;
    int64_t in, out;
  };
  // Bits above the type's width are dropped before the sign is taken: 0x17F as an 8-bit type keeps
  // 0x7F and gives 127.
  for (Ext c : {Ext{3, 0x80, -128}, Ext{14, 0x17F, 127}, Ext{5, 0xFFFF, -1}, Ext{5, 0x7FFF, 0x7FFF},
                Ext{7, 0x80000000ll, -2147483648ll}, Ext{7, 0x1FFFFFFFFll, -1}, Ext{4, 0x1FF, 0x1FF}}) {
    EXPECT_EQ(SignExtendByType(c.type, c.in), c.out) << c.type << " " << c.in;
  }

  struct Nar {
    uint32_t type;
    int32_t value;
    uint32_t result, typeAfter;
  };
  // In 0x123 only the low four bits change, giving 0x125. For type 5, -32769 + 0x8000 = -1, which
  // as unsigned is 0xFFFFFFFF and exceeds 0xFFFF, so values too low widen by the same test as
  // values too high.
  const Nar cases[] = {
      {3, 0, 128, 3},         {3, 127, 255, 3},
      {3, -128, 0, 3},        {3, 128, 0xFFFD, 5},
      {3, -129, 0xFFFD, 5},   {0x123, 200, 0xFFFD, 0x125},
      {5, 32767, 0xFFFF, 5},  {5, -32768, 0, 5},
      {5, 32768, 0x10000, 7}, {5, -32769, 0xFFFFFFFF, 7},
      {7, -5, 0xFFFFFFFB, 7}, {1, 42, 42, 1},
  };
  for (const Nar& c : cases) {
    // The call may rewrite the type word, so it works on a copy and the table row stays intact for
    // the messages.
    uint32_t type = c.type;
    EXPECT_EQ(NarrowScriptValue(&type, c.value), c.result) << c.type << " " << c.value;
    EXPECT_EQ(type, c.typeAfter) << c.type << " " << c.value;
  }
}

}  // namespace
