// Pixels the Direct3D 9-style device draws through the Direct3D 11 layer's
// Vulkan back end (lavapipe without a GPU), against values computed here.
#include "gfx/device/d3d9on11/test_device.h"

using namespace d3dtest;

namespace {

class VulkanPixels : public DeviceTest {
 protected:
  void SetUp() override {
    d11::ResetAll();
    d11::GetConfig().backEnd = d11::BackEnd::kVulkan;
    baseline_ = d11::LiveObjects();
    factory_ = new IDirect3D9Wrapper;
    D3DPRESENT_PARAMETERS pp = PresentParams(8, 8);
    IDirect3DDevice9* out = nullptr;
    if (factory_->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), 0, &pp, &out) != S_OK)
      GTEST_SKIP() << "no Vulkan device";
    dev_ = static_cast<IDirect3DDevice9Wrapper*>(out);
    ReadyToDraw();
  }
  void TearDown() override {
    DeviceTest::TearDown();
    d11::ResetAll();
  }
  IDirect3DSurface9Wrapper* Target(UINT samples) {
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, samples, 0, FALSE, &s, nullptr));
    return static_cast<IDirect3DSurface9Wrapper*>(Own(s));
  }
  IDirect3DSurface9Wrapper* Depth(UINT samples) {
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateDepthStencilSurface(8, 8, D3DFMT_D24S8, samples, 0, FALSE, &s, nullptr));
    return static_cast<IDirect3DSurface9Wrapper*>(Own(s));
  }
  // The left half of the target (clip x < 0) at depth z, as two triangles.
  void DrawLeftHalf(float z) {
    const float v[6][3] = {{-1, -1, z}, {-1, 1, z}, {0, 1, z}, {-1, -1, z}, {0, 1, z}, {0, -1, z}};
    ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, 12));
  }
  static uint32_t At(const std::vector<uint8_t>& px, UINT x, UINT y) {
    uint32_t v;
    std::memcpy(&v, &px[(y * 8 + x) * 4], 4);
    return v;
  }
};

TEST_F(VulkanPixels, ClearAndTriangle) {
  IDirect3DSurface9Wrapper* rt = Target(0);
  dev_->SetRenderTarget(0, rt);
  ASSERT_EQ(S_OK, dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080, 1.0f, 0));
  EXPECT_EQ(0xFF204080u, At(ReadPacked(rt->texture, 0, 32, 8), 5, 5));
  DrawLeftHalf(0.5f);  // the pack's default pixel program writes white
  std::vector<uint8_t> px = ReadPacked(rt->texture, 0, 32, 8);
  for (UINT y = 0; y < 8; ++y)
    for (UINT x = 0; x < 8; ++x) EXPECT_EQ(x < 4 ? 0xFFFFFFFFu : 0xFF204080u, At(px, x, y)) << x << "," << y;
}

TEST_F(VulkanPixels, MultisampledDepthCopyOfDrawnDepth) {
  IDirect3DSurface9Wrapper* rt = Target(4);
  IDirect3DSurface9Wrapper* src = Depth(4);
  IDirect3DSurface9Wrapper* dst = Depth(0);
  dev_->SetRenderTarget(0, rt);
  dev_->SetDepthStencilSurface(src);
  ASSERT_EQ(S_OK, dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  DrawLeftHalf(0.25f);
  ASSERT_EQ(S_OK, dev_->StretchRect(src, nullptr, dst, nullptr, D3DTEXF_NONE));
  // Every sample of a pixel holds the same depth, so the mean is that depth.
  std::vector<uint8_t> out = ReadPacked(dst->texture, 0, 32, 8);
  for (UINT y = 0; y < 8; ++y)
    for (UINT x = 0; x < 8; ++x)
      EXPECT_NEAR(x < 4 ? 0.25 : 1.0, double(At(out, x, y) & 0xFFFFFF) / 16777215.0, 1e-6) << x << "," << y;
}

}  // namespace
