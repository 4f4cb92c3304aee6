// The stand-in's DXGI: the adapter with its output 0 and factory, and the
// swap chain, whose presents are counted and handed to the window layer's
// sink when one is installed.
#include <cstring>

#include "platform/d3d11/objects.h"

namespace platform::d3d11 {

namespace {
// Present copies this pointer into a local once per call, so its null test and its use see the
// same sink even if SetPresentSink swaps it meanwhile. No reference is taken, so a sink has to
// outlive any Present that has already loaded it.
std::atomic<PresentSink*> gSink{nullptr};
}

// A DXGI object, counted among the live objects.
template <class Interface>
class DxgiObject : public Counted<Interface> {
 public:
  DxgiObject() { ObjectCreated(); }
  virtual ~DxgiObject() { ObjectDestroyed(); }
};

// The factory and the adapter point at each other, but only the adapter's pointer counts as a
// reference. Counting both would form a cycle, and neither object would ever be destroyed.
class Factory final : public DxgiObject<IDXGIFactory1> {
 public:
  HRESULT GetParent(REFIID, void** pp) override {
    if (pp) *pp = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT EnumAdapters(UINT index, IDXGIAdapter** out) override;
  HRESULT MakeWindowAssociation(HWND window, UINT flags) override {
    CountCall(Call::kMakeWindowAssociation);
    // Only the three low bits are accepted. A value such as 8 fails here and leaves the flags
    // stored by an earlier call unchanged.
    if (flags & ~7u) return DXGI_ERROR_INVALID_CALL;
    (void)window;
    associationFlags = flags;
    return S_OK;
  }
  HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** out) override;

  Adapter* adapter = nullptr;  // not owned: the adapter owns the factory
  UINT associationFlags = 0;
};

class Adapter final : public DxgiObject<IDXGIAdapter> {
 public:
  explicit Adapter(const Config& c) : modes(c.modes), factory(new Factory) { factory->adapter = this; }
  // A caller may still hold the factory when the adapter dies, so the back pointer is cleared
  // before the adapter's reference is dropped. From then on EnumAdapters answers
  // DXGI_ERROR_NOT_FOUND instead of following a dangling pointer.
  ~Adapter() override {
    factory->adapter = nullptr;
    factory->Release();
  }
  HRESULT GetParent(REFIID riid, void** pp) override {
    if (!pp) return E_POINTER;
    if (riid == IID_IDXGIFactory1 || riid == IID_IUnknown) {
      factory->AddRef();
      *pp = static_cast<IDXGIFactory1*>(factory);
      return S_OK;
    }
    *pp = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT EnumOutputs(UINT index, IDXGIOutput** out) override;

  std::vector<DXGI_MODE_DESC> modes;
  Factory* factory;
};

// An output keeps its adapter alive through a counted reference, which lets it read the adapter's
// mode list even after the caller has released the adapter.
class Output final : public DxgiObject<IDXGIOutput> {
 public:
  explicit Output(Adapter* a) : adapter_(a) { adapter_->AddRef(); }
  ~Output() override { adapter_->Release(); }
  HRESULT GetParent(REFIID riid, void** pp) override { return adapter_->QueryInterface(riid, pp); }
  HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* desc) override {
    HRESULT r = CallResult(Call::kGetDisplayModeList);
    if (FAILED(r)) return r;
    (void)flags;
    if (!count) return DXGI_ERROR_INVALID_CALL;
    // A format that cannot be displayed is not an error: it has zero modes and the call still
    // succeeds.
    UINT available = FormatHas(format, kFmtDisplay) ? static_cast<UINT>(adapter_->modes.size()) : 0;
    if (!desc) {
      *count = available;
      return S_OK;
    }
    // With a buffer given, count is the capacity on entry and the number written on return. With 3
    // modes and a capacity of 2, two entries are filled, count stays 2 and the result is
    // DXGI_ERROR_MORE_DATA.
    UINT n = *count < available ? *count : available;
    for (UINT i = 0; i < n; ++i) {
      desc[i] = adapter_->modes[i];
      // The adapter keeps one mode list for all displayable formats, so each copy is stamped with
      // the format the caller asked for.
      desc[i].Format = format;
    }
    *count = n;
    return n < available ? DXGI_ERROR_MORE_DATA : S_OK;
  }

