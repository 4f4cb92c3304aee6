/*
 * Draws outlines as full-screen passes that subtract the shader's result from the colour target.
 * RenderOutline chooses by mode how one or two textures are combined, and DrawOutlinePass does one
 * pass: it derives the constants from the parameters, the texture size and the current projection,
 * draws, and puts the render state back.
 */
#include "gfx/render/features/outline.h"

#include <algorithm>

#include "gfx/device/front/device.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/feature_programs.h"

namespace {

namespace d3d = gfx::render::d3d;

// Start-up entry of the outline programs: 50000, 50010, 50020, 50030, 50100,
// 50110.
constexpr int kOutlineEntry = 18;
constexpr int kOneTextureProgram = 4;
constexpr int kTwoTextureProgram = 5;
constexpr uint32_t kOutlineStencilBit = 128;

// Goes straight to the device, so RenderOutline has to set the full mask again itself. Without a
// device nothing happens.
void SetMultisampleMask(uint32_t mask) {
  if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) device->SetRenderState(D3DRS_MULTISAMPLEMASK, mask);
}

}  // namespace

// Leaves the mode untouched; RenderOutline reads it, so it has to be set separately.
void SetOutlineParams(OutlineParams* params, float width, float depthNear, float depthFar, float edgeStart1,
                      float edgeRange1, float strength1, float edgeStart2, float edgeRange2, float strength2) {
  params->width = width;
  params->depthNear = depthNear;
  params->depthFar = depthFar;
  params->edgeStart1 = edgeStart1;
  params->edgeRange1 = edgeRange1;
  params->strength1 = strength1;
  params->edgeStart2 = edgeStart2;
  params->edgeRange2 = edgeRange2;
  params->strength2 = strength2;
}

OutlineConstants ComputeOutlineConstants(const OutlineParams& p, float texWidth, float texHeight,
                                         const Matrix4& projection) {
  OutlineConstants c{};
  c.vs128[0] = p.width / texWidth;
  c.vs128[1] = p.width / texHeight;
  const float p32 = projection.m[3][2], p22 = projection.m[2][2];
  const float fade = p.depthFar - p.depthNear;
  // With a perspective matrix whose w is the view depth z, the stored depth is d = p22 + p32 / z,
  // so d times the first value plus the second gives 1 / z.
  c.ps128[0] = 1.0f / p32;
  c.ps128[1] = -p22 / p32;
  // Scale and offset of a linear fade, 0 at depthNear and 1 at depthFar. Near 10 and far 60 give
  // 0.02 and -0.2, so depth 35 yields 0.5.
  c.ps128[2] = 1.0f / fade;
  c.ps128[3] = -p.depthNear / fade;
  // The floor keeps the divisions below finite: a range of 0 becomes a steep ramp with factor 100.
  const float r1 = std::max(0.01f, p.edgeRange1);
  const float r2 = std::max(0.01f, p.edgeRange2);
  c.ps129[0] = 1.0f / r1;
  c.ps129[1] = -p.edgeStart1 / r1;
  c.ps129[2] = p.strength1;
  c.ps130[0] = 1.0f / r2;
  c.ps130[1] = -p.edgeStart2 / r2;
  c.ps130[2] = p.strength2;
  return c;
}

void DrawOutlinePass(const OutlineParams& params, KW::CTextureBase* first, KW::CTextureBase* second) {
  if (!first) return;
  // Copied before the first state change, so the block applied after the draw undoes the sampler,
  // blend, cull and depth settings.
  const RenderStateCache saved = GfxGetRenderStateCache();
  if (second) {
    SetShaderProgram(GetFeatureProgram(kOutlineEntry, kTwoTextureProgram));
    GfxSetTexture(1, second);
    GfxSetSamplerAddress(1, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  } else {
    SetShaderProgram(GetFeatureProgram(kOutlineEntry, kOneTextureProgram));
  }
  GfxSetTexture(0, first);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  Matrix4 projection;
  GfxGetProjectionMatrix(&projection);
  const OutlineConstants c = ComputeOutlineConstants(params, static_cast<float>(first->GetWidth()),
                                                     static_cast<float>(first->GetHeight()), projection);
  GfxSetVertexShaderConstantF(128, c.vs128, 1);
  GfxSetPixelShaderConstantF(128, c.ps128, 1);
  GfxSetPixelShaderConstantF(129, c.ps129, 1);
  GfxSetPixelShaderConstantF(130, c.ps130, 1);
  GfxSetAlphaBlendEnable(1);
  // Colour becomes target minus source, and the target's alpha is kept.
  GfxSetBlendFunc(d3d::kOne, d3d::kRevSubtract, d3d::kOne, d3d::kZero, d3d::kAdd, d3d::kOne);
  GfxSetCullMode(d3d::kCullNone);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxSetAlphaTestEnable(false);
  GfxRenderScreen(0.0f);
  GfxApplyRenderStateBlock(&saved);
  GfxSetTexture(0, nullptr);
  GfxSetTexture(1, nullptr);
}

void RenderOutline(const OutlineParams& params, KW::CTextureBase* first, KW::CTextureBase* second) {
  GfxSetStencilBits(kOutlineStencilBit, 1);
  if (params.mode == 2) {
    // The masks pick different samples of each pixel, bits 0, 4, 8, 12 for the first texture and
    // 1, 5, 9, 13 for the second, so neither pass touches the other's samples.
    SetMultisampleMask(0x1111);
    DrawOutlinePass(params, first, nullptr);
    SetMultisampleMask(0x2222);
    DrawOutlinePass(params, second, nullptr);
    SetMultisampleMask(0xFFFFFFFFu);
  } else if (params.mode == 1) {
    DrawOutlinePass(params, first, second);
  } else {
    DrawOutlinePass(params, first, nullptr);
  }
  GfxSetStencilBits(kOutlineStencilBit, 0);
}
