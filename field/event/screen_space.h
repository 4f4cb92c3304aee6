// Drawing over the 1280 x 720 screen on the draw side: while a ScreenSpace2D
// lives, the projection is the screen's and the view and world matrices are
// identities; the matrices it found are set back when it goes.
//
// The 2D lists (the batcher's queues 1 and 6) are drawn through the menu
// camera, which shows the layout at the render aspect a from the distance
// at which the layout's height fills the view at an aspect of 2.4: the
// whole screen is the layout rectangle centred on (640, 360), 720 x 2.4
// wide and 720 x 2.4 / a high, so the 1280 x 720 layout itself covers only
// the middle a / 2.4 of each direction (74 % at 16:9). What must cover the
// screen there is drawn over LayoutScreenRect.
#pragma once
#include "engine/math.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/sys_primitive.h"

struct LayoutRect {
  float left, top, right, bottom;
};

// The layout rectangle the menu camera shows over the whole screen at the
// render aspect `aspect`.
inline LayoutRect LayoutScreenRect(float aspect) {
  const float halfWidth = 360.0f * 2.4f;
  const float halfHeight = aspect > 0.0f && aspect < 100.0f ? halfWidth / aspect : 360.0f;
  return {640.0f - halfWidth, 360.0f - halfHeight, 640.0f + halfWidth, 360.0f + halfHeight};
}
inline LayoutRect LayoutScreenRect() { return LayoutScreenRect(GetRenderAspect()); }

// An untextured cover of one colour as 4 strip corners, reaching a full
// screen width and height beyond each edge of the layout, so that it
// covers the screen through the menu camera at any aspect as well as
// through a 1280 x 720 screen projection.
inline void BuildCoverQuad(uint32_t color, SysPrimitiveVertex* out) {
  const float xs[4] = {-1280.0f, 2560.0f, -1280.0f, 2560.0f};
  const float ys[4] = {-720.0f, -720.0f, 1440.0f, 1440.0f};
  for (int i = 0; i < 4; ++i) out[i] = SysPrimitiveVertex{xs[i], ys[i], 0.0f, color, 0.0f, 0.0f, 0.0f, 0};
}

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
