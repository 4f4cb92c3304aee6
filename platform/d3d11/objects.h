// The stand-in's object classes, shared by its source files.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/format.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/d3d11/standin.h"
#include "platform/d3d11/vk_backend.h"

namespace platform::d3d11 {

// ---- process-wide bookkeeping (standin.cpp) ---------------------------------

void CountCall(Call call);
// Counts the call and answers the failure chosen for it, or S_OK.
HRESULT CallResult(Call call);
void ReportError(const std::string& what);
void NoteStateBuilt();
void ObjectCreated();
void ObjectDestroyed();

class Device;
class Context;
struct GpuResource;

// Reference counting shared by the device's children and the DXGI objects:
// one reference at creation, deleted at the last release; IUnknown is the
// only interface asked for by identifier.
template <class Interface>
class Counted : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown) {
      AddRef();
      *ppv = static_cast<IUnknown*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  ULONG refs() const { return refs_.load(); }
  virtual ~Counted() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

// Reference-counted object of a device. Holds the device alive.
template <class Interface>
class Child : public Counted<Interface> {
 public:
  explicit Child(Device* device);
  void GetDevice(ID3D11Device** ppDevice) override;
  Device* device() const { return device_; }
  virtual ~Child();

 private:
  Device* device_;
};

// ---- resources ------------------------------------------------------------

struct SubresourceLayout {
  size_t offset;  // of sample 0
  UINT width, height, depth;
  UINT rowBytes;    // bytes of one row of texels or blocks
  UINT rows;        // rows of texels or blocks per slice
  UINT rowPitch;    // stand-in's pitch (rowBytes rounded up to 16)
  UINT depthPitch;  // rowPitch * rows
  size_t sampleBytes() const { return size_t(depthPitch) * depth; }
};

// What every resource kind has: its description fields and its bytes.
class ResourceData {
 public:
  ~ResourceData();
  // Lays out the subresources and allocates zeroed bytes; E_OUTOFMEMORY when
  // the total is over the adapter's limit or cannot be had.
  HRESULT Allocate(uint64_t limit);
  UINT SubCount() const { return static_cast<UINT>(subs.size()); }
  // A clear of the headless path keeps its texel as a pending fill of the
  // subresource (every sample, every texel) instead of writing it out;
  // Settle writes a pending fill into the bytes, and everything that reads
  // the bytes, or writes part of them, settles first. Null or a whole
  // texel of bpp bytes; false (nothing kept) for a buffer, a texel wider
  // than a fill keeps or a subresource that is not there.
  bool KeepFill(UINT sub, UINT bpp, const uint8_t* texel);
  // The pending fill of a subresource: its texel width (0 when the bytes
  // are current) and texel.
  UINT PendingFill(UINT sub, uint8_t texel[16]);
  void Settle(UINT sub);
  void SettleAll();
  // Forgets a pending fill whose bytes are about to be overwritten whole.
  void DropFill(UINT sub);
  uint8_t* SamplePtr(UINT sub, UINT sample) { return bytes + subs[sub].offset + subs[sub].sampleBytes() * sample; }
  UINT MipOf(UINT sub) const { return sub % mips; }
  UINT SliceOf(UINT sub) const { return sub / mips; }

