// The fog set's passes: start depth, programs, constants and blend states.
#include "gfx/render/post/fog.h"

#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"
#include "gfx/render/post/screen_blends.h"

namespace gfx::render::post {
namespace {

// Each Render function here sets this bit to 2 before its passes and back to 0 afterwards. Early
// returns come before the first call, so the pair stays balanced.
constexpr uint32_t kStencilBit = 64;
// The position in this list is the number the passes hand to ProgramOf: 0 post fog, 1 and 2 the
// HSV passes, 3 keep-edge, 4 median. Reordering it would make them draw with the wrong programs.
constexpr const char* kProgramEntries[] = {"InitPostFogShaders", "InitHsvFogShadersA", "InitHsvFogShadersB",
                                           "InitKeepEdgeSoftShader", "InitMedianFilterShader"};

// The kept program index of a start-up entry by its name.
uint32_t ProgramOf(int entryName, int k) {
  // Searches by name at each draw, so the fog passes do not depend on where their entries sit in
  // the start-up table.
  for (int e = 0; e < kFeatureProgramEntries; ++e)
    if (std::strcmp(GetFeatureProgramEntry(e).name, kProgramEntries[entryName]) == 0) return GetFeatureProgram(e, k);
  return kMissingProgram;
}

// Column of a fog pass's program: planar no ramp, planar with ramp, radial
// no ramp, radial with ramp (ids x000, x010, x020, x030).
int ProgramColumn(bool hasRamp, bool radial) { return (radial ? 2 : 0) + (hasRamp ? 1 : 0); }

// Values the planar and radial fog passes have in common. The ramp coordinate has no register of
// its own; the callers place it in the fourth component of c129.
struct SharedConstants {
  float c128[4];
  float c130[4];
  float z;
  float rampCoordinate;
};

SharedConstants Shared(float nearDistance, float farDistance, KW::CTextureBase* ramp, int32_t rampRow, float rampOffset,
                       bool radial) {
  Matrix4 p;
  GfxGetProjectionMatrix(&p);
  SharedConstants s{};
  s.c128[0] = nearDistance;
  s.c128[1] = farDistance - nearDistance;
  // For a perspective matrix whose w is the view z, depth d is m22 + m32 / z, so c128[2] * d +
  // c128[3] gives 1 / z. With near 1 and far 2, m22 is 2 and m32 is -2, the constants are -0.5 and
  // 1, and d = 1 gives 0.5.
  s.c128[2] = 1.0f / p.m[3][2];
  s.c128[3] = -p.m[2][2] / p.m[3][2];
  // Scale and bias that take a 0..1 screen coordinate to (2u - 1) / m00, the view-space slope at
  // that pixel. With m00 = 2, u = 0..1 becomes -0.5..0.5. Only radial passes upload these.
  s.c130[0] = 2.0f / p.m[0][0];
  s.c130[1] = 2.0f / p.m[1][1];
  s.c130[2] = -1.0f / p.m[0][0];
  s.c130[3] = -1.0f / p.m[1][1];
  s.z = FogStartDepth(p, nearDistance, farDistance, radial);
  // The ramp's height is read only when there is a ramp.
  s.rampCoordinate = ramp ? FogRampCoordinate(rampRow, rampOffset, ramp->GetHeight()) : 0.0f;
  return s;
}

// Keeps the depth test on, so the quad's z decides which pixels are touched, and depth writes off,
// so the scene's depth stays intact for later passes.
void CommonStates() {
  GfxSetCullMode(d3d::kCullNone);
  GfxSetZEnable(1);
  GfxSetZWriteEnable(0);
  GfxSetAlphaTestEnable(false);
}

void BindClamped(int stage, KW::CTextureBase* texture) {
  GfxSetTexture(stage, texture);
  GfxSetSamplerAddress(stage, d3d::kClamp, d3d::kClamp, d3d::kClamp);
}

void Unbind(int stages) {
  for (int stage = 0; stage < stages; ++stage) GfxSetTexture(stage, nullptr);
}

// The colour capture of a pass taken again when it is a capture texture.
void CaptureInto(KW::CTextureBase* texture) {
  // A null pointer or another kind of texture fails the cast and is skipped; the pass then uses
  // that texture with the contents it already has.
  if (auto* capture = dynamic_cast<KW::CCaptureTexture*>(texture)) capture->Capture(0);
}

// Shared body of the two HSV passes. The pass number, 1 or 2, is both the index into
// kProgramEntries and the switch for offset and blending.
void HsvFogPass(int pass, KW::CTextureBase* colorCapture, KW::CTextureBase* depth, const HsvFogParams& params,
                KW::CTextureBase* ramp) {
  const RenderStateCache saved = GfxGetRenderStateCache();
  const bool radial = params.radial != 0;
  SetShaderProgram(ProgramOf(pass, ProgramColumn(ramp != nullptr, radial)));
  BindClamped(0, colorCapture);
  BindClamped(1, depth);
  // Stage 3 takes the device's screen-sized system texture; this device
  // keeps none, so only its addressing is set.
  GfxSetSamplerAddress(3, d3d::kWrap, d3d::kClamp, d3d::kClamp);
  BindClamped(2, ramp);
  const SharedConstants s =
      Shared(params.nearDistance, params.farDistance, ramp, params.rampRow, params.rampOffset, radial);
  // Pass 1 receives saturation and value relative to 1, so a setting of 1 arrives as 0 and 1.2 as
  // 0.2. Pass 2 receives them unchanged, and hue is never shifted.
  const float offset = pass == 1 ? 1.0f : 0.0f;
  const float c129[4] = {params.hue, params.saturation - offset, params.value - offset, s.rampCoordinate};
  GfxSetPixelShaderConstantF(128, s.c128, 1);
  GfxSetPixelShaderConstantF(129, c129, 1);
  if (radial) GfxSetPixelShaderConstantF(130, s.c130, 1);
  if (pass == 1) {
    // Pass 1 replaces the target's pixels outright; pass 2 mixes by source alpha and keeps the
    // target's alpha.
    GfxSetAlphaBlendEnable(0);
  } else {
    GfxSetAlphaBlendEnable(1);
    GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kZero, d3d::kAdd, d3d::kOne);
  }
  CommonStates();
  GfxRenderScreen(s.z);
  GfxApplyRenderStateBlock(&saved);
  Unbind(4);
}

// Draws source through a filter program without blending, at depth z. This is a separate function
// from the global FilterPass of the screen filters.
void FilterPass(int entry, KW::CTextureBase* source, float radius, const float* pixelConstant, float z) {
  const RenderStateCache saved = GfxGetRenderStateCache();
  SetShaderProgram(ProgramOf(entry, 0));
  BindClamped(0, source);
  const uint32_t w = source ? source->GetWidth() : 0;
  const uint32_t h = source ? source->GetHeight() : 0;
  // Turns the radius from texels into texture coordinates: radius 2 on 64 x 32 gives 0.03125 and
  // 0.0625. A missing or empty source gives zeros instead of a division by zero.
  const float c128[4] = {w ? radius / static_cast<float>(w) : 0.0f, h ? radius / static_cast<float>(h) : 0.0f, 0, 0};
  // This goes to the vertex shader's register 128; the optional constant below uses the pixel
  // shader's own register 128.
  GfxSetVertexShaderConstantF(128, c128, 1);
  if (pixelConstant) GfxSetPixelShaderConstantF(128, pixelConstant, 1);
  GfxSetAlphaBlendEnable(0);
  CommonStates();
  GfxRenderScreen(z);
  GfxApplyRenderStateBlock(&saved);
  Unbind(1);
}

}  // namespace

