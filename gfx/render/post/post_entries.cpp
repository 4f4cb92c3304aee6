/*
 * Draws the map's filter and glow entries by rendering into a smaller target, blurring there
 * through capture textures, and laying the result over the screen. A filter entry starts from a
 * copy of the screen; a glow entry starts from black and gathers models and bright screen parts
 * before its blur. The order of captures and target switches carries the data, because a capture
 * takes the picture of the target in force at that moment. Glow entries share one screen capture,
 * which RenderGlowEntries takes before the first of them.
 */
#include "gfx/render/post/post_entries.h"

#include "gfx/device/front/render_state.h"
#include "gfx/device/front/render_target.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/depth_only.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/post/filter_pass.h"
#include "gfx/render/post/screen_blends.h"

namespace {

namespace d3d = gfx::render::d3d;

constexpr int kSolidColorEntry = 3;  // program 5000
constexpr uint32_t kAll = 0xFFFFFFFFu;
// The mask is 4 + 8 + 16 + 8192, so the black-out groups 4 and 8 are also drawn as occluders.
constexpr uint32_t kOccluderGroups = 8220;
constexpr uint32_t kGlowRequired = 16;

void DrawModels(uint32_t meshPass, uint32_t groups, uint32_t drawValue, uint32_t required, uint32_t excluded,
                uint32_t colorSlot) {
  // Without a model manager the models are skipped and the rest of the entry still runs.
  if (KW::CRenderModelManager* models = KW::CRenderModelManager::Get())
    models->Draw({meshPass, groups, drawValue, required, excluded, colorSlot, 0});
}

void SolidBlack() {
  SetShaderProgram(GetFeatureProgram(kSolidColorEntry, 0));
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  GfxSetPixelShaderConstantF(128, black, 1);
}

// The glow models: occluders depth-only and black, entry k's instances in
// their own colours, the black-out groups 4 and 8 black.
void DrawGlowModels(int k) {
  // Laying down depth first, with colour writes off, lets the later passes be tested against the
  // nearest occluder surface.
  BeginDepthOnly();
  DrawModels(1, kOccluderGroups, kAll, 0, 0, 1);
  EndDepthOnly();
  SolidBlack();
  DrawModels(386, kOccluderGroups, kAll, 0, 0, 1);
  // Each entry owns one bit of the draw value: k = 1 gives 2, so instances marked for entries 0 or
  // 2 alone are not drawn.
  const uint32_t value = 1u << k;
  BeginModelDrawState();
  DrawModels(386, 0xFFFF, value, kGlowRequired, 0, 1);
  DrawModels(1, 0xFFFF, value, kGlowRequired, 0, 1);
  EndModelDrawState();
  // The coloured models drew with their own programs, so the black program and its constant must
  // be set again.
  SolidBlack();
  // Here 16 moves to the excluded side, which keeps glow models from being painted over in black.
  DrawModels(4, 4, kAll, 0, kGlowRequired, 0);
  DrawModels(4, 8, kAll, 0, kGlowRequired, 0);
}

// Ends the target and adds its picture to the screen in the entry's colour.
void AddTarget(const GlowEntry& e, RenderTarget* target) {
  // The target has to be closed first: its texture is read below while the screen is drawn to.
  RenderTarget::EndRender(target);
  GfxSetAlphaTestEnable(false);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(d3d::kOne, d3d::kAdd, d3d::kOne, d3d::kZero, d3d::kAdd, d3d::kOne);
  // The final true keeps the additive blend set above; with false the picture would overwrite the
  // screen.
  RenderTextureBlend(&target->texture, e.color[0], e.color[1], e.color[2], 1.0f, true);
  GfxSetAlphaBlendEnable(0);
}

// Filter type 4 of a glow entry: two radii, each added to the screen.
void TwoRadiusGlow(const GlowEntry& e, const PostEntryTargets& t) {
  KW::CCaptureTexture* a = t.filterCapture;
  KW::CCaptureTexture* b = t.secondCapture;
  const float* w = e.filterWeights;
  const float s = e.filterStrength;
  // This keeps the unblurred target in a, which the second round starts from.
  if (a) a->Capture(0);
  // A strength of 4 gives a step of 1 here and 4 in the second pass, which blurs the result of the
  // first.
  FilterPass(a, s * 0.25f, 3, w[0], w[1], w[2], 1.0f);
  if (b) b->Capture(0);
  FilterPass(b, s, 3, w[0], w[1], w[2], 1.0f);
  AddTarget(e, t.halfTarget);
  // AddTarget closed the target, so it is opened again and refilled from a for the filter type 4
  // round. It stays open at the end, and RenderGlowEntry makes the second add.
  RenderTarget::BeginRender(t.halfTarget, false);
  RenderPostCopy(a, false);
  FilterPass(a, s * 0.25f, 4, w[0], w[1], w[2], 1.0f);
  if (b) b->Capture(0);
  FilterPass(b, s, 4, w[0], w[1], w[2], 1.0f);
}

}  // namespace

