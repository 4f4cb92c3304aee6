// Named cameras against reference matrices computed in numpy
// (camera_anchors.py): the view and projection of each camera, the screen
// points of world points in front of it, and those points brought back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/render/camera_anchors.h"
#include "gfx/render/named_camera.h"

namespace {

struct AnchorFixture : ::testing::Test {
  AnchorFixture() { CameraPoolInit(); }
  ~AnchorFixture() override {
    SetCameraRenderSizeOverride(0.0f, 0.0f);
    CameraPoolInit();
  }
};

// Relative to the size of the values compared (the matrices mix unit axes
// with translations of thousands).
void ExpectMatrixNear(const Matrix4& got, const float (&want)[16], double tolerance, const char* what, int index) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const double w = want[r * 4 + c];
      EXPECT_NEAR(got.m[r][c], w, tolerance * std::max(1.0, std::fabs(w)))
          << what << " of case " << index << " at [" << r << "][" << c << "]";
    }
}

TEST_F(AnchorFixture, ViewsProjectionsAndScreenPointsMatchTheReference) {
  int index = 0;
  for (const camera_anchors::CameraCase& k : camera_anchors::kCameraCases) {
    SCOPED_TRACE(index);
    SetCameraRenderSizeOverride(k.width, k.height);
    uint64_t c = 0;
    ASSERT_TRUE(AcquireCamera(&c, "AnchorCamera"));
    CameraSetView(c, Vec3{k.eye[0], k.eye[1], k.eye[2]}, Vec3{k.look[0], k.look[1], k.look[2]}, k.fov, k.nearZ, k.farZ);
    Matrix4 view, projection;
    CameraGetViewMatrix(c, &view);
    CameraGetProjection(c, &projection);
    ExpectMatrixNear(view, k.view, 2e-6, "view", index);
    ExpectMatrixNear(projection, k.projection, 2e-6, "projection", index);
    for (const camera_anchors::CameraPoint& p : k.points) {
      const Vec3 world{p.world[0], p.world[1], p.world[2]};
      Vec3 screen, back;
      ASSERT_TRUE(CameraProjectPoint(c, &screen, world));
      // A pixel's thousandth of the render size; z is the undivided depth.
      EXPECT_NEAR(screen.x, p.screen[0], 1e-4 * k.width);
      EXPECT_NEAR(screen.y, p.screen[1], 1e-4 * k.height);
      // The undivided depth is the view depth scaled by far / (far - near):
      // float keeps the view depth to a few units in the last place of the
      // coordinates it came from, and the scale multiplies that.
      const double reach = std::fabs(k.eye[0]) + std::fabs(k.eye[1]) + std::fabs(k.eye[2]) + std::fabs(p.world[0]) +
                           std::fabs(p.world[1]) + std::fabs(p.world[2]);
      EXPECT_NEAR(screen.z, p.screen[2], 2e-6 * std::fabs(k.projection[10]) * reach + 1e-5);
      // Back from the reference screen point at the reference depth.
      ASSERT_TRUE(CameraUnprojectPoint(c, &back, Vec3{p.screen[0], p.screen[1], p.depth}));
      const float scale = std::max({1.0f, std::fabs(p.world[0]), std::fabs(p.world[1]), std::fabs(p.world[2])});
      // Depths after the division crowd towards 1, so float keeps only a few
      // digits of the distance along the sight.
      EXPECT_NEAR(back.x, p.world[0], 2e-2 * scale);
      EXPECT_NEAR(back.y, p.world[1], 2e-2 * scale);
      EXPECT_NEAR(back.z, p.world[2], 2e-2 * scale);
    }
    ReleaseCamera(&c);
    ++index;
  }
}

}  // namespace