int32_t FogProgramId(int pass, bool hasRamp, bool radial) {
  static constexpr int32_t kIds[4] = {0, 10, 20, 30};
  // The offsets follow ProgramColumn's order: pass 1, radial with a ramp, is column 3 and gives
  // 51000 + 100 + 30 = 51130.
  return 51000 + 100 * pass + kIds[ProgramColumn(hasRamp, radial)];
}

}  // namespace gfx::render::post

using gfx::render::post::kStencilBit;
namespace d3d = gfx::render::d3d;

// Needs no colour capture, because the fog colour is alpha-blended straight onto the target. Depth
// is therefore on stage 0 and the ramp on stage 1, one stage lower than in the HSV passes.
void PostFogPass(KW::CTextureBase* depth, float nearDistance, float farDistance, const float color[3],
                 KW::CTextureBase* ramp, int32_t rampRow, float rampOffset, bool radial) {
  using namespace gfx::render::post;
  const RenderStateCache saved = GfxGetRenderStateCache();
  SetShaderProgram(ProgramOf(0, ProgramColumn(ramp != nullptr, radial)));
  BindClamped(0, depth);
  BindClamped(1, ramp);
  const SharedConstants s = Shared(nearDistance, farDistance, ramp, rampRow, rampOffset, radial);
  const float c129[4] = {color[0], color[1], color[2], s.rampCoordinate};
  GfxSetPixelShaderConstantF(128, s.c128, 1);
  GfxSetPixelShaderConstantF(129, c129, 1);
  if (radial) GfxSetPixelShaderConstantF(130, s.c130, 1);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kZero, d3d::kAdd, d3d::kOne);
  CommonStates();
  GfxRenderScreen(s.z);
  GfxApplyRenderStateBlock(&saved);
  Unbind(2);
}

void HsvFogPassA(KW::CTextureBase* colorCapture, KW::CTextureBase* depth, const HsvFogParams& params,
                 KW::CTextureBase* ramp) {
  gfx::render::post::HsvFogPass(1, colorCapture, depth, params, ramp);
}

