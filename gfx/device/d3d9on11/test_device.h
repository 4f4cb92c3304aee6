// Test fixture shared by the layer's tests: a device created through the
// factory on the Direct3D 11 stand-in, with shaders, a declaration and a full
// set of valid states at hand.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/d3d9on11/shaders.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/d3d11/standin.h"

namespace gfx::device::d3d9on11 {

namespace d11 = platform::d3d11;

// An arbitrary non-null handle, not a window the system created, so it must not reach code that
// really uses the window.
inline HWND FakeWindow() { return reinterpret_cast<HWND>(uintptr_t(0x5150)); }

// The samples argument fills both the multisample type and the quality; 0 leaves multisampling
// off. Fields not assigned here stay zero from the initializer.
inline D3DPRESENT_PARAMETERS PresentParams(UINT width = 320, UINT height = 180, UINT samples = 0) {
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  pp.BackBufferFormat = D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  pp.MultiSampleType = samples;
  pp.MultiSampleQuality = samples;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.hDeviceWindow = FakeWindow();
  pp.Windowed = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  pp.PresentationInterval = 1;
  return pp;
}

// The default input, POSITION 0, matches the one element of MakeDeclaration(). A test that passes
// other inputs needs a declaration that provides them.
inline std::vector<uint8_t> VertexBlob(std::vector<d11::SignatureElement> inputs = {{"POSITION", 0}}) {
  return d11::BuildShaderBlob(d11::ShaderStage::kVertex, inputs);
}
inline std::vector<uint8_t> PixelBlob() { return d11::BuildShaderBlob(d11::ShaderStage::kPixel, {}); }

// Gives each test a new factory and device, and fails the test afterwards if Direct3D 11 objects
// are still alive or validation errors were recorded.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d11::ResetAll();
    // Taken after the reset and before the factory exists, so the comparison in TearDown() covers
    // whatever the factory and the device create.
    baseline_ = d11::LiveObjects();
    factory_ = new IDirect3D9Wrapper;
    D3DPRESENT_PARAMETERS pp = PresentParams();
    IDirect3DDevice9* out = nullptr;
    // A failure here leaves SetUp() early with dev_ still null. GoogleTest runs TearDown() even
    // then, which is why the device is checked there.
    ASSERT_EQ(S_OK, factory_->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), 0, &pp, &out));
    dev_ = static_cast<IDirect3DDevice9Wrapper*>(out);
    // Creating the device makes calls of its own; clearing the counters last lets tests count from
    // zero.
    d11::ResetCounters();
  }

  void TearDown() override {
    // The order matters: owned objects go first, then the device, whose count must drop to zero,
    // then the factory. Only after that can the live count be compared with the baseline.
    for (IUnknown* o : owned_) o->Release();
    if (dev_) EXPECT_EQ(0u, dev_->Release());
    factory_->Release();
    EXPECT_EQ(baseline_, d11::LiveObjects()) << "Direct3D 11 objects leaked";
    if (!allowErrors_) {
      std::vector<std::string> errors = d11::ValidationErrors();
      // The message is evaluated only when the check fails, and then the list has a first element.
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }

  // Keeps an object until the end of the test.
  template <class T>
  T* Own(T* object) {
    // Takes over the caller's reference without adding one, so an object passed here must be
    // neither released by the test nor passed a second time.
    owned_.push_back(object);
    return object;
  }

  ID3D11DeviceContext* ctx() { return dev_->context; }
  const std::vector<d11::DrawRecord>& Draws() { return d11::Draws(dev_->context); }

  IDirect3DVertexShader9Wrapper* MakeVertexShader(std::vector<d11::SignatureElement> inputs = {{"POSITION", 0}}) {
    std::vector<uint8_t> code = VertexBlob(inputs);
    IDirect3DVertexShader9Wrapper* vs = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateVertexShaderFromBytecode(code.data(), UINT(code.size()), &vs));
    return Own(vs);
  }
  IDirect3DPixelShader9Wrapper* MakePixelShader() {
    std::vector<uint8_t> code = PixelBlob();
    IDirect3DPixelShader9Wrapper* ps = nullptr;
    EXPECT_EQ(S_OK, dev_->CreatePixelShaderFromBytecode(code.data(), UINT(code.size()), &ps));
    return Own(ps);
  }
  IDirect3DVertexDeclaration9* MakeDeclaration() {
    // One three-float position at offset 0 of stream 0; the entry with stream 0xFF is the end
    // marker Direct3D 9 requires.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0},
    };
    IDirect3DVertexDeclaration9* decl = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateVertexDeclaration(elements, &decl));
    return Own(decl);
  }

  // Sets every state the front end sets before its first draw, so the flush
  // makes valid state objects.
  void SetValidStates() {
    // Direct3D 11 numbers blend factors, comparison functions, stencil operations and cull modes
    // from 1, so a description left at zero would be refused. Tests rely on these exact values,
    // for example when they repeat source blend 5 to show that nothing is rebuilt.
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_ZENABLE, 1},
        {D3DRS_ZWRITEENABLE, 1},
        {D3DRS_ZFUNC, 4},
        {D3DRS_FILLMODE, 3},
        {D3DRS_CULLMODE, 1},
        {D3DRS_SRCBLEND, 5},
        {D3DRS_DESTBLEND, 6},
        {D3DRS_BLENDOP, 1},
        {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_STENCILFAIL, 1},
        {D3DRS_STENCILZFAIL, 1},
        {D3DRS_STENCILPASS, 1},
        {D3DRS_STENCILFUNC, 8},
        {D3DRS_CCW_STENCILFAIL, 1},
        {D3DRS_CCW_STENCILZFAIL, 1},
        {D3DRS_CCW_STENCILPASS, 1},
        {D3DRS_CCW_STENCILFUNC, 8},
        {D3DRS_STENCILMASK, 0xFF},
        {D3DRS_STENCILWRITEMASK, 0xFF},
    };
    for (const auto& s : states) ASSERT_EQ(S_OK, dev_->SetRenderState(s.first, s.second));
  }

  // Shaders, a declaration and valid states: ready to draw.
  void ReadyToDraw() {
    SetValidStates();
    // vs_ and ps_ are plain pointers for tests to use; the reference that TearDown() releases is
    // held in owned_.
    dev_->SetVertexShader(vs_ = MakeVertexShader());
    dev_->SetPixelShader(ps_ = MakePixelShader());
    dev_->SetVertexDeclaration(MakeDeclaration());
  }

  IDirect3D9Wrapper* factory_ = nullptr;
  IDirect3DDevice9Wrapper* dev_ = nullptr;
  IDirect3DVertexShader9Wrapper* vs_ = nullptr;
  IDirect3DPixelShader9Wrapper* ps_ = nullptr;
  std::vector<IUnknown*> owned_;
  int64_t baseline_ = 0;
  // Set this in a test that provokes validation errors on purpose. It skips only that check; the
  // leak check still runs.
  bool allowErrors_ = false;
};

// Bytes of a stand-in resource's subresource (sample 0), rows packed.
inline std::vector<uint8_t> ReadPacked(ID3D11Resource* r, UINT sub, UINT rowBytes, UINT rows, UINT sample = 0) {
  // Rows in the raw data are pitch bytes apart, and only the first rowBytes of each are kept. With
  // pitch 16, rowBytes 12 and 2 rows, bytes 0 to 11 and 16 to 27 give 24 bytes. The caller must
  // keep rowBytes and rows within the subresource; a failed read returns an empty vector.
  std::vector<uint8_t> raw, out;
  UINT pitch = 0;
  if (!d11::ReadSubresource(r, sub, sample, &raw, &pitch, nullptr)) return out;
  for (UINT y = 0; y < rows; ++y)
    out.insert(out.end(), raw.begin() + size_t(y) * pitch, raw.begin() + size_t(y) * pitch + rowBytes);
  return out;
}

}  // namespace gfx::device::d3d9on11
