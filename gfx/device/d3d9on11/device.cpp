// The factory and the device object: creation with the swap chain, present,
// full-screen and resize operations, the operations that only answer, and
// the accepted-and-ignored rest.
#include "gfx/device/d3d9on11/device.h"

#include <cstring>

#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/d3d9on11/shaders.h"

namespace {

// The multithread interface of the context made protected last; kept so the
// protection can be queried for the device's life.
ID3D11Multithread* gMultithread = nullptr;
// Tells which context gMultithread belongs to. It is compared by address and holds no reference,
// so the device that owns the context must clear it before letting the context go.
ID3D11DeviceContext* gMultithreadContext = nullptr;

}  // namespace

// Formats without a case give DXGI_FORMAT_UNKNOWN. The mapping isn't one to one, so the D3D9
// format can't be recovered from the result; the device keeps backBufferFormat in its D3D9 form
// for that reason.
DXGI_FORMAT D3DFormatToDXGI(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8: return DXGI_FORMAT_B8G8R8A8_UNORM;
    case D3DFMT_X8R8G8B8: return DXGI_FORMAT_B8G8R8X8_UNORM;
    case D3DFMT_A2R10G10B10: return DXGI_FORMAT_R10G10B10A2_UNORM;
    case D3DFMT_L8: return DXGI_FORMAT_R8_UNORM;
    // Typeless, so that a depth view and a shader-readable view can both be made over the same
    // texture.
    case D3DFMT_D24S8: return DXGI_FORMAT_R24G8_TYPELESS;
    case D3DFMT_G16R16F: return DXGI_FORMAT_R16G16_FLOAT;
    case D3DFMT_A16B16G16R16F: return DXGI_FORMAT_R16G16B16A16_FLOAT;
    case D3DFMT_R32F: return DXGI_FORMAT_R32_FLOAT;
    case D3DFMT_DXT1: return DXGI_FORMAT_BC1_UNORM;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: return DXGI_FORMAT_BC2_UNORM;
    case D3DFMT_DXT5: return DXGI_FORMAT_BC3_UNORM;
    default: return DXGI_FORMAT_UNKNOWN;
  }
}

int GfxBeginEvent(D3DCOLOR, const wchar_t*) { return 0; }
int GfxEndEvent() { return 0; }
int GfxSaveTextureToFile(const char*) { return 0; }

// ---- the factory ----------------------------------------------------------------

HRESULT IDirect3D9Wrapper::QueryInterface(REFIID, void**) { return S_OK; }
HRESULT IDirect3D9Wrapper::RegisterSoftwareDevice(void*) { return S_OK; }
UINT IDirect3D9Wrapper::GetAdapterCount() { return S_OK; }
HRESULT IDirect3D9Wrapper::GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9*) { return S_OK; }
UINT IDirect3D9Wrapper::GetAdapterModeCount(UINT, D3DFORMAT) { return S_OK; }
HRESULT IDirect3D9Wrapper::EnumAdapterModes(UINT, D3DFORMAT, UINT, D3DDISPLAYMODE*) { return S_OK; }

HRESULT IDirect3D9Wrapper::GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* pMode) {
  // A fixed answer; the display isn't asked.
  if (pMode) *pMode = {1920, 1080, 60, D3DFMT_X8R8G8B8};
  return S_OK;
}

HRESULT IDirect3D9Wrapper::CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) { return S_OK; }

HRESULT IDirect3D9Wrapper::CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD Usage, D3DRESOURCETYPE,
                                             D3DFORMAT CheckFormat) {
  // Usage is compared whole, not bit by bit, so a render-target request combined with another
  // usage flag is answered as not available.
  if (Usage == D3DUSAGE_RENDERTARGET && (CheckFormat == D3DFMT_A8R8G8B8 || CheckFormat == D3DFMT_A8B8G8R8)) return S_OK;
  return D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9Wrapper::CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE, DWORD*) {
  return S_OK;
}
HRESULT IDirect3D9Wrapper::CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) { return S_OK; }
HRESULT IDirect3D9Wrapper::CheckDeviceFormatConversion(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT) { return S_OK; }

HRESULT IDirect3D9Wrapper::GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS9* pCaps) {
  if (!pCaps) return S_OK;
  // Zeroing first means that a capability not set below reads as unsupported.
  std::memset(pCaps, 0, sizeof *pCaps);
  // Equals D3DVS_VERSION(5, 0).
  pCaps->VertexShaderVersion = 0xFFFE0500;
  // The two flags together mean, in D3D9 terms, that textures without power-of-two sizes work
  // under restrictions.
  pCaps->TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
  return S_OK;
}

