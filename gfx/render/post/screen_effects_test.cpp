/*
 * Runs the post effects on a recording device and judges them by the draws left behind: program
 * number in the tag, blend state, shader constants, bound resources and vertices. The fixture
 * loads a pack of registered programs and builds the screen targets, then each case sets up a
 * parameter block, calls one effect and reads the recorded list. The list grows until it is
 * cleared, so a case that counts draws has to clear what earlier ones left. The last test checks
 * only the parameter blocks and their setters and needs no device.
 */
#include "gfx/render/post/screen_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/device/front/display_settings.h"
#include "gfx/render/features/sky_test_env.h"
#include "gfx/render/frame/screen_targets.h"

namespace {

namespace d11 = platform::d3d11;
using gfx::render::features::RegisterShaderPack;

// Program numbers as they appear in tag[0] of a recorded draw; all three are also in the pack that
// SetUp registers.
constexpr uint32_t kWaveProgram = 30100, kCopyProgram = 54000, kZBlendProgram = 55000;

class ScreenEffectsTest : public gfx::render::features::SkyDrawTest {
 protected:
  void SetUp() override {
    SkyDrawTest::SetUp();
    // A program that an effect under test looks up has to be in this list, so a new effect program
    // is added here as well.
    const tools::Bytes pack =
        RegisterShaderPack({30100, 30300, 30400, 30500, 30600, 30700, 30800, 31000, 54000, 54100,  55000,
                            55010, 55020, 55030, 57000, 57010, 57020, 57100, 57110, 57120, 57200,  57210,
                            57220, 58000, 58010, 58040, 58020, 58030, 58050, 58060, 60000, 101000, 102000});
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    // The lookup of feature programs comes after the pack is loaded, because it is the pack that
    // supplies them.
    InitFeaturePrograms();
    InitCustomScreenTextures();
    // Draws made during set-up would otherwise count in tests that expect an exact number.
    d11::ClearDraws(ctx_);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the targets made here go before the base fixture takes down its own
    // part.
    ReleaseScreenTargets();
    SkyDrawTest::TearDown();
  }
  // The result points into the recorded list and holds no copies, so it must not be used after the
  // next ClearDraws.
  std::vector<const d11::DrawRecord*> WithProgram(uint32_t id) const {
    std::vector<const d11::DrawRecord*> out;
    for (const d11::DrawRecord& d : Draws())
      if (d.tag[0] == id) out.push_back(&d);
    return out;
  }
  // With both factors ONE, SUBTRACT yields source minus target: over a white source a pixel of
  // 0.25 becomes 0.75. The copy program is checked too, since the blend alone does not identify
  // the draw.
  static bool IsNegative(const d11::DrawRecord& d) {
    const D3D11_RENDER_TARGET_BLEND_DESC& b = d.blend.RenderTarget[0];
    return d.hasBlend && b.BlendEnable && b.SrcBlend == D3D11_BLEND_ONE && b.DestBlend == D3D11_BLEND_ONE &&
           b.BlendOp == D3D11_BLEND_OP_SUBTRACT && d.tag[0] == kCopyProgram;
  }
  ScreenTargets& T() { return GetScreenTargets(); }
};

// The order of the layers cannot be seen from the program number, as both use the same one. The
// different near and far distances give each layer its own constants, and these tell which blend
// came first.
TEST_F(ScreenEffectsTest, FocusLayerBIsBlendedBeforeLayerA) {
  FocusParams p;
  p.enabledA = p.enabledB = 1;
  p.a.nearDistance = 100.0f;
  p.a.farDistance = 150.0f;  // weight scale 1 / 50
  p.b.nearDistance = 200.0f;
  p.b.farDistance = 300.0f;  // 1 / 100
  RenderFocusGroups(p, &T().postHalfTarget, &T().captureSet1Textures[0], &T().screenColorCapture,
                    &T().screenDepthCapture);
  const auto blends = WithProgram(kZBlendProgram);
  ASSERT_EQ(blends.size(), 2u);
  // Copies of the constants, because the loop below clears the draws that blends points to.
  const std::vector<float> first = PS(*blends[0], 0), second = PS(*blends[1], 0);
  // Each layer alone gives the constants of its own depth blend.
  for (bool a : {false, true}) {
    d11::ClearDraws(ctx_);
    FocusParams one = p;
    one.enabledA = a;
    one.enabledB = !a;
    RenderFocusGroups(one, &T().postHalfTarget, &T().captureSet1Textures[0], &T().screenColorCapture,
                      &T().screenDepthCapture);
    const auto alone = WithProgram(kZBlendProgram);
    ASSERT_EQ(alone.size(), 1u);
    // With only layer A on the constants must match the second blend of the joint run, with only
    // layer B on the first.
    EXPECT_EQ(PS(*alone[0], 0), a ? second : first);
  }
  // Types 1 and 2 blend the filtered target back with their own blends;
  // an unknown type draws nothing.
  struct Case {
    int32_t type;
    size_t zblends;
    // Not looked at for type 3, which leaves no last draw to inspect.
    D3D11_BLEND lastSrc;
  } cases[] = {{1, 1, D3D11_BLEND_SRC_ALPHA}, {2, 1, D3D11_BLEND_ONE}, {3, 0, D3D11_BLEND_ONE}};
  for (const Case& c : cases) {
    d11::ClearDraws(ctx_);
    FocusParams q;
    q.enabledA = 1;
    q.a.type = c.type;
    RenderFocusGroups(q, &T().postHalfTarget, &T().captureSet1Textures[0], &T().screenColorCapture,
                      &T().screenDepthCapture);
    EXPECT_EQ(WithProgram(kZBlendProgram).size(), c.zblends) << c.type;
    if (c.zblends) {
      ASSERT_FALSE(Draws().empty());
      // The blend back onto the picture has to be the last draw, after the filter passes in the
      // half-size target.
      EXPECT_EQ(Draws().back().blend.RenderTarget[0].SrcBlend, c.lastSrc) << c.type;
      EXPECT_EQ(Draws().back().blend.RenderTarget[0].DestBlend, D3D11_BLEND_INV_SRC_ALPHA) << c.type;
    } else {
      EXPECT_TRUE(Draws().empty());
    }
  }
}

// Kinds 3 and 4 sit on either side of the capture limit; texture numbers -1 and 9999 have no slot
// and must skip the overlay.
TEST_F(ScreenEffectsTest, GradationCapturesThePictureOnlyForKindsFromFour) {
  struct Case {
    int32_t kind;
    int32_t texture;
    bool draws;
    bool reads;
  } cases[] = {{0, 0, true, false}, {3, 1, true, false},   {4, 0, true, true},
               {7, 2, true, true},  {0, -1, false, false}, {0, 9999, false, false}};
  for (const Case& c : cases) {
    d11::ClearDraws(ctx_);
    GradationParams g;
    g.enabled = 1;
    g.kind = c.kind;
    g.texture = c.texture;
    RenderGradation(g, &T().screenColorCapture);
    ASSERT_EQ(Draws().size(), c.draws ? 1u : 0u) << c.kind << " " << c.texture;
    // Pixel shader resource 1 is bound exactly when the overlay reads the captured picture.
    if (c.draws) EXPECT_EQ(Draws()[0].psResources[1] != nullptr, c.reads) << c.kind;
  }
  d11::ClearDraws(ctx_);
  GradationParams off;
  RenderGradation(off, &T().screenColorCapture);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(ScreenEffectsTest, NegativeAndPostFogNegativeInvertTwice) {
  ScreenEffectParams p;
  p.negative = p.postFogNegative = 1;
  RenderExtraPostFogNegative(p);
  RenderScreenEffects(p, &T().screenColorCapture, &T().customScreenCapture, 0.0);
  // One draw from each call. Two inversions cancel out: 1 - (1 - 0.25) is 0.25 again.
  ASSERT_EQ(Draws().size(), 2u);
  for (const d11::DrawRecord& d : Draws()) EXPECT_TRUE(IsNegative(d));
  // Off: nothing.
  d11::ClearDraws(ctx_);
  RenderExtraPostFogNegative(ScreenEffectParams{});
  RenderScreenEffects(ScreenEffectParams{}, &T().screenColorCapture, &T().customScreenCapture, 0.0);
  EXPECT_TRUE(Draws().empty());
}

// The comparison is strict: a weight of exactly 0.001 draws nothing and 0.0011 draws. A high
// weight with the switch off draws nothing either.
TEST_F(ScreenEffectsTest, AfterimageDrawsOnlyAboveItsThreshold) {
  struct Case {
    uint8_t on;
    float weight;
    bool draws;
  } cases[] = {{1, 0.001f, false}, {1, 0.0f, false},   {1, -1.0f, false},
               {0, 0.5f, false},   {1, 0.0011f, true}, {1, 0.75f, true}};
  for (const Case& c : cases) {
    d11::ClearDraws(ctx_);
    ScreenEffectParams p;
    p.afterimage = c.on;
    p.afterimageBlend = c.weight;
    RenderScreenEffects(p, &T().screenColorCapture, &T().customScreenCapture, 0.0);
    ASSERT_EQ(Draws().size(), c.draws ? 1u : 0u) << c.weight;
    if (!c.draws) continue;
    const d11::DrawRecord& d = Draws()[0];
    EXPECT_EQ(d.blend.RenderTarget[0].SrcBlend, D3D11_BLEND_BLEND_FACTOR);
    EXPECT_EQ(d.blend.RenderTarget[0].DestBlend, D3D11_BLEND_INV_BLEND_FACTOR);
    // The blend factor is a colour of 8-bit channels.
    for (float f : d.blendFactor) EXPECT_NEAR(f, c.weight, 1.0f / 255.0f);
  }
}

TEST_F(ScreenEffectsTest, WaveIsAStripOfTwoVerticesPerRowLine) {
  // g = fmod(0.1 x 5, 1) = 0.5: rows at h = 0, 1/4 .. 1 give phases 0.5,
  // 1, 1.5, 2, 2.5 periods, so the shift alternates -1, 1 x 20 / width.
  ScreenEffectBlocks b;
  b.screen.wave = 1;
  b.SetScreenWave(2.0f, 0.1f, 20.0f, 4, 0.25f);
  const float w = GetDisplayWidth();
  ASSERT_GT(w, 0.0f);
  const std::vector<float> mesh = ComputeWaveMesh(b.screen, 5.0, w);
  // 4 rows have 5 row lines, each with a left and a right vertex of 4 floats.
  ASSERT_EQ(mesh.size(), 10u * 4u);
  for (int j = 0; j <= 4; ++j) {
    const float h = j / 4.0f;
    const float s = (j % 2 ? 20.0f : -20.0f) / w;
    // A row line takes 8 floats, the left vertex first. Only x carries the shift; u stays 0 or 1,
    // so the picture itself is displaced.
    const float* v = &mesh[size_t(j) * 8];
    const float want[8] = {s, h, 0.0f, h, s + 1.0f, h, 1.0f, h};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(v[k], want[k], 1e-6f) << j << " " << k;
  }
  RenderScreenEffects(b.screen, &T().screenColorCapture, &T().customScreenCapture, 5.0);
  const auto waves = WithProgram(kWaveProgram);
  ASSERT_EQ(waves.size(), 1u);
  const d11::DrawRecord& d = *waves[0];
  EXPECT_EQ(d.count, 10u);
  EXPECT_EQ(d.topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  EXPECT_EQ(d.tag[1], 1u);  // world-view-projection constants only
  for (float f : d.blendFactor) EXPECT_NEAR(f, 0.25f, 1.0f / 255.0f);
  struct V {
    float x, y, u, v;
  };
  const std::vector<V> drawn = Vertices<V>(d);
  ASSERT_EQ(drawn.size(), 10u);
  EXPECT_NEAR(drawn[3].x, 20.0f / w + 1.0f, 1e-6f);
  EXPECT_NEAR(drawn[3].v, 0.25f, 1e-6f);
  // No rows, or more than the scratch memory holds: no wave.
  for (uint32_t rows : {0u, kMaxWaveRows + 1, 0xFFFFFFFFu}) {
    d11::ClearDraws(ctx_);
    b.screen.waveRows = rows;
    EXPECT_TRUE(ComputeWaveMesh(b.screen, 5.0, w).empty());
    RenderScreenEffects(b.screen, &T().screenColorCapture, &T().customScreenCapture, 5.0);
    EXPECT_TRUE(WithProgram(kWaveProgram).empty()) << rows;
  }
}

TEST_F(ScreenEffectsTest, ScreenFilterRunsOnlyWhenEnabled) {
  ScreenFilterParams p;
  RenderScreenFilter(p, &T().screenColorCapture);
  EXPECT_TRUE(Draws().empty());
  p.enabled = 1;
  RenderScreenFilter(p, &T().screenColorCapture);
  ASSERT_FALSE(Draws().empty());
  // The integer division accepts programs 57000 to 57099, so 57020 passes and 57100 fails.
  for (const d11::DrawRecord& d : Draws()) EXPECT_EQ(d.tag[0] / 100, 570u);
}

TEST(ScreenEffectBlocksTest, DefaultsAndSetters) {
  ScreenEffectBlocks b;
  EXPECT_FLOAT_EQ(b.focus.a.nearDistance, 100.0f);
  EXPECT_FLOAT_EQ(b.focus.b.farDistance, 300.0f);
  EXPECT_FLOAT_EQ(b.focus.b.tintColor[0], 1.0f);
  EXPECT_FLOAT_EQ(b.gradation[4].p[1], 100.0f);
  EXPECT_EQ(b.screen.waveRows, 16u);
  EXPECT_FLOAT_EQ(b.filter.size, 0.3f);
  // Far comes before near.
  b.SetFocusLayerB(2, 3, 1.5f, 900.0f, 40.0f, 0);
  EXPECT_FLOAT_EQ(b.focus.b.farDistance, 900.0f);
  EXPECT_FLOAT_EQ(b.focus.b.nearDistance, 40.0f);
  // Blocks outside 0..4 are ignored.
  const ScreenEffectBlocks before = b;
  // The large index would reach far beyond the five blocks if the setter did not test its range.
  for (int32_t block : {-1, 5, 1 << 30}) b.SetGradation(block, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < ScreenEffectBlocks::kGradations; ++i)
    EXPECT_EQ(b.gradation[i].enabled, before.gradation[i].enabled);
  b.SetGradation(4, 2, 5, 0.5f, 1, 2, 3, 4, 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(b.gradation[4].enabled, 1);
  EXPECT_EQ(b.gradation[4].kind, 5);
  EXPECT_FLOAT_EQ(b.gradation[4].color[3], 0.4f);
}

}  // namespace
