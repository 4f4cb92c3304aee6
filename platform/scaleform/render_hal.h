// The renderer of our UI movie kit on Direct3D 11: render targets over a
// render-target view and a depth-stencil view, the single-threaded command
// queue a HAL is made on, and the HAL itself. A captured frame is composed
// on the CPU at stage size (capture.h) into a texture of the HAL's, which
// is drawn as one quad into the current render target where the movie's
// viewport puts it (scaled to fit, centred). The HAL saves the context
// state it changes at BeginFrame and puts it back at EndFrame.
#pragma once
#include <cstdint>

#include "platform/d3d11/d3d11.h"
#include "platform/scaleform/capture.h"
#include "platform/scaleform/gfx_player.h"
#include "platform/scaleform/kit_core.h"

namespace Scaleform::Render {

class HAL;

struct RectF {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A place the HAL draws into.
class RenderTarget : public RefCountBase {
 public:
  RenderTarget(ID3D11RenderTargetView* color, ID3D11DepthStencilView* depth, uint32_t width, uint32_t height);
  ~RenderTarget() override;
  ID3D11RenderTargetView* GetColor() const { return color_; }
  ID3D11DepthStencilView* GetDepth() const { return depth_; }
  uint32_t GetWidth() const { return width_; }
  uint32_t GetHeight() const { return height_; }

 private:
  ID3D11RenderTargetView* color_;
  ID3D11DepthStencilView* depth_;
  uint32_t width_, height_;
};

// Where render work of a HAL is queued; ours runs everything on the thread
// that calls (the render thread).
class ThreadCommandQueue {
 public:
  virtual ~ThreadCommandQueue() = default;
  void SetHAL(HAL* hal) { hal_ = hal; }
  HAL* GetHAL() const { return hal_; }

 private:
  HAL* hal_ = nullptr;
};
class SingleThreadCommandQueue : public ThreadCommandQueue {};

struct HALInitParams {
  void* renderBufferManager = nullptr;
  uint32_t configFlags = 0;
  uint32_t renderThreadId = 0;
  Ptr<RefCountBase> textureManager;
  Ptr<RefCountBase> renderSync;
  uint32_t glyphCacheSize = 0x100;
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
};

class HAL : public RefCountBase {
 public:
  // Flags of PushRenderTarget.
  enum : uint32_t { kPrtClear = 1, kPrtNoClear = 8 };
  explicit HAL(ThreadCommandQueue* queue);
  ~HAL() override;
  // Makes the quad's shaders, buffers and states; false (and the HAL
  // unusable) when the device refuses any.
  bool InitHAL(const HALInitParams& params);
  void ShutdownHAL();
  bool IsInitialized() const { return ready_; }
  uint32_t GetRenderThread() const { return renderThread_; }

  bool BeginFrame();
  void EndFrame();
  void PushRenderTarget(const RectF& frame, RenderTarget* target, uint32_t flags, uint32_t clearColor);
  void PopRenderTarget(uint32_t flags);
  bool BeginScene();
  void EndScene();
  // Fills the rectangle of the current target with an ARGB colour.
  void ClearSolidRectangle(const RectF& rect, uint32_t color);
  // Draws the newest capture of the handle into the current target; false
  // when there is none (or no target).
  bool Display(GFx::MovieDisplayHandle& handle);
  // Captures drawn so far.
  uint64_t GetFramesDrawn() const { return drawn_; }

 protected:
  ID3D11Device* device_ = nullptr;
  ID3D11DeviceContext* context_ = nullptr;

 private:
  struct Saved;
  bool EnsureTexture(uint32_t width, uint32_t height);
  void ReleaseObjects();

  ThreadCommandQueue* queue_;
  bool ready_ = false;
  bool inFrame_ = false;
  uint32_t renderThread_ = 0;
  ID3D11VertexShader* vs_ = nullptr;
  ID3D11PixelShader* ps_ = nullptr;
  ID3D11InputLayout* layout_ = nullptr;
  ID3D11Buffer* vertices_ = nullptr;
  ID3D11SamplerState* sampler_ = nullptr;
  ID3D11BlendState* blend_ = nullptr;
  ID3D11RasterizerState* raster_ = nullptr;
  ID3D11DepthStencilState* depthState_ = nullptr;
  ID3D11Texture2D* texture_ = nullptr;
  ID3D11ShaderResourceView* view_ = nullptr;
  uint32_t texWidth_ = 0, texHeight_ = 0;
  KitVector<uint8_t> pixels_;
  KitVector<Ptr<RenderTarget>> targets_;
  Saved* saved_ = nullptr;
  uint64_t drawn_ = 0;
};

namespace D3D1x {
class HAL : public Render::HAL {
 public:
  using Render::HAL::HAL;
  // A render target over the views (each gains a reference), or none.
  RenderTarget* CreateRenderTarget(ID3D11RenderTargetView* color, ID3D11DepthStencilView* depth);
};
}  // namespace D3D1x

}  // namespace Scaleform::Render
