/*
 * Exercises a Direct3D 9 interface that runs on a Direct3D 11 device, from format translation and
 * the factory to presenting, resizing and object lifetime. The plain tests build what they need
 * themselves, while the fixture tests start from a ready factory_ and dev_. Calls go in through
 * the Direct3D 9 methods, and results are read from the device's fields, its swap chain and
 * context, or the d11 functions, which configure the backend, inject failures and count calls.
 * Configuration has to be set before the call that reads it. Many out parameters are filled with
 * odd values first, so that an untouched field differs from one written as zero.
 */
#include "gfx/device/d3d9on11/test_device.h"

using namespace gfx::device::d3d9on11;

namespace {

// DXT2 and DXT3 share one result while DXT4 gives 0, so the translation can't treat the DXT codes
// as one family. A format added to the translation needs a row here, and one that now expects 0
// must move out of the unknown group.
TEST(D3DFormatToDXGI, TranslatesTheTableAndNothingElse) {
  const std::pair<uint32_t, uint32_t> table[] = {{21, 87},
                                                 {22, 88},
                                                 {35, 24},
                                                 {50, 61},
                                                 {75, 44},
                                                 {112, 34},
                                                 {113, 10},
                                                 {114, 41},
                                                 {MakeFourCC('D', 'X', 'T', '1'), 71},
                                                 {MakeFourCC('D', 'X', 'T', '2'), 74},
                                                 {MakeFourCC('D', 'X', 'T', '3'), 74},
                                                 {MakeFourCC('D', 'X', 'T', '5'), 77},
                                                 // Others are unknown, among them formats the game names elsewhere.
                                                 {0, 0},
                                                 {20, 0},
                                                 {32, 0},
                                                 {101, 0},
                                                 {MakeFourCC('D', 'X', 'T', '4'), 0},
                                                 {111, 0},
                                                 {115, 0}};
  // The source format is streamed into the message because the assertion alone would not tell
  // which row failed.
  for (const auto& row : table)
    EXPECT_EQ(row.second, uint32_t(D3DFormatToDXGI(static_cast<D3DFORMAT>(row.first)))) << row.first;
}

TEST(Factory, AnswersFormatsModeAndCaps) {
  IDirect3D9Wrapper* f = new IDirect3D9Wrapper;
  // Usage has to match exactly, not just contain the render target bit: adding D3DUSAGE_DYNAMIC to
  // an accepted pair turns the answer into D3DERR_NOTAVAILABLE, and so does a usage of 0.
  struct Case {
    DWORD usage;
    D3DFORMAT format;
    HRESULT want;
  } cases[] = {
      {D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, S_OK},
      {D3DUSAGE_RENDERTARGET, D3DFMT_A8B8G8R8, S_OK},
      {D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DERR_NOTAVAILABLE},
      {0, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, f->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, D3DRTYPE_SURFACE, c.format));
  D3DDISPLAYMODE mode{};
  ASSERT_EQ(S_OK, f->GetAdapterDisplayMode(0, &mode));
  EXPECT_EQ(1920u, mode.Width);
  EXPECT_EQ(1080u, mode.Height);
  EXPECT_EQ(60u, mode.RefreshRate);
  EXPECT_EQ(D3DFMT_X8R8G8B8, mode.Format);
  D3DCAPS9 caps;
  // With each byte at 0x5A, the zero expected in MaxTextureWidth can only pass if GetDeviceCaps
  // wrote it.
  std::memset(&caps, 0x5A, sizeof caps);
  ASSERT_EQ(S_OK, f->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps));
  EXPECT_EQ(0xFFFE0500u, caps.VertexShaderVersion);
  EXPECT_EQ(0x102u, caps.TextureCaps);
  EXPECT_EQ(0u, caps.MaxTextureWidth);
  // EnumAdapterModes reports success but fills nothing in, so the 7s must survive. A caller can't
  // take S_OK here as proof of a valid mode.
  D3DDISPLAYMODE untouched{7, 7, 7, D3DFMT_L8};
  EXPECT_EQ(S_OK, f->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &untouched));
  EXPECT_EQ(7u, untouched.Width);
  // A result of 0 shows that the factory starts with one reference and that none of the calls
  // above kept another.
  EXPECT_EQ(0u, f->Release());
}

