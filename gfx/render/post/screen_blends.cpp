/*
 * Draws full-screen quads that copy, tint or blend a texture over the current target, some of them
 * weighted by scene depth. The Compute functions and PostEffectBlendOf work out constants, program
 * slots and blend factors without touching the device, so they can be checked as plain numbers.
 * The Render functions save the render states, set their own, draw, restore the states and empty
 * the texture stages they used. RunPostEffect is the exception: it only sets states, and its
 * callers do the saving, drawing and restoring.
 */
#include "gfx/render/post/screen_blends.h"

#include <cmath>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/feature_programs.h"

namespace {

namespace d3d = gfx::render::d3d;

// With keepBlend the caller's blend state survives, which is how a caller lays the quad over the
// picture with factors of its own.
void ScreenStates(bool keepBlend) {
  GfxSetCullMode(d3d::kCullNone);
  if (!keepBlend) GfxSetAlphaBlendEnable(0);
  GfxSetAlphaTestEnable(false);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
}

void TextureBlend(int slot, KW::CTextureBase* texture, const float c[4], bool keepBlend) {
  const RenderStateCache saved = GfxGetRenderStateCache();
  SetShaderProgram(GetPostProgramSlot(slot));
  GfxSetTexture(0, texture);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  if (c) GfxSetPixelShaderConstantF(128, c, 1);
  ScreenStates(keepBlend);
  GfxRenderScreen(0.0f);
  GfxApplyRenderStateBlock(&saved);
  // Direct3D 11 can't read a texture while it is a render target, so the stage is emptied for
  // whoever draws into it next.
  GfxSetTexture(0, nullptr);
}

}  // namespace

namespace gfx::render::post {

// Gives the projected depth at which fog can first appear, P[2][2] + P[3][2] / n for view depth n.
// Radial fog measures along the ray, and the corner ray is the longest, so distance 10 is reached
// there at the smallest view depth: 10 / 1.3017 = 7.68 for P[0][0] = 1.5 and P[1][1] = 2.
float FogStartDepth(const Matrix4& p, float nearDistance, float farDistance, bool radial) {
  float n = nearDistance;
  if (radial) {
    const float a = p.m[0][0], b = p.m[1][1];
    n = nearDistance / std::sqrt(1.0f / (a * a) + 1.0f + 1.0f / (b * b));
  }
  // A start at or behind the eye, or an empty or reversed range, gives 0, which covers the whole
  // screen.
  const float z = (n > 0.0f && farDistance > nearDistance) ? p.m[3][2] / n + p.m[2][2] : 0.0f;
  // A start in front of the near plane comes out negative and is raised to 0; values above 1 pass
  // through.
  return z > 0.0f ? z : 0.0f;
}

float FogRampCoordinate(float rampRow, float rampOffset, float rampHeight) {
  if (rampHeight == 0.0f) return 0.0f;
  // Each ramp row takes two texel rows, and the 0.5 hits a texel's centre: row 1, offset 1 and
  // height 4 give 3.5 / 4.
  return (2.0f * rampRow + rampOffset + 0.5f) / rampHeight;
}

}  // namespace gfx::render::post

void RenderPostCopy(KW::CTextureBase* texture, bool keepBlend) {
  const RenderStateCache saved = GfxGetRenderStateCache();
  SetShaderProgram(GetPostProgramSlot(7));
  GfxSetTexture(0, texture);
  // The texel offset flag decides what is read past the texture's edge: the border colour when
  // set, the edge texel otherwise.
  const uint32_t mode = GfxGetTexelOffsetFlag() ? d3d::kBorder : d3d::kClamp;
  GfxSetSamplerAddress(0, mode, mode, mode);
  ScreenStates(keepBlend);
  GfxRenderScreen(0.0f);
  GfxApplyRenderStateBlock(&saved);
  GfxSetTexture(0, nullptr);
}

void RenderTextureBlend(KW::CTextureBase* texture, float c0, float c1, float c2, float c3, bool keepBlend) {
  const float c[4] = {c0, c1, c2, c3};
  TextureBlend(8, texture, c, keepBlend);
}

void RenderTextureBlendEx(KW::CTextureBase* texture, float c0, float c1, float c2, float c3, bool keepBlend) {
  const float c[4] = {c0, c1, c2, c3};
  // Differs from RenderTextureBlend only in the program slot, 20 in place of 8.
  TextureBlend(20, texture, c, keepBlend);
}

