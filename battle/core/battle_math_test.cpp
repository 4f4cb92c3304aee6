// Battle maths: the random draws on the game's generator, the fixed points of
// the angle and scalar helpers, the bad counts data can bring, and anchors
// computed with scipy, numpy and shapely (battle_math_anchors.py).
#include "battle/core/battle_math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

#include "battle/core/battle_math_anchors.h"

namespace {

// As a float this is about 3.14159274, slightly above pi, so the expected angles are built from it
// too and the tolerances only have to absorb rounding.
constexpr float kPiF = 3.14159265f;

// Seeding with 0 makes the first raw value 12345, so each expected result can be worked out by
// hand.
TEST(BattleMath, RandomDrawsFollowTheGeneratorAndSurviveEmptyRanges) {
  RandSeed(0);
  const uint32_t r = RandNext();  // 0 x 1812433253 + 12345
  EXPECT_EQ(r, 12345u);
  // `draw` is a plain function pointer, so the lambdas in the table must capture nothing.
  struct Case {
    const char* name;
    uint32_t (*draw)();
    uint32_t expect;
  };
  // With r = 12345, r mod 100 is 45 and 10 + r mod 10 is 15. The two empty ranges must give 0 and
  // the lower bound, with no division by a zero width.
  const Case cases[] = {
      {"RandomInt(100) = r mod 100", [] { return BTL::RandomInt(100); }, 45},
      {"RandomInt(0) = 0", [] { return BTL::RandomInt(0); }, 0},
      {"RandomIntRange(5, 5) = 5", [] { return uint32_t(BTL::RandomIntRange(5, 5)); }, 5},
      {"RandomIntRange(10, 20) = 10 + r mod 10", [] { return uint32_t(BTL::RandomIntRange(10, 20)); }, 15},
  };
  for (const Case& c : cases) {
    // Without a new seed for each case, the second case would draw the generator's next value and
    // no longer 12345.
    RandSeed(0);
    EXPECT_EQ(c.draw(), c.expect) << c.name;
  }
  RandSeed(0);
  // The low 16 bits are scaled to 0..max: 12345 x 2 / 65535 is about 0.3767. The mask changes
  // nothing here, as 12345 is below 65536.
  EXPECT_FLOAT_EQ(BTL::RandomFloat(2.0f), float(12345 & 0xFFFF) * 2.0f / 65535.0f);
  RandSeed(0);
  // The same fraction of the width 2, moved up by the lower bound, gives about 1.3767.
  EXPECT_FLOAT_EQ(BTL::BtlRandomRange(1.0f, 3.0f), float(12345) * 2.0f / 65535.0f + 1.0f);
  // Each draw takes one value from the generator, also for an empty range.
  RandSeed(0);
  BTL::RandomInt(0);
  // The second raw value, wrapped at 2^32, is 2003875766. It is below 0x7FFFFFFF, so remainder and
  // mask agree. Had the empty draw taken nothing, the result would be 12345.
  EXPECT_EQ(BTL::RandomInt(0x7FFFFFFF), (12345u * 1812433253u + 12345u) & 0x7FFFFFFF);
}

TEST(BattleMath, ScalarsAndAngles) {
  EXPECT_NEAR(BTL::WrapAngle(1.5f * kPiF, kPiF), -0.5f * kPiF, 1e-6f);
  // Four full turns come off here: 7 pi + 0.25 - 8 pi = -pi + 0.25. The tolerance is wider because
  // floats near 22 are spaced about 2e-6 apart.
  EXPECT_NEAR(BTL::WrapAngle(7.0f * kPiF + 0.25f, kPiF), -kPiF + 0.25f, 1e-5f);
  EXPECT_NEAR(BTL::WrapAngle(-0.25f, kPiF), -0.25f, 1e-7f);
  // Zero counts as positive, so a caller that multiplies by the sign does not lose its value at 0.
  EXPECT_EQ(BTL::FloatSign(0.0f), 1.0f);
  EXPECT_EQ(BTL::FloatSign(-2.0f), -1.0f);
  EXPECT_FLOAT_EQ(BTL::FloatMod(7.5f, 2.0f), 1.5f);
  // The remainder keeps the sign of the dividend, as in std::fmod: -7.5 = -3 x 2 - 1.5. Code that
  // needs a result in 0..2 must add the divisor itself.
  EXPECT_FLOAT_EQ(BTL::FloatMod(-7.5f, 2.0f), -1.5f);
  EXPECT_FLOAT_EQ(BTL::FloatLerp(2.0f, 6.0f, 0.25f), 3.0f);
  EXPECT_FLOAT_EQ(BTL::FastAcos(0.0f), 1.5707963f);
  EXPECT_NEAR(BTL::FastAcos(1.0f), 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(BTL::FastAcos(-1.0f), kPiF);
  Vec3 angles;
  // The direction rises as much as it goes along +x, which gives 45 degrees of pitch. The yaw of a
  // quarter turn fits an angle measured from +z towards +x.
  BTL::DirectionToAngles(&angles, 1.0f, 1.0f, 0.0f);
  EXPECT_NEAR(angles.x, -0.25f * kPiF, 1e-6f);  // looking up: negative pitch
  EXPECT_NEAR(angles.y, 0.5f * kPiF, 1e-6f);
}

// The test holds from whichever slot a ring starts at, since it only compares later requests with
// the first pointer it was given. A pointer kept across 16 further requests therefore sees its
// slot reused.
TEST(BattleMath, EveryScratchRingComesRoundAfter16) {
  Vec2* v2 = BTL::TempVec2(1, 2);
  Vec3* v3 = BTL::TempVec3(1, 2, 3);
  Vec4* v4 = BTL::TempVec4(1, 2, 3, 4);
  const float f[4] = {1, 2, 3, 4};
  const int32_t i[12] = {5};
  BTL::Record16* r = BTL::TempRecord16(f, i);
  EXPECT_EQ(v3->z, 3.0f);
  EXPECT_EQ(r->i[0], 5);
  // These are requests 2 to 16. TempVec3 is used here and NextTempVec3 after the loop, which shows
  // that both advance the same ring.
  for (int k = 0; k < 15; ++k) {
    EXPECT_NE(BTL::NextTempVec2(), v2);
    EXPECT_NE(BTL::TempVec3(0, 0, 0), v3);
    EXPECT_NE(BTL::NextTempVec4(), v4);
    EXPECT_NE(BTL::NextTempRecord16(), r);
  }
  EXPECT_EQ(BTL::NextTempVec2(), v2);  // the 17th request
  EXPECT_EQ(BTL::NextTempVec3(), v3);
  EXPECT_EQ(BTL::NextTempVec4(), v4);
  EXPECT_EQ(BTL::NextTempRecord16(), r);
}

TEST(BattleMath, VectorsAndQuaternionEdges) {
  Quat q;
  const Vec3 x{1, 0, 0}, minusX{-1, 0, 0}, zero{0, 0, 0};
  // The target comes before the source in the arguments. Opposite directions have a zero cross
  // product and so give no rotation axis.
  BTL::QuatFromTo(&q, &minusX, &x);  // opposite: the identity
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.w, 1.0f);
  BTL::QuatFromTo(&q, &x, &x);
  EXPECT_EQ(q.w, 1.0f);
  Vec3 n;
  // A zero vector has no length to divide by. The exact comparison below would also fail on NaN,
  // so it proves that 0 / 0 was avoided.
  BTL::Vec3Normalize(&n, &zero);
  EXPECT_EQ(n.x, 0.0f);
  // The points lie on one line, so the cross product of any two edges is zero and there is no
  // direction to normalise.
  const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{2, 0, 0};
  BTL::TriangleNormal(&n, &a, &b, &c);  // degenerate
  EXPECT_EQ(n.y, 0.0f);
  Matrix4 m;
  MtxScaling(&m, 2, 3, 4);
  BTL::MtxGetScale(&n, &m);
  EXPECT_FLOAT_EQ(n.z, 4.0f);
  const Vec2 u{1, 0}, w{0, 1};
  EXPECT_NEAR(BTL::Vec2AngleBetween(&u, &w), 0.5f * kPiF, 1e-6f);
  EXPECT_NEAR(BTL::Vec3AngleBetween(&x, &minusX), kPiF, 1e-6f);
}

TEST(BattleMath, GeometricTests) {
  const Vec3 s0{0, 0, 0}, s1{0, 10, 0}, up{0, 1, 0};
  Vec3 hit;
  const Vec3 p5{0, 5, 0}, p20{0, 20, 0};
  // The plane is given by a point and a normal. It cuts the segment halfway, at y = 5, and the
  // result 1 means a hit.
  EXPECT_EQ(BTL::SegmentPlane(&hit, &s0, &s1, &p5, &up), 1);
  EXPECT_FLOAT_EQ(hit.y, 5.0f);
  // The plane y = 20 lies beyond the segment's end at y = 10. The result 2 is also nonzero, so
  // callers must compare with 1 and not test for truth.
  EXPECT_EQ(BTL::SegmentPlane(&hit, &s0, &s1, &p20, &up), 2);
  const Vec3 side{1, 0, 0};
  EXPECT_EQ(BTL::SegmentPlane(&hit, &s0, &s1, &p5, &side), 0);  // parallel
  // A triangle in the plane y = 5 around the segment, wound about +y.
  const Vec3 ta{-1, 5, -1}, tb{-1, 5, 2}, tc{2, 5, -1};
  Vec3 tn;
  BTL::TriangleNormal(&tn, &ta, &tb, &tc);
  // The segment crosses the plane at x = z = 0. The triangle covers x >= -1, z >= -1 and x + z <=
  // 1, so that point is inside.
  EXPECT_TRUE(BTL::SegmentTriangle(&hit, &s0, &s1, &ta, &tb, &tc, &tn));
  // This segment crosses the same plane at x = z = 5, where x + z = 10 is far outside the
  // triangle.
  const Vec3 o0{5, 0, 5}, o1{5, 10, 5};
  EXPECT_FALSE(BTL::SegmentTriangle(&hit, &o0, &o1, &ta, &tb, &tc, &tn));
  // Along the normal: refused by the front test only.
  const bool along = BTL::Vec3AngleBetween(&tn, &up) < 1.0f;
  // The segment is tried in both directions and `along` tells which way the normal points, so
  // exactly one of the two calls must hit, whatever the sign of the normal.
  EXPECT_EQ(BTL::SegmentTriangleFront(&hit, &s0, &s1, &ta, &tb, &tc, &tn), !along);
  EXPECT_EQ(BTL::SegmentTriangleFront(&hit, &s1, &s0, &ta, &tb, &tc, &tn), along);
  const Vec3 centre{3, 5, 0};
  // The centre is 3 away from the segment, so a radius of 3 just touches. Touching counts as a
  // hit, while 2.9 misses.
  EXPECT_TRUE(BTL::SegmentSphere(&s0, &s1, &centre, 3.0f));
  EXPECT_FALSE(BTL::SegmentSphere(&s0, &s1, &centre, 2.9f));
  // A segment without length reports no hit even when its point is the sphere's centre.
  EXPECT_FALSE(BTL::SegmentSphere(&s0, &s0, &s0, 1.0f));  // zero length
  // The radii 1 + 2 equal the distance 3, so touching counts here as well, as it does below with 1
  // + 9 = 10.
  EXPECT_TRUE(BTL::CapsuleSphere(&s0, &s1, 1.0f, &centre, 2.0f));
  EXPECT_TRUE(BTL::SpheresOverlap(&s0, 1.0f, &s1, 9.0f));
  EXPECT_FALSE(BTL::PointInSphere(&s0, &s1, 9.9f));
  // The corners are swapped on purpose, `lo` holding the larger values: the box test must accept
  // them in either order.
  const Vec3 lo{4, 4, 4}, hi{-4, -4, -4}, in{3, -3, 0}, out{5, 0, 0};
  EXPECT_TRUE(BTL::PointInBox(&lo, &hi, &in));
  EXPECT_FALSE(BTL::PointInBox(&lo, &hi, &out));
  const Vec3 one[1] = {{0, 0, 0}};
  Vec3 pa, pb;
  // A single point forms no segment. No distance can be -1, so that value marks the absence of a
  // result.
  EXPECT_EQ(BTL::PolylineClosestPoints(&pa, &pb, one, 1, one, 1), -1.0f);
}

TEST(BattleMath, ResamplePathEdgesAndAStraightLine) {
  const Vec3 line[2] = {{0, 0, 0}, {3, 0, 0}};
  Vec3 out[4];
  // Samples are spaced by length / count, here 3 / 4 = 0.75, starting at the first point. The last
  // one is at 2.25, so the path's end is not among them.
  BTL::ResamplePath(out, line, 4, 2);
  const float expect[4] = {0.0f, 0.75f, 1.5f, 2.25f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i].x, expect[i], 1e-6f) << i;
  const Vec3 single[1] = {{7, 8, 9}};
  Vec3 filled[3] = {};
  // With one point there is no path to follow, and each output becomes a copy of that point.
  BTL::ResamplePath(filled, single, 3, 1);
  for (const Vec3& v : filled) EXPECT_EQ(v.z, 9.0f);
  Vec3 untouched[2] = {{1, 1, 1}, {1, 1, 1}};
  // With no points the output is left as it was, so the caller must have filled it beforehand.
  BTL::ResamplePath(untouched, single, 2, 0);
  EXPECT_EQ(untouched[0].x, 1.0f);
  // Repeated points (zero-length segments) stay finite.
  const Vec3 repeated[4] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  // Dividing by the zero length between the first two points would give infinity or NaN, which
  // would spread to the samples.
  Vec3 r[6];
  BTL::ResamplePath(r, repeated, 6, 4);
  for (const Vec3& v : r) EXPECT_TRUE(std::isfinite(v.x));
}

