// Renderer services that start-up, the window procedure and the loading
// spinner call: the model manager's light sets and pass mode, the screen
// blur and the stencil-order table. (Drawing user-memory vertices with the
// program of a slot is DrawWithProgram in gfx/device/render_queue.h.) The
// scene passes come with the renderer issues; until then these keep their
// state and draw nothing.
#pragma once
#include <cstdint>

namespace KW {
class CRenderModelManager {
 public:
  struct LightSet {
    int32_t kind;
    int32_t lightCount;
    float params[3];
  };
  static CRenderModelManager* Get();
  // A light set from the pool: no lights, three parameters of 50.0. Null
  // when the pool is used up.
  LightSet* CreateLightSet(int kind);
  void SetPassMode(int mode) { passMode_ = mode; }
  int GetPassMode() const { return passMode_; }

 private:
  static constexpr int kLightSets = 64;
  LightSet sets_[kLightSets] = {};
  int used_ = 0;
  int passMode_ = 0;
};
}  // namespace KW

class CScreenBlur {
 public:
  // Marks the blur for update on the next frame (after a client-size change).
  void RequestUpdate() { updateRequested_ = true; }
  bool IsUpdateRequested() const { return updateRequested_; }
  void Reset() { updateRequested_ = false; }

 private:
  bool updateRequested_ = false;
};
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