 private:
  Adapter* adapter_;
};

HRESULT Adapter::EnumOutputs(UINT index, IDXGIOutput** out) {
  if (!out) return DXGI_ERROR_INVALID_CALL;
  *out = nullptr;
  if (index != 0) return DXGI_ERROR_NOT_FOUND;
  *out = new Output(this);
  return S_OK;
}

HRESULT Factory::EnumAdapters(UINT index, IDXGIAdapter** out) {
  if (!out) return DXGI_ERROR_INVALID_CALL;
  *out = nullptr;
  // The adapter pointer is null once the owning adapter has been destroyed, so a factory that
  // outlives it enumerates nothing.
  if (index != 0 || !adapter) return DXGI_ERROR_NOT_FOUND;
  adapter->AddRef();
  *out = adapter;
  return S_OK;
}

class SwapChain final : public DxgiObject<IDXGISwapChain> {
 public:
  // Takes over the caller's reference to the buffer, which is why only the device and the factory
  // get an AddRef here. The destructor releases all three.
  SwapChain(Device* d, Factory* f, const DXGI_SWAP_CHAIN_DESC& desc, Texture2D* buffer)
      : device_(d), factory_(f), desc_(desc), buffer_(buffer) {
    device_->AddRef();
    factory_->AddRef();
    fullscreen_ = desc.Windowed ? FALSE : TRUE;
  }
  ~SwapChain() override {
    // The GPU is reached through the device, so this has to run before the device reference is
    // released below.
    if (Gpu* g = device_->gpu()) g->ForgetWindow(desc_.OutputWindow);
    buffer_->Release();
    factory_->Release();
    device_->Release();
  }
  HRESULT GetParent(REFIID riid, void** pp) override { return factory_->QueryInterface(riid, pp); }

  HRESULT Present(UINT sync, UINT flags) override {
    HRESULT r = CallResult(Call::kPresent);
    if (FAILED(r)) return r;
    if (sync > 4) return DXGI_ERROR_INVALID_CALL;
    (void)flags;
    // Counted after the argument check but before the GPU runs, so a rejected sync interval is not
    // counted while a present that fails on the GPU is.
    ++presents;
    if (Gpu* g = device_->gpu()) {
      r = g->Present(buffer_, desc_.OutputWindow, sync);
      if (FAILED(r)) return r;
    }
    if (PresentSink* sink = gSink.load()) Show(sink, sync);
    return S_OK;
  }

  HRESULT GetBuffer(UINT index, REFIID riid, void** pp) override {
    if (!pp) return DXGI_ERROR_INVALID_CALL;
    *pp = nullptr;
    // There is one real texture whatever BufferCount says. With the discard effect only index 0 is
    // valid; otherwise every index below BufferCount yields that same texture.
    if (index != 0 && desc_.SwapEffect == DXGI_SWAP_EFFECT_DISCARD) return DXGI_ERROR_INVALID_CALL;
    if (index >= desc_.BufferCount) return DXGI_ERROR_INVALID_CALL;
    if (!(riid == IID_ID3D11Texture2D) && !(riid == IID_IUnknown)) return E_NOINTERFACE;
    buffer_->AddRef();
    *pp = static_cast<ID3D11Texture2D*>(buffer_);
    return S_OK;
  }

  HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput*) override {
    HRESULT r = CallResult(Call::kSetFullscreenState);
    if (FAILED(r)) return r;
    fullscreen_ = fullscreen ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) override {
    if (fullscreen) *fullscreen = fullscreen_;
    if (target) *target = nullptr;
    return S_OK;
  }
  HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override {
    if (!desc) return DXGI_ERROR_INVALID_CALL;
    *desc = desc_;
    // The stored description keeps the Windowed value from creation, so the current state is
    // derived from fullscreen_, which SetFullscreenState changes.
    desc->Windowed = fullscreen_ ? FALSE : TRUE;
    return S_OK;
  }

  HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) override {
    HRESULT r = CallResult(Call::kResizeBuffers);
    if (FAILED(r)) return r;
    // The swap chain itself holds one reference, so a count above 1 means someone else still uses
    // the texture about to be replaced.
    if (buffer_->refs() > 1) {
      ReportError("ResizeBuffers: references to the back buffer are still held");
      return DXGI_ERROR_INVALID_CALL;
    }
    // Changes are gathered in a copy and stored only once the new texture exists, so a failure
    // leaves the old buffer and description in use. Zero for count, width or height, or an unknown
    // format, keeps the current value; flags are always replaced.
    DXGI_SWAP_CHAIN_DESC next = desc_;
    if (count) next.BufferCount = count;
    if (width) next.BufferDesc.Width = width;
    if (height) next.BufferDesc.Height = height;
    if (format != DXGI_FORMAT_UNKNOWN) next.BufferDesc.Format = format;
    next.Flags = flags;
    if (next.BufferCount > 16 || !FormatHas(next.BufferDesc.Format, kFmtDisplay)) return DXGI_ERROR_INVALID_CALL;
    Texture2D* buffer = nullptr;
    r = MakeBuffer(device_, next, &buffer);
    if (FAILED(r)) return r;
    buffer_->Release();
    buffer_ = buffer;
    desc_ = next;
    return S_OK;
  }

  HRESULT ResizeTarget(const DXGI_MODE_DESC* mode) override {
    HRESULT r = CallResult(Call::kResizeTarget);
    if (FAILED(r)) return r;
    if (!mode) return DXGI_ERROR_INVALID_CALL;
    lastTarget = *mode;
    return S_OK;
  }

  // Builds the single-level, single-slice texture behind the swap chain and hands its reference to
  // the caller. It can always be a render target, and becomes a shader resource only if the usage
  // asks for shader input. CreateSwapChain and ResizeBuffers both rely on it.
  static HRESULT MakeBuffer(Device* device, const DXGI_SWAP_CHAIN_DESC& d, Texture2D** out) {
    D3D11_TEXTURE2D_DESC t{};
    t.Width = d.BufferDesc.Width;
    t.Height = d.BufferDesc.Height;
    t.MipLevels = 1;
    t.ArraySize = 1;
    t.Format = d.BufferDesc.Format;
    t.SampleDesc = d.SampleDesc;
    t.Usage = D3D11_USAGE_DEFAULT;
    t.BindFlags =
        D3D11_BIND_RENDER_TARGET | ((d.BufferUsage & DXGI_USAGE_SHADER_INPUT) ? UINT(D3D11_BIND_SHADER_RESOURCE) : 0u);
    return device->MakeTexture2D(t, nullptr, out);
  }

  uint64_t presents = 0;
  DXGI_MODE_DESC lastTarget = {};

 private:
  // Hands the sink a view of the back buffer. The pixels point either into the texture or into the
  // local vector, so they are valid only during OnPresent and a sink that needs them later must
  // copy them.
  void Show(PresentSink* sink, UINT sync) {
    ResourceData* d = buffer_;
    d->Settle(0);
    const SubresourceLayout& s = d->subs[0];
    PresentedImage image{s.width, s.height, d->format, s.rowPitch, d->SamplePtr(0, 0)};
    std::vector<uint8_t> resolved;
    if (Gpu* g = device_->gpu()) {
      // A failed read-back skips the sink, yet Present still reports success.
      if (!g->ReadBack(d, &resolved)) return;
      image.pixels = resolved.data();
    } else if (d->samples > 1) {
      resolved.resize(s.sampleBytes());
      std::vector<const uint8_t*> samples(d->samples);
      // Each sample has its own plane with the same row pitch. For 4 samples, four plane pointers
      // are gathered and resolved into one single-sample image.
      for (UINT i = 0; i < d->samples; ++i) samples[i] = d->SamplePtr(0, i);
      ResolveTexels(d->format, samples.data(), d->samples, s.rowPitch, resolved.data(), s.rowPitch, s.width, s.height);
      image.pixels = resolved.data();
    }
    sink->OnPresent(desc_.OutputWindow, sync, image);
  }

  Device* device_;
  Factory* factory_;
  DXGI_SWAP_CHAIN_DESC desc_;
  Texture2D* buffer_;
  BOOL fullscreen_ = FALSE;
};