TEST(BattleMathAnchors, ResamplePathMatchesANaturalCubicSpline) {
  for (const anchors::SplineCase& c : anchors::kSplineCases) {
    std::vector<Vec3> points(size_t(c.pointCount)), out(size_t(c.count));
    for (int i = 0; i < c.pointCount; ++i) points[size_t(i)] = {c.points[i][0], c.points[i][1], c.points[i][2]};
    BTL::ResamplePath(out.data(), points.data(), c.count, c.pointCount);
    // Indexing from the address of x reads x, y and z as an array, which relies on Vec3 holding
    // three adjacent floats.
    for (int k = 0; k < c.count; ++k)
      for (int a = 0; a < 3; ++a)
        EXPECT_NEAR((&out[size_t(k)].x)[a], c.samples[k][a], 2e-4f) << c.pointCount << " points, sample " << k;
  }
}

TEST(BattleMathAnchors, FastAcosMatchesArccos) {
  // The tolerance comes to about 1.55e-6: a small fixed part plus four float steps at 3.2, just
  // above the largest arccosine, pi.
  for (const anchors::AcosCase& c : anchors::kAcosCases)
    EXPECT_NEAR(double(BTL::FastAcos(c.x)), c.acos, 2e-8 + 4.0 * FLT_EPSILON * 3.2) << c.x;
}

