// Drawing over the 1280 x 720 screen on the draw side: while a ScreenSpace2D
// lives, the projection is the screen's and the view and world matrices are
// identities; the matrices it found are set back when it goes.
#pragma once
#include "engine/math.h"
#include "gfx/device/front/render_state.h"

class ScreenSpace2D {
 public:
  ScreenSpace2D() : world_(*GfxGetWorldMatrix()) {
    GfxGetViewMatrix(&view_);
    GfxGetProjectionMatrix(&projection_);
    Matrix4 ortho, identity;
    MtxOrthoOffCenter(&ortho, 0.0f, 1280.0f, 720.0f, 0.0f, 0.0f, 1.0f);
    MtxIdentity(&identity);
    GfxSetProjectionMatrix(&ortho);
    GfxSetViewMatrix(&identity);
    GfxSetWorldMatrix(&identity);
  }
  ~ScreenSpace2D() {
    GfxSetWorldMatrix(&world_);
    GfxSetViewMatrix(&view_);
    GfxSetProjectionMatrix(&projection_);
  }
  ScreenSpace2D(const ScreenSpace2D&) = delete;
  ScreenSpace2D& operator=(const ScreenSpace2D&) = delete;

 private:
  Matrix4 world_, view_, projection_;
};