  D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
  UINT width = 1, height = 1, depth = 1, mips = 1, arraySize = 1, samples = 1, quality = 0;
  D3D11_USAGE usage = D3D11_USAGE_DEFAULT;
  UINT bind = 0, cpu = 0, misc = 0, stride = 0;
  std::vector<SubresourceLayout> subs;
  std::vector<uint8_t> mapped;  // one flag per subresource
  uint8_t* bytes = nullptr;
  size_t size = 0;
  ID3D11Resource* self = nullptr;
  // Pending fills, one per subresource once a clear keeps one; `fillsKept`
  // says whether any is pending. The lock lets readers on several threads
  // settle the same resource.
  struct Fill {
    UINT bpp = 0;
    uint8_t texel[16] = {};
  };
  std::vector<Fill> fills;
  std::atomic<bool> fillsKept{false};
  std::mutex fillLock;
  // The Vulkan back end's mirror (none on the headless path).
  Gpu* backEnd = nullptr;
  GpuResource* mirror = nullptr;
};

// Calls around CPU access to a resource's bytes; nothing on the headless path.
inline void CpuReads(ResourceData* d) {
  if (d && d->backEnd) d->backEnd->CpuWillRead(d);
}
inline void CpuWrites(ResourceData* d, bool discard = false) {
  if (d && d->backEnd) d->backEnd->CpuWillWrite(d, discard);
}
inline void CpuWrote(ResourceData* d) {
  if (d && d->backEnd) d->backEnd->CpuWrote(d);
}

// The resource data behind any stand-in resource interface (null for null).
ResourceData* DataOf(ID3D11Resource* resource);

class Buffer final : public Child<ID3D11Buffer>, public ResourceData {
 public:
  explicit Buffer(Device* d) : Child(d) { self = this; }
  void GetType(D3D11_RESOURCE_DIMENSION* p) override { *p = D3D11_RESOURCE_DIMENSION_BUFFER; }
  void GetDesc(D3D11_BUFFER_DESC* p) override { *p = {width, usage, bind, cpu, misc, stride}; }
};

class Texture1D final : public Child<ID3D11Texture1D>, public ResourceData {
 public:
  explicit Texture1D(Device* d) : Child(d) { self = this; }
  void GetType(D3D11_RESOURCE_DIMENSION* p) override { *p = D3D11_RESOURCE_DIMENSION_TEXTURE1D; }
  void GetDesc(D3D11_TEXTURE1D_DESC* p) override { *p = {width, mips, arraySize, format, usage, bind, cpu, misc}; }
};

class Texture2D final : public Child<ID3D11Texture2D>, public ResourceData {
 public:
  explicit Texture2D(Device* d) : Child(d) { self = this; }
  void GetType(D3D11_RESOURCE_DIMENSION* p) override { *p = D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
  void GetDesc(D3D11_TEXTURE2D_DESC* p) override {
    *p = {width, height, mips, arraySize, format, {samples, quality}, usage, bind, cpu, misc};
  }
};

class Texture3D final : public Child<ID3D11Texture3D>, public ResourceData {
 public:
  explicit Texture3D(Device* d) : Child(d) { self = this; }
  void GetType(D3D11_RESOURCE_DIMENSION* p) override { *p = D3D11_RESOURCE_DIMENSION_TEXTURE3D; }
  void GetDesc(D3D11_TEXTURE3D_DESC* p) override { *p = {width, height, depth, mips, format, usage, bind, cpu, misc}; }
};

// ---- views ------------------------------------------------------------------

// The subresources a view covers and the format it reads or writes them as.
struct ViewRange {
  ID3D11Resource* resource = nullptr;  // a reference is held
  ResourceData* data = nullptr;
  DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
  UINT firstMip = 0, mipCount = 1, firstSlice = 0, sliceCount = 1;
  bool Overlaps(const ViewRange& o) const {
    return data == o.data && firstMip < o.firstMip + o.mipCount && o.firstMip < firstMip + mipCount &&
           firstSlice < o.firstSlice + o.sliceCount && o.firstSlice < firstSlice + sliceCount;
  }
};

template <class Interface, class Desc>
class View final : public Child<Interface> {
 public:
  View(Device* d, const ViewRange& r, const Desc& desc) : Child<Interface>(d), range(r), desc_(desc) {
    range.resource->AddRef();
  }
  ~View() override { range.resource->Release(); }
  void GetResource(ID3D11Resource** pp) override {
    range.resource->AddRef();
    *pp = range.resource;
  }
  void GetDesc(Desc* p) override { *p = desc_; }
  ViewRange range;

