/*
 * Checks the water record defaults, the wave and ramp arithmetic, and the surface, layer, side and
 * depth passes by the draws they leave behind. The plain tests call the arithmetic directly and
 * compare it with worked anchors. The fixture tests fill water_ or side_, run a render call with
 * in_, and then read two logs: the recorded device draws with their programs, constants, textures
 * and blends, and requests_, where the model callback stores what it was asked to draw. Tests that
 * render several times clear the draws in between, so that each check sees one call's output.
 */
#include "gfx/render/features/water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/device/front/display_settings.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/features/sky_test_env.h"
#include "gfx/render/frame/sys_pack.h"

namespace gfx::render::features {
namespace {

using Request = KW::CRenderModelManager::DrawRequest;

// One triangle as three x, y, z corners of 12 bytes, drawn once per model request, so that the
// number of recorded draws follows the number of requests.
const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

class WaterTest : public SkyDrawTest {
 protected:
  WaterTest() : SkyDrawTest({1000, 40000, 41000, 40100, 40200, 40300, 40400, 43000, 43100, 44000, 42000}) {}
  void SetUp() override {
    SkyDrawTest::SetUp();
    in_.time = 0.0;
    in_.reflection = GetSysWeatherTexture(0);
    in_.refraction = GetSysWeatherTexture(1);
    in_.context = &requests_;
    // The lambda captures nothing and finds the request vector through the context pointer, so
    // in_.context has to point at requests_ before a render call is made.
    in_.drawModels = [](const Request& r, void* c) {
      static_cast<std::vector<Request>*>(c)->push_back(r);
      SetVertexFormat(0x10);
      ApplyShaderConstants();
      GfxDrawPrimitiveUP(kTriangle, 4, 3, 12);
    };
    water_.Reset();
    water_.enabled = 1;
    side_.Reset();
    side_.enabled = 1;
  }
  // The program number of each draw in draw order, read from tag[0], so that a whole sequence can
  // be compared at once.
  static std::vector<uint32_t> Programs(const std::vector<d11::DrawRecord>& d) {
    std::vector<uint32_t> out;
    for (const auto& r : d) out.push_back(r.tag[0]);
    return out;
  }
  WaterRecord water_;
  WaterSideRecord side_;
  WaterDrawInputs in_;
  std::vector<Request> requests_;
};

TEST(WaterRecords, ResetGivesTheDefaults) {
  WaterRecord w;
  w.Reset();
  EXPECT_EQ(w.enabled, 0);
  for (const WaterTextureBlock* b : {&w.surfaceBlock, &w.addBlock, &w.modulateBlock, &w.heightBlock}) {
    EXPECT_EQ(b->waveScale, 0.25f);
    EXPECT_EQ(b->periodBase, 3.0f);
    EXPECT_EQ(b->valueY, 1u);
  }
  EXPECT_EQ(w.colorB[3], 1.0f);
  EXPECT_EQ(w.surfaceScroll, 1.0f);
  EXPECT_EQ(w.reflectionOffset[1], 2.0f);
  EXPECT_EQ(w.rampRow, 16u);
  EXPECT_EQ(w.rampRowOffset, 0.0f);
  WaterSideRecord s;
  s.Reset();
  EXPECT_EQ(s.waveScale, 1u);
  EXPECT_EQ(s.rampStart, 0.0f);
  EXPECT_EQ(s.rampEnd, 1.0f);
  EXPECT_EQ(s.additive, 0);
}

// Anchors: Python's math.fmod at t = 1.2345 s with the default block.
TEST(WaterWaves, OffsetsScrollWithTimeAndWrap) {
  WaterRecord w;
  w.Reset();
  const WaterTextureBlock& b = w.surfaceBlock;
  const WaterWaveConstants zero = ComputeWaterWaveConstants(b, 2.0f, 0.0, true);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(zero.vs[k][2], 0.0f);
    EXPECT_EQ(zero.vs[k][3], 0.0f);
  }
  // At time 0 the offsets vanish and the scales stand alone: wave 1 has 1.29 times the default
  // wave scale of 0.25, which is 0.3225.
  EXPECT_FLOAT_EQ(zero.vs[1][0], 1.29f * 0.25f);
  EXPECT_FLOAT_EQ(zero.vs[3][1], 2.21f * 0.25f);
  EXPECT_EQ(zero.vs[4][0], 1.0f);
  EXPECT_EQ(zero.ps[0], 0.5f);
  EXPECT_EQ(zero.ps[1], -0.25f);
  // The last argument comes out as vs[4][0]: 1 for true, as checked above, and 0 for false.
  EXPECT_EQ(ComputeWaterWaveConstants(b, 1.0f, 0.0, false).vs[4][0], 0.0f);

