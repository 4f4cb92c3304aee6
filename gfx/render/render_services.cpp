#include "gfx/render/render_services.h"

#include <atomic>
#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/render_system.h"

KW::CRenderModelManager* KW::CRenderModelManager::Get() {
  static CRenderModelManager instance;
  return &instance;
}

KW::CRenderModelManager::LightSet* KW::CRenderModelManager::CreateLightSet(int kind) {
  if (used_ >= kLightSets) return nullptr;
  LightSet* s = &sets_[used_++];
  *s = LightSet{kind, 0, {50.0f, 50.0f, 50.0f}};
  return s;
}

namespace {
CScreenBlur gScreenBlur;
bool gScreenBlurReady = false;
uint8_t gStencilOrder[256];
}  // namespace

void InitScreenBlur() {
  gScreenBlur.Reset();
  gScreenBlurReady = true;
}

CScreenBlur* GetScreenBlur() { return gScreenBlurReady ? &gScreenBlur : nullptr; }

void InitStencilOrder() { std::memset(gStencilOrder, 0, sizeof gStencilOrder); }

namespace {
int gRenderWorkerEntries = 0;
}  // namespace

// The model renderer and every feature look up their shader programs; then
// the frame slots.
void InitFeatureRenderers() {
  InitModelShader();
  InitFeaturePrograms();
  InitFrameSlots();
}

void RenderWorkerInit(int entries) { gRenderWorkerEntries = entries; }
int GetRenderWorkerEntries() { return gRenderWorkerEntries; }

void GfxResetTextureStage8Impl() { GfxSetTexture(8, nullptr); }
