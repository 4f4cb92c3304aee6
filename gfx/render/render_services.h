// Renderer services that start-up, the window procedure and the loading
// spinner call: the screen blur and the stencil-order table (the model
// manager is frame/model_manager.h). (Drawing user-memory vertices with the
// program of a slot is DrawWithProgram in gfx/device/render_queue.h.) The
// scene passes come with the renderer issues; until then these keep their
// state and draw nothing.
#pragma once
#include <cstdint>

#include "gfx/render/frame/model_manager.h"
#include "gfx/render/features/stencil_order.h"
#include "gfx/render/post/screen_blur.h"

// The renderer's per-frame environment parameter bytes; the draw-environment
// task copies bytes 0, 1 and 52 from bytes that scripts set.
constexpr int kRenderEnvBytes = 64;
extern uint8_t RenderEnvBytes[kRenderEnvBytes];

// The renderer's parts of the graphics start-up (GfxInit calls them through
// its renderer hooks; LoadSysPack is in frame/sys_pack.h and
// InitCustomScreenTextures in frame/screen_targets.h).
void InitFeatureRenderers();
// Unbinds texture stage 8.
void GfxResetTextureStage8Impl();