 private:
  Desc desc_;
};
using ShaderResourceView = View<ID3D11ShaderResourceView, D3D11_SHADER_RESOURCE_VIEW_DESC>;
using RenderTargetView = View<ID3D11RenderTargetView, D3D11_RENDER_TARGET_VIEW_DESC>;
using DepthStencilView = View<ID3D11DepthStencilView, D3D11_DEPTH_STENCIL_VIEW_DESC>;

// ---- state objects ----------------------------------------------------------

enum StateKind { kStateBlend, kStateDepthStencil, kStateRasterizer, kStateSampler, kStateKinds };

template <class Interface, class Desc, int Kind>
class StateObject final : public Child<Interface> {
 public:
  StateObject(Device* d, const Desc& desc, std::string key) : Child<Interface>(d), desc(desc), key(std::move(key)) {}
  ~StateObject() override;
  void GetDesc(Desc* p) override { *p = desc; }
  Desc desc;
  std::string key;
};
using BlendState = StateObject<ID3D11BlendState, D3D11_BLEND_DESC, kStateBlend>;
using DepthStencilState = StateObject<ID3D11DepthStencilState, D3D11_DEPTH_STENCIL_DESC, kStateDepthStencil>;
using RasterizerState = StateObject<ID3D11RasterizerState, D3D11_RASTERIZER_DESC, kStateRasterizer>;
using SamplerState = StateObject<ID3D11SamplerState, D3D11_SAMPLER_DESC, kStateSampler>;

// ---- shaders, layouts, queries --------------------------------------------

class ShaderCode {
 public:
  std::vector<uint8_t> bytecode;
  ShaderInfo info;
};

template <class Interface>
class Shader final : public Child<Interface>, public ShaderCode {
 public:
  explicit Shader(Device* d) : Child<Interface>(d) {}
  ~Shader() override;
};
using VertexShader = Shader<ID3D11VertexShader>;
using PixelShader = Shader<ID3D11PixelShader>;
using GeometryShader = Shader<ID3D11GeometryShader>;

class InputLayout final : public Child<ID3D11InputLayout> {
 public:
  explicit InputLayout(Device* d) : Child(d) {}
  std::vector<LayoutElement> elements;
  std::vector<UINT> resolvedOffsets;  // append-aligned offsets resolved
};

class Query final : public Child<ID3D11Query> {
 public:
  Query(Device* d, const D3D11_QUERY_DESC& desc) : Child(d), desc(desc) {}
  ~Query() override;
  UINT GetDataSize() override;
  void GetDesc(D3D11_QUERY_DESC* p) override { *p = desc; }
  D3D11_QUERY_DESC desc;
  bool begun = false;
  bool ended = false;
  uint64_t value = 0;
};

// ---- the pipeline state of a context ---------------------------------------

constexpr UINT kVBSlots = D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT;
constexpr UINT kCBSlots = D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT;
constexpr UINT kSRVSlots = D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT;
constexpr UINT kSamplerSlots = D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT;
constexpr UINT kRTSlots = D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT;
constexpr UINT kViewportSlots = D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE;

struct Pipeline {
  ID3D11VertexShader* vs = nullptr;
  ID3D11PixelShader* ps = nullptr;
  ID3D11GeometryShader* gs = nullptr;
  ID3D11InputLayout* layout = nullptr;
  D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  ID3D11Buffer* vb[kVBSlots] = {};
  UINT vbStride[kVBSlots] = {};
  UINT vbOffset[kVBSlots] = {};
  ID3D11Buffer* ib = nullptr;
  DXGI_FORMAT ibFormat = DXGI_FORMAT_UNKNOWN;
  UINT ibOffset = 0;
  ID3D11Buffer* vsCB[kCBSlots] = {};
  ID3D11Buffer* psCB[kCBSlots] = {};
  ID3D11ShaderResourceView* vsSRV[kSRVSlots] = {};
  ID3D11ShaderResourceView* psSRV[kSRVSlots] = {};
  ID3D11SamplerState* vsSampler[kSamplerSlots] = {};
  ID3D11SamplerState* psSampler[kSamplerSlots] = {};
  // The geometry stage's bindings (used on the Vulkan back end; draw records
  // keep the vertex and pixel stages').
  ID3D11Buffer* gsCB[kCBSlots] = {};
  ID3D11ShaderResourceView* gsSRV[kSRVSlots] = {};
  ID3D11SamplerState* gsSampler[kSamplerSlots] = {};
  ID3D11BlendState* blend = nullptr;
  FLOAT blendFactor[4] = {1, 1, 1, 1};
  UINT sampleMask = 0xFFFFFFFF;
  ID3D11DepthStencilState* depthStencil = nullptr;
  UINT stencilRef = 0;
  ID3D11RasterizerState* rasterizer = nullptr;
  UINT viewportCount = 0;
  D3D11_VIEWPORT viewports[kViewportSlots] = {};
  UINT scissorCount = 0;
  D3D11_RECT scissors[kViewportSlots] = {};
  ID3D11RenderTargetView* rtv[kRTSlots] = {};
  ID3D11DepthStencilView* dsv = nullptr;
  // Counts the calls that set any of the above, so that a back end can tell
  // in one comparison that nothing changed between two draws.
  uint64_t changes = 0;
};

class Context final : public ID3D11DeviceContext, public ID3D11Multithread {
 public:
  explicit Context(Device* device) : device_(device) {}
  ~Context();

  // IUnknown (shared by both interfaces; counts belong to the device)
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  void GetDevice(ID3D11Device** ppDevice) override;