  // Wave 0 in x shows the rule: 1.2345 s is 74.07 frames at 60 per second, and 74.07 / 3353 =
  // 0.02209 is the share of its period gone by. The signs differ because the waves scroll in
  // different directions.
  const float want[4][2] = {{0.022090665076f, 0.022323688969f},
                            {-0.022024977698f, -0.022256610577f},
                            {-0.022223222322f, 0.022156745438f},
                            {0.022090665076f, -0.022189934092f}};
  const WaterWaveConstants c = ComputeWaterWaveConstants(b, 1.0f, 1.2345, true);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(c.vs[k][2], want[k][0], 1e-6) << k;
    EXPECT_NEAR(c.vs[k][3], want[k][1], 1e-6) << k;
  }
  // Period of wave 0 in x: 20 + int(10000 / 3) = 3353 frames.
  EXPECT_GT(ComputeWaterWaveConstants(b, 1.0f, 3352.999 / 60.0, true).vs[0][2], 0.9999f);

  // A period base of 0 (or one whose 10000 / c has no integer value) and a
  // period of 0 give offset 0.
  for (float base : {0.0f, 1e-30f, -0.0f, std::nanf("")}) {
    WaterTextureBlock z = b;
    z.periodBase = base;
    z.periodStep = 0.0f;
    const WaterWaveConstants o = ComputeWaterWaveConstants(z, 1.0f, 5.0, true);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(o.vs[k][2], 0.0f) << base;
  }
}

TEST(WaterWaves, SideWavesAnchors) {
  WaterSideRecord s;
  s.Reset();
  s.Set(0, 3, 0.5f, 2.5f, 3, 1, 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1, 1, 1, 1, 1, 1, 0);
  float w[4][4];
  ComputeWaterSideWaves(s, 100.0, w);
  const float want[4][2] = {{-2.910891089f, -1.022670025f},
                            {-1.433497537f, -1.007518797f},
                            {1.5f, -0.985074627f},
                            {2.910891089f, -0.992518703f}};
  const float spread[4] = {0.0f, 0.27f, 0.91f, 1.21f};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(w[k][0], 3.0f);
    // The second scale differs from wave to wave: 0.5 + 2 × 0.27 = 1.04 for wave 1 and 0.5 + 2 ×
    // 1.21 = 2.92 for wave 3, while the first is 3 for all four.
    EXPECT_FLOAT_EQ(w[k][1], 2.0f * spread[k] + 0.5f);
    EXPECT_NEAR(w[k][2], want[k][0], 1e-5) << k;
    EXPECT_NEAR(w[k][3], want[k][1], 1e-5) << k;
  }
}

TEST(WaterHeight, ViewMixIsClampedToTheTwoRamps) {
  WaterRecord w;
  w.Reset();
  w.SetHeightLayer(2.0f, 10, 20, 100, 200, 0, 1, 1, 1, 0.25f, 0.75f);
  struct Case {
    float pitch;
    WaterHeightRamp want;
  };
  // The mix goes from the level ramp at pitch 0 to the straight-down ramp at 0.5. A pitch of 0.25
  // is half of each: start (100 + 10) / 2 = 55, end (200 + 20) / 2 = 110, alpha (0.75 + 0.25) / 2
  // = 0.5.
  const Case cases[] = {
      {0.0f, {100, 200, 0.75f}},   // level
      {-0.5f, {100, 200, 0.75f}},  // looking up: clamped to 0
      {0.5f, {10, 20, 0.25f}},     // straight down: o = 1
      {2.0f, {10, 20, 0.25f}},     // clamped to 1
      {0.25f, {55, 110, 0.5f}},
  };
  for (const Case& c : cases) {
    const WaterHeightRamp r = MixWaterHeightRamp(w, c.pitch);
    EXPECT_FLOAT_EQ(r.start, c.want.start) << c.pitch;
    EXPECT_FLOAT_EQ(r.end, c.want.end) << c.pitch;
    EXPECT_FLOAT_EQ(r.alpha, c.want.alpha) << c.pitch;
  }
}