TEST(Factory, DeviceCreationFailureLeavesTheOutPointerAlone) {
  d11::ResetAll();
  // Taken before the factory exists, so the comparison at the end covers the factory as well as
  // the device and whatever the device created.
  int64_t baseline = d11::LiveObjects();
  IDirect3D9Wrapper* f = new IDirect3D9Wrapper;
  D3DPRESENT_PARAMETERS pp = PresentParams();
  // A recognisable address that is compared and never dereferenced. It shows that a failed
  // CreateDevice neither nulls nor replaces the caller's pointer.
  IDirect3DDevice9* sentinel = reinterpret_cast<IDirect3DDevice9*>(uintptr_t(0x77));
  IDirect3DDevice9* out = sentinel;
  // The second CreateDevice below gets past this step without a reset in between, so the injected
  // failure must not outlast the first attempt.
  d11::FailCall(d11::Call::kCreateDevice, DXGI_ERROR_UNSUPPORTED);
  EXPECT_EQ(DXGI_ERROR_UNSUPPORTED, f->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), 0, &pp, &out));
  EXPECT_EQ(sentinel, out);
  // Later failures inside creation are not reported: the device comes back.
  d11::FailCall(d11::Call::kCreateSwapChain, E_OUTOFMEMORY);
  ASSERT_EQ(S_OK, f->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), D3D11_CREATE_DEVICE_DEBUG, &pp, &out));
  IDirect3DDevice9Wrapper* dev = static_cast<IDirect3DDevice9Wrapper*>(out);
  // A device without a swap chain is a legal state, so methods that use swapChain must check it
  // for null. Present and ResizeBuffers are both called in that state below.
  EXPECT_EQ(nullptr, dev->swapChain);
  EXPECT_EQ(UINT(D3D11_CREATE_DEVICE_DEBUG), dev->d3dDevice->GetCreationFlags()) << "debug flag passed through";
  EXPECT_EQ(S_OK, dev->Present(nullptr, nullptr, nullptr, nullptr)) << "present without a swap chain";
  // No result is checked: the call has to get through without a swap chain, and anything it
  // creates must be gone again when the live object count is compared.
  dev->ResizeBuffers(640, 360, FALSE);
  dev->Release();
  f->Release();
  EXPECT_EQ(baseline, d11::LiveObjects());
  d11::ClearValidationErrors();
}

