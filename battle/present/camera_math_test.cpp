// The camera's shared arithmetic: the approach without overshoot, the
// framing clamp, the outermost points on screen and the basis from pitch
// and yaw.
#include "battle/present/camera_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CameraMath, StepTowardNeverOvershoots) {
  struct Case {
    float delta, rate, min, want;
  };
  const Case cases[] = {
      {0, 0.3f, 5, 0},    {5, 0.1f, 10, 5},   {-100, 0.1f, 2, -12}, {100, 0.1f, 2, 12},
      {-5, 0.1f, 10, -5}, {1, 0, 0.5f, 0.5f}, {-1, 0, 0.5f, -0.5f}, {10, 1, 0, 10},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(BTL::StepToward(c.delta, c.rate, c.min), c.want) << c.delta << " " << c.rate << " " << c.min;
  // Repeated steps end exactly on the goal.
  float v = 0.0f;
  for (int i = 0; i < 200 && v != 37.5f; ++i) v += BTL::StepToward(37.5f - v, 0.1f, 0.3f);
  EXPECT_EQ(v, 37.5f);
}

TEST(CameraMath, StepTowardPointReachesAndInterpolates) {
  const Vec3 p{3, -4, 5};
  Vec3 out{9, 9, 9};
  BTL::StepTowardPoint(&out, &p, &p, 0.5f, 1.0f);
  EXPECT_EQ(out.x, 3);
  EXPECT_EQ(out.y, -4);
  EXPECT_EQ(out.z, 5);
  const Vec3 a{0, 0, 0}, b{100, 0, 0};
  BTL::StepTowardPoint(&out, &a, &b, 0.25f, 0.0f);
  EXPECT_FLOAT_EQ(out.x, 25.0f);
  BTL::StepTowardPoint(&out, &a, &b, 0.5f, 60.0f);  // would pass the goal
  EXPECT_EQ(out.x, 100.0f);
}

TEST(CameraMath, FramingPointStaysInTheArena) {
  struct Case {
    Vec3 in, want;
  };
  const Case cases[] = {
      {{3000, 1500, 0}, {1400, 1200, 0}},
      {{100, 50, -200}, {100, 50, -200}},
      {{0, 0, -2800}, {0, 0, -1400}},
      {{1000, -30, 1000}, {989.9495f, -30, 989.9495f}},
  };
  for (const Case& c : cases) {
    Vec3 out;
    BTL::ClampFramingPoint(&out, &c.in);
    EXPECT_NEAR(out.x, c.want.x, 1e-3);
    EXPECT_NEAR(out.y, c.want.y, 1e-3);
    EXPECT_NEAR(out.z, c.want.z, 1e-3);
  }
}

TEST(CameraMath, ScreenExtentsPicksOutermostAndKeepsTheEarlierTie) {
  const BTL::CameraViewRecord v{{0, 0, -1000}, {0, 0, 0}, {0, 1, 0}, 0.785f, 10, 100000};
  // Looking along +z: screen x grows with world x, screen y with world y.
  const Vec3 pts[] = {{0, 0, 0}, {-100, 0, 0}, {100, 50, 0}, {100, -50, 0}, {-100, 0, 0}, {0, 50, 0}};
  int32_t l = -1, r = -1, t = -1, b = -1;
  BTL::ScreenExtents(v, pts, 6, &l, &r, &t, &b);
  EXPECT_EQ(l, 1);  // 4 ties with 1
  EXPECT_EQ(r, 2);  // 3 ties with 2
  EXPECT_EQ(t, 2);  // 5 ties with 2
  EXPECT_EQ(b, 3);
  int32_t untouched = 77;
  BTL::ScreenExtents(v, pts, 0, &untouched, nullptr, nullptr, nullptr);
  EXPECT_EQ(untouched, 77);
  BTL::ScreenExtents(v, pts, -3, &untouched, &untouched, &untouched, &untouched);
  EXPECT_EQ(untouched, 77);
}

TEST(CameraMath, BasisAndYawAgree) {
  // The eye direction of a yaw, read back as a yaw, is that yaw; pitch
  // raises the eye.
  for (float deg : {0.0f, 30.0f, 90.0f, 135.0f, -45.0f, -170.0f}) {
    const Vec3 d = BTL::EyeDirection(0.0f, deg * BTL::kDeg);
    EXPECT_NEAR(BTL::YawOfDirection(d), deg * BTL::kDeg, 2e-4) << deg;
  }
  EXPECT_GT(BTL::EyeDirection(0.3f, 0.0f).y, 0.25f);
  const BTL::CameraBasis b = BTL::MakeCameraBasis(0.4f, 0.7f);
  EXPECT_NEAR(BTL::cam::Dot(b.back, b.up), 0.0f, 1e-5);
  EXPECT_NEAR(BTL::cam::Dot(b.back, b.right), 0.0f, 1e-5);
  EXPECT_NEAR(b.flatBack.y, 0.0f, 1e-6);
  EXPECT_NEAR(BTL::cam::Len(b.flatBack), 1.0f, 1e-5);
  // The view from the eye at back x distance looks at the look-at point:
  // right is screen right.
  const Vec3 look{0, 0, 0};
  const Vec3 eye = BTL::cam::Mul(b.back, 1000.0f);
  Matrix4 view;
  MtxLookAt(&view, &eye, &look, &b.up);
  Vec3 s;
  Vec3TransformCoord(&s, &b.right, &view);
  EXPECT_GT(s.x, 0.9f);
}

TEST(CameraMath, FieldOfViewFactors) {
  EXPECT_NEAR(BTL::VerticalFactor(45.0f), 1.0f / std::tan(22.5f * BTL::kDeg), 1e-4);
  EXPECT_NEAR(BTL::HorizontalFactor(45.0f), 1.0f / std::tan(54.0f * BTL::kDeg), 1e-4);
}

}  // namespace
