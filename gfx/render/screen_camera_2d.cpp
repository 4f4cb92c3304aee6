#include "gfx/render/screen_camera_2d.h"

#include <cmath>

namespace {

ScreenCamera2D Make() {
  ScreenCamera2D c{};
  const float w = ScreenCamera2D::kWidth, h = ScreenCamera2D::kHeight;
  c.eyeDistance = h / 2 / std::tan(ScreenCamera2D::kFieldOfView / 2);
  // The eye on the canvas centre at z = -distance, looking along +z, canvas
  // y turned upward.
  MtxIdentity(&c.view);
  c.view.m[1][1] = -1.0f;
  c.view.m[3][0] = -w / 2;
  c.view.m[3][1] = h / 2;
  c.view.m[3][2] = c.eyeDistance;
  MtxPerspectiveFov(&c.projection, ScreenCamera2D::kFieldOfView, w / h, ScreenCamera2D::kNear, ScreenCamera2D::kFar);
  MtxIdentity(&c.base);
  return c;
}

}  // namespace

const ScreenCamera2D& GetScreenCamera2D() {
  static const ScreenCamera2D camera = Make();
  return camera;
}
