#include "gfx/render/render_services.h"

#include <atomic>
#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/render_system.h"

uint8_t RenderEnvBytes[kRenderEnvBytes] = {};

// The model renderer and every feature look up their shader programs; then
// the frame slots.
void InitFeatureRenderers() {
  InitModelShader();
  InitFeaturePrograms();
  InitFrameSlots();
}

void GfxResetTextureStage8Impl() { GfxSetTexture(8, nullptr); }
