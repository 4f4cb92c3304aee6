// The off-screen target a skit movie is drawn on: our UI movie kit's
// renderer (HAL) on its command queue, a render-target texture of four
// thirds of the game's render size with a D24S8 depth surface, the kit's
// render target over both, and the texture wrapper registered in the shared
// texture dictionary as "ScaleformTexture" with a reference bound to it,
// through which the skit's full-screen quad draws the movie.
#pragma once
#include <cstdint>

#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "platform/scaleform/render_hal.h"

class IDirect3DTexture9Wrapper;

inline constexpr const char* kSkitMovieTextureName = "ScaleformTexture";

struct SkitMovieTargetSize {
  int32_t width, height;
};
// Four thirds of the render size in each direction, truncated (1280 x 720
// gives 1706 x 960).
SkitMovieTargetSize SkitMovieTargetSizeFor(float renderWidth, float renderHeight);

// The colour view of the newest target made and not yet released (null for
// none): draw records name the target they drew into by this view. Only to
// compare with; it may be released on another thread at any time.
const void* GetSkitMovieTargetView();

class SkitMovieRenderTarget {
 public:
  // Runs Create.
  SkitMovieRenderTarget();
  // Runs Release.
  ~SkitMovieRenderTarget();
  SkitMovieRenderTarget(const SkitMovieRenderTarget&) = delete;
  SkitMovieRenderTarget& operator=(const SkitMovieRenderTarget&) = delete;

  // Under the graphics resource lock: the HAL (on the draw thread stored
  // with SetSkitMovieOption), the texture, the depth surface and the kit
  // target; valid only when every step succeeded. The texture wrapper is
  // registered under "ScaleformTexture" and the reference bound to the
  // entry that holds this wrapper.
  void Create();
  // Releases what exists and unregisters the wrapper.
  void Release();

  bool IsValid() const { return valid_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  Scaleform::Render::ThreadCommandQueue* GetCommandQueue() const { return commandQueue_; }
  Scaleform::Render::D3D1x::HAL* GetHAL() const { return hal_.get(); }
  Scaleform::Render::RenderTarget* GetKitTarget() const { return kitTarget_; }
  IDirect3DTexture9Wrapper* GetDeviceTexture() const { return deviceTexture_; }
  CSysTexObj& GetTextureRef() { return textureRef_; }
  KW::CTextureSystem& GetTextureWrapper() { return textureWrapper_; }

 private:
  bool valid_ = false;
  int32_t width_ = 0, height_ = 0;
  Scaleform::Render::SingleThreadCommandQueue* commandQueue_ = nullptr;
  Scaleform::Ptr<Scaleform::Render::D3D1x::HAL> hal_;
  Scaleform::Render::RenderTarget* kitTarget_ = nullptr;
  IDirect3DTexture9Wrapper* deviceTexture_ = nullptr;
  ID3D11RenderTargetView* renderTargetView_ = nullptr;
  CSysTexObj textureRef_;
  KW::CTextureSystem textureWrapper_;
  bool registered_ = false;
};