HMONITOR IDirect3D9Wrapper::GetAdapterMonitor(UINT) { return nullptr; }

HRESULT IDirect3D9Wrapper::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                        D3DPRESENT_PARAMETERS* pPresentationParameters,
                                        IDirect3DDevice9** ppReturnedDeviceInterface) {
  IDirect3DDevice9Wrapper* device = new IDirect3DDevice9Wrapper;
  // Two-step creation: the constructor can't report failure, so the work that may fail sits in
  // Initialize. The pointer passed as the last argument becomes the device's factory.
  HRESULT hr = device->Initialize(Adapter, DeviceType, hFocusWindow, BehaviorFlags, pPresentationParameters,
                                  ppReturnedDeviceInterface, this);
  if (FAILED(hr)) {
    // Deleting a half-initialized device relies on the destructor testing each pointer before
    // releasing it. The caller's pointer hasn't been written at this stage.
    delete device;
    return hr;
  }
  *ppReturnedDeviceInterface = device;
  return S_OK;
}

// ---- construction and lifetime -------------------------------------------------------

IDirect3DDevice9Wrapper::IDirect3DDevice9Wrapper() { stateShadow.Reset(); }

// Also runs after a failed Initialize, so members may still be null. The order matters in places:
// the published shadow is withdrawn before its storage goes, the back-buffer surface is dropped
// before the swap chain that owns its buffer, and the multithread interface before its context.
IDirect3DDevice9Wrapper::~IDirect3DDevice9Wrapper() {
  // A device initialized later may have published its own shadow; that one must stay, so this
  // device withdraws the pointer only when it is its own.
  if (GetCurrentDeviceStateShadow() == &stateShadow) {
    PublishDeviceStateShadow(nullptr);
  }
  delete[] displayModes;
  for (ConstantBufferRecord& r : constantBuffers) {
    if (r.buffer) r.buffer->Release();
    delete[] r.shadow;
  }
  for (int i = 0; i < kRingFrames; ++i) {
    if (ring.vertexBuffers[i]) ring.vertexBuffers[i]->Release();
    if (ring.indexBuffers[i]) ring.indexBuffers[i]->Release();
  }
  if (backBuffer) backBuffer->Release();
  backBuffer = nullptr;
  if (swapChain) swapChain->Release();
  // The globals describe the context protected last. If another device has replaced them since,
  // they belong to that device and are left alone.
  if (context && context == gMultithreadContext) {
    gMultithread->Release();
    gMultithread = nullptr;
    gMultithreadContext = nullptr;
  }
  if (context) context->Release();
  if (d3dDevice) d3dDevice->Release();
  if (dxgiFactory) dxgiFactory->Release();
  DepthCopyObjects& d = depthCopy;
  // These are released after the device's own reference. That works because D3D11 child objects
  // keep their device alive until they are gone.
  IUnknown* objects[] = {d.rasterizerA, d.rasterizerB, d.depthState,   d.sourceView, d.vertexShader,
                         d.pixelShader, d.inputLayout, d.vertexBuffer, d.indexBuffer};
  for (IUnknown* o : objects)
    if (o) o->Release();
}

HRESULT IDirect3DDevice9Wrapper::QueryInterface(REFIID, void**) { return S_OK; }

// The setters store bindings without adding a reference, so an object must be taken out here
// before it is freed; otherwise a later getter would call AddRef on a dead pointer. Render targets
// and depth also raise targetsDirty, since the context's bindings no longer match the members.
void IDirect3DDevice9Wrapper::ForgetObject(const void* object) {
  // The whole array is scanned because one object may be bound in several slots.
  for (auto& s : renderTargets)
    if (s == object) s = nullptr, targetsDirty = 1;
  if (depthStencil == object) depthStencil = nullptr, targetsDirty = 1;
  for (auto& t : pixelStages)
    if (t == object) t = nullptr;
  for (auto& t : vertexStages)
    if (t == object) t = nullptr;
  if (vertexDeclaration == object) vertexDeclaration = nullptr;
  if (vertexShader == object) vertexShader = nullptr;
  if (pixelShader == object) pixelShader = nullptr;
}

