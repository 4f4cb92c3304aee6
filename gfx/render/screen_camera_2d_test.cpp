#include "gfx/render/screen_camera_2d.h"

#include <gtest/gtest.h>

namespace {

Vec3 Clip(float x, float y, float z) {
  const ScreenCamera2D& c = GetScreenCamera2D();
  Matrix4 vp;
  MtxMultiply(&vp, &c.view, &c.projection);
  const Vec3 p{x, y, z};
  Vec3 out;
  Vec3TransformCoord(&out, &p, &vp);
  return out;
}

// The canvas plane fills the screen with y down; nearer points (negative z)
// spread out from the centre, farther ones draw in.
TEST(ScreenCamera2D, CanvasPlaneFillsTheScreen) {
  const struct {
    float x, y, clipX, clipY;
  } corners[] = {{0, 0, -1, 1}, {1280, 0, 1, 1}, {0, 720, -1, -1}, {1280, 720, 1, -1}, {640, 360, 0, 0}};
  for (const auto& c : corners) {
    const Vec3 p = Clip(c.x, c.y, 0);
    EXPECT_NEAR(p.x, c.clipX, 1e-4) << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.clipY, 1e-4) << c.x << "," << c.y;
    EXPECT_GT(p.z, 0.0f);
    EXPECT_LT(p.z, 1.0f);
  }
  EXPECT_GT(Clip(1280, 0, -200).x, 1.0f);
  EXPECT_LT(Clip(1280, 0, 200).x, 1.0f);
  EXPECT_LT(Clip(640, 360, -2).z, Clip(640, 360, 2).z);
  const Matrix4& base = GetScreenCamera2D().base;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(base.m[r][k], r == k ? 1.0f : 0.0f);
}

}  // namespace
