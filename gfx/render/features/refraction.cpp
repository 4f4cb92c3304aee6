/*
 * Brackets the drawing of refracting models between two calls that share one saved copy of the
 * render states. BeginRefraction saves the states, derives the texel constants from the capture's
 * size and sets up blending and program; EndRefraction puts the states back. Brackets must come in
 * pairs and cannot nest, since a second begin overwrites the saved copy.
 */
#include "gfx/render/features/refraction.h"

#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/feature_programs.h"

namespace {

namespace d3d = gfx::render::d3d;

constexpr int kRefractionEntry = 11;  // program 45000
constexpr int kCaptureStage = 8;

RenderStateCache gSaved;

}  // namespace

void SetRefractionScale(RefractionParams* params, float scale) { params->scale = scale; }

RefractionConstants ComputeRefractionConstants(float scale, float width, float height) {
  RefractionConstants c{};
  c.vs128[0] = -scale / width;
  c.vs128[1] = scale / height;
  c.ps128[0] = 1.0f / width;
  c.ps128[1] = 1.0f / height;
  c.ps128[2] = 0.5f / width;
  c.ps128[3] = 0.5f / height;
  return c;
}

void BeginRefraction(const RefractionParams& params, KW::CTextureBase* capture) {
  gSaved = GfxGetRenderStateCache();
  // Without a capture the size counts as 1 x 1, which keeps the divisions finite.
  const float w = capture ? static_cast<float>(capture->GetWidth()) : 1.0f;
  const float h = capture ? static_cast<float>(capture->GetHeight()) : 1.0f;
  const RefractionConstants c = ComputeRefractionConstants(params.scale, w, h);
  GfxSetVertexShaderConstantF(128, c.vs128, 1);
  GfxSetPixelShaderConstantF(128, c.ps128, 1);
  // Stage 8 is outside the state cache: its address modes go to the device.
  GfxSetTexture(kCaptureStage, capture);
  GfxApplySamplerAddress(kCaptureStage, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  GfxSetMaterialBlendEnable(false);
  GfxSetAlphaTestEnable(false);
  GfxSetAlphaBlendEnable(1);
  // Colour blends by source alpha, while the factors zero and one leave the target's alpha as it
  // was.
  GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kZero, d3d::kAdd, d3d::kOne);
  SetShaderProgram(GetFeatureProgram(kRefractionEntry, 0));
}

void EndRefraction(const RefractionParams&) {
  // The materials' own blending comes back with the saved states.
  GfxApplyRenderStateBlock(&gSaved);
  // The restored block does not cover this stage, so the capture is unbound by hand.
  GfxSetTexture(kCaptureStage, nullptr);
}
