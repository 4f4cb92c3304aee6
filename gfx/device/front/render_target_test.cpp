/*
 * Exercises creation with and without a texture, then checks that a BeginRender and EndRender pass
 * gives back the earlier color target, viewport and scissor.
 */
#include "gfx/device/front/render_target.h"

#include <gtest/gtest.h>

#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"

namespace {

TEST(RenderTarget, CreateBindAndRestore) {
  if (!GfxGetDevice()) GfxInitDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  ASSERT_NE(device, nullptr);

  RenderTarget bare;
  ASSERT_TRUE(RenderTarget::Create(&bare, 64, 32, RenderTarget::kNoTexture));
  EXPECT_EQ(bare.texture.GetTexture(), nullptr);
  RenderTarget::Release(&bare);

  RenderTarget t;
  // 1024 is kNoMultisample (0x400), so the texture is still created.
  ASSERT_TRUE(RenderTarget::Create(&t, 128, 64, 1024));
  ASSERT_NE(t.texture.GetTexture(), nullptr);
  EXPECT_EQ(t.texture.GetWidth(), 128u);
  EXPECT_EQ(t.texture.GetHeight(), 64u);

  IDirect3DSurface9* before = nullptr;
  device->GetRenderTarget(0, &before);
  RenderTarget::BeginRender(&t, true);
  IDirect3DSurface9* bound = nullptr;
  device->GetRenderTarget(0, &bound);
  EXPECT_EQ(bound, t.color);
  // GetRenderTarget added a reference, which must go before the pointer is reused below.
  bound->Release();
  RenderTarget::EndRender(&t);
  device->GetRenderTarget(0, &bound);
  EXPECT_EQ(bound, before);
  // The draws after it cover the restored target again, not the target's
  // 128 x 64.
  D3D11_VIEWPORT vp{};
  // The count is read as the array's size and overwritten with the number returned, so it is set
  // to 1 again before the scissor query.
  UINT count = 1;
  device->GetImmediateContext()->RSGetViewports(&count, &vp);
  D3DSURFACE_DESC desc{};
  // Without an earlier target the description stays zero and the expected sizes are 0.
  if (before) before->GetDesc(&desc);
  EXPECT_EQ(vp.Width, float(desc.Width));
  EXPECT_EQ(vp.Height, float(desc.Height));
  D3D11_RECT scissor{};
  count = 1;
  device->GetImmediateContext()->RSGetScissorRects(&count, &scissor);
  EXPECT_EQ(scissor.right, LONG(desc.Width));
  EXPECT_EQ(scissor.bottom, LONG(desc.Height));
  if (bound) bound->Release();
  if (before) before->Release();
  RenderTarget::Release(&t);
  EXPECT_EQ(t.color, nullptr);
}

}  // namespace