  // ID3D11DeviceContext
  void VSSetConstantBuffers(UINT, UINT, ID3D11Buffer* const*) override;
  void PSSetShaderResources(UINT, UINT, ID3D11ShaderResourceView* const*) override;
  void PSSetShader(ID3D11PixelShader*, ID3D11ClassInstance* const*, UINT) override;
  void PSSetSamplers(UINT, UINT, ID3D11SamplerState* const*) override;
  void VSSetShader(ID3D11VertexShader*, ID3D11ClassInstance* const*, UINT) override;
  void DrawIndexed(UINT, UINT, INT) override;
  void Draw(UINT, UINT) override;
  HRESULT Map(ID3D11Resource*, UINT, D3D11_MAP, UINT, D3D11_MAPPED_SUBRESOURCE*) override;
  void Unmap(ID3D11Resource*, UINT) override;
  void PSSetConstantBuffers(UINT, UINT, ID3D11Buffer* const*) override;
  void IASetInputLayout(ID3D11InputLayout*) override;
  void IASetVertexBuffers(UINT, UINT, ID3D11Buffer* const*, const UINT*, const UINT*) override;
  void IASetIndexBuffer(ID3D11Buffer*, DXGI_FORMAT, UINT) override;
  void GSSetConstantBuffers(UINT, UINT, ID3D11Buffer* const*) override;
  void GSSetShader(ID3D11GeometryShader*, ID3D11ClassInstance* const*, UINT) override;
  void GSSetShaderResources(UINT, UINT, ID3D11ShaderResourceView* const*) override;
  void GSSetSamplers(UINT, UINT, ID3D11SamplerState* const*) override;
  void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY) override;
  void VSSetShaderResources(UINT, UINT, ID3D11ShaderResourceView* const*) override;
  void VSSetSamplers(UINT, UINT, ID3D11SamplerState* const*) override;
  void Begin(ID3D11Asynchronous*) override;
  void End(ID3D11Asynchronous*) override;
  HRESULT GetData(ID3D11Asynchronous*, void*, UINT, UINT) override;
  void OMSetRenderTargets(UINT, ID3D11RenderTargetView* const*, ID3D11DepthStencilView*) override;
  void OMSetBlendState(ID3D11BlendState*, const FLOAT[4], UINT) override;
  void OMSetDepthStencilState(ID3D11DepthStencilState*, UINT) override;
  void RSSetState(ID3D11RasterizerState*) override;
  void RSSetViewports(UINT, const D3D11_VIEWPORT*) override;
  void RSSetScissorRects(UINT, const D3D11_RECT*) override;
  void CopySubresourceRegion(ID3D11Resource*, UINT, UINT, UINT, UINT, ID3D11Resource*, UINT, const D3D11_BOX*) override;
  void CopyResource(ID3D11Resource*, ID3D11Resource*) override;
  void UpdateSubresource(ID3D11Resource*, UINT, const D3D11_BOX*, const void*, UINT, UINT) override;
  void ClearRenderTargetView(ID3D11RenderTargetView*, const FLOAT[4]) override;
  void ClearDepthStencilView(ID3D11DepthStencilView*, UINT, FLOAT, UINT8) override;
  void ResolveSubresource(ID3D11Resource*, UINT, ID3D11Resource*, UINT, DXGI_FORMAT) override;
  void VSGetConstantBuffers(UINT, UINT, ID3D11Buffer**) override;
  void PSGetShaderResources(UINT, UINT, ID3D11ShaderResourceView**) override;
  void PSGetShader(ID3D11PixelShader**, ID3D11ClassInstance**, UINT*) override;
  void PSGetSamplers(UINT, UINT, ID3D11SamplerState**) override;
  void VSGetShader(ID3D11VertexShader**, ID3D11ClassInstance**, UINT*) override;
  void PSGetConstantBuffers(UINT, UINT, ID3D11Buffer**) override;
  void IAGetInputLayout(ID3D11InputLayout**) override;
  void IAGetVertexBuffers(UINT, UINT, ID3D11Buffer**, UINT*, UINT*) override;
  void IAGetIndexBuffer(ID3D11Buffer**, DXGI_FORMAT*, UINT*) override;
  void GSGetShader(ID3D11GeometryShader**, ID3D11ClassInstance**, UINT*) override;
  void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY*) override;
  void VSGetShaderResources(UINT, UINT, ID3D11ShaderResourceView**) override;
  void OMGetRenderTargets(UINT, ID3D11RenderTargetView**, ID3D11DepthStencilView**) override;
  void OMGetBlendState(ID3D11BlendState**, FLOAT[4], UINT*) override;
  void OMGetDepthStencilState(ID3D11DepthStencilState**, UINT*) override;
  void RSGetState(ID3D11RasterizerState**) override;
  void RSGetViewports(UINT*, D3D11_VIEWPORT*) override;
  void RSGetScissorRects(UINT*, D3D11_RECT*) override;
  void ClearState() override;
  void Flush() override;