HRESULT Factory::CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** out) {
  HRESULT r = CallResult(Call::kCreateSwapChain);
  // Cleared before the first possible return, so the caller sees null after any failure.
  if (out) *out = nullptr;
  if (FAILED(r)) return r;
  if (!device || !desc || !out) return DXGI_ERROR_INVALID_CALL;
  ID3D11Device* d3d = nullptr;
  if (FAILED(device->QueryInterface(IID_ID3D11Device, reinterpret_cast<void**>(&d3d)))) return DXGI_ERROR_INVALID_CALL;
  Device* dev = static_cast<Device*>(d3d);
  const DXGI_SWAP_CHAIN_DESC& s = *desc;
  // The checks run in order and the first one that fails supplies the reported reason. For
  // multisampling, the quality must be below the number of levels the device gives for that format
  // and count: with 1 level only quality 0 passes, with 0 levels nothing does.
  const char* why = nullptr;
  if (!s.OutputWindow)
    why = "no output window";
  else if (s.BufferCount < 1 || s.BufferCount > 16)
    why = "buffer count outside 1..16";
  else if (!FormatHas(s.BufferDesc.Format, kFmtDisplay))
    why = "format cannot be displayed";
  else if (s.BufferDesc.Width == 0 || s.BufferDesc.Height == 0)
    why = "zero size (the stand-in has no window to size from)";
  else if (!(s.BufferUsage & (DXGI_USAGE_RENDER_TARGET_OUTPUT | DXGI_USAGE_SHADER_INPUT)))
    why = "no buffer usage";
  else if (s.SwapEffect > DXGI_SWAP_EFFECT_SEQUENTIAL)
    why = "unknown swap effect";
  else if (s.SampleDesc.Count == 0 || (s.SampleDesc.Count == 1 && s.SampleDesc.Quality != 0) ||
           (s.SampleDesc.Count > 1 &&
            s.SampleDesc.Quality >= dev->QualityLevels(s.BufferDesc.Format, s.SampleDesc.Count)))
    why = "sample count or quality not supported";
  Texture2D* buffer = nullptr;
  if (!why && FAILED(SwapChain::MakeBuffer(dev, s, &buffer))) why = "back buffer could not be created";
  if (why) {
    // QueryInterface added a device reference that each path from here on must give back. On
    // success that happens after the swap chain has taken its own.
    d3d->Release();
    ReportError(std::string("CreateSwapChain: ") + why);
    return DXGI_ERROR_INVALID_CALL;
  }
  *out = new SwapChain(dev, this, s, buffer);
  d3d->Release();
  return S_OK;
}

HRESULT DXGIDeviceFace::GetParent(REFIID riid, void** pp) {
  if (!pp) return E_POINTER;
  if (riid == IID_IDXGIAdapter || riid == IID_IUnknown) return GetAdapter(reinterpret_cast<IDXGIAdapter**>(pp));
  *pp = nullptr;
  return E_NOINTERFACE;
}

HRESULT DXGIDeviceFace::GetAdapter(IDXGIAdapter** out) {
  if (!out) return DXGI_ERROR_INVALID_CALL;
  // The caller receives a new reference to the device's existing adapter, so repeated calls return
  // the same object.
  Adapter* a = device_->adapter();
  a->AddRef();
  *out = a;
  return S_OK;
}

Adapter* CreateAdapter(const Config& config) { return new Adapter(config); }
void ReleaseAdapter(Adapter* adapter) { adapter->Release(); }
// No reference is added, so the result is usable only while the caller's adapter reference lasts.
IDXGIAdapter* AdapterInterface(Adapter* adapter) { return adapter; }

void SetPresentSink(PresentSink* sink) { gSink.store(sink); }

// The casts in these helpers are unchecked: the argument must be an object created by this module,
// not another implementation of the interface.
uint64_t PresentCount(IDXGISwapChain* swapChain) { return static_cast<SwapChain*>(swapChain)->presents; }
DXGI_MODE_DESC LastResizeTarget(IDXGISwapChain* swapChain) { return static_cast<SwapChain*>(swapChain)->lastTarget; }
UINT WindowAssociationFlags(IDXGIFactory1* factory) { return static_cast<Factory*>(factory)->associationFlags; }

}  // namespace platform::d3d11
