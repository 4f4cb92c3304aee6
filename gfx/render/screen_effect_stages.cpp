// The screen-effect stages and the model effect passes.
#include "gfx/render/screen_effect_stages.h"

#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/drawn_blocks.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/post/screen_effects.h"

namespace {

namespace d3d = gfx::render::d3d;

constexpr int kModelEffectPass1Entry = 15;  // program 5000
constexpr int kScreenModelEntry = 16;       // program 47000
constexpr uint32_t kAll = 0xFFFFFFFFu;
// Every bit except 0x04, 0x20 and 0x40. It is in force only around the model draw; kAll is put
// back straight after.
constexpr uint32_t kEffectConstants = ~0x64u;
constexpr uint32_t kEffectGroups = 0x200C;
// The sum 1 + 2 + 128 + 256, the same sets that kMeshSetModes lists, so a change to one needs the
// other changed too.
constexpr uint32_t kEffectMeshSets = 387;
constexpr uint32_t kNegativeModelBit = 0x1000000;
constexpr uint32_t kScreenModelBit = 0x2000000;
constexpr uint32_t kCmpGreater = 5;
constexpr int kCaptureStage = 8;
constexpr int kEffectList = 4;

// The blocks come from the record being drawn, not the one the work side is filling, so a stage
// sees one frame's settings throughout.
const ScreenEffectBlocks& Blocks(RenderSystem* rs) { return rs->GetDrawnSceneRecord().featureBlocks.screenEffects; }

// c128 = (1, 1, 1, the mesh's material alpha).
void MaterialAlphaHook(ModelDescription* set, int mesh) {
  // Stays opaque when there is no set or the set has no materials.
  float alpha = 1.0f;
  if (set && set->materials()) alpha = set->materials()->GetDrawAlpha(set->GetMeshMaterialIndex(mesh));
  const float c[4] = {1.0f, 1.0f, 1.0f, alpha};
  GfxSetPixelShaderConstantF(128, c, 1);
}

// Depth write and the material's own draw mode off, the alpha test of the
// draw mode.
void EffectStates(int mode) {
  GfxSetZWriteEnable(0);
  GfxSetModelDrawModeEnable(false);
  // The compare function is set only in mode 1, where an alpha of 128 fails and 129 passes. Mode 8
  // has no case of its own and takes the default.
  switch (mode) {
    case 0: GfxSetAlphaTestMode(0); break;
    case 1:
      GfxSetAlphaTestMode(1);
      GfxSetAlphaFunc(kCmpGreater, 128);
      break;
    case 7: GfxSetAlphaTestMode(2); break;
    default: GfxSetAlphaTestMode(3); break;
  }
  GfxSetAlphaBlendEnable(1);
}

struct MeshSetMode {
  uint32_t meshSet;
  int mode;
};
constexpr MeshSetMode kMeshSetModes[] = {{1, 0}, {2, 1}, {128, 7}, {256, 8}};

// Shared body of both effect passes: draws one instance once per entry of kMeshSetModes, with
// `screen` choosing program, blend and inputs. State is saved and restored inside the loop, so no
// entry inherits the alpha test or blend of the one before.
void DrawEffectMeshSets(RenderSystem* rs, bool screen, uintptr_t instance, uint32_t groupMask, uint32_t drawValue,
                        uint32_t required, uint32_t excluded, uint32_t colorSlot, uint32_t layerKey) {
  // Read while the list runs, not when the draw was posted, so the same posted entry follows the
  // masks and capture set of whichever pass is running it.
  const PassFilter pf = GetPassFilter();
  KW::CTextureBase* capture = nullptr;
  if (screen) {
    ScreenTargets& t = GetScreenTargets();
    // Any capture set value other than 1 falls back to set 0.
    capture = pf.captureSet == 1 ? t.captureSet1[0] : t.captureSet0[0];
  }
  for (const MeshSetMode& m : kMeshSetModes) {
    const RenderStateCache saved = GfxGetRenderStateCache();
    EffectStates(m.mode);
    if (screen) {
      // Colour replaces the target (one, zero) while the target's alpha is kept (zero, one).
      GfxSetBlendFunc(d3d::kOne, d3d::kAdd, d3d::kZero, d3d::kZero, d3d::kAdd, d3d::kOne);
      const float w = capture ? static_cast<float>(capture->GetWidth()) : 0.0f;
      const float h = capture ? static_cast<float>(capture->GetHeight()) : 0.0f;
      // Texel size, then half a texel: a 1280 x 720 capture gives 1/1280, 1/720, 0.5/1280,
      // 0.5/720. Without a capture, or with a zero size, the values are 0 instead of a division by
      // zero.
      const float c[4] = {w > 0 ? 1.0f / w : 0.0f, h > 0 ? 1.0f / h : 0.0f, w > 0 ? 0.5f / w : 0.0f,
                          h > 0 ? 0.5f / h : 0.0f};
      GfxSetPixelShaderConstantF(128, c, 1);
      GfxSetTexture(kCaptureStage, capture);
      GfxApplySamplerAddress(kCaptureStage, d3d::kClamp, d3d::kClamp, d3d::kClamp);
      SetShaderProgram(GetFeatureProgram(kScreenModelEntry, 0));
    } else {
      // Subtract with both factors one works the program's colour against what the target already
      // holds; the target's alpha is kept as in the other branch.
      GfxSetBlendFunc(d3d::kOne, d3d::kSubtract, d3d::kOne, d3d::kZero, d3d::kAdd, d3d::kOne);
      SetShaderProgram(GetFeatureProgram(kModelEffectPass1Entry, 0));
      SetModelDrawPass(MaterialAlphaHook);
    }
    gShaderConstantFlags = kEffectConstants;
    // The posted masks are widened by the filter's: required 0x1000000 with an include of 0x2 asks
    // for 0x1000002.
    rs->DrawModelInstance(instance, m.meshSet, groupMask, drawValue, required | pf.include, excluded | pf.exclude,
                          colorSlot, layerKey);
    // The hook has to go before other models are drawn, or they would get their constant 128
    // overwritten too.
    if (!screen) SetModelDrawPass(nullptr);
    GfxApplyRenderStateBlock(&saved);
    gShaderConstantFlags = kAll;
    if (screen) GfxSetTexture(kCaptureStage, nullptr);
  }
}

// The entries without a render system read the renderer's drawn record.
const ScreenEffectBlocks& DrawnScreenBlocks() { return gfx::render::DrawnBlocks().screenEffects; }
bool ScreenModelsSwitch() { return DrawnScreenBlocks().screen.screenModels != 0; }

void ExtraPostFogNegativeStage() { RenderExtraPostFogNegative(DrawnScreenBlocks().screen); }

void GradationStage(int32_t i) {
  // An index outside the gradation array draws nothing and never reaches the array.
  if (i < 0 || i >= ScreenEffectBlocks::kGradations) return;
  RenderGradation(DrawnScreenBlocks().gradation[i], &GetScreenTargets().screenColorCapture);
}

void FocusGroupsStage(RenderSystem* rs) {
  ScreenTargets& t = GetScreenTargets();
  RenderFocusGroups(Blocks(rs).focus, &t.postHalfTarget, &t.captureSet1Textures[0], &t.screenColorCapture,
                    &t.screenDepthCapture);
}

void ScreenEffectsStage(RenderSystem* rs) {
  ScreenTargets& t = GetScreenTargets();
  RenderScreenEffects(Blocks(rs).screen, &t.screenColorCapture, &t.customScreenCapture, rs->GetDrawnSceneRecord().time);
}

void ScreenFilterStage(RenderSystem* rs) {
  RenderScreenFilter(Blocks(rs).filter, &GetScreenTargets().screenColorCapture);
}

}  // namespace