void RenderPostFilterEntry(const PostFilterEntry& e, const PostEntryTargets& t) {
  if (!e.enabled) return;
  RenderTarget* target = e.quarterSize ? t.quarterTarget : t.halfTarget;
  KW::CCaptureTexture* capture = e.quarterSize ? t.quarterCapture : t.filterCapture;
  // A quarter-size texel spans two half-size texels, so half the step, 4 for a strength of 8,
  // keeps the blur equally wide on screen.
  const float step = e.quarterSize ? e.filterStrength * 0.5f : e.filterStrength;
  if (!target || !t.screenColor) return;
  // The capture must come before BeginRender, while the screen is still the target.
  t.screenColor->Capture(0);
  RenderTarget::BeginRender(target, false);
  if (e.alternateCopy) {
    RenderTextureBlendEx(t.screenColor, 1.0f, 1.0f, 1.0f, 1.0f, false);
  } else {
    RenderTextureBlend(t.screenColor, 1.0f, 1.0f, 1.0f, 1.0f, false);
  }
  ApplyFilter(capture, e.filterType, step, 0, 1.0f, 1.0f, 1.0f, 1.0f);
  RenderTarget::EndRender(target);
  RenderPostEffectQuad(&target->texture, e.blendMode, e.color[0], e.color[1], e.color[2], e.color[3], t.screenColor);
}

void RenderPostFilterEntries(const PostFilterEntry entries[5], const PostEntryTargets& targets) {
  for (int i = 0; i < 5; ++i) RenderPostFilterEntry(entries[i], targets);
}

void RenderGlowEntry(const GlowEntry& e, int k, const PostEntryTargets& t) {
  if (!e.enabled || !t.halfTarget) return;
  RenderTarget::BeginRender(t.halfTarget, false);
  // Clearing after BeginRender hits the half target, not the screen, and black areas add nothing
  // later.
  if (t.clearWithColor) t.clearWithColor(0.0f, 0.0f, 0.0f);
  if (e.modelPass) DrawGlowModels(k);
  if (e.brightPass)
    BrightPass(t.screenColor, e.brightThreshold, e.brightColor[0], e.brightColor[1], e.brightColor[2],
               e.brightAdditive != 0);
  if (e.filterType == 4) {
    TwoRadiusGlow(e, t);
  } else {
    const float* w = e.filterWeights;
    ApplyFilter(t.filterCapture, e.filterType, e.filterStrength, 0, w[0], w[1], w[2], 1.0f);
  }
  AddTarget(e, t.halfTarget);
}

void RenderGlowEntries(const GlowEntry entries[3], const PostEntryTargets& t) {
  bool bright = false;
  for (int i = 0; i < 3; ++i) bright = bright || entries[i].brightPass;
  // One capture ahead of the loop keeps the glow of an earlier entry out of a later bright pass.
  // The enabled flag plays no part in this choice.
  if (bright && t.screenColor) t.screenColor->Capture(0);
  for (int i = 0; i < 3; ++i) RenderGlowEntry(entries[i], i, t);
}