  // ID3D11Multithread
  void Enter() override { mt_.lock(); }
  void Leave() override { mt_.unlock(); }
  BOOL SetMultithreadProtected(BOOL on) override {
    BOOL was = protected_;
    protected_ = on ? TRUE : FALSE;
    return was;
  }
  BOOL GetMultithreadProtected() override { return protected_; }

  const Pipeline& pipeline() const { return p_; }
  std::vector<DrawRecord> draws;
  bool recording = true;
  uint32_t drawTag[2] = {0xFFFFFFFFu, 0};

 private:
  friend class ContextLock;
  void RecordDraw(bool indexed, UINT count, UINT start, INT base);
  void UnbindHazards(ID3D11ShaderResourceView** slots, UINT count);
  void UnbindOutputsOf(const ViewRange& r);
  void CopyBytes(ResourceData* dst, UINT dstSub, UINT dx, UINT dy, UINT dz, ResourceData* src, UINT srcSub,
                 const D3D11_BOX* box);

  Device* device_;
  Pipeline p_;
  std::recursive_mutex mt_;
  BOOL protected_ = FALSE;
};

// ---- the device ---------------------------------------------------------------

class Adapter;
class DXGIDeviceFace;

class Device final : public ID3D11Device {
 public:
  Device(UINT flags, D3D_FEATURE_LEVEL level);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT CreateBuffer(const D3D11_BUFFER_DESC*, const D3D11_SUBRESOURCE_DATA*, ID3D11Buffer**) override;
  HRESULT CreateTexture1D(const D3D11_TEXTURE1D_DESC*, const D3D11_SUBRESOURCE_DATA*, ID3D11Texture1D**) override;
  HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC*, const D3D11_SUBRESOURCE_DATA*, ID3D11Texture2D**) override;
  HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC*, const D3D11_SUBRESOURCE_DATA*, ID3D11Texture3D**) override;
  HRESULT CreateShaderResourceView(ID3D11Resource*, const D3D11_SHADER_RESOURCE_VIEW_DESC*,
                                   ID3D11ShaderResourceView**) override;
  HRESULT CreateRenderTargetView(ID3D11Resource*, const D3D11_RENDER_TARGET_VIEW_DESC*,
                                 ID3D11RenderTargetView**) override;
  HRESULT CreateDepthStencilView(ID3D11Resource*, const D3D11_DEPTH_STENCIL_VIEW_DESC*,
                                 ID3D11DepthStencilView**) override;
  HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC*, UINT, const void*, SIZE_T, ID3D11InputLayout**) override;
  HRESULT CreateVertexShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11VertexShader**) override;
  HRESULT CreateGeometryShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11GeometryShader**) override;
  HRESULT CreatePixelShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11PixelShader**) override;
  HRESULT CreateBlendState(const D3D11_BLEND_DESC*, ID3D11BlendState**) override;
  HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC*, ID3D11DepthStencilState**) override;
  HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC*, ID3D11RasterizerState**) override;
  HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC*, ID3D11SamplerState**) override;
  HRESULT CreateQuery(const D3D11_QUERY_DESC*, ID3D11Query**) override;
  HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT, UINT, UINT*) override;
  D3D_FEATURE_LEVEL GetFeatureLevel() override { return level_; }
  UINT GetCreationFlags() override { return flags_; }
  void GetImmediateContext(ID3D11DeviceContext** pp) override;

  // Internal.
  void ChildCreated() { ++children_; }
  void ChildDestroyed();
  // Drops a state object from the cache of equal descriptions.
  void ForgetState(int kind, const std::string& key);
  Context* context() { return context_.get(); }
  // The Vulkan back end, or null on the headless path.
  Gpu* gpu() { return gpu_.get(); }
  // Destroys the back end; the device goes on headless (ReleaseGpu).
  void ReleaseBackEnd() { gpu_.reset(); }
  Adapter* adapter() { return adapter_; }
  const Config& config() const { return config_; }
  UINT QualityLevels(DXGI_FORMAT format, UINT samples) const;
  // Creates a texture without the failure injection of the public call (the
  // swap chain's buffers).
  HRESULT MakeTexture2D(const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* init, Texture2D** out);

 private:
  ~Device();
  void MaybeDestroy();
  template <class Obj, class Desc>
  HRESULT MakeState(int kind, const Desc& desc, std::string key, Obj** out);

  std::atomic<ULONG> refs_{1};
  std::atomic<int64_t> children_{0};
  std::atomic<bool> released_{false};
  UINT flags_;
  D3D_FEATURE_LEVEL level_;
  Config config_;
  std::mutex stateMutex_;
  std::unordered_map<std::string, IUnknown*> states_[kStateKinds];
  std::unique_ptr<Gpu> gpu_;
  std::unique_ptr<Context> context_;
  std::unique_ptr<DXGIDeviceFace> dxgi_;
  Adapter* adapter_ = nullptr;
};

