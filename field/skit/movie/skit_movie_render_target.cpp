// The skit movie's off-screen target.
#include "field/skit/movie/skit_movie_render_target.h"

#include <atomic>

#include "engine/file/load_file.h"
#include "field/event/event_system.h"
#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"

// Makes and tears down the off-screen target, and publishes its colour view for other code to
// compare with. Creation runs in the constructor, so the render thread must be stored beforehand,
// and failure shows only in the valid flag. A failed step leaves whatever was already made in the
// members, where the release step finds it. The view is published only after everything has
// succeeded and is withdrawn before anything is released.
SkitMovieTargetSize SkitMovieTargetSizeFor(float renderWidth, float renderHeight) {
  return {int32_t(renderWidth * 4.0f / 3.0f), int32_t(renderHeight * 4.0f / 3.0f)};
}

namespace {
std::atomic<const void*> gTargetView{nullptr};
}  // namespace

const void* GetSkitMovieTargetView() { return gTargetView.load(); }

SkitMovieRenderTarget::SkitMovieRenderTarget() { Create(); }

SkitMovieRenderTarget::~SkitMovieRenderTarget() { Release(); }

// Expects an object that holds nothing, either new or released, because the members are
// overwritten without releasing what they held.
void SkitMovieRenderTarget::Create() {
  using namespace Scaleform::Render;
  valid_ = true;
  commandQueue_ = new SingleThreadCommandQueue();
  // Entered twice here and left twice at the end; the counts must match, so no path in between may
  // return early.
  GfxEnterResourceLock();
  GfxEnterResourceLock();
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  IDirect3DSurface9* depth = nullptr;
  try {
    // Running out of memory becomes an empty hal_, so control still reaches the calls that leave
    // the lock.
    hal_ = Scaleform::Ptr<D3D1x::HAL>::Adopt(new D3D1x::HAL(commandQueue_));
  } catch (const std::bad_alloc&) {
    hal_.reset();
  }
  HALInitParams params;
  params.renderThreadId = GetSkitMovieRenderThread();
  params.glyphCacheSize = 0x100;
  if (device != nullptr) {
    params.device = device->GetD3D11Device();
    params.context = device->GetImmediateContext();
  }
  // The order of the tests keeps InitHAL from being called without a device.
  if (!hal_ || device == nullptr || !hal_->InitHAL(params)) {
    valid_ = false;
  } else {
    const SkitMovieTargetSize size = SkitMovieTargetSizeFor(GetRenderWidthF(), GetRenderHeightF());
    width_ = size.width;
    height_ = size.height;
    IDirect3DTexture9* texture = nullptr;
    // A size of zero or below skips creation; the texture stays null and the target ends up
    // invalid.
    if (width_ > 0 && height_ > 0 &&
        device->CreateTexture(UINT(width_), UINT(height_), 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                              &texture, nullptr) >= 0 &&
        texture != nullptr) {
      deviceTexture_ = static_cast<IDirect3DTexture9Wrapper*>(texture);
      if (params.device->CreateRenderTargetView(deviceTexture_->texture, nullptr, &renderTargetView_) < 0)
        renderTargetView_ = nullptr;
    }
    if (deviceTexture_ != nullptr &&
        device->CreateDepthStencilSurface(UINT(width_), UINT(height_), D3DFMT_D24S8, D3DMULTISAMPLE_TYPE(0), 0, TRUE,
                                          &depth, nullptr) < 0)
      depth = nullptr;
    auto* depthWrapper = static_cast<IDirect3DSurface9Wrapper*>(depth);
    if (renderTargetView_ != nullptr && depthWrapper != nullptr && depthWrapper->depthStencilView != nullptr)
      kitTarget_ = hal_->CreateRenderTarget(renderTargetView_, depthWrapper->depthStencilView);
    // The colour view needs no test of its own, since the kit target is only made when that view
    // exists.
    if (deviceTexture_ != nullptr && kitTarget_ != nullptr && depth != nullptr) {
      depth->Release();
      // Cleared so that the release after the branches, meant for the failure paths, does not drop
      // the same reference twice.
      depth = nullptr;
      textureWrapper_.Set(deviceTexture_, uint32_t(width_), uint32_t(height_));
      // This target's own wrapper is registered and the reference bound to
      // the entry holding it, even when an earlier target's wrapper was left
      // in the dictionary.
      if (KW::UTIL::TexDic* dic = GetSharedTexDic()) {
        TexDicEntry* entry = dic->Register(kSkitMovieTextureName, &textureWrapper_);
        registered_ = entry != nullptr;
        textureRef_.SetEntry(entry);
      }
      // Reached with the flag still false when there is no dictionary as well as when registering
      // gave no entry.
      if (!registered_) valid_ = false;
    } else {
      valid_ = false;
    }
  }
  if (depth != nullptr) depth->Release();
  GfxLeaveResourceLock();
  GfxLeaveResourceLock();
  if (valid_) gTargetView = renderTargetView_;
  if (!valid_) DebugPrintf("skit movie target of %d x %d not made\n", width_, height_);
}

// May be run again, as the destructor does after an explicit call: each pointer is cleared once
// released.
void SkitMovieRenderTarget::Release() {
  const void* mine = renderTargetView_;
  // Clears the published view only if it is still this target's. When target B was made while A
  // was alive, releasing A leaves B's view published.
  if (mine != nullptr) gTargetView.compare_exchange_strong(mine, nullptr);
  if (hal_) {
    // The HAL was built on the command queue, so it is shut down and dropped before the queue is
    // deleted below.
    hal_->ShutdownHAL();
    hal_.reset();
  }
  if (renderTargetView_ != nullptr) {
    renderTargetView_->Release();
    renderTargetView_ = nullptr;
  }
  if (kitTarget_ != nullptr) {
    kitTarget_->Release();
    kitTarget_ = nullptr;
  }
  if (deviceTexture_ != nullptr) {
    deviceTexture_->Release();
    deviceTexture_ = nullptr;
  }
  delete commandQueue_;
  commandQueue_ = nullptr;
  // The reference lets go of its entry before the wrapper behind that entry is unregistered.
  if (textureRef_.IsValid()) textureRef_.SetEntry(nullptr);
  if (registered_) {
    if (KW::UTIL::TexDic* dic = GetSharedTexDic()) dic->Unregister(kSkitMovieTextureName, &textureWrapper_);
    registered_ = false;
  }
  textureWrapper_.Set(nullptr, 0, 0);
  valid_ = false;
}