TEST_F(DeviceTest, InitializeBuildsSwapChainRingAndViewport) {
  EXPECT_EQ(D3D_FEATURE_LEVEL_11_0, dev_->featureLevel);
  DXGI_SWAP_CHAIN_DESC sd{};
  ASSERT_EQ(S_OK, dev_->swapChain->GetDesc(&sd));
  EXPECT_EQ(320u, sd.BufferDesc.Width);
  EXPECT_EQ(DXGI_FORMAT_B8G8R8A8_UNORM, sd.BufferDesc.Format);
  EXPECT_EQ(2u, sd.BufferCount);
  EXPECT_EQ(1u, sd.SampleDesc.Count);
  EXPECT_EQ(UINT(DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH), sd.Flags);
  EXPECT_EQ(DXGI_MWA_NO_PRINT_SCREEN, d11::WindowAssociationFlags(dev_->dxgiFactory));
  ID3D11Multithread* mt = nullptr;
  ASSERT_EQ(S_OK, ctx()->QueryInterface(IID_ID3D11Multithread, reinterpret_cast<void**>(&mt)));
  // Multithread protection is off by default on an immediate context, so creation has to switch it
  // on explicitly.
  EXPECT_TRUE(mt->GetMultithreadProtected());
  mt->Release();
  // Each frame of the ring has its own vertex and index buffer. They must be dynamic because the
  // user-memory draws map them with WRITE_DISCARD and WRITE_NO_OVERWRITE, and their sizes must
  // equal the constants that ReserveRing uses as capacity.
  for (int i = 0; i < kRingFrames; ++i) {
    D3D11_BUFFER_DESC d{};
    dev_->ring.vertexBuffers[i]->GetDesc(&d);
    EXPECT_EQ(kRingVertexBytes, d.ByteWidth);
    EXPECT_EQ(D3D11_USAGE_DYNAMIC, d.Usage);
    dev_->ring.indexBuffers[i]->GetDesc(&d);
    EXPECT_EQ(kRingIndexBytes, d.ByteWidth);
    EXPECT_EQ(UINT(D3D11_BIND_INDEX_BUFFER), d.BindFlags);
  }
  // RSGetViewports reads n as the capacity of the array and writes back the number bound, so it
  // has to be 1 before the call.
  UINT n = 1;
  D3D11_VIEWPORT vp{};
  ctx()->RSGetViewports(&n, &vp);
  EXPECT_EQ(320.0f, vp.Width);
  EXPECT_EQ(1.0f, vp.MaxDepth);
  EXPECT_EQ(&dev_->stateShadow, GetCurrentDeviceStateShadow());
  D3DDEVICE_CREATION_PARAMETERS cp{};
  dev_->GetCreationParameters(&cp);
  EXPECT_EQ(FakeWindow(), cp.hFocusWindow);
  IDirect3D9* creator = nullptr;
  dev_->GetDirect3D(&creator);
  EXPECT_EQ(factory_, creator);
}

TEST_F(DeviceTest, MultisampledBackBufferClampsQuality) {
  // Must be set before CreateDevice, which picks the quality: min(4, 2 - 1) = 1.
  d11::GetConfig().multisampleQualityLevels = 2;
  D3DPRESENT_PARAMETERS pp = PresentParams(64, 64, 4);
  IDirect3DDevice9* out = nullptr;
  ASSERT_EQ(S_OK, factory_->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), 0, &pp, &out));
  IDirect3DDevice9Wrapper* dev = static_cast<IDirect3DDevice9Wrapper*>(out);
  DXGI_SWAP_CHAIN_DESC sd{};
  ASSERT_EQ(S_OK, dev->swapChain->GetDesc(&sd));
  EXPECT_EQ(4u, sd.SampleDesc.Count);
  EXPECT_EQ(1u, sd.SampleDesc.Quality) << "quality 4 clamped to levels - 1";
  dev->Release();
}

