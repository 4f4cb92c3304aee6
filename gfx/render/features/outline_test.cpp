/*
 * Checks the outline's constants against worked numbers, then runs its modes and inspects the
 * recorded draws. The first test calls the maths alone, while the fixture test goes through
 * RenderOutline and reads back program, sample mask, blend, stencil and constants for each pass.
 * An extra draw after each mode exposes any state that was not put back.
 */
#include "gfx/render/features/outline.h"

#include "gfx/device/texture/texture.h"
#include "gfx/render/features/feature_draw_test.h"

namespace {

using feature_test::ExpectReg;
using feature_test::Ps;
using feature_test::Vs;

TEST(OutlineConstants, DepthFadeAndEdgeMeasures) {
  Matrix4 p;
  MtxPerspectiveFov(&p, 1.0f, 16.0f / 9.0f, 1.0f, 1000.0f);
  OutlineParams o;
  // Depth 50 to 150 spans 100, so the fade is z / 100 - 50 / 100, which is 0 at 50 and 1 at 150.
  SetOutlineParams(&o, 2.0f, 50.0f, 150.0f, 1.0f, 4.0f, 0.5f, 2.0f, 8.0f, 0.75f);
  const OutlineConstants c = ComputeOutlineConstants(o, 64, 32, p);
  ExpectReg({c.vs128[0], c.vs128[1], c.vs128[2], c.vs128[3]}, {2.0f / 64, 2.0f / 32, 0, 0}, "vs c128");
  // Stored depth d back to view depth z = P32 / (d - P22): z = d * c.x + c.y inverted.
  ExpectReg({c.ps128[0], c.ps128[1], c.ps128[2], c.ps128[3]},
            {1 / p.m[3][2], -p.m[2][2] / p.m[3][2], 1.0f / 100, -0.5f}, "ps c128");
  // Start 1 and range 4 become the ramp v * 0.25 - 0.25, 0 at v = 1 and 1 at v = 5; the third
  // value is the strength.
  ExpectReg({c.ps129[0], c.ps129[1], c.ps129[2], c.ps129[3]}, {0.25f, -0.25f, 0.5f, 0}, "ps c129");
  ExpectReg({c.ps130[0], c.ps130[1], c.ps130[2], c.ps130[3]}, {0.125f, -0.25f, 0.75f, 0}, "ps c130");
  // Ranges of 0 or below count as 0.01.
  for (float range : {0.0f, -3.0f, 0.005f}) {
    o.edgeRange1 = o.edgeRange2 = range;
    const OutlineConstants z = ComputeOutlineConstants(o, 64, 32, p);
    EXPECT_FLOAT_EQ(z.ps129[0], 100.0f) << range;
    EXPECT_FLOAT_EQ(z.ps129[1], -100.0f) << range;
    // The offset is -start / range, so start 2 over the floor of 0.01 gives -200.
    EXPECT_FLOAT_EQ(z.ps130[1], -200.0f) << range;
  }
  OutlineParams d;
  // A mode other than the default, so the check fails unless Reset writes the field.
  d.mode = 7;
  d.Reset();
  EXPECT_EQ(d.mode, 1);
  EXPECT_EQ(d.strength2, 0.25f);
}

class OutlineDrawTest : public feature_test::FeatureDrawTest {
 protected:
  void SetUp() override {
    FeatureDrawTest::SetUp();
    ASSERT_TRUE(first_.Create(0, 64, 32, 21));
    ASSERT_TRUE(second_.Create(0, 64, 32, 21));
  }
  void TearDown() override {
    first_.Release();
    second_.Release();
    FeatureDrawTest::TearDown();
  }
  KW::CCaptureTexture first_, second_;
};

TEST_F(OutlineDrawTest, ModesDrawTheirPassesSubtractingOnlyInsideStencilBit128) {
  struct Case {
    int32_t mode;
    std::vector<uint32_t> programs;
    std::vector<uint32_t> sampleMasks;
    bool secondSampler;
  } cases[] = {
      {0, {50100}, {0xFFFFFFFFu}, false},
      {1, {50110}, {0xFFFFFFFFu}, true},
      {2, {50100, 50100}, {0x1111, 0x2222}, false},
      {-1, {50100}, {0xFFFFFFFFu}, false},
  };
  Matrix4 p;
  MtxPerspectiveFov(&p, 1.0f, 2.0f, 1.0f, 500.0f);
  GfxSetProjectionMatrix(&p);
  for (const Case& c : cases) {
    // Drops the draws of the preceding case, so the count below covers this mode alone.
    platform::d3d11::ClearDraws(ctx_);
    OutlineParams o;
    o.mode = c.mode;
    o.width = 2.0f;
    RenderOutline(o, &first_, &second_);
    // One more draw shows what the outline left behind.
    GfxRenderScreen(0.0f);
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), c.programs.size() + 1) << c.mode;
    for (size_t i = 0; i < c.programs.size(); ++i) {
      const auto& d = draws[i];
      EXPECT_EQ(d.tag[0], c.programs[i]) << c.mode;
      EXPECT_EQ(d.sampleMask, c.sampleMasks[i]) << c.mode;
      EXPECT_TRUE(d.psSamplerBound[0]);
      EXPECT_EQ(d.psSamplers[0].AddressV, D3D11_TEXTURE_ADDRESS_CLAMP);
      EXPECT_EQ(d.psResources[1] != nullptr, c.secondSampler) << c.mode;
      ASSERT_TRUE(d.hasBlend);
      const D3D11_RENDER_TARGET_BLEND_DESC& b = d.blend.RenderTarget[0];
      EXPECT_TRUE(b.BlendEnable);
      EXPECT_EQ(b.SrcBlend, D3D11_BLEND_ONE);
      EXPECT_EQ(b.DestBlend, D3D11_BLEND_ONE);
      // With both factors ONE this gives picture minus source: 0.8 with a source of 0.3 becomes
      // 0.5.
      EXPECT_EQ(b.BlendOp, D3D11_BLEND_OP_REV_SUBTRACT) << "the pass only darkens";
      // Alpha factors of zero and one keep the picture's own alpha.
      EXPECT_EQ(b.SrcBlendAlpha, D3D11_BLEND_ZERO);
      EXPECT_EQ(b.DestBlendAlpha, D3D11_BLEND_ONE);
      ASSERT_TRUE(d.hasDepthStencil);
      EXPECT_FALSE(d.depthStencil.DepthEnable);
      EXPECT_TRUE(d.depthStencil.StencilEnable);
      EXPECT_EQ(d.depthStencil.StencilReadMask & 128, 128);
      EXPECT_EQ(d.stencilRef & 128, 128u);
      // The pass tests bit 128 but must not write it, or mode 2's second pass would meet a changed
      // mark.
      EXPECT_EQ(d.depthStencil.StencilWriteMask & 128, 0);
      ASSERT_TRUE(d.hasRasterizer);
      EXPECT_EQ(d.rasterizer.CullMode, D3D11_CULL_NONE);
      ExpectReg(Vs(d, 128), {2.0f / 64, 2.0f / 32, 0, 0}, "vs c128");
      // Only mode and width were set, so these are the default parameters: near 100 and far 300
      // give 1 / 200 and -0.5.
      ExpectReg(Ps(d, 128), {1 / p.m[3][2], -p.m[2][2] / p.m[3][2], 1.0f / 200, -0.5f}, "ps c128");
      ExpectReg(Ps(d, 129), {0.05f, 0, 1, 0}, "ps c129");
      ExpectReg(Ps(d, 130), {0.2f, -1, 0.25f, 0}, "ps c130");
    }
    const auto& after = draws.back();
    EXPECT_EQ(after.sampleMask, 0xFFFFFFFFu) << c.mode;
    EXPECT_FALSE(after.hasBlend && after.blend.RenderTarget[0].BlendEnable) << c.mode;
    EXPECT_EQ(GfxGetStencilBits().testMask & 128, 0u) << c.mode;
    EXPECT_EQ(after.psResources[0], nullptr) << c.mode;
  }
}

}  // namespace