PostZBlendSetup ComputePostZBlend(const Matrix4& p, float nearDistance, float farDistance, bool hasRamp, float rampRow,
                                  float rampOffset, float rampHeight, bool radial) {
  PostZBlendSetup s{};
  s.slot = hasRamp ? (radial ? 12 : 10) : (radial ? 10 : 9);
  const float p11 = p.m[0][0], p22 = p.m[1][1], p33 = p.m[2][2], p43 = p.m[3][2];
  // Depth d times the first value plus the second is 1 / view depth. With P[2][2] = 1.0101 and
  // P[3][2] = -1.0101 they are -0.99 and 1, so d = 0.90909 gives 0.1, a view depth of 10.
  s.c128[0] = 1.0f / p43;
  s.c128[1] = -p33 / p43;
  s.c128[2] = hasRamp ? gfx::render::post::FogRampCoordinate(rampRow, rampOffset, rampHeight) : 0.0f;
  const float span = farDistance - nearDistance;
  // Scale and offset that map near to 0 and far to 1: for 10 and 50 they are 0.025 and -0.25, so
  // distance 30 gives 0.5.
  s.c129[0] = 1.0f / span;
  s.c129[1] = -nearDistance / span;
  if (radial) {
    // These take a texture coordinate from 0..1 to the view ray at depth 1, from -1 / P[0][0] to 1
    // / P[0][0] across. They stay 0 when the fog isn't radial.
    s.c130[0] = 2.0f / p11;
    s.c130[1] = 2.0f / p22;
    s.c130[2] = -1.0f / p11;
    s.c130[3] = -1.0f / p22;
  }
  s.quadDepth = gfx::render::post::FogStartDepth(p, nearDistance, farDistance, radial);
  return s;
}

void RenderPostZBlend(KW::CTextureBase* source, KW::CTextureBase* depth, float nearDistance, float farDistance,
                      KW::CTextureBase* ramp, int32_t rampRow, float rampOffset, int32_t blendType, bool zTest,
                      bool radial) {
  const RenderStateCache saved = GfxGetRenderStateCache();
  Matrix4 projection;
  GfxGetProjectionMatrix(&projection);
  const float rampHeight = ramp ? static_cast<float>(ramp->GetHeight()) : 0.0f;
  const PostZBlendSetup s = ComputePostZBlend(projection, nearDistance, farDistance, ramp != nullptr,
                                              static_cast<float>(rampRow), rampOffset, rampHeight, radial);
  SetShaderProgram(GetPostProgramSlot(s.slot));
  if (ramp) {
    GfxSetTexture(2, ramp);
    GfxSetSamplerAddress(2, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  }
  GfxSetTexture(0, source);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  GfxSetTexture(1, depth);
  GfxSetSamplerAddress(1, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  GfxSetPixelShaderConstantF(128, s.c128, 1);
  GfxSetPixelShaderConstantF(129, s.c129, 1);
  if (radial) GfxSetPixelShaderConstantF(130, s.c130, 1);
  GfxSetAlphaBlendEnable(1);
  // Type 0 mixes by source alpha and keeps the target's alpha. Type 1 overwrites colour and alpha.
  // Type 2 writes the colour times its alpha. Another value leaves the blend factors as the caller
  // set them.
  if (blendType == 0) GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kZero, d3d::kAdd, d3d::kOne);
  if (blendType == 1) GfxSetBlendFunc(d3d::kOne, d3d::kAdd, d3d::kZero, d3d::kOne, d3d::kAdd, d3d::kZero);
  if (blendType == 2) GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kZero, d3d::kOne, d3d::kAdd, d3d::kZero);
  GfxSetCullMode(d3d::kCullNone);
  GfxSetZEnable(zTest ? 1 : 0);
  GfxSetZWriteEnable(0);
  GfxSetAlphaTestEnable(false);
  GfxRenderScreen(s.quadDepth);
  GfxApplyRenderStateBlock(&saved);
  // Stage 2 is emptied as well, whether or not a ramp was bound.
  for (int stage = 0; stage < 3; ++stage) GfxSetTexture(stage, nullptr);
}

// Types 3 to 8 pick their own program, for example type 5 takes slot 16; other values use slot 13.
// Types 1 to 3 also change the factors, and the rest mix by source alpha.
PostEffectBlend PostEffectBlendOf(int32_t type) {
  static constexpr int kSlots[] = {14, 15, 16, 17, 18, 19};  // types 3..8
  PostEffectBlend b{13, d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha};
  if (type >= 3 && type <= 8) b.slot = kSlots[type - 3];
  if (type == 1) b = {b.slot, d3d::kSrcAlpha, d3d::kAdd, d3d::kOne};
  // Reverse subtract takes the source, scaled by its alpha, away from the target, which darkens
  // the picture.
  if (type == 2) b = {b.slot, d3d::kSrcAlpha, d3d::kRevSubtract, d3d::kOne};
  if (type == 3) b = {b.slot, d3d::kDestColor, d3d::kAdd, d3d::kInvSrcAlpha};
  return b;
}

