// The 2D screen camera: the view and projection that show the 1280 x 720
// layout canvas (x to the right, y down, the plane z = 0) exactly filling
// the screen, in perspective so that things at negative z come nearer the
// viewer, and the 2D screen base matrix, the world matrix of drawing in
// canvas units. The view mirrors y (canvas y runs down), so it turns the
// winding of triangles round.
#pragma once
#include "engine/math.h"

struct ScreenCamera2D {
  static constexpr float kWidth = 1280.0f, kHeight = 720.0f;
  // Vertical field of view and the eye's distance from the canvas plane.
  static constexpr float kFieldOfView = 0.785398163f;
  static constexpr float kNear = 10.0f, kFar = 10000.0f;
  Matrix4 view;
  Matrix4 projection;
  Matrix4 base;
  float eyeDistance;
};

const ScreenCamera2D& GetScreenCamera2D();
