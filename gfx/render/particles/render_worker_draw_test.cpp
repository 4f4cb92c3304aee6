// The particle worker's draws in the Direct3D 11 layer's draw log: one
// triangle strip per batch with its index count, depth test on for the
// first group and off for the overlay group, Z writes off, no culling, and
// nothing drawn for another frame than the requested one.
#include <gtest/gtest.h>

#include <vector>

#include "base/bytes.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/render/particles/render_worker.h"
#include "platform/d3d11/standin.h"

namespace {

class ParticleDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GfxGetDevice()) GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    ASSERT_NE(GfxGetDevice(), nullptr);
    GfxResetTransformState();
    const RenderStateCache defaults = GfxMakeDefaultRenderStates();
    GfxApplyRenderStateBlock(&defaults);
    ASSERT_TRUE(w.Init(16));
    ctx_ = GfxGetDevice()->context;
    platform::d3d11::SetDrawRecording(ctx_, true);
    platform::d3d11::ClearDraws(ctx_);
  }
  void TearDown() override { platform::d3d11::SetDrawRecording(ctx_, false); }
  ParticleEntry* Spawn(Vec3 pos) {
    Matrix4 id;
    MtxIdentity(&id);
    static Matrix4 identity = id;
    const Vec3 vel{0, 0, 0}, scale{1, 1, 1};
    std::vector<uint8_t> size(kParticleSizeKeyBytes, 0), color(kParticleColorKeyBytes, 0);
    base::StoreF32LE(size.data(), 1.0f);
    base::StoreF32LE(size.data() + 4, 1.0f);
    for (int i = 0; i < 4; ++i) base::StoreF32LE(color.data() + 4 * i, 255.0f);
    MutexGuard g(w.ListLock());
    ParticleEntry* e =
        w.Spawn(0, 5.0f, &pos, &vel, &identity, nullptr, 0, nullptr, 1, false, &scale, &identity, false, nullptr);
    e->SetTint(1, 1, 1, 1);
    e->SetSizeKeys(1, size.data(), &random_, 1.0f);
    e->SetColorKeys(1, color.data(), &random_);
    e->SetSpeedFalloff(&random_, 0, 0);
    return e;
  }
  RenderWorker w;
  uint32_t random_ = 1;
  ID3D11DeviceContext* ctx_ = nullptr;
};

TEST_F(ParticleDrawTest, OneStripPerBatchWithTheGroupsDepthTest) {
  Spawn({0, 0, 0});
  Spawn({1, 0, 0});
  Spawn({2, 0, 0})->overlay = 1;
  w.Advance(0.1f);
  w.BeginFrame(3);
  w.Draw(2);  // not the requested frame
  EXPECT_TRUE(platform::d3d11::Draws(ctx_).empty());
  w.Draw(3);
  const auto& draws = platform::d3d11::Draws(ctx_);
  ASSERT_EQ(draws.size(), 2u);
  const uint32_t counts[2] = {12, 6};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(draws[i].indexed);
    EXPECT_EQ(draws[i].topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_EQ(draws[i].count, counts[i]);
    ASSERT_TRUE(draws[i].hasDepthStencil);
    EXPECT_EQ(draws[i].depthStencil.DepthEnable, i == 0 ? TRUE : FALSE);
    EXPECT_EQ(draws[i].depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
    if (draws[i].hasRasterizer) EXPECT_EQ(draws[i].rasterizer.CullMode, D3D11_CULL_NONE);
    ASSERT_TRUE(draws[i].hasBlend);
    EXPECT_TRUE(draws[i].blend.RenderTarget[0].BlendEnable);  // draw mode 2: alpha blend
    EXPECT_EQ(draws[i].blend.RenderTarget[0].SrcBlend, D3D11_BLEND_SRC_ALPHA);
  }
}

}  // namespace
