// The camera's geometry against GLM over a table of generated views: the
// eye from look-at point, pitch, yaw and distance against GLM's rotations
// (applied X, then Y, then Z, angles rounded to 1/65536 of a turn), the
// named camera's view and projection against lookAtLH and perspectiveLH_ZO
// (GLM's column matrices are the transposes of our row-vector ones), and
// ScreenExtents against the same points projected by GLM.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "battle/present/camera_math.h"
#include "battle/present/camera_test_world.h"

namespace {

// A small generator of the cases (fixed seed).
struct Gen {
  uint32_t s = 12345;
  float Next(float lo, float hi) {
    s = s * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(s >> 8) / float(1u << 24);
  }
};

// The engine's angle: rounded to 65536 units a turn, its half taken by a
// shift (the quaternion's half angle).
float Quantise(float a) {
  const int32_t units = int32_t(std::round(a * 65536.0f / 6.2831855f));
  return float((units >> 1) * 2) * 6.2831855f / 65536.0f;
}

glm::vec3 GlmEyeDirection(float pitch, float yaw) {
  const glm::mat4 rx = glm::rotate(glm::mat4(1.0f), Quantise(pitch), glm::vec3(1, 0, 0));
  const glm::mat4 ry = glm::rotate(glm::mat4(1.0f), Quantise(yaw), glm::vec3(0, 1, 0));
  return glm::vec3(ry * rx * glm::vec4(0, 0, -1, 0));
}

using CameraAnchors = camtest::CameraFixture;

TEST_F(CameraAnchors, EyeViewAndProjectionAgainstGlm) {
  Gen g;
  for (int i = 0; i < 64; ++i) {
    const Vec3 look{g.Next(-800, 800), g.Next(0, 300), g.Next(-800, 800)};
    const float pitch = g.Next(-0.6f, 1.2f), yaw = g.Next(-3.1f, 3.1f), dist = g.Next(500, 1600);
    const float fov = g.Next(30, 70);
    cam->ChangeMode(BTL::CameraMode::Fix);  // no arena limit for the anchor
    cam->SetFocusPoint(look);
    cam->SetRotation({pitch, yaw, 0});
    cam->SetDistance(dist);
    cam->SetFov(fov);
    cam->WriteCamera(true);
    const Vec3 eye = cam->GetEyePoint();
    const glm::vec3 want = glm::vec3(look.x, look.y, look.z) + GlmEyeDirection(pitch, yaw) * dist;
    EXPECT_NEAR(eye.x, want.x, 0.02f) << i;
    EXPECT_NEAR(eye.y, want.y, 0.02f) << i;
    EXPECT_NEAR(eye.z, want.z, 0.02f) << i;
    const glm::mat4 view =
        glm::lookAtLH(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(look.x, look.y, look.z), glm::vec3(0, 1, 0));
    // The named camera's field-of-view rule on a 16:9 render: the narrowed
    // angle widened to 2.4:1, then the aspect taken upright and the two
    // scales exchanged.
    const float aspect = 16.0f / 9.0f;
    const float a1 = std::atan(aspect * std::tan(fov * 0.017453292f * 0.9666f * 0.5f));
    const float a2 = std::atan((2.4f / aspect) * std::tan(a1));
    glm::mat4 proj = glm::perspectiveLH_ZO(2.0f * a2, 1.0f / aspect, 10.0f, 100000.0f);
    std::swap(proj[0][0], proj[1][1]);
    Matrix4 v, p;
    CameraGetViewMatrix(cam->GetCameraHandle(), &v);
    CameraGetProjection(cam->GetCameraHandle(), &p);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(v.m[r][c], view[r][c], 2e-3f * (r == 3 ? 1000.0f : 1.0f)) << i << " view " << r << c;
        EXPECT_NEAR(p.m[r][c], proj[r][c], 1e-4f * (std::fabs(proj[r][c]) + 1.0f)) << i << " proj " << r << c;
      }
    }
  }
}

TEST(CameraAnchorsExtents, ScreenExtentsAgainstGlm) {
  Gen g;
  for (int i = 0; i < 64; ++i) {
    const Vec3 target{g.Next(-500, 500), 90, g.Next(-500, 500)};
    const BTL::CameraBasis b = BTL::MakeCameraBasis(g.Next(0.1f, 0.8f), g.Next(-3.1f, 3.1f));
    const BTL::CameraViewRecord view{
        BTL::cam::Add(target, BTL::cam::Mul(b.back, 3000.0f)), target, b.up, g.Next(30, 70) * BTL::kDeg, 10, 100000};
    Vec3 pts[12];
    const int n = 1 + int(g.Next(0, 11.99f));
    for (int k = 0; k < n; ++k) pts[k] = {g.Next(-900, 900), g.Next(0, 400), g.Next(-900, 900)};
    int32_t got[4] = {-1, -1, -1, -1};
    BTL::ScreenExtents(view, pts, n, &got[0], &got[1], &got[2], &got[3]);
    const glm::mat4 m = glm::perspectiveLH_ZO(view.fov, 2.4f, 10.0f, 100000.0f) *
                        glm::lookAtLH(glm::vec3(view.eye.x, view.eye.y, view.eye.z),
                                      glm::vec3(target.x, target.y, target.z), glm::vec3(b.up.x, b.up.y, b.up.z));
    float best[4] = {};
    int32_t want[4] = {};
    for (int k = 0; k < n; ++k) {
      const glm::vec4 c = m * glm::vec4(pts[k].x, pts[k].y, pts[k].z, 1.0f);
      const float x = c.x / c.w, y = c.y / c.w;
      const float keys[4] = {-x, x, y, -y};
      for (int e = 0; e < 4; ++e)
        if (k == 0 || keys[e] > best[e]) best[e] = keys[e], want[e] = k;
    }
    for (int e = 0; e < 4; ++e) EXPECT_EQ(got[e], want[e]) << i << " extent " << e;
  }
}

}  // namespace