TEST(BattleMathAnchors, RotationsMatchScipy) {
  for (const anchors::FromToCase& c : anchors::kFromToCases) {
    const Vec3 to{c.to[0], c.to[1], c.to[2]}, from{c.from[0], c.from[1], c.from[2]};
    Quat q;
    BTL::QuatFromTo(&q, &to, &from);
    EXPECT_NEAR(q.x, c.quat[0], 2e-6f);
    EXPECT_NEAR(q.y, c.quat[1], 2e-6f);
    EXPECT_NEAR(q.z, c.quat[2], 2e-6f);
    EXPECT_NEAR(q.w, c.quat[3], 2e-6f);
    // Turning `from` must land on `to`. This checks the direction of the rotation without relying
    // on the stored quaternion.
    Vec3 turned;
    BTL::QuatRotateVec3(&turned, &from, &q);
    EXPECT_NEAR(turned.x, to.x, 1e-5f);
    EXPECT_NEAR(turned.y, to.y, 1e-5f);
    EXPECT_NEAR(turned.z, to.z, 1e-5f);
  }
  for (const anchors::EulerCase& c : anchors::kEulerCases) {
    Quat q;
    BTL::QuatFromEuler(&q, c.angles[0], c.angles[1], c.angles[2]);
    // q and -q are the same rotation, so either may come back. A negative dot product means the
    // opposite sign was returned: (0, 0, 0, -1) against (0, 0, 0, 1) gives -1, and the components
    // are flipped before comparing.
    const float sign = q.x * c.quat[0] + q.y * c.quat[1] + q.z * c.quat[2] + q.w * c.quat[3] < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(sign * q.x, c.quat[0], 5e-6f) << c.angles[0];
    EXPECT_NEAR(sign * q.y, c.quat[1], 5e-6f);
    EXPECT_NEAR(sign * q.z, c.quat[2], 5e-6f);
    EXPECT_NEAR(sign * q.w, c.quat[3], 5e-6f);
    const Vec3 v{c.v[0], c.v[1], c.v[2]};
    // No sign is needed here, because q and -q turn a vector alike.
    Vec3 turned;
    BTL::QuatRotateVec3(&turned, &v, &q);
    EXPECT_NEAR(turned.x, c.turned[0], 5e-5f);
    EXPECT_NEAR(turned.y, c.turned[1], 5e-5f);
    EXPECT_NEAR(turned.z, c.turned[2], 5e-5f);
  }
}