// Uses the runtime type to choose the wrapper class, then casts down in two steps, from the base
// to the interface and on to the wrapper. The view is borrowed: no reference is added, so it is
// valid for as long as the texture keeps it. A null texture or another type gives null.
ID3D11ShaderResourceView* IDirect3DDevice9Wrapper::ViewOf(IDirect3DBaseTexture9* texture) {
  if (!texture) return nullptr;
  switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE:
      return static_cast<IDirect3DTexture9Wrapper*>(static_cast<IDirect3DTexture9*>(texture))->view;
    case D3DRTYPE_CUBETEXTURE:
      return static_cast<IDirect3DCubeTexture9Wrapper*>(static_cast<IDirect3DCubeTexture9*>(texture))->view;
    case D3DRTYPE_VOLUMETEXTURE:
      return static_cast<IDirect3DVolumeTexture9Wrapper*>(static_cast<IDirect3DVolumeTexture9*>(texture))->view;
    default: return nullptr;
  }
}

// ---- Initialize ------------------------------------------------------------------

namespace {

// Surface over swap-chain buffer 0 with a render-target view.
IDirect3DSurface9Wrapper* MakeBackBufferSurface(IDirect3DDevice9Wrapper* device) {
  // Returns null without a swap chain or when its buffer can't be fetched; both callers store the
  // result in backBuffer as it is, so backBuffer may be null.
  if (!device->swapChain) return nullptr;
  ID3D11Texture2D* texture = nullptr;
  if (FAILED(device->swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&texture)))) return nullptr;
  IDirect3DSurface9Wrapper* surface = new IDirect3DSurface9Wrapper(device, texture, D3DUSAGE_RENDERTARGET,
                                                                   device->backBufferFormat, D3DPOOL_DEFAULT, 0);
  // Gives back the reference that GetBuffer added. One left behind would make DXGI refuse to
  // resize the buffers later.
  texture->Release();
  // A null description makes the view take the texture's own format.
  device->d3dDevice->CreateRenderTargetView(surface->texture, nullptr, &surface->renderTargetView);
  return surface;
}

}  // namespace

