// Controls of the headless Direct3D 11 / DXGI stand-in that the real runtime
// does not have: call counters, chosen failures, the record of draws with a
// snapshot of the pipeline, direct access to resource bytes, the output's
// mode list, and the hook through which a window layer shows presented
// frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d11/d3d11.h"

namespace platform::d3d11 {

// Every call the stand-in counts and can be told to fail. Calls that return
// no result count but cannot fail.
enum class Call : uint32_t {
  kCreateDevice,
  kCreateBuffer,
  kCreateTexture1D,
  kCreateTexture2D,
  kCreateTexture3D,
  kCreateShaderResourceView,
  kCreateRenderTargetView,
  kCreateDepthStencilView,
  kCreateInputLayout,
  kCreateVertexShader,
  kCreateGeometryShader,
  kCreatePixelShader,
  kCreateBlendState,
  kCreateDepthStencilState,
  kCreateRasterizerState,
  kCreateSamplerState,
  kCreateQuery,
  kCheckMultisampleQualityLevels,
  kMap,
  kUnmap,
  kGetData,
  kUpdateSubresource,
  kCopyResource,
  kCopySubresourceRegion,
  kResolveSubresource,
  kClearRenderTargetView,
  kClearDepthStencilView,
  kDraw,
  kDrawIndexed,
  kVSSetShader,
  kPSSetShader,
  kGSSetShader,
  kVSSetConstantBuffers,
  kPSSetConstantBuffers,
  kPSSetShaderResources,
  kVSSetShaderResources,
  kPSSetSamplers,
  kVSSetSamplers,
  kGSSetConstantBuffers,
  kGSSetShaderResources,
  kGSSetSamplers,
  kIASetInputLayout,
  kIASetVertexBuffers,
  kIASetIndexBuffer,
  kIASetPrimitiveTopology,
  kOMSetRenderTargets,
  kOMSetBlendState,
  kOMSetDepthStencilState,
  kRSSetState,
  kRSSetViewports,
  kRSSetScissorRects,
  kFlush,
  kGetDisplayModeList,
  kCreateSwapChain,
  kMakeWindowAssociation,
  kPresent,
  kSetFullscreenState,
  kResizeBuffers,
  kResizeTarget,
  kCount
};

// Calls made since the last ResetCounters (all devices of the process).
uint64_t CallCount(Call call);
// State objects really built (not handed out again for an equal description).
uint64_t StateObjectsBuilt();
void ResetCounters();

// Makes the (skip + 1)-th next call of that kind fail with `result`, once.
void FailCall(Call call, HRESULT result, unsigned skip = 0);
void ClearFailures();

// Misuse that the real runtime reports only through its debug layer (calls
// without a result): each entry says what was wrong.
std::vector<std::string> ValidationErrors();
void ClearValidationErrors();

// Stand-in objects alive in the process (devices, resources, views, states,
// shaders, DXGI objects).
int64_t LiveObjects();

// Where a device draws: on a Vulkan device when one is found (kAuto), only
// there (kVulkan: creation fails without one), or on the headless path that
// keeps bytes and records draws without rasterizing (kHeadless). kAuto reads
// the environment: KW_D3D11_BACKEND=headless or vulkan forces one, and
// KW_VULKAN_DEVICE picks a Vulkan device by part of its name.
enum class BackEnd : uint32_t { kAuto, kHeadless, kVulkan };

// Settings that devices created afterwards use.
struct Config {
  BackEnd backEnd = BackEnd::kAuto;
  // Modes of output 0 (width, height, refresh); listed for any display format.
  std::vector<DXGI_MODE_DESC> modes;
  // Quality levels answered for 2, 4 and 8 samples of a renderable format.
  UINT multisampleQualityLevels = 4;
  // Largest resource the adapter accepts (bytes); larger ones fail with
  // E_OUTOFMEMORY, as on a card whose memory they would not fit.
  uint64_t maxResourceBytes = 512ull << 20;
  // How long the Vulkan back end waits for a frame before it says that the
  // frame is slow and waits on (nanoseconds); a slow frame is never given up.
  uint64_t slowFrameNs = 5000000000ull;
};
Config& GetConfig();
void ResetConfig();
// Clears counters, failures, validation errors and the configuration.
void ResetAll();

// The name of the Vulkan device a device draws on; empty on the headless path.
std::string GpuDeviceName(ID3D11Device* device);
// Ends the device's Vulkan back end at the end of the process, after its last
// draw and with no other call on the device: waits for the GPU's work, gives
// the resources' mirrors back (their bytes stay) and destroys the Vulkan
// device (and, with the last one, the instance), whose end joins the
// driver's threads: none runs on while the process exits. The device goes on
// headless.
void ReleaseGpu(ID3D11Device* device);

// ---- draw records ---------------------------------------------------------

struct BoundVertexBuffer {
  ID3D11Buffer* buffer = nullptr;
  UINT stride = 0;
  UINT offset = 0;
};

struct BoundConstants {
  ID3D11Buffer* buffer = nullptr;
  std::vector<uint8_t> bytes;  // the buffer's contents at the draw
};

constexpr UINT kRecordedSlots = 16;

struct DrawRecord {
  bool indexed = false;
  UINT count = 0;  // vertices or indices
  UINT start = 0;  // start vertex or start index
  INT baseVertex = 0;
  D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  ID3D11VertexShader* vs = nullptr;
  ID3D11PixelShader* ps = nullptr;
  ID3D11GeometryShader* gs = nullptr;
  ID3D11InputLayout* layout = nullptr;
  BoundVertexBuffer vertexBuffers[kRecordedSlots];
  ID3D11Buffer* indexBuffer = nullptr;
  DXGI_FORMAT indexFormat = DXGI_FORMAT_UNKNOWN;
  UINT indexOffset = 0;
  // Strip restarts (16-bit 0xFFFF) among the draw's indices when it was
  // recorded.
  UINT restarts = 0;
  BoundConstants vsConstants[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT];
  BoundConstants psConstants[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT];
  ID3D11ShaderResourceView* psResources[kRecordedSlots] = {};
  ID3D11ShaderResourceView* vsResources[kRecordedSlots] = {};
  // Sampler descriptions (has = a sampler is bound in the slot).
  bool psSamplerBound[kRecordedSlots] = {};
  D3D11_SAMPLER_DESC psSamplers[kRecordedSlots] = {};
  bool vsSamplerBound[kRecordedSlots] = {};
  D3D11_SAMPLER_DESC vsSamplers[kRecordedSlots] = {};
  // State descriptions (has = an object is bound; otherwise the default).
  bool hasBlend = false;
  D3D11_BLEND_DESC blend = {};
  FLOAT blendFactor[4] = {};
  UINT sampleMask = 0;
  bool hasDepthStencil = false;
  D3D11_DEPTH_STENCIL_DESC depthStencil = {};
  UINT stencilRef = 0;
  bool hasRasterizer = false;
  D3D11_RASTERIZER_DESC rasterizer = {};
  UINT viewportCount = 0;
  D3D11_VIEWPORT viewport = {};
  UINT scissorCount = 0;
  D3D11_RECT scissor = {};
  ID3D11RenderTargetView* renderTargets[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
  ID3D11DepthStencilView* depthStencilView = nullptr;
  // What the caller noted for its draws (SetDrawTag): the device front end
  // notes the shader-pack program id and the constant-set word.
  uint32_t tag[2] = {0xFFFFFFFFu, 0};
};

// Draws recorded on the context since the last ClearDraws. Object pointers
// are for identity only: the objects may be gone by the time they are read.
const std::vector<DrawRecord>& Draws(ID3D11DeviceContext* context);
void ClearDraws(ID3D11DeviceContext* context);
// Recording is on by a new context's start; off makes draws cheaper.
void SetDrawRecording(ID3D11DeviceContext* context, bool on);
// The tag that every later recorded draw of the context carries.
void SetDrawTag(ID3D11DeviceContext* context, uint32_t a, uint32_t b);

// ---- resource bytes -----------------------------------------------------------

// Copies out one subresource (one sample of a multisampled texture) with the
// stand-in's pitches. False for a bad resource, subresource or sample.
bool ReadSubresource(ID3D11Resource* resource, UINT subresource, UINT sample, std::vector<uint8_t>* out, UINT* rowPitch,
                     UINT* depthPitch);
// Writes one subresource (one sample) from data laid out with the given
// pitches, whatever the usage: test set-up of contents no call could make.
bool WriteSubresource(ID3D11Resource* resource, UINT subresource, UINT sample, const void* data, UINT rowPitch,
                      UINT depthPitch);

// The bytecode a shader object was created from (null when not a stand-in
// shader).
const std::vector<uint8_t>* ShaderBytecode(ID3D11DeviceChild* shader);
// Elements an input layout was created with (semantic names copied).
struct LayoutElement {
  std::string semantic;
  UINT index;
  DXGI_FORMAT format;
  UINT slot;
  UINT offset;
};
const std::vector<LayoutElement>* InputLayoutElements(ID3D11InputLayout* layout);

// ---- DXGI -----------------------------------------------------------------

// A presented frame: the back buffer (resolved when multisampled).
struct PresentedImage {
  UINT width;
  UINT height;
  DXGI_FORMAT format;
  UINT rowPitch;
  const uint8_t* pixels;  // valid during the call only
};

// A window layer that shows presented frames installs one of these. It is
// called on the presenting thread; an implementation that must draw on
// another thread copies the pixels and hands them over.
class PresentSink {
 public:
  virtual void OnPresent(HWND window, UINT syncInterval, const PresentedImage& image) = 0;

 protected:
  ~PresentSink() = default;
};
// Installs (or, with null, removes) the sink. Headless runs have none and
// only count presents.
void SetPresentSink(PresentSink* sink);

uint64_t PresentCount(IDXGISwapChain* swapChain);
// The last mode given to ResizeTarget (all zero before the first call).
DXGI_MODE_DESC LastResizeTarget(IDXGISwapChain* swapChain);
// Flags of the last MakeWindowAssociation on the factory.
UINT WindowAssociationFlags(IDXGIFactory1* factory);

}  // namespace platform::d3d11