TEST(BattleMathAnchors, ClosestPointsMatchShapely) {
  for (const anchors::SegmentCase& c : anchors::kSegmentCases) {
    // The anchors are planar, so z is filled with 0.
    const Vec3 a0{c.a0[0], c.a0[1], 0}, a1{c.a1[0], c.a1[1], 0}, b0{c.b0[0], c.b0[1], 0}, b1{c.b1[0], c.b1[1], 0};
    Vec3 pa, pb;
    BTL::SegmentClosestPoints(&pa, &pb, &a0, &a1, &b0, &b1);
    // The points are compared as well as the distance, so a new case needs a single closest pair.
    // Parallel segments that overlap have many equally near pairs.
    EXPECT_NEAR(BTL::Vec3Distance(&pa, &pb), c.distance, 1e-4);
    EXPECT_NEAR(pa.x, c.pa[0], 1e-4);
    EXPECT_NEAR(pa.y, c.pa[1], 1e-4);
    EXPECT_NEAR(pb.x, c.pb[0], 1e-4);
    EXPECT_NEAR(pb.y, c.pb[1], 1e-4);
  }
  for (const anchors::PolylineCase& c : anchors::kPolylineCases) {
    std::vector<Vec3> a, b;
    for (int i = 0; i < c.countA; ++i) a.push_back({c.a[i][0], c.a[i][1], 0});
    for (int i = 0; i < c.countB; ++i) b.push_back({c.b[i][0], c.b[i][1], 0});
    Vec3 pa, pb;
    // The distance comes back as the result and the points through `pa` and `pb`, so all three are
    // checked against the anchor.
    const float d = BTL::PolylineClosestPoints(&pa, &pb, a.data(), c.countA, b.data(), c.countB);
    EXPECT_NEAR(d, c.distance, 1e-4);
    EXPECT_NEAR(pa.x, c.pa[0], 1e-4);
    EXPECT_NEAR(pa.y, c.pa[1], 1e-4);
    EXPECT_NEAR(pb.x, c.pb[0], 1e-4);
    EXPECT_NEAR(pb.y, c.pb[1], 1e-4);
  }
}

}  // namespace