void HsvFogPassB(KW::CTextureBase* colorCapture, KW::CTextureBase* depth, const HsvFogParams& params,
                 KW::CTextureBase* ramp) {
  gfx::render::post::HsvFogPass(2, colorCapture, depth, params, ramp);
}

void KeepEdgeSoftPass(KW::CTextureBase* source, float radius, float weight, float z) {
  // The two weights always sum to 1. FilterPass puts the radius into the vertex constant, so the
  // first two components stay zero.
  const float c128[4] = {0.0f, 0.0f, weight, 1.0f - weight};
  gfx::render::post::FilterPass(3, source, radius, c128, z);
}

void MedianFilterPass(KW::CTextureBase* source, float radius, float z) {
  gfx::render::post::FilterPass(4, source, radius, nullptr, z);
}

void RenderPostFog(const PostFogParams& params, KW::CTextureBase* depth) {
  if (!params.enabled) return;
  GfxSetStencilBits(kStencilBit, 2);
  // The system fog texture serves as the ramp; if it is null, the pass picks the program without
  // one.
  PostFogPass(depth, params.nearDistance, params.farDistance, params.color, GetSysFogTexture(), params.rampRow,
              params.rampOffset, params.radial != 0);
  GfxSetStencilBits(kStencilBit, 0);
}

void RenderHsvFogA(const HsvFogParams& params, KW::CTextureBase* colorCapture, KW::CTextureBase* depth) {
  if (!params.enabled) return;
  GfxSetStencilBits(kStencilBit, 2);
  // Taken right before the pass, so the shader reads a copy of the picture as it stands while the
  // target is being drawn.
  gfx::render::post::CaptureInto(colorCapture);
  HsvFogPassA(colorCapture, depth, params, GetSysFogTexture());
  GfxSetStencilBits(kStencilBit, 0);
}

void RenderHsvFogB(const HsvFogParams& params, KW::CTextureBase* colorCapture, KW::CTextureBase* depth) {
  if (!params.enabled) return;
  GfxSetStencilBits(kStencilBit, 2);
  // Captured anew, so anything drawn by an earlier fog pass is part of the input.
  gfx::render::post::CaptureInto(colorCapture);
  HsvFogPassB(colorCapture, depth, params, GetSysFogTexture());
  GfxSetStencilBits(kStencilBit, 0);
}

// Filters the whole picture first, then blends the filtered copy over the original by distance.
// firstCapture keeps the untouched picture throughout, while secondCapture holds the latest
// filtered one.
void RenderSoftFog(const SoftFogParams& params, KW::CTextureBase* firstCapture, KW::CTextureBase* secondCapture,
                   KW::CTextureBase* depth) {
  using gfx::render::post::CaptureInto;
  // With both filters off there is nothing to blend in, so it stops before changing any state.
  if (!params.enabled || (!params.keepEdgeSoft && !params.median)) return;
  GfxSetStencilBits(kStencilBit, 2);
  CaptureInto(firstCapture);
  Matrix4 p;
  GfxGetProjectionMatrix(&p);
  const bool radial = params.radial != 0;
  // The filter quads are drawn at the fog's start depth; pixels that fail the depth test keep the
  // unfiltered picture, and the capture picks that up.
  const float z = gfx::render::post::FogStartDepth(p, params.nearDistance, params.farDistance, radial);
  KW::CTextureBase* source = firstCapture;
  if (params.keepEdgeSoft) {
    KeepEdgeSoftPass(firstCapture, params.keepEdgeRadius, 1.0f, z);
    CaptureInto(secondCapture);
    source = secondCapture;
  }
  if (params.median) {
    // Reads the keep-edge result if that filter ran, otherwise the original. The pass has unbound
    // secondCapture by the time it is captured again.
    MedianFilterPass(source, params.medianRadius, z);
    CaptureInto(secondCapture);
    source = secondCapture;
  }
  // The filters drew over the target itself, so the original must be put back before the blend;
  // otherwise near pixels would stay filtered.
  RenderPostCopy(firstCapture, false);
  RenderPostZBlend(source, depth, params.nearDistance, params.farDistance, GetSysFogTexture(), params.rampRow,
                   params.rampOffset, 0, true, radial);
  GfxSetStencilBits(kStencilBit, 0);
}

// Blends the given sky picture in by distance. Unlike the other fogs it takes no capture, so the
// caller must have filled skyCapture beforehand.
void RenderAlphaFog(const AlphaFogParams& params, KW::CTextureBase* skyCapture, KW::CTextureBase* depth) {
  if (!params.enabled) return;
  GfxSetStencilBits(kStencilBit, 2);
  RenderPostZBlend(skyCapture, depth, params.nearDistance, params.farDistance, GetSysFogTexture(), params.rampRow,
                   params.rampOffset, 0, true, params.radial != 0);
  GfxSetStencilBits(kStencilBit, 0);
}