TEST_F(DeviceTest, UnneededOperationsAnswerOkAndWriteNothing) {
  // A value that no getter would plausibly return. One variable serves four getters in a row, so a
  // write by any of them shows in the single check after them.
  const DWORD pattern = 0xA5A5A5A5;
  DWORD value = pattern;
  EXPECT_EQ(S_OK, dev_->GetRenderState(D3DRS_ZENABLE, &value));
  EXPECT_EQ(S_OK, dev_->GetSamplerState(0, D3DSAMP_ADDRESSU, &value));
  EXPECT_EQ(S_OK, dev_->GetTextureStageState(0, 1, &value));
  EXPECT_EQ(S_OK, dev_->GetFVF(&value));
  EXPECT_EQ(pattern, value);
  float f[4] = {9, 9, 9, 9};
  EXPECT_EQ(S_OK, dev_->GetClipPlane(0, f));
  EXPECT_EQ(S_OK, dev_->GetVertexShaderConstantF(0, f, 1));
  EXPECT_EQ(9.0f, f[0]);
  // The small fake addresses are compared and never dereferenced. The create calls answer S_OK and
  // leave them in place, so success does not mean that an object exists.
  IDirect3DCubeTexture9* cube = reinterpret_cast<IDirect3DCubeTexture9*>(uintptr_t(1));
  EXPECT_EQ(S_OK, dev_->CreateCubeTexture(64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube, nullptr));
  EXPECT_EQ(reinterpret_cast<IDirect3DCubeTexture9*>(uintptr_t(1)), cube);
  IDirect3DVertexShader9* vs = reinterpret_cast<IDirect3DVertexShader9*>(uintptr_t(2));
  const DWORD tokens[] = {0xFFFE0300, 0x0000FFFF};
  EXPECT_EQ(S_OK, dev_->CreateVertexShader(tokens, &vs));
  EXPECT_EQ(reinterpret_cast<IDirect3DVertexShader9*>(uintptr_t(2)), vs);
  IDirect3DPixelShader9* ps = reinterpret_cast<IDirect3DPixelShader9*>(uintptr_t(3));
  EXPECT_EQ(S_OK, dev_->CreatePixelShader(tokens, &ps));
  EXPECT_EQ(reinterpret_cast<IDirect3DPixelShader9*>(uintptr_t(3)), ps);
  IDirect3DVertexBuffer9* vb = reinterpret_cast<IDirect3DVertexBuffer9*>(uintptr_t(4));
  UINT off = 5, stride = 6;
  EXPECT_EQ(S_OK, dev_->GetStreamSource(0, &vb, &off, &stride));
  EXPECT_EQ(5u, off);
  D3DDISPLAYMODE mode{1, 2, 3, D3DFMT_L8};
  EXPECT_EQ(S_OK, dev_->GetDisplayMode(0, &mode));
  EXPECT_EQ(1u, mode.Width);
  EXPECT_EQ(S_OK, dev_->TestCooperativeLevel());
  // Even a null parameter block is accepted, so Reset must not read through its argument.
  EXPECT_EQ(S_OK, dev_->Reset(nullptr));
  EXPECT_EQ(S_OK, dev_->BeginScene());
  EXPECT_EQ(0u, dev_->GetAvailableTextureMem());
  EXPECT_EQ(0u, dev_->GetNumberOfSwapChains());
  EXPECT_EQ(TRUE, dev_->ShowCursor(FALSE));
  EXPECT_EQ(FALSE, dev_->GetSoftwareVertexProcessing());
  EXPECT_EQ(0.0f, dev_->GetNPatchMode());
  // The sum is zero only if neither a draw nor a texture creation reached Direct3D 11.
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kDraw) + d11::CallCount(d11::Call::kCreateTexture2D));
}

TEST_F(DeviceTest, DeviceCapsWriteOnlyTheirFields) {
  // The byte fill separates three outcomes: fields given a value, fields explicitly set to zero,
  // and fields left at 0x5A5A5A5A. Clearing the whole structure inside GetDeviceCaps would break
  // the last group.
  D3DCAPS9 caps;
  std::memset(&caps, 0x5A, sizeof caps);
  ASSERT_EQ(S_OK, dev_->GetDeviceCaps(&caps));
  EXPECT_EQ(D3DDEVTYPE_HAL, caps.DeviceType);
  EXPECT_EQ(D3DCAPS2_DYNAMICTEXTURES, caps.Caps2);
  EXPECT_EQ(0x102u, caps.TextureCaps);
  EXPECT_EQ(0x48u, caps.StencilCaps);
  // The shader version differs from the one the factory reports in its own test, so the two caps
  // functions can't simply share one table.
  EXPECT_EQ(0xFFFF0300u, caps.VertexShaderVersion);
  EXPECT_EQ(0xFFFF0300u, caps.PixelShaderVersion);
  EXPECT_EQ(0u, caps.MaxTextureWidth);
  EXPECT_EQ(0.0f, caps.ExtentsAdjust);
  EXPECT_EQ(0u, caps.MaxStreamStride);
  EXPECT_EQ(0u, caps.NumSimultaneousRTs);
  EXPECT_EQ(0u, caps.MaxPixelShader30InstructionSlots);
  // Left as the caller passed them.
  EXPECT_EQ(0x5A5A5A5Au, caps.RasterCaps);
  EXPECT_EQ(0x5A5A5A5Au, caps.LineCaps);
  EXPECT_EQ(0x5A5A5A5Au, caps.VS20Caps.Caps);
}