// Builds the device in dependent steps: D3D11 device, DXGI factory, swap chain, then the surface
// over its buffer. Missing parameters and a failed device creation are the two errors returned;
// later steps leave their members null when they fail.
HRESULT IDirect3DDevice9Wrapper::Initialize(UINT, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                            D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9**, IDirect3D9Wrapper* creator) {
  if (!pp) return D3DERR_INVALIDCALL;
  // 1-2. The device and its immediate context.
  backBufferFormat = pp->BackBufferFormat;
  const DXGI_FORMAT format = D3DFormatToDXGI(backBufferFormat);
  // A single level is offered, so hardware below feature level 11.0 makes creation fail instead of
  // yielding a weaker device.
  const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0};
  HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, BehaviorFlags, levels, 1,
                                 D3D11_SDK_VERSION, &d3dDevice, &featureLevel, &context);
  if (FAILED(hr)) return hr;

  // 3-4. Multisample quality, multithread protection.
  d3dDevice->CheckMultisampleQualityLevels(format, 4, &multisampleQualityLevels);
  ID3D11Multithread* mt = nullptr;
  // Protection is optional: a context without this interface is still used. On success the query
  // has added a reference, which the global takes over.
  if (SUCCEEDED(context->QueryInterface(IID_ID3D11Multithread, reinterpret_cast<void**>(&mt))) && mt) {
    mt->SetMultithreadProtected(TRUE);
    // Drops the reference kept for an earlier device, whose context stays protected but can no
    // longer be queried through the global.
    if (gMultithread) gMultithread->Release();
    gMultithread = mt;
    gMultithreadContext = context;
  }

  // 5. The factory and output 0's mode list.
  IDXGIDevice* dxgiDevice = nullptr;
  // Walks from the device to its adapter and on to the factory, because the swap chain should come
  // from the factory that the device itself was made from. Each intermediate interface is released
  // on the way out, and only dxgiFactory is kept.
  if (SUCCEEDED(d3dDevice->QueryInterface(IID_IDXGIDevice, reinterpret_cast<void**>(&dxgiDevice)))) {
    IDXGIAdapter* adapter = nullptr;
    if (SUCCEEDED(dxgiDevice->GetAdapter(&adapter))) {
      adapter->GetParent(IID_IDXGIFactory1, reinterpret_cast<void**>(&dxgiFactory));
      IDXGIOutput* output = nullptr;
      if (SUCCEEDED(adapter->EnumOutputs(0, &output))) {
        UINT count = 0;
        // The usual two calls: the first, with a null array, gives the count, and the second fills
        // an array of that size. No modes means no allocation.
        if (SUCCEEDED(output->GetDisplayModeList(format, 0, &count, nullptr)) && count) {
          displayModes = new DXGI_MODE_DESC[count];
          // On failure the count becomes 0 so that GetResolutionList skips the unfilled array,
          // which the destructor still frees.
          if (FAILED(output->GetDisplayModeList(format, 0, &count, displayModes))) count = 0;
          displayModeCount = count;
        }
        output->Release();
      }
      adapter->Release();
    }
    dxgiDevice->Release();
  }

  // 6-7. The swap chain.
  DXGI_SWAP_CHAIN_DESC sd{};
  // A refresh rate of 0 / 0 leaves the choice to DXGI.
  sd.BufferDesc = {
      pp->BackBufferWidth,          pp->BackBufferHeight, {0, 0}, format, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
      DXGI_MODE_SCALING_UNSPECIFIED};
  // D3D9 writes "no multisampling" as 0, while DXGI wants a sample count of at least 1.
  sd.SampleDesc.Count = pp->MultiSampleType ? pp->MultiSampleType : 1;
  UINT maxQuality = multisampleQualityLevels - 1;  // unsigned: no levels means no limit
  // Valid qualities run from 0 to one below the number of levels. With 3 levels the limit is 2, so
  // a request for 5 becomes 2 and a request for 1 stays 1.
  sd.SampleDesc.Quality = pp->MultiSampleQuality < maxQuality ? pp->MultiSampleQuality : maxQuality;
  sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  // ResizeBuffers passes the same count and the same mode-switch flag; the three places have to
  // change together.
  sd.BufferCount = 2;
  sd.OutputWindow = pp->hDeviceWindow;
  sd.Windowed = pp->Windowed;
  sd.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
  sd.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
  if (dxgiFactory) {
    // A failure leaves swapChain null without failing Initialize. Present, SetDisplayMode,
    // ResizeBuffers and MakeBackBufferSurface each test for that.
    dxgiFactory->CreateSwapChain(d3dDevice, &sd, &swapChain);
    // Turns off just DXGI's handling of Print Screen; its Alt+Enter switch stays active.
    dxgiFactory->MakeWindowAssociation(pp->hDeviceWindow, DXGI_MWA_NO_PRINT_SCREEN);
  }

  // 8. The state shadow and the constant-buffer records.
  PublishDeviceStateShadow(&stateShadow);
  for (UINT kind = 0; kind < kConstantBufferKinds; ++kind) {
    ConstantBufferRecord& r = constantBuffers[kind];
    r.kind = kind;
    // Kinds below kConstAlphaTest get 4096 bytes, which is 256 registers of 16 bytes; that kind
    // itself gets 32 and those after it 80. D3D11 requires constant buffer sizes to be multiples
    // of 16, so a new size must keep to that.
    r.size = kind < kConstAlphaTest ? 4096 : (kind == kConstAlphaTest ? 32 : 80);
    // The trailing parentheses zero the memory, so the shadow starts with defined contents.
    r.shadow = new uint8_t[r.size]();
    // Dynamic usage with CPU write access is what allows the buffer to be mapped for writing.
    D3D11_BUFFER_DESC bd{r.size, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    d3dDevice->CreateBuffer(&bd, nullptr, &r.buffer);
  }

  // 9. The back-buffer surface.
  backBuffer = MakeBackBufferSurface(this);

  // 10. The user-memory ring.
  for (int i = 0; i < kRingFrames; ++i) {
    // Each ring frame has its own vertex and index buffer, so the CPU can fill one while the GPU
    // may still be reading those of earlier frames.
    D3D11_BUFFER_DESC bd{kRingVertexBytes, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    d3dDevice->CreateBuffer(&bd, nullptr, &ring.vertexBuffers[i]);
  }
  for (int i = 0; i < kRingFrames; ++i) {
    D3D11_BUFFER_DESC bd{kRingIndexBytes, D3D11_USAGE_DYNAMIC, D3D11_BIND_INDEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    d3dDevice->CreateBuffer(&bd, nullptr, &ring.indexBuffers[i]);
  }
  ring.vertexOffset = ring.indexOffset = 0;

  // 11. The viewport.
  viewport = {0.0f, 0.0f, float(pp->BackBufferWidth), float(pp->BackBufferHeight), 0.0f, 1.0f};
  context->RSSetViewports(1, &viewport);

  // 12. The creation parameters.
  deviceType = DeviceType;
  focusWindow = hFocusWindow;
  behaviorFlags = BehaviorFlags;
  // Stored without adding a reference, so the factory has to outlive the device.
  factory = creator;
  return S_OK;
}

// ---- present, full screen, resize --------------------------------------------------------

HRESULT IDirect3DDevice9Wrapper::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
  // A request is pending while bit 0 is clear. The atomic fetch_or reads the bit and sets it in
  // one step, so a request is taken by one Present: if the word was 0, this call switches and
  // leaves 1, and the next call sees 1 and skips the switch.
  LONG was = fullscreenRequest.fetch_or(1);
  if (!(was & 1) && swapChain) swapChain->SetFullscreenState(requestedFullscreen.load(), nullptr);
  // Any non-zero interval becomes 1, a wait for one vertical blank; 0 presents at once.
  if (swapChain) swapChain->Present(presentInterval ? 1 : 0, 0);
  // Moves to the next frame's buffers and restarts at their beginning. A buffer comes round again
  // after kRingFrames presents, which gives the GPU that long to finish with it.
  ring.index = (ring.index + 1) % kRingFrames;
  ring.vertexOffset = 0;
  ring.indexOffset = 0;
  // The last vertices lie in the buffer just left behind, so they mustn't be reused with the new
  // frame's buffer.
  ring.lastVerticesValid = false;
  return S_OK;
}

LONG IDirect3DDevice9Wrapper::SetFullscreenRequest(BOOL state) {
  // The state is stored before the request is raised, so a Present that sees
  // the request also sees the state.
  requestedFullscreen.store(state);
  // Clearing the word raises the request. The old value is returned: bit 0 clear in it means that
  // an earlier request was still waiting and has now been replaced by this one.
  return fullscreenRequest.exchange(0);
}

// Sets the bit that Present tests, so a waiting request is dropped. The requested state keeps its
// value but has no effect until the next request.
void IDirect3DDevice9Wrapper::CancelFullscreenRequest() { fullscreenRequest.fetch_or(1); }

// Switches at once, without going through the request that Present picks up. This changes the
// window or display mode; the buffers keep their size until ResizeBuffers is called.
void IDirect3DDevice9Wrapper::SetDisplayMode(BOOL fullscreen, UINT width, UINT height) {
  if (!swapChain) return;
  swapChain->SetFullscreenState(fullscreen, nullptr);
  DXGI_MODE_DESC mode{
      width, height, {0, 0}, DXGI_FORMAT_UNKNOWN, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED};
  // Comes after the state change because its effect depends on it: in full screen it picks a
  // display mode, in a window it resizes the window.
  swapChain->ResizeTarget(&mode);
}

// Lets go of every hold this device has on the old buffers, rebuilds the swap chain if the sample
// count must change, resizes, and wraps the new buffer 0. A swap chain's sample count is fixed at
// creation, hence the rebuild. If no swap chain exists or the rebuild fails, the method returns
// with backBuffer null.
void IDirect3DDevice9Wrapper::ResizeBuffers(UINT width, UINT height, BOOL multisample) {
  if (backBuffer) backBuffer->Release();
  backBuffer = nullptr;
  // DXGI resizes only when no view of the old buffers is bound.
  context->OMSetRenderTargets(0, nullptr, nullptr);
  // The members in renderTargets are untouched, so they must be marked for binding again.
  targetsDirty = 1;
  // D3D11 may put off destroying released objects until a flush; without it the old views could
  // still hold the buffers when DXGI resizes.
  context->Flush();
  if (!swapChain) return;
  DXGI_SWAP_CHAIN_DESC desc{};
  swapChain->GetDesc(&desc);
  BOOL fullscreen = FALSE;
  swapChain->GetFullscreenState(&fullscreen, nullptr);
  // True when the wanted mode differs from the present one, with 4 samples counting as
  // multisampled. Asking for multisampling at count 1 rebuilds; asking for it at count 4 goes
  // straight to the resize.
  if ((multisample != 0) != (desc.SampleDesc.Count == 4)) {
    if (multisample) {
      UINT maxQuality = multisampleQualityLevels - 1;
      // The quality is the lower of 4 and the highest allowed: 3 levels give 2, 8 levels give 4.
      desc.SampleDesc = {4, 4u < maxQuality ? 4u : maxQuality};
    } else {
      desc.SampleDesc = {1, 0};
    }
    // DXGI doesn't allow a swap chain to be released in full screen, so it goes to windowed first;
    // the state read above is restored on the new one.
    swapChain->SetFullscreenState(FALSE, nullptr);
    swapChain->Release();
    // Nulled before creation so that a failure leaves null, not the released pointer.
    swapChain = nullptr;
    dxgiFactory->CreateSwapChain(d3dDevice, &desc, &swapChain);
    if (swapChain) swapChain->SetFullscreenState(fullscreen, nullptr);
  }
  if (!swapChain) return;
  // DXGI_FORMAT_UNKNOWN keeps the buffers' present format. The flag must repeat the one used at
  // creation.
  swapChain->ResizeBuffers(2, width, height, DXGI_FORMAT_UNKNOWN, DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH);
  backBuffer = MakeBackBufferSurface(this);
  // Reached just when the resize path ran to its end, so the early returns above don't report a
  // new back buffer.
  backBufferRecreated = 1;
}

// Appends to the list without emptying it. A mode list repeats a size for each refresh rate, and
// neighbours of equal size are merged: 800x600 at 60 and 75 Hz followed by 1024x768 gives two
// entries. Equal sizes that aren't adjacent stay separate.
void IDirect3DDevice9Wrapper::GetResolutionList(std::vector<uint64_t>* list) {
  bool have = false;
  uint64_t last = 0;
  for (UINT i = 0; i < displayModeCount; ++i) {
    // Width sits in the low 32 bits and height in the high 32.
    uint64_t entry = uint64_t(displayModes[i].Width) | (uint64_t(displayModes[i].Height) << 32);
    // The have flag lets the first entry through whatever its value.
    if (have && entry == last) continue;
    list->push_back(entry);
    last = entry;
    have = true;
  }
}

// ---- operations that answer ---------------------------------------------------------

UINT IDirect3DDevice9Wrapper::GetAvailableTextureMem() { return 0; }

HRESULT IDirect3DDevice9Wrapper::GetDirect3D(IDirect3D9** ppD3D9) {
  if (ppD3D9) *ppD3D9 = factory;
  return S_OK;
}

// Fills the structure in runs: each memset goes from one named field up to, but not including, the
// next one, so it depends on the field order of D3DCAPS9. Fields that need a value are assigned
// between the runs.
HRESULT IDirect3DDevice9Wrapper::GetDeviceCaps(D3DCAPS9* c) {
  if (!c) return S_OK;
  c->DeviceType = deviceType;
  c->AdapterOrdinal = 0;
  c->Caps = 0;
  c->Caps2 = D3DCAPS2_DYNAMICTEXTURES;
  c->Caps3 = 0;
  c->PresentationIntervals = 0;
  c->CursorCaps = 0;
  c->DevCaps = 0;
  c->TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
  // MaxTextureWidth through ExtentsAdjust.
  std::memset(&c->MaxTextureWidth, 0, offsetof(D3DCAPS9, StencilCaps) - offsetof(D3DCAPS9, MaxTextureWidth));
  c->StencilCaps = 0x48;
  c->FVFCaps = 0;
  // TextureOpCaps through MaxStreamStride.
  std::memset(&c->TextureOpCaps, 0, offsetof(D3DCAPS9, VertexShaderVersion) - offsetof(D3DCAPS9, TextureOpCaps));
  c->VertexShaderVersion = 0xFFFF0300;
  c->MaxVertexShaderConst = 0;
  // Equals D3DPS_VERSION(3, 0).
  c->PixelShaderVersion = 0xFFFF0300;
  // PixelShader1xMaxValue through StretchRectFilterCaps.
  std::memset(&c->PixelShader1xMaxValue, 0, offsetof(D3DCAPS9, VS20Caps) - offsetof(D3DCAPS9, PixelShader1xMaxValue));
  // VertexTextureFilterCaps through MaxPixelShader30InstructionSlots.
  std::memset(&c->VertexTextureFilterCaps, 0, sizeof(D3DCAPS9) - offsetof(D3DCAPS9, VertexTextureFilterCaps));
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) {
  // The adapter is given as 0 because Initialize doesn't keep the one it was passed.
  if (p) *p = {0, deviceType, focusWindow, behaviorFlags};
  return S_OK;
}

void IDirect3DDevice9Wrapper::SetCursorPosition(int, int, DWORD) {}
BOOL IDirect3DDevice9Wrapper::ShowCursor(BOOL) { return TRUE; }
UINT IDirect3DDevice9Wrapper::GetNumberOfSwapChains() { return 0; }
void IDirect3DDevice9Wrapper::SetGammaRamp(UINT, DWORD, const D3DGAMMARAMP*) {}
void IDirect3DDevice9Wrapper::GetGammaRamp(UINT, D3DGAMMARAMP*) {}

HRESULT IDirect3DDevice9Wrapper::GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  // The caller gets its own reference and must release it; one still held when ResizeBuffers runs
  // would keep the old buffer alive. Without a back buffer the result is null and still S_OK.
  if (backBuffer) backBuffer->AddRef();
  *pp = backBuffer;
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture9**,
                                                   HANDLE*) {
  return S_OK;
}

