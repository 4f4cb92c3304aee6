/*
 * Draws the full-screen effects: focus layers by depth, gradation, negative, overlay, wave,
 * after-image and a screen filter. Effects that rework the picture read it from a capture texture,
 * since the screen cannot be sampled while it is drawn to. Most of the drawing goes through the
 * shared post passes, with the blend set up beforehand and keepBlend passed as true where it must
 * survive. The wave draws its own strip, built by ComputeWaveMesh. Order matters, because later
 * effects work on what earlier ones left on the screen.
 */
#include "gfx/render/post/screen_effects.h"

#include <cmath>
#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/render_target.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"
#include "gfx/render/post/filter_pass.h"
#include "gfx/render/post/screen_blends.h"

namespace {

namespace d3d = gfx::render::d3d;

constexpr int kScreenWaveEntry = 31;  // program 30100
constexpr uint32_t kFormatPositionUv = 257;

// Source alpha / add / inverse source alpha, alpha kept.
void AlphaBlend() {
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kZero, d3d::kAdd, d3d::kOne);
}
// Blend factor / add / inverse blend factor with the factor `w` everywhere.
void FactorBlend(float w) {
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(d3d::kBlendFactor, d3d::kAdd, d3d::kInvBlendFactor, d3d::kZero, d3d::kAdd, d3d::kOne);
  GfxSetBlendFactor(w, w, w, w);
}

// Type 0 filters a copy of the screen in `target` and blends it back by depth. Types 1 and 2 do
// the depth blend first, into `target`, then filter the result and lay it over the screen by its
// alpha. Other types draw nothing.
void RenderFocusLayer(const FocusLayer& l, RenderTarget* target, KW::CCaptureTexture* halfCapture,
                      KW::CCaptureTexture* screenColor, KW::CTextureBase* screenDepth) {
  const float* tint = l.tintColor;
  if (l.type == 0) {
    RenderTarget::BeginRender(target, false);
    if (l.tint) {
      RenderTextureBlend(screenColor, tint[0], tint[1], tint[2], 1.0f, false);
    } else {
      RenderPostCopy(screenColor, false);
    }
    ApplyFilter(halfCapture, l.filterType, l.filterSize, 0, 1.0f, 1.0f, 1.0f, 1.0f);
    // The target must be closed before its texture is read by the next pass.
    RenderTarget::EndRender(target);
    RenderPostZBlend(&target->texture, screenDepth, l.nearDistance, l.farDistance, nullptr, 0, 1.0f, 0, false, false);
    return;
  }
  if (l.type != 1 && l.type != 2) return;
  const bool two = l.type == 2;
  // The alpha here is a blend weight, so an alpha test could cut away the faint part of the
  // transition.
  GfxSetAlphaTestEnable(false);
  RenderTarget::BeginRender(target, false);
  RenderPostZBlend(screenColor, screenDepth, l.nearDistance, l.farDistance, nullptr, 0, 1.0f, two ? 2 : 1, false,
                   false);
  ApplyFilter(halfCapture, l.filterType, l.filterSize, two ? 0 : 1, 1.0f, 1.0f, 1.0f, 1.0f);
  RenderTarget::EndRender(target);
  GfxSetAlphaTestEnable(false);
  GfxSetAlphaBlendEnable(1);
  if (!two) {
    // Type 1 multiplies the colour by its alpha at this point, whereas type 2 below adds it as it
    // is and only dims the screen by 1 - alpha.
    GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kZero, d3d::kAdd, d3d::kOne);
    if (l.tint) {
      RenderTextureBlend(&target->texture, tint[0], tint[1], tint[2], 1.0f, true);
    } else {
      RenderTextureBlend(&target->texture, 1.0f, 1.0f, 1.0f, 1.0f, true);
    }
  } else {
    GfxSetBlendFunc(d3d::kOne, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kZero, d3d::kAdd, d3d::kOne);
    if (l.tint) {
      RenderTextureBlend(&target->texture, tint[0], tint[1], tint[2], 1.0f, true);
    } else {
      RenderPostCopy(&target->texture, true);
    }
  }
  GfxSetAlphaBlendEnable(0);
}

void RenderWave(const ScreenEffectParams& p, KW::CTextureBase* picture, double time) {
  // The same limits as in ComputeWaveMesh, so the mesh below is never empty.
  if (p.waveRows == 0 || p.waveRows > kMaxWaveRows) return;
  const std::vector<float> mesh = ComputeWaveMesh(p, time, GetDisplayWidth());
  const size_t bytes = mesh.size() * sizeof(float);
  void* scratch = GfxFrameAlloc(bytes);
  if (!scratch) return;
  std::memcpy(scratch, mesh.data(), bytes);
  const RenderStateCache saved = GfxGetRenderStateCache();
  gShaderConstantFlags = 1;
  GfxPushScreenTransform();
  SetVertexFormat(kFormatPositionUv);
  SetShaderProgram(GetFeatureProgram(kScreenWaveEntry, 0));
  GfxSetTexture(0, picture);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  GfxSetCullMode(d3d::kCullNone);
  GfxSetAlphaTestEnable(false);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  FactorBlend(p.waveBlend);
  ApplyShaderConstants();
  // Passes the vertex count, at four floats or 16 bytes each: 10 rows make 88 floats, so 22
  // vertices.
  GfxDrawPrimitiveUP(scratch, d3d::kTriangleStrip, static_cast<uint32_t>(mesh.size() / 4), 16);
  GfxFrameFree(bytes);
  GfxApplyRenderStateBlock(&saved);
  GfxSetTexture(0, nullptr);
  // The flags are global, so they go back to all bits set for later draws.
  gShaderConstantFlags = 0xFFFFFFFFu;
  GfxPopScreenTransform();
}

}  // namespace