// The unnamed mesh mask is ignored; the table in DrawEffectMeshSets decides which sets are drawn.
void DrawModelEffectPass1(RenderSystem* rs, uintptr_t instance, uint32_t, uint32_t groupMask, uint32_t drawValue,
                          uint32_t required, uint32_t excluded, uint32_t colorSlot, uint32_t layerKey) {
  DrawEffectMeshSets(rs, false, instance, groupMask, drawValue, required, excluded, colorSlot, layerKey);
}

void DrawModelEffectPass2(RenderSystem* rs, uintptr_t instance, uint32_t, uint32_t groupMask, uint32_t drawValue,
                          uint32_t required, uint32_t excluded, uint32_t colorSlot, uint32_t layerKey) {
  DrawEffectMeshSets(rs, true, instance, groupMask, drawValue, required, excluded, colorSlot, layerKey);
}

// Both switches are tested independently, so a frame can post two passes, one or none. The model
// bit is passed as the required mask, which limits each pass to instances marked for it.
void PostModelEffectPasses(RenderSystem* rs) {
  const ScreenEffectParams& p = Blocks(rs).screen;
  if (p.screenModels)
    rs->PostInstanceDraws(kEffectList, DrawModelEffectPass2, kEffectMeshSets, kEffectGroups, kAll, kScreenModelBit, 0,
                          0, 0);
  if (p.negativeModels)
    rs->PostInstanceDraws(kEffectList, DrawModelEffectPass1, kEffectMeshSets, kEffectGroups, kAll, kNegativeModelBit, 0,
                          0, 0);
}

void InstallScreenEffectStages() {
  // Only the entries assigned here change; the others keep what they held.
  gfx::render::InstallStages([](gfx::render::passes::FeatureEntries& e) {
    e.postModelEffectPasses = PostModelEffectPasses;
    e.screenModels = ScreenModelsSwitch;
    e.renderExtraPostFogNegative = ExtraPostFogNegativeStage;
    e.renderFocusGroups = FocusGroupsStage;
    e.renderGradation = GradationStage;
    e.renderScreenEffects = ScreenEffectsStage;
    e.renderScreenFilter = ScreenFilterStage;
  });
}