// Records the binding and leaves the context alone. The surface isn't referenced, so it has to
// stay alive while bound or be removed through ForgetObject.
HRESULT IDirect3DDevice9Wrapper::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  if (index >= 4) return D3DERR_INVALIDCALL;
  IDirect3DSurface9Wrapper* s = static_cast<IDirect3DSurface9Wrapper*>(surface);
  // Setting the same surface again doesn't raise the flag, which avoids a needless rebind.
  if (renderTargets[index] != s) {
    renderTargets[index] = s;
    targetsDirty = 1;
  }
  // Runs even when the surface hasn't changed, and for any of the four slots. Only width and
  // height are replaced; the origin and depth range stay. Unbinding with null keeps the viewport
  // as it was.
  if (s) {
    viewport.Width = float(s->desc.Width);
    viewport.Height = float(s->desc.Height);
  }
  return S_OK;
}

// An empty slot gives null and S_OK; otherwise the caller owns the added reference.
HRESULT IDirect3DDevice9Wrapper::GetRenderTarget(DWORD index, IDirect3DSurface9** pp) {
  if (index >= 4 || !pp) return D3DERR_INVALIDCALL;
  if (renderTargets[index]) renderTargets[index]->AddRef();
  *pp = renderTargets[index];
  return S_OK;
}