void RenderFocusGroups(const FocusParams& params, RenderTarget* halfTarget, KW::CCaptureTexture* halfCapture,
                       KW::CCaptureTexture* screenColor, KW::CTextureBase* screenDepth) {
  if (!halfTarget) return;
  // B is drawn first, so A lies on top. Both use the same target in turn, and screenColor must
  // already hold the picture.
  if (params.enabledB) RenderFocusLayer(params.b, halfTarget, halfCapture, screenColor, screenDepth);
  if (params.enabledA) RenderFocusLayer(params.a, halfTarget, halfCapture, screenColor, screenDepth);
}

void RenderGradation(const GradationParams& params, KW::CCaptureTexture* screenColor) {
  if (!params.enabled) return;
  KW::CTextureBase* texture = GetSysGradationTexture(params.texture);
  if (!texture) return;
  KW::CTextureBase* capture = nullptr;
  // Kinds from 4 up also get the current screen as second texture; without screenColor the effect
  // still runs, with null in its place.
  if (params.kind >= 4 && screenColor) {
    screenColor->Capture(0);
    capture = screenColor;
  }
  const float* p = params.p;
  const float* c = params.color;
  RenderPostEffectRotatedQuad(texture, params.kind, params.angle, p[0], p[1], p[2], p[3], c[0], c[1], c[2], c[3],
                              capture);
}

void RenderScreenNegative() {
  GfxSetAlphaTestEnable(false);
  GfxSetAlphaBlendEnable(1);
  // Source minus screen with a white source inverts the picture: 0.3 becomes 0.7. Alpha is kept.
  GfxSetBlendFunc(d3d::kOne, d3d::kSubtract, d3d::kOne, d3d::kZero, d3d::kAdd, d3d::kOne);
  RenderPostCopy(GetSysWhiteTexture(), true);
}

void RenderScreenEffects(const ScreenEffectParams& p, KW::CCaptureTexture* screenColor, KW::CTextureBase* customCapture,
                         double time) {
  if (p.negative) RenderScreenNegative();
  if (p.overlay && screenColor) {
    screenColor->Capture(0);
    AlphaBlend();
    const float* v = p.overlayValues;
    RenderTextureBlendEx(screenColor, v[0], v[1], v[2], v[3], true);
  }
  if (p.wave && screenColor) {
    // Captured again so that the wave also bends the negative and the overlay drawn above.
    screenColor->Capture(0);
    RenderWave(p, screenColor, time);
  }
  // A weight this small would not be visible, so the pass is skipped.
  if (p.afterimage && p.afterimageBlend > 0.001f) {
    const RenderStateCache saved = GfxGetRenderStateCache();
    GfxSetAlphaTestEnable(false);
    FactorBlend(p.afterimageBlend);
    RenderPostCopy(customCapture, true);
    GfxApplyRenderStateBlock(&saved);
  }
  // Stencil is left enabled on return, whichever effects ran.
  GfxSetStencilEnable(1);
}

void RenderExtraPostFogNegative(const ScreenEffectParams& params) {
  if (params.postFogNegative) RenderScreenNegative();
}

void RenderScreenFilter(const ScreenFilterParams& params, KW::CCaptureTexture* screenColor) {
  if (params.enabled) ApplyFilter(screenColor, 0, params.size, 0, 1.0f, 1.0f, 1.0f, 1.0f);
}

// Gives rows + 1 pairs of vertices (x, y, u, v), left then right, in triangle strip order; empty
// for 0 rows or too many.
std::vector<float> ComputeWaveMesh(const ScreenEffectParams& p, double time, float displayWidth) {
  std::vector<float> v;
  const uint32_t rows = p.waveRows;
  if (rows == 0 || rows > kMaxWaveRows) return v;
  v.reserve((size_t{rows} + 1) * 8);
  // Whole turns do not change the cosine, so only the fraction is kept: speed 0.5 at time 3 gives
  // 1.5, hence 0.5. Doing this in double keeps the motion smooth at large times.
  const double g = std::fmod(static_cast<double>(p.waveSpeed) * time, 1.0);
  const double twoPi = 6.283185307179586;
  for (uint32_t j = 0; j <= rows; ++j) {
    const float h = static_cast<float>(j) / static_cast<float>(rows);
    // Turns the amplitude into a fraction of the display width: 12.8 on 1280 is 0.01. A width of 0
    // gives no shift instead of a division by zero.
    const double shift = displayWidth > 0.0f ? p.waveAmplitude / displayWidth : 0.0;
    const float s = static_cast<float>(std::cos((h * p.waveCount + g) * twoPi) * shift);
    // Both ends move by the same amount while u stays 0 and 1, so a row slides sideways without
    // stretching. With shift 0.01, count 1 and phase 0, the top row moves by 0.01 and the middle
    // one by -0.01.
    const float row[8] = {s, h, 0.0f, h, s + 1.0f, h, 1.0f, h};
    v.insert(v.end(), row, row + 8);
  }
  return v;
}
