// The Direct3D 11 HAL: one textured quad per displayed capture.
#include "platform/scaleform/render_hal.h"

#include <algorithm>
#include <cstring>

#include "platform/scaleform/hal_programs.h"

namespace Scaleform::Render {
namespace {
// Draws captured movie frames as textured quads on a Direct3D 11 context shared with other code.
// InitHAL takes references on the device and context and builds the fixed pipeline objects, and
// ShutdownHAL gives them all up. Between them, work is bracketed by BeginFrame and EndFrame, which
// save and restore the context state through Saved; pushing, clearing and displaying do nothing
// outside that bracket. Display needs a pushed target, because the top of the target stack
// supplies the size that the quad is placed against.
template <class T>
void ReleaseAndNull(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// Must agree with the input layout made in InitHAL: four position floats take 16 bytes, so the
// texture coordinate starts at offset 16 and a vertex is 24 bytes.
struct QuadVertex {
  float x, y, z, w;
  float u, v;
};
}  // namespace

// The context state the HAL changes, as it was at BeginFrame.
struct HAL::Saved {
  ID3D11RenderTargetView* targets[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
  ID3D11DepthStencilView* depth = nullptr;
  ID3D11RasterizerState* raster = nullptr;
  ID3D11DepthStencilState* depthState = nullptr;
  UINT stencilRef = 0;
  ID3D11BlendState* blend = nullptr;
  FLOAT blendFactor[4] = {};
  UINT sampleMask = 0xFFFFFFFFu;
  // Read and written by RSGetViewports: it goes in as the capacity of the array and comes back as
  // the number bound, which Restore then passes on.
  UINT viewportCount = D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE;
  D3D11_VIEWPORT viewports[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE] = {};
  ID3D11ShaderResourceView* resource0 = nullptr;
  ID3D11SamplerState* sampler0 = nullptr;
  ID3D11VertexShader* vs = nullptr;
  ID3D11PixelShader* ps = nullptr;
  ID3D11GeometryShader* gs = nullptr;
  ID3D11InputLayout* layout = nullptr;
  ID3D11Buffer* vb = nullptr;
  UINT vbStride = 0, vbOffset = 0;
  D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;

  // Each Get call adds a reference to the object it returns, so the saved objects outlive any
  // unbinding during the frame. Restore must follow to drop those references.
  void Take(ID3D11DeviceContext* c) {
    c->OMGetRenderTargets(D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, targets, &depth);
    c->RSGetState(&raster);
    c->OMGetDepthStencilState(&depthState, &stencilRef);
    c->OMGetBlendState(&blend, blendFactor, &sampleMask);
    c->RSGetViewports(&viewportCount, viewports);
    c->PSGetShaderResources(0, 1, &resource0);
    c->PSGetSamplers(0, 1, &sampler0);
    c->VSGetShader(&vs, nullptr, nullptr);
    c->PSGetShader(&ps, nullptr, nullptr);
    c->GSGetShader(&gs, nullptr, nullptr);
    c->IAGetInputLayout(&layout);
    c->IAGetVertexBuffers(0, 1, &vb, &vbStride, &vbOffset);
    c->IAGetPrimitiveTopology(&topology);
  }
  void Restore(ID3D11DeviceContext* c) {
    // The targets go back before the pixel shader resource: the runtime binds null in place of a
    // resource view whose resource is still bound for output.
    c->OMSetRenderTargets(D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, targets, depth);
    c->RSSetState(raster);
    c->OMSetDepthStencilState(depthState, stencilRef);
    c->OMSetBlendState(blend, blendFactor, sampleMask);
    c->RSSetViewports(viewportCount, viewports);
    c->PSSetShaderResources(0, 1, &resource0);
    c->PSSetSamplers(0, 1, &sampler0);
    c->VSSetShader(vs, nullptr, 0);
    c->PSSetShader(ps, nullptr, 0);
    c->GSSetShader(gs, nullptr, 0);
    c->IASetInputLayout(layout);
    c->IASetVertexBuffers(0, 1, &vb, &vbStride, &vbOffset);
    c->IASetPrimitiveTopology(topology);
    // The context now holds its own references, so the ones gained in Take can go. Releasing them
    // before the Set calls could destroy an object about to be bound.
    for (auto*& t : targets) ReleaseAndNull(t);
    ReleaseAndNull(depth);
    ReleaseAndNull(raster);
    ReleaseAndNull(depthState);
    ReleaseAndNull(blend);
    ReleaseAndNull(resource0);
    ReleaseAndNull(sampler0);
    ReleaseAndNull(vs);
    ReleaseAndNull(ps);
    ReleaseAndNull(gs);
    ReleaseAndNull(layout);
    ReleaseAndNull(vb);
  }
};

RenderTarget::RenderTarget(ID3D11RenderTargetView* color, ID3D11DepthStencilView* depth, uint32_t width,
                           uint32_t height)
    : color_(color), depth_(depth), width_(width), height_(height) {
  if (color_) color_->AddRef();
  if (depth_) depth_->AddRef();
}

RenderTarget::~RenderTarget() {
  ReleaseAndNull(color_);
  ReleaseAndNull(depth_);
}

HAL::HAL(ThreadCommandQueue* queue) : queue_(queue) {
  if (queue_ != nullptr) queue_->SetHAL(this);
}

// The queue is a raw pointer read here, so it must outlive the HAL. It is only detached if it
// still names this HAL, since another one made on the same queue will have replaced it.
HAL::~HAL() {
  ShutdownHAL();
  if (queue_ != nullptr && queue_->GetHAL() == this) queue_->SetHAL(nullptr);
}

void HAL::ReleaseObjects() {
  ReleaseAndNull(vs_);
  ReleaseAndNull(ps_);
  ReleaseAndNull(layout_);
  ReleaseAndNull(vertices_);
  ReleaseAndNull(sampler_);
  ReleaseAndNull(blend_);
  ReleaseAndNull(raster_);
  ReleaseAndNull(depthState_);
  ReleaseAndNull(view_);
  ReleaseAndNull(texture_);
  texWidth_ = texHeight_ = 0;
}

// Every creation step runs only if the one before succeeded, so hr keeps the first failure and a
// single check at the end undoes whatever was made. Calling it again starts from a full shutdown.
bool HAL::InitHAL(const HALInitParams& params) {
  ShutdownHAL();
  if (params.device == nullptr || params.context == nullptr) return false;
  device_ = params.device;
  context_ = params.context;
  device_->AddRef();
  context_->AddRef();
  renderThread_ = params.renderThreadId;
  HRESULT hr = device_->CreateVertexShader(kHalQuadVS, kHalQuadVSSize, nullptr, &vs_);
  if (SUCCEEDED(hr)) hr = device_->CreatePixelShader(kHalQuadPS, kHalQuadPSSize, nullptr, &ps_);
  if (SUCCEEDED(hr)) {
    const D3D11_INPUT_ELEMENT_DESC el[2] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    // The vertex shader's bytecode is passed too, because Direct3D matches the element names and
    // formats against that shader's input signature.
    hr = device_->CreateInputLayout(el, 2, kHalQuadVS, kHalQuadVSSize, &layout_);
  }
  if (SUCCEEDED(hr)) {
    // Created without contents: Display writes all four vertices, 96 bytes, with UpdateSubresource
    // before each draw, which default usage permits.
    D3D11_BUFFER_DESC bd{sizeof(QuadVertex) * 4, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    hr = device_->CreateBuffer(&bd, nullptr, &vertices_);
  }
  if (SUCCEEDED(hr)) {
    D3D11_SAMPLER_DESC sd{};
    sd.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    // Zero is not a valid address mode or comparison, so the zeroed description needs these set.
    // Clamping keeps linear filtering at the quad's edges from mixing in the opposite edge.
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    sd.ComparisonFunc = D3D11_COMPARISON_NEVER;
    sd.MaxLOD = 3.402823466e+38f;
    hr = device_->CreateSamplerState(&sd, &sampler_);
  }
  if (SUCCEEDED(hr)) {
    D3D11_BLEND_DESC bd{};
    bd.RenderTarget[0].BlendEnable = FALSE;
    bd.RenderTarget[0].SrcBlend = bd.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
    bd.RenderTarget[0].DestBlend = bd.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_ZERO;
    bd.RenderTarget[0].BlendOp = bd.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
    bd.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    hr = device_->CreateBlendState(&bd, &blend_);
  }
  if (SUCCEEDED(hr)) {
    // Culling is off because the strip's first triangle (top left, bottom left, top right) runs
    // counter-clockwise, which Direct3D treats as back-facing by default. The scissor test is off
    // as well, so the caller's scissor rectangles need no saving.
    D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};
    hr = device_->CreateRasterizerState(&rd, &raster_);
  }
  if (SUCCEEDED(hr)) {
    D3D11_DEPTH_STENCIL_DESC ds{};
    ds.DepthEnable = FALSE;
    ds.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
    ds.DepthFunc = D3D11_COMPARISON_ALWAYS;
    ds.FrontFace =
        ds.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
    hr = device_->CreateDepthStencilState(&ds, &depthState_);
  }
  if (FAILED(hr)) {
    ShutdownHAL();
    return false;
  }
  ready_ = true;
  return true;
}

// An open frame is ended first, while context_ is still there to restore the state on. Repeated
// calls are harmless, since every pointer is null after the first; the drawn count carries on.
void HAL::ShutdownHAL() {
  if (inFrame_) EndFrame();
  targets_.clear();
  ReleaseObjects();
  ReleaseAndNull(context_);
  ReleaseAndNull(device_);
  ready_ = false;
}

bool HAL::EnsureTexture(uint32_t width, uint32_t height) {
  // The null test matters after a failed creation: the recorded size may still match then, but
  // there is no texture, so the next call tries again.
  if (texture_ != nullptr && texWidth_ == width && texHeight_ == height) return true;
  ReleaseAndNull(view_);
  ReleaseAndNull(texture_);
  D3D11_TEXTURE2D_DESC td{};
  td.Width = width;
  td.Height = height;
  td.MipLevels = 1;
  td.ArraySize = 1;
  td.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
  td.SampleDesc.Count = 1;
  td.Usage = D3D11_USAGE_DEFAULT;
  td.BindFlags = D3D11_BIND_SHADER_RESOURCE;
  if (FAILED(device_->CreateTexture2D(&td, nullptr, &texture_))) return false;
  if (FAILED(device_->CreateShaderResourceView(texture_, nullptr, &view_))) {
    ReleaseAndNull(texture_);
    return false;
  }
  texWidth_ = width;
  texHeight_ = height;
  return true;
}

bool HAL::BeginFrame() {
  // A nested call is refused, as a second Saved would replace the first and lose the caller's
  // state.
  if (!ready_ || inFrame_) return false;
  saved_ = new Saved();
  saved_->Take(context_);
  inFrame_ = true;
  return true;
}

void HAL::EndFrame() {
  if (!inFrame_) return;
  targets_.clear();
  saved_->Restore(context_);
  delete saved_;
  saved_ = nullptr;
  inFrame_ = false;
}

void HAL::PushRenderTarget(const RectF& frame, RenderTarget* target, uint32_t flags, uint32_t clearColor) {
  if (!inFrame_ || target == nullptr) return;
  targets_.push_back(Ptr<RenderTarget>(target));
  ID3D11RenderTargetView* color = target->GetColor();
  context_->OMSetRenderTargets(1, &color, target->GetDepth());
  const D3D11_VIEWPORT vp{frame.x1, frame.y1, frame.x2 - frame.x1, frame.y2 - frame.y1, 0.0f, 1.0f};
  context_->RSSetViewports(1, &vp);
  // kPrtNoClear wins over kPrtClear: flags 1 clears, 9 does not. The clear acts on the top of the
  // stack, so the target has to be pushed before this.
  if ((flags & kPrtClear) && !(flags & kPrtNoClear)) ClearSolidRectangle(frame, clearColor);
}

void HAL::PopRenderTarget(uint32_t) {
  if (!inFrame_ || targets_.empty()) return;
  targets_.pop_back();
  // With the stack empty nothing is rebound; the caller's targets return in EndFrame.
  if (targets_.empty()) return;
  ID3D11RenderTargetView* color = targets_.back()->GetColor();
  context_->OMSetRenderTargets(1, &color, targets_.back()->GetDepth());
}

bool HAL::BeginScene() { return inFrame_; }
void HAL::EndScene() {}

void HAL::ClearSolidRectangle(const RectF&, uint32_t color) {
  if (!inFrame_ || targets_.empty()) return;
  // Direct3D wants red, green, blue, alpha, while the word holds alpha in its top byte: 0x80FF0000
  // becomes {1, 0, 0, 0.502}.
  const float c[4] = {float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                      float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f};
  context_->ClearRenderTargetView(targets_.back()->GetColor(), c);
}

bool HAL::Display(GFx::MovieDisplayHandle& handle) {
  if (!inFrame_ || targets_.empty() || !handle) return false;
  Ptr<Capture> cap = handle->Newest();
  if (!cap || cap->stageWidth == 0 || cap->stageHeight == 0) return false;
  if (!EnsureTexture(cap->stageWidth, cap->stageHeight)) return false;
  try {
    // Widened to size_t before multiplying, so that large stages don't wrap in 32 bits. A 640x360
    // stage takes 921600 bytes, in rows of 2560.
    pixels_.resize(size_t(cap->stageWidth) * cap->stageHeight * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ComposeCapture(*cap, pixels_.data());
  context_->UpdateSubresource(texture_, 0, nullptr, pixels_.data(), cap->stageWidth * 4, 0);

  // The stage fitted into the viewport (the whole target when it has none),
  // in the target's clip space.
  const RenderTarget& t = *targets_.back();
  const float tw = float(t.GetWidth()), th = float(t.GetHeight());
  float vx = float(cap->view.x), vy = float(cap->view.y), vw = float(cap->view.width), vh = float(cap->view.height);
  if (vw <= 0 || vh <= 0) vx = 0, vy = 0, vw = tw, vh = th;
  // The smaller ratio keeps the whole stage visible and its proportions intact. A 640x360 stage in
  // a 1920x1200 view gets min(3, 3.33) = 3, so it covers 1920x1080 and starts 60 pixels down.
  const float scale = std::min(vw / float(cap->stageWidth), vh / float(cap->stageHeight));
  const float w = float(cap->stageWidth) * scale, h = float(cap->stageHeight) * scale;
  const float x0 = vx + (vw - w) / 2, y0 = vy + (vh - h) / 2;
  auto cx = [&](float x) { return x / tw * 2.0f - 1.0f; };
  // Clip space points up while pixels count down, hence the flip. With a target height of 1200, y
  // = 60 gives 0.9 and y = 1140 gives -0.9.
  auto cy = [&](float y) { return 1.0f - y / th * 2.0f; };
  const QuadVertex quad[4] = {{cx(x0), cy(y0), 0, 1, 0, 0},
                              {cx(x0), cy(y0 + h), 0, 1, 0, 1},
                              {cx(x0 + w), cy(y0), 0, 1, 1, 0},
                              {cx(x0 + w), cy(y0 + h), 0, 1, 1, 1}};
  context_->UpdateSubresource(vertices_, 0, nullptr, quad, 0, 0);
  // The vertices already carry the movie's placement relative to the whole target, so the viewport
  // must span all of it; the one set by PushRenderTarget would shift and scale the quad again.
  const D3D11_VIEWPORT vp{0.0f, 0.0f, tw, th, 0.0f, 1.0f};
  context_->RSSetViewports(1, &vp);
  const UINT stride = sizeof(QuadVertex), offset = 0;
  context_->IASetInputLayout(layout_);
  context_->IASetVertexBuffers(0, 1, &vertices_, &stride, &offset);
  context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  context_->VSSetShader(vs_, nullptr, 0);
  context_->PSSetShader(ps_, nullptr, 0);
  context_->GSSetShader(nullptr, nullptr, 0);
  context_->PSSetShaderResources(0, 1, &view_);
  context_->PSSetSamplers(0, 1, &sampler_);
  const float factor[4] = {0, 0, 0, 0};
  context_->OMSetBlendState(blend_, factor, 0xFFFFFFFFu);
  context_->RSSetState(raster_);
  context_->OMSetDepthStencilState(depthState_, 0);
  context_->Draw(4, 0);
  // Unbinding drops the context's reference to the view, so EnsureTexture can really free it when
  // the stage size changes.
  ID3D11ShaderResourceView* none = nullptr;
  context_->PSSetShaderResources(0, 1, &none);
  ++drawn_;
  return true;
}

namespace D3D1x {
// Takes the size from the texture behind the colour view. A view of anything but a 2D texture
// leaves the size at zero and yields null, which also keeps Display from dividing by zero.
RenderTarget* HAL::CreateRenderTarget(ID3D11RenderTargetView* color, ID3D11DepthStencilView* depth) {
  if (color == nullptr) return nullptr;
  ID3D11Resource* resource = nullptr;
  color->GetResource(&resource);
  if (resource == nullptr) return nullptr;
  D3D11_RESOURCE_DIMENSION dim = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  resource->GetType(&dim);
  uint32_t w = 0, h = 0;
  if (dim == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
    D3D11_TEXTURE2D_DESC td{};
    static_cast<ID3D11Texture2D*>(resource)->GetDesc(&td);
    w = td.Width;
    h = td.Height;
  }
  // GetResource added a reference; the view itself keeps the texture alive.
  resource->Release();
  if (w == 0 || h == 0) return nullptr;
  try {
    return new RenderTarget(color, depth, w, h);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
}  // namespace D3D1x

}  // namespace Scaleform::Render