TEST_F(DeviceTest, FullscreenRequestsApplyOnceAtPresent) {
  EXPECT_EQ(1, dev_->SetFullscreenRequest(TRUE));
  // The return value tells whether the request is new, not whether it was taken: the 0 still
  // replaces the wanted state, as the next Present shows.
  EXPECT_EQ(0, dev_->SetFullscreenRequest(FALSE)) << "a request is already pending";
  dev_->Present(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kSetFullscreenState));
  // Starts as the opposite of the expected answer, so the check can't pass on an unwritten
  // variable.
  BOOL fs = TRUE;
  dev_->swapChain->GetFullscreenState(&fs, nullptr);
  EXPECT_FALSE(fs) << "the last requested state wins";
  dev_->Present(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kSetFullscreenState)) << "applied once";
  dev_->SetFullscreenRequest(TRUE);
  dev_->CancelFullscreenRequest();
  dev_->Present(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kSetFullscreenState)) << "a cancelled request changes nothing";
  EXPECT_EQ(3u, d11::PresentCount(dev_->swapChain));
  // Each Present moves the ring on by one frame: three presents give index 3, and the fourth wraps
  // to 0.
  EXPECT_EQ(3u, dev_->ring.index);
  dev_->SetPresentInterval(true);
  dev_->Present(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(0u, dev_->ring.index) << "the ring wraps after four presents";
}

TEST_F(DeviceTest, DisplayModeAndResolutionList) {
  // The table is filled before this test creates its own device, so anything read during creation
  // already sees it. Two 1280x720 entries differ only in refresh rate and stand next to each
  // other, and a third comes after 1920x1080.
  d11::GetConfig().modes = {
      {1280, 720, {60, 1}, DXGI_FORMAT_UNKNOWN, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED},
      {1280, 720, {50, 1}, DXGI_FORMAT_UNKNOWN, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED},
      {1920, 1080, {60, 1}, DXGI_FORMAT_UNKNOWN, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED},
      {1280, 720, {60, 1}, DXGI_FORMAT_UNKNOWN, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED},
  };
  D3DPRESENT_PARAMETERS pp = PresentParams();
  IDirect3DDevice9* out = nullptr;
  ASSERT_EQ(S_OK, factory_->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), 0, &pp, &out));
  IDirect3DDevice9Wrapper* dev = static_cast<IDirect3DDevice9Wrapper*>(out);
  std::vector<uint64_t> list{42};
  dev->GetResolutionList(&list);
  // Only neighbouring entries of equal size are merged: four modes give 720p, 1080p and 720p
  // again, which with the 42 already present makes 4. Callers that need unique sizes must sort or
  // filter the list themselves.
  ASSERT_EQ(4u, list.size()) << "appends after what the list held";
  // Width lies in the low 32 bits and height in the high 32. The ull suffix is needed because
  // shifting a 32-bit value by 32 is undefined.
  EXPECT_EQ(1280u | (720ull << 32), list[1]);
  EXPECT_EQ(1920u | (1080ull << 32), list[2]);
  EXPECT_EQ(1280u | (720ull << 32), list[3]);
  // 1600x900 is not among the modes above, and it still arrives unchanged, so the size is not
  // snapped to a listed mode.
  dev->SetDisplayMode(TRUE, 1600, 900);
  DXGI_MODE_DESC target = d11::LastResizeTarget(dev->swapChain);
  EXPECT_EQ(1600u, target.Width);
  EXPECT_EQ(900u, target.Height);
  EXPECT_EQ(DXGI_FORMAT_UNKNOWN, target.Format);
  BOOL fs = FALSE;
  dev->swapChain->GetFullscreenState(&fs, nullptr);
  EXPECT_TRUE(fs);
  dev->Release();
}