// Follows the same rules as SetRenderTarget, except that the viewport isn't touched.
HRESULT IDirect3DDevice9Wrapper::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  IDirect3DSurface9Wrapper* s = static_cast<IDirect3DSurface9Wrapper*>(surface);
  if (depthStencil != s) {
    depthStencil = s;
    targetsDirty = 1;
  }
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::GetDepthStencilSurface(IDirect3DSurface9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  if (depthStencil) depthStencil->AddRef();
  *pp = depthStencil;
  return S_OK;
}

// Unbinds the four colour targets and depth so that their textures can be read in shaders
// afterwards, which D3D11 doesn't allow while they are bound for output. The members keep their
// surfaces, and the flag marks them for binding again.
HRESULT IDirect3DDevice9Wrapper::EndScene() {
  ID3D11RenderTargetView* none[4] = {};
  context->OMSetRenderTargets(4, none, nullptr);
  targetsDirty = 1;
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::GetTexture(DWORD stage, IDirect3DBaseTexture9** pp) {
  // Only the 16 pixel stages can be read back here; textures in vertexStages aren't reachable
  // through this method.
  if (stage >= 16 || !pp) return D3DERR_INVALIDCALL;
  if (pixelStages[stage]) pixelStages[stage]->AddRef();
  *pp = pixelStages[stage];
  return S_OK;
}

BOOL IDirect3DDevice9Wrapper::GetSoftwareVertexProcessing() { return FALSE; }
float IDirect3DDevice9Wrapper::GetNPatchMode() { return 0.0f; }

HRESULT IDirect3DDevice9Wrapper::SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) {
  // Held without a reference, like the other bindings; ForgetObject clears it.
  vertexDeclaration = static_cast<IDirect3DVertexDeclaration9Wrapper*>(decl);
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::GetVertexDeclaration(IDirect3DVertexDeclaration9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  if (vertexDeclaration) vertexDeclaration->AddRef();
  *pp = vertexDeclaration;
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::GetVertexShader(IDirect3DVertexShader9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  if (vertexShader) vertexShader->AddRef();
  *pp = vertexShader;
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::GetPixelShader(IDirect3DPixelShader9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  if (pixelShader) pixelShader->AddRef();
  *pp = pixelShader;
  return S_OK;
}

// ---- operations accepted and ignored ----------------------------------------------------

HRESULT IDirect3DDevice9Wrapper::TestCooperativeLevel() { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::EvictManagedResources() { return S_OK; }
// Like the other getters in this group, it leaves the caller's structure untouched, so S_OK
// doesn't mean that a value was written.
HRESULT IDirect3DDevice9Wrapper::GetDisplayMode(UINT, D3DDISPLAYMODE*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetCursorProperties(UINT, UINT, IDirect3DSurface9*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS*, IDirect3DSwapChain9**) {
  return S_OK;
}
HRESULT IDirect3DDevice9Wrapper::GetSwapChain(UINT, IDirect3DSwapChain9**) { return S_OK; }
// Changes nothing on the device; a new size or multisample mode goes through ResizeBuffers.
HRESULT IDirect3DDevice9Wrapper::Reset(D3DPRESENT_PARAMETERS*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetRasterStatus(UINT, D3DRASTER_STATUS*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetDialogBoxMode(BOOL) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::UpdateSurface(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const POINT*) {
  return S_OK;
}
HRESULT IDirect3DDevice9Wrapper::UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetFrontBufferData(UINT, IDirect3DSurface9*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9**,
                                                             HANDLE*) {
  return S_OK;
}
// Nothing to prepare here, since EndScene has already marked the targets for binding again.
HRESULT IDirect3DDevice9Wrapper::BeginScene() { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetMaterial(const D3DMATERIAL9*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetMaterial(D3DMATERIAL9*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetLight(DWORD, const D3DLIGHT9*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetLight(DWORD, D3DLIGHT9*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::LightEnable(DWORD, BOOL) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetLightEnable(DWORD, BOOL*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetClipPlane(DWORD, float*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetRenderState(D3DRENDERSTATETYPE, DWORD*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::CreateStateBlock(D3DSTATEBLOCKTYPE, IDirect3DStateBlock9**) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::BeginStateBlock() { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::EndStateBlock(IDirect3DStateBlock9**) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetClipStatus(const D3DCLIPSTATUS9*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetClipStatus(D3DCLIPSTATUS9*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::ValidateDevice(DWORD*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetPaletteEntries(UINT, const PALETTEENTRY*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetPaletteEntries(UINT, PALETTEENTRY*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetCurrentTexturePalette(UINT) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetCurrentTexturePalette(UINT*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetSoftwareVertexProcessing(BOOL) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetNPatchMode(float) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::ProcessVertices(UINT, UINT, UINT, IDirect3DVertexBuffer9*,
                                                 IDirect3DVertexDeclaration9*, DWORD) {
  return S_OK;
}
HRESULT IDirect3DDevice9Wrapper::SetFVF(DWORD) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetFVF(DWORD*) { return S_OK; }
// No object is made and the out pointer isn't written, although the result is S_OK.
HRESULT IDirect3DDevice9Wrapper::CreateVertexShader(const DWORD*, IDirect3DVertexShader9**) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetVertexShaderConstantF(UINT, float*, UINT) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetVertexShaderConstantI(UINT, const int*, UINT) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetVertexShaderConstantI(UINT, int*, UINT) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetVertexShaderConstantB(UINT, BOOL*, UINT) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetStreamSourceFreq(UINT, UINT) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetStreamSourceFreq(UINT, UINT*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetIndices(IDirect3DIndexBuffer9**) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::CreatePixelShader(const DWORD*, IDirect3DPixelShader9**) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetPixelShaderConstantF(UINT, float*, UINT) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::SetPixelShaderConstantI(UINT, const int*, UINT) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetPixelShaderConstantI(UINT, int*, UINT) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::GetPixelShaderConstantB(UINT, BOOL*, UINT) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::DrawRectPatch(UINT, const float*, const D3DRECTPATCH_INFO*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::DrawTriPatch(UINT, const float*, const D3DTRIPATCH_INFO*) { return S_OK; }
HRESULT IDirect3DDevice9Wrapper::DeletePatch(UINT) { return S_OK; }