TEST_F(WaterTest, PlainSurfaceBindsNoTextureAndWritesNoWaves) {
  water_.SetBase(0.5f, 1, 2, 3, 4, 5, 6, 7, 8, 1);
  water_.surfaceBlock.valueX = 7;
  RenderWaterSurface(water_, 2, in_);
  ASSERT_EQ(Draws().size(), 1u);
  const d11::DrawRecord& d = Draws()[0];
  EXPECT_EQ(d.tag[0], 40100u);
  for (int s = 8; s < 12; ++s) EXPECT_EQ(d.psResources[s], nullptr) << s;
  EXPECT_EQ(VS(d, 140), (std::vector<float>{0.5f, 0, 0, 0}));
  EXPECT_EQ(VS(d, 141), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(VS(d, 132), (std::vector<float>{7, 0, 0, 0}));
  EXPECT_EQ(VS(d, 128), (std::vector<float>{0, 0, 0, 0}));  // no wave constants
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].groupMask, 32u);
  // The draw value is one bit chosen by the water's index: 1 << 2 = 4 here, and 1 << 5 = 32 for
  // side 5 in the side test.
  EXPECT_EQ(requests_[0].drawValue, 4u);
  EXPECT_EQ(requests_[0].layerKey, 1u);
}

TEST_F(WaterTest, SurfaceProgramsAndTexturesByReflectionAndRefraction) {
  struct Case {
    uint8_t reflect, refract;
    uint32_t program;
  };
  const Case cases[] = {{1, 0, 40200}, {0, 1, 40300}, {1, 1, 40400}};
  water_.SetReflection(4.0f, 8.0f, 0.1f, 0.2f, 0.3f);
  water_.SetRefraction(2.0f, 3.0f);
  in_.projectionYScale = 1.5f;
  in_.time = 1.2345;
  for (const Case& c : cases) {
    d11::ClearDraws(ctx_);
    water_.reflectionOn = c.reflect;
    water_.refractionOn = c.refract;
    RenderWaterSurface(water_, 0, in_);
    ASSERT_EQ(Draws().size(), 1u);
    const d11::DrawRecord& d = Draws()[0];
    EXPECT_EQ(d.tag[0], c.program);
    EXPECT_NE(d.psResources[8], nullptr);
    EXPECT_NE(d.psResources[9], nullptr);
    EXPECT_EQ(d.psResources[10] != nullptr, c.reflect != 0);
    EXPECT_EQ(d.psResources[11] != nullptr, c.refract != 0);
    EXPECT_EQ(d.psSamplers[8].AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(d.psSamplers[9].AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
    // The time and the default block are those of the wave test, so wave 0 must arrive in the
    // shader constants with the same anchor.
    EXPECT_NEAR(VS(d, 128)[2], 0.022090665f, 1e-6);
    // The record holds 0.1 in both cases; with reflection off, 0 must be sent in its place.
    EXPECT_FLOAT_EQ(VS(d, 140)[1], c.reflect ? 0.1f : 0.0f);
    if (c.reflect) {
      // The reflection values 4 and 8 reach the shader as fractions of the display's width and
      // height.
      EXPECT_FLOAT_EQ(PS(d, 128)[0], 4.0f / GetDisplayWidth());
      EXPECT_FLOAT_EQ(PS(d, 128)[1], 8.0f / GetDisplayHeight());
    }
    if (c.refract) {
      // The refraction values 2 and 3 are multiplied by the projection scale 1.5, giving 3 and
      // 4.5; the second is also divided by the display's aspect.
      EXPECT_FLOAT_EQ(PS(d, 129)[0], 3.0f);
      EXPECT_FLOAT_EQ(PS(d, 129)[1], 4.5f / GetDisplayAspect());
    }
  }
  // A surface texture number outside the table skips the layer.
  d11::ClearDraws(ctx_);
  water_.surfaceBlock.surfaceTexture = 0xFFFFFFFFu;
  RenderWaterSurface(water_, 0, in_);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(WaterTest, LayersDrawInOrderWithTheirBlendsAndRestoreStates) {
  water_.addLayerOn = water_.modulateLayerOn = water_.heightLayerOn = 1;
  water_.SetAddLayer(1.0f, 0.2f, 0.4f, 0.6f, 0.8f);
  water_.SetModulateLayer(1.0f, 16, 0.0f, 0.2f, 0.2f, 0.2f, 1.0f, 0.6f, 0.2f);
  water_.SetHeightLayer(1.0f, 0, 10, 0, 20, 0.5f, 1, 1, 1, 1.0f, 0.5f);
  const RenderStateCache before = GfxGetRenderStateCache();
  RenderWaterRecord(water_, 1, in_);
  // The surface comes first, then the modulate, height and additive layers. Each layer blends with
  // what is already in the target, so another order would give another picture.
  ASSERT_EQ(Programs(Draws()), (std::vector<uint32_t>{40100, 41000, 43000, 40000}));
  const auto& d = Draws();
  auto blend = [](const d11::DrawRecord& r) { return r.blend.RenderTarget[0]; };
  // These factors sum source × destination twice, so the result is double the product, and a
  // source of 0.5 leaves the target as it was.
  EXPECT_EQ(blend(d[1]).SrcBlend, D3D11_BLEND_DEST_COLOR);
  EXPECT_EQ(blend(d[1]).DestBlend, D3D11_BLEND_SRC_COLOR);
  // The constants are halved to go with the doubling blend: the colour range gives (1.0 - 0.2) / 2
  // = 0.4 and (0.6 - 0.2) / 2 = 0.2, and the base colour gives 0.2 / 2 = 0.1.
  const std::vector<float> half = PS(d[1], 128);
  EXPECT_FLOAT_EQ(half[0], 0.4f);
  EXPECT_FLOAT_EQ(half[1], 0.2f);
  EXPECT_FLOAT_EQ(PS(d[1], 129)[0], 0.1f);
  EXPECT_EQ(PS(d[1], 129)[3], 1.0f);
  EXPECT_NE(d[1].psResources[10], nullptr);  // the ramp
  EXPECT_EQ(blend(d[2]).SrcBlend, D3D11_BLEND_SRC_ALPHA);
  EXPECT_EQ(blend(d[2]).DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
  // Level view: ramp 0..20, alpha 0.5.
  EXPECT_EQ(PS(d[2], 128), (std::vector<float>{0.05f, 0.0f, 0.5f, 0.0f}));
  EXPECT_EQ(PS(d[2], 129)[3], 0.5f);
  EXPECT_EQ(PS(d[2], 133), (std::vector<float>{0.25f, 0, 0, 0}));
  EXPECT_EQ(blend(d[3]).SrcBlend, D3D11_BLEND_SRC_ALPHA);
  EXPECT_EQ(blend(d[3]).DestBlend, D3D11_BLEND_ONE);
  EXPECT_EQ(blend(d[3]).DestBlendAlpha, D3D11_BLEND_ONE);
  EXPECT_EQ(PS(d[3], 129), (std::vector<float>{0.2f, 0.4f, 0.6f, 1.0f}));
  for (const Request& r : requests_) EXPECT_EQ(r.drawValue, 2u);
  // The whole state cache is compared byte for byte, so one state left changed by any of the four
  // layers fails the test.
  EXPECT_EQ(std::memcmp(&before, &GfxGetRenderStateCache(), sizeof before), 0);
  // Disabled: nothing at all.
  d11::ClearDraws(ctx_);
  water_.enabled = 0;
  RenderWaterRecord(water_, 1, in_);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(WaterTest, SidesBlendAdditiveOrOverAndSkipBadTextures) {
  struct Case {
    uint8_t additive;
    uint32_t texture;
    D3D11_BLEND dest;  // D3D11_BLEND_ZERO: not drawn
  };
  const Case cases[] = {{0, 0, D3D11_BLEND_INV_SRC_ALPHA}, {1, 3, D3D11_BLEND_ONE}, {1, 99, D3D11_BLEND_ZERO}};
  for (const Case& c : cases) {
    d11::ClearDraws(ctx_);
    requests_.clear();
    side_.additive = c.additive;
    side_.texture = c.texture;
    RenderWaterSide(side_, 5, in_);
    if (c.dest == D3D11_BLEND_ZERO) {
      EXPECT_TRUE(Draws().empty());
      continue;
    }
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].tag[0], 44000u);
    EXPECT_EQ(Draws()[0].blend.RenderTarget[0].DestBlend, c.dest);
    // Ramp 0..1, fade 1 over 1.
    EXPECT_EQ(PS(Draws()[0], 128), (std::vector<float>{0.25f, 0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(PS(Draws()[0], 130), (std::vector<float>{4.0f, -4.0f, 0.0f, 0.0f}));
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].meshPassMask, 1660u);
    EXPECT_EQ(requests_[0].groupMask, 64u);
    EXPECT_EQ(requests_[0].drawValue, 32u);
  }
}

TEST_F(WaterTest, OnlyRefractingWaterDrawsDepthOnly) {
  RenderWaterDepth(water_, 0, in_);
  EXPECT_TRUE(Draws().empty());
  water_.refractionOn = 1;
  RenderWaterDepth(water_, 0, in_);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].tag[0], 1000u);
  // A write mask of 0 keeps the colour target untouched, so this draw can only affect depth.
  EXPECT_EQ(Draws()[0].blend.RenderTarget[0].RenderTargetWriteMask, 0);
}

}  // namespace
}  // namespace gfx::render::features
