/*
 * Checks that the refraction bracket sets up its draw and leaves no state behind. Each case draws
 * one quad inside the bracket and one after it, then reads both recorded draws: the first must
 * carry the constants, sampler and blending, the second must show them gone.
 */
#include "gfx/render/features/refraction.h"

#include "gfx/device/texture/texture.h"
#include "gfx/render/features/feature_draw_test.h"

namespace {

using feature_test::ExpectReg;
using feature_test::Ps;
using feature_test::Vs;

class RefractionTest : public feature_test::FeatureDrawTest {
 protected:
  void SetUp() override {
    FeatureDrawTest::SetUp();
    // The 64 x 32 size fixes the expected constants below. The capture is made after the base
    // set-up and released before the base tear-down, so it lives wholly inside the fixture.
    ASSERT_TRUE(capture_.Create(0, 64, 32, 21));
  }
  void TearDown() override {
    capture_.Release();
    FeatureDrawTest::TearDown();
  }
  KW::CCaptureTexture capture_;
};

TEST_F(RefractionTest, BracketDrawsOverTheCaptureOnStage8AndPutsEverythingBack) {
  // Scale 64 over 64 x 32 gives -64 / 64 = -1 and 64 / 32 = 2. A negative scale flips both signs,
  // and zero gives no offset.
  struct Case {
    float scale;
    feature_test::Reg vs128;
  } cases[] = {{64.0f, {-1.0f, 2.0f, 0, 0}}, {0.0f, {0, 0, 0, 0}}, {-16.0f, {0.25f, -0.5f, 0, 0}}};
  for (const Case& c : cases) {
    // Dropping the draws of the previous case keeps the count at two and the indices valid.
    platform::d3d11::ClearDraws(ctx_);
    RefractionParams params;
    SetRefractionScale(&params, c.scale);
    BeginRefraction(params, &capture_);
    EXPECT_EQ(GfxGetRenderStateCache().modelDrawModeEnable, 0);
    GfxRenderScreen(0.0f);  // stands for the group-512 models
    EndRefraction(params);
    GfxRenderScreen(0.0f);
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    const auto& d = draws[0];
    EXPECT_EQ(d.tag[0], 45000u);
    ExpectReg(Vs(d, 128), c.vs128, "vs c128");
    ExpectReg(Ps(d, 128), {1.0f / 64, 1.0f / 32, 0.5f / 64, 0.5f / 32}, "ps c128");
    EXPECT_NE(d.psResources[8], nullptr);
    EXPECT_TRUE(d.psSamplerBound[8]);
    EXPECT_EQ(d.psSamplers[8].AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
    EXPECT_EQ(d.psSamplers[8].AddressW, D3D11_TEXTURE_ADDRESS_CLAMP);
    const D3D11_RENDER_TARGET_BLEND_DESC& b = d.blend.RenderTarget[0];
    EXPECT_TRUE(b.BlendEnable);
    EXPECT_EQ(b.SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(b.DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(b.SrcBlendAlpha, D3D11_BLEND_ZERO);
    EXPECT_EQ(b.DestBlendAlpha, D3D11_BLEND_ONE);
    // Afterwards: blending as before, stage 8 empty, material blending back on.
    EXPECT_FALSE(draws[1].hasBlend && draws[1].blend.RenderTarget[0].BlendEnable);
    EXPECT_EQ(draws[1].psResources[8], nullptr);
    EXPECT_EQ(GfxGetRenderStateCache().modelDrawModeEnable, 1);
  }
  RefractionParams reset;
  // The field is set first, so the check proves that Reset clears it.
  reset.enabled = 1;
  reset.Reset();
  EXPECT_EQ(reset.enabled, 0);
  EXPECT_EQ(reset.scale, 64.0f);
}

}  // namespace
