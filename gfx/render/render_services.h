// Renderer services that start-up, the window procedure and the loading
// spinner call: the screen blur and the stencil-order table (the model
// manager is frame/model_manager.h). (Drawing user-memory vertices with the
// program of a slot is DrawWithProgram in gfx/device/render_queue.h.) The
// scene passes come with the renderer issues; until then these keep their
// state and draw nothing.
#pragma once
#include <cstdint>

#include "gfx/render/frame/model_manager.h"

class CScreenBlur {
 public:
  // Marks the blur for update on the next frame (after a client-size change).
  void RequestUpdate() { updateRequested_ = true; }
  bool IsUpdateRequested() const { return updateRequested_; }
  void Reset() { updateRequested_ = false; }
  // Resets the blur and sets whether it is enabled.
  void Reset(bool enable) {
    Reset();
    enabled_ = enable;
    strength_ = 0.0f;
  }
  // Moves the blur towards a strength 0..1 with a transition mode.
  void SetTarget(int32_t mode, float strength) {
    mode_ = mode;
    strength_ = strength < 0.0f ? 0.0f : (strength > 1.0f ? 1.0f : strength);
  }
  float GetStrength() const { return strength_; }
  bool IsEnabled() const { return enabled_; }

 private:
  bool updateRequested_ = false;
  bool enabled_ = false;
  int32_t mode_ = 0;
  float strength_ = 0.0f;
};

// The renderer's per-frame environment parameter bytes; the draw-environment
// task copies bytes 0, 1 and 52 from bytes that scripts set.
constexpr int kRenderEnvBytes = 64;
extern uint8_t RenderEnvBytes[kRenderEnvBytes];
void InitScreenBlur();
CScreenBlur* GetScreenBlur();

// Clears the stencil-order table.
void InitStencilOrder();

// The renderer's parts of the graphics start-up (GfxInit calls them through
// its renderer hooks; LoadSysPack is in frame/sys_pack.h and
// InitCustomScreenTextures in frame/screen_targets.h).
void InitFeatureRenderers();
// The particle render worker with `entries` entries (GfxInit passes 6000).
void RenderWorkerInit(int entries);
int GetRenderWorkerEntries();
// Unbinds texture stage 8.
void GfxResetTextureStage8Impl();
