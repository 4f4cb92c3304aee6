// Drawing helpers the sky, weather and lens-flare renderers share: the
// render-state save and restore around each draw, the far-plane
// projection, the sky's blend set-up and the flicker wave.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/math.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/render/frame/d3d_values.h"

// Direct3D 9 primitive types and the vertex texture sampler (the other state
// values are in d3d_values.h).
constexpr uint32_t kTriangleList = 4, kTriangleStrip = 5, kPointList = 1;
constexpr uint32_t kVertexSampler = 257;

Matrix4 FarPlaneProjection(const Matrix4& projection);

// Saves the render-state block and the projection, and restores both when
// it ends; with farPlane the projection puts every vertex at depth 1 in
// between.
class SkyDrawScope {
 public:
  explicit SkyDrawScope(bool farPlane) : saved_(GfxGetRenderStateCache()) {
    GfxGetProjectionMatrix(&projection_);
    if (farPlane) {
      const Matrix4 far = FarPlaneProjection(projection_);
      GfxSetProjectionMatrix(&far);
    }
  }
  ~SkyDrawScope() {
    GfxApplyRenderStateBlock(&saved_);
    GfxSetProjectionMatrix(&projection_);
  }
  SkyDrawScope(const SkyDrawScope&) = delete;
  SkyDrawScope& operator=(const SkyDrawScope&) = delete;

 private:
  RenderStateCache saved_;
  Matrix4 projection_;
};

inline void SetTranslation(Matrix4* m, const float t[3]) {
  m->m[3][0] = t[0];
  m->m[3][1] = t[1];
  m->m[3][2] = t[2];
}

// Alpha test off, depth test on, depth write off, blending source alpha /
// inverse source alpha for colour and zero / one for alpha.
inline void SetBlendedDepthTested() {
  GfxSetAlphaTestEnable(false);
  GfxSetZEnable(1);
  GfxSetZWriteEnable(0);
  GfxSetAlphaBlendEnable(1);
  namespace d3d = gfx::render::d3d;
  GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kZero, d3d::kAdd, d3d::kOne);
}

// The flicker of the sun and the lens flare: 0 unless both speed and amount
// are positive, else |0.3 sin(3.7 w) + 0.5 cos(w) + 0.2 cos(10.2 w)| x amount
// with w = speed x time.
inline float SkyFlicker(float speed, float amount, double time) {
  if (!(speed > 0.0f) || !(amount > 0.0f)) return 0.0f;
  const double w = double(speed) * time;
  return static_cast<float>(std::fabs(0.3 * std::sin(3.7 * w) + 0.5 * std::cos(w) + 0.2 * std::cos(10.2 * w)) * amount);
}