// Leaves its states and textures set, so a caller must save the states first and restore them
// after its draw.
void RunPostEffect(KW::CTextureBase* source, int32_t type, float c0, float c1, float c2, float c3,
                   KW::CTextureBase* second) {
  const PostEffectBlend b = PostEffectBlendOf(type);
  SetShaderProgram(GetPostProgramSlot(b.slot));
  GfxSetTexture(0, source);
  // The second coordinate wraps because the rotated quad runs it well past 0..1.
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kWrap, d3d::kClamp);
  if (second) {
    GfxSetTexture(1, second);
    GfxSetSamplerAddress(1, d3d::kClamp, d3d::kWrap, d3d::kClamp);
  }
  const float c[4] = {c0, c1, c2, c3};
  GfxSetPixelShaderConstantF(128, c, 1);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(b.src, b.op, b.dest, d3d::kZero, d3d::kAdd, d3d::kOne);
  GfxSetCullMode(d3d::kCullNone);
  GfxSetAlphaTestEnable(false);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
}

void RenderPostEffectQuad(KW::CTextureBase* source, int32_t type, float c0, float c1, float c2, float c3,
                          KW::CTextureBase* second) {
  const RenderStateCache saved = GfxGetRenderStateCache();
  RunPostEffect(source, type, c0, c1, c2, c3, second);
  GfxRenderScreen(0.0f);
  GfxApplyRenderStateBlock(&saved);
  GfxSetTexture(0, nullptr);
  GfxSetTexture(1, nullptr);
}

// Builds a quad twice the screen's width and height, turned about the screen's centre, with
// positions as fractions of the screen. At angle 0 and b = 0 it spans x from -0.5 to 1.5 and y
// from -1.5 to 0.5. The b value shifts it in units of 1/720 of the height: b = -360 moves the edge
// at 0.5 to 1.
RotatedQuad ComputeRotatedQuad(float w, float h, float sourceHeight, float angle, float b, float c, float d, float e) {
  const float cs = std::cos(angle), sn = std::sin(angle);
  const float k = h * b / -720.0f;
  const float a = k - 2.0f * h;
  const float hh = sourceHeight * d;
  // The first texture coordinate runs from here to 1 along the quad's height, so c = 2 * h fits
  // the texture exactly once.
  const float top = 1.0f - 2.0f * h / c;
  return RotatedQuad{{{(-w * cs + a * sn + w / 2) / w, (a * cs + w * sn + h / 2) / h, top, e + w / hh},
                      {(w * cs + a * sn + w / 2) / w, (a * cs - w * sn + h / 2) / h, top, e - w / hh},
                      {(-w * cs + k * sn + w / 2) / w, (k * cs + w * sn + h / 2) / h, 1.0f, e + w / hh},
                      {(w * cs + k * sn + w / 2) / w, (k * cs - w * sn + h / 2) / h, 1.0f, e - w / hh}}};
}

void RenderPostEffectRotatedQuad(KW::CTextureBase* source, int32_t type, float angle, float b, float c, float d,
                                 float e, float c0, float c1, float c2, float c3, KW::CTextureBase* second) {
  const RenderStateCache saved = GfxGetRenderStateCache();
  // The fourth constant goes in at half its value, so c3 = 1 reaches the shader as 0.5, unlike in
  // RenderPostEffectQuad.
  RunPostEffect(source, type, c0, c1, c2, c3 * 0.5f, second);
  const float sourceHeight = source ? static_cast<float>(source->GetHeight()) : 0.0f;
  const RotatedQuad q = ComputeRotatedQuad(GetDisplayWidth(), GetDisplayHeight(), sourceHeight, angle, b, c, d, e);
  // Must be paired with the pop below, or later draws would keep this transform.
  GfxPushScreenTransform();
  SetVertexFormat(0x101);
  // The flags are narrowed for this one ApplyShaderConstants call and set back to all bits after
  // the draw.
  gShaderConstantFlags = 1;
  ApplyShaderConstants();
  // A vertex is four floats, position and texture coordinate, which makes the stride of 16 bytes;
  // 4 is the number of vertices.
  GfxDrawPrimitiveUP(q.v, 5, 4, 16);
  gShaderConstantFlags = 0xFFFFFFFFu;
  GfxPopScreenTransform();
  GfxApplyRenderStateBlock(&saved);
  GfxSetTexture(0, nullptr);
  GfxSetTexture(1, nullptr);
}