TEST_F(DeviceTest, ResizeBuffersKeepsOrReplacesTheSwapChain) {
  ReadyToDraw();
  // The back buffer is bound by a draw, as at the end of a frame.
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(S_OK, dev_->GetBackBuffer(0, 0, 0, &back));
  dev_->SetRenderTarget(0, back);
  dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  // PreDraw is where the target slots reach the context, and no draw follows this call, so the
  // context can still hold the back buffer's view when ResizeBuffers runs. DXGI refuses to resize
  // while such references remain, so the device has to let go of them first.
  dev_->SetRenderTarget(0, nullptr);
  back->Release();
  IDXGISwapChain* before = dev_->swapChain;
  dev_->ResizeBuffers(640, 360, FALSE);
  EXPECT_EQ(before, dev_->swapChain) << "same multisample setting keeps the swap chain";
  DXGI_SWAP_CHAIN_DESC sd{};
  dev_->swapChain->GetDesc(&sd);
  EXPECT_EQ(640u, sd.BufferDesc.Width);
  // DepthCopy reads this flag to learn that its view of the source texture may be stale.
  EXPECT_EQ(1u, dev_->backBufferRecreated);
  ASSERT_NE(nullptr, dev_->backBuffer);
  EXPECT_EQ(640u, dev_->backBuffer->desc.Width);
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kResizeBuffers));
  // DXGI can't change the sample count through its own ResizeBuffers, so switching multisampling
  // needs a new swap chain.
  dev_->ResizeBuffers(800, 600, TRUE);
  dev_->swapChain->GetDesc(&sd);
  EXPECT_EQ(4u, sd.SampleDesc.Count) << "multisampling on makes a new 4-sample swap chain";
  EXPECT_EQ(3u, sd.SampleDesc.Quality) << "min(4, levels - 1)";
  EXPECT_EQ(800u, sd.BufferDesc.Width);
  // The swap chain made during the fixture's setup is not in this count; the one counted is the
  // 4-sample replacement.
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kCreateSwapChain));
}

TEST_F(DeviceTest, TargetSlotsAndStagesForgetDestroyedObjects) {
  IDirect3DSurface9* rt = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8, 0, 0, FALSE, &rt, nullptr));
  // The slot takes no reference of its own: after got is released, rt->Release() below destroys
  // the surface although slot 1 still names it. The surface therefore has to clear its slot, or
  // PreDraw would read a freed object.
  dev_->SetRenderTarget(1, rt);
  IDirect3DSurface9* got = nullptr;
  dev_->GetRenderTarget(1, &got);
  EXPECT_EQ(rt, got);
  got->Release();
  // The valid slots are 0 to 3, matching the four views that PreDraw binds.
  EXPECT_EQ(D3DERR_INVALIDCALL, dev_->SetRenderTarget(4, rt));
  rt->Release();
  dev_->GetRenderTarget(1, &got);
  EXPECT_EQ(nullptr, got) << "a destroyed surface leaves its slot";
  IDirect3DTexture9* tex = nullptr;
  dev_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex, nullptr);
  dev_->SetTexture(3, tex);
  // Stages follow the same rule as target slots: a bound texture is not kept alive, and its
  // destruction empties the stage.
  tex->Release();
  IDirect3DBaseTexture9* stage = nullptr;
  dev_->GetTexture(3, &stage);
  EXPECT_EQ(nullptr, stage);
}

TEST(GfxEvents, DoNothing) {
  EXPECT_EQ(0, GfxBeginEvent(0xFF00FF00, L"Frame"));
  EXPECT_EQ(0, GfxEndEvent());
  EXPECT_EQ(0, GfxSaveTextureToFile("game:\\screen_cap\\shot.png"));
}

}  // namespace