template <class Interface>
Child<Interface>::Child(Device* device) : device_(device) {
  device_->ChildCreated();
  ObjectCreated();
}
template <class Interface>
Child<Interface>::~Child() {
  ObjectDestroyed();
  device_->ChildDestroyed();
}
template <class Interface>
void Child<Interface>::GetDevice(ID3D11Device** ppDevice) {
  device_->AddRef();
  *ppDevice = device_;
}

template <class Interface>
Shader<Interface>::~Shader() {
  if (Gpu* g = this->device()->gpu()) g->ForgetShader(this);
}

template <class Interface, class Desc, int Kind>
StateObject<Interface, Desc, Kind>::~StateObject() {
  this->device()->ForgetState(Kind, key);
}

// ---- DXGI objects (dxgi.cpp) -------------------------------------------------

class Factory;

// The device seen as an IDXGIDevice; counts belong to the device.
class DXGIDeviceFace final : public IDXGIDevice {
 public:
  explicit DXGIDeviceFace(Device* d) : device_(d) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return device_->QueryInterface(riid, ppv); }
  ULONG AddRef() override { return device_->AddRef(); }
  ULONG Release() override { return device_->Release(); }
  HRESULT GetParent(REFIID riid, void** ppParent) override;
  HRESULT GetAdapter(IDXGIAdapter** pAdapter) override;

 private:
  Device* device_;
};

// Creates the adapter (and its factory) a new device sits on.
Adapter* CreateAdapter(const Config& config);
void ReleaseAdapter(Adapter* adapter);
IDXGIAdapter* AdapterInterface(Adapter* adapter);

// ---- pixels (pixels.cpp) --------------------------------------------------------

// Writes one texel of `format` from RGBA floats; false for formats the
// stand-in cannot encode.
bool EncodeTexel(DXGI_FORMAT format, const FLOAT rgba[4], uint8_t* out);
// Averages `count` texels of `format` (each `stride` bytes apart) into out;
// formats that cannot be averaged take the first sample.
void AverageTexels(DXGI_FORMAT format, const uint8_t* const* samples, UINT count, uint8_t* out);
// Averages `count` sample planes (each starting at samples[i], rows
// srcRowPitch apart) of width x height texels into `out`.
// Writes `texel` (bpp bytes) to every texel of every sample of one
// subresource; `write` says which of its bytes are written (null: all of
// them, which fills the first row and copies it down).
void FillSubresource(ResourceData* d, UINT sub, UINT bpp, const uint8_t* texel, const bool* write);
void ResolveTexels(DXGI_FORMAT format, const uint8_t* const* samples, UINT count, size_t srcRowPitch, uint8_t* out,
                   size_t dstRowPitch, UINT width, UINT height);
// Depth of a D24_UNORM_S8_UINT / R24G8 texel as a float 0..1.
inline float LoadDepth24(const uint8_t* p) {
  uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  return static_cast<float>(v) / 16777215.0f;
}
// Writes depth (clamped to 0..1) into the low 24 bits, keeping the stencil.
void StoreDepth24(uint8_t* p, float depth);

// ---- reference programs (reference.cpp) ------------------------------------------

// Runs the draw on the CPU when the bound vertex and pixel shaders both name
// reference programs the stand-in has; otherwise does nothing.
void RunReferenceDraw(const Pipeline& p, bool indexed, UINT count, UINT start, INT base);

}  // namespace platform::d3d11
