/*
 * Checks the water particle stream at three levels: the fixed random table, the count and vertex
 * builders as plain functions of a record and a time, and the finished draw as the recorded device
 * calls show it. The table and stream tests need no device; the draw test runs on the sky test
 * fixture, which gives it the context and the list of recorded draws. Stream() supplies the
 * enabled starting record, which a test then changes field by field.
 */
#include "gfx/render/features/water_particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/features/sky_test_env.h"
#include "gfx/render/frame/sys_pack.h"

namespace gfx::render::features {
namespace {

WaterParticleRecord Stream() {
  WaterParticleRecord r;
  r.Reset();
  r.enabled = 1;
  r.texture = 2;
  return r;
}

TEST(WaterParticleTable, BeginsWithTheFixedEntriesAndIsAPermutation) {
  const float head[6] = {0.9492f, 0.1406f, 0.6602f, 0.8008f, 0.5f, 0.3594f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(WaterParticleRandom(i), head[i]) << i;
  std::vector<bool> seen(256);
  for (uint32_t i = 0; i < 256; ++i) {
    // Table values are multiples of 1/256 cut to four decimals, so scaling by 256 and rounding
    // recovers the integer: 0.9492 gives 242.995, hence 243. With 256 entries and no integer seen
    // twice, each of 0..255 occurs once.
    const int p = int(std::lround(WaterParticleRandom(i) * 256.0f));
    ASSERT_TRUE(p >= 0 && p < 256 && !seen[p]) << i;
    seen[p] = true;
  }
}

TEST(WaterParticleStream, CountsFromTimeLifeAndRate) {
  struct Case {
    float life, rate;
    double time;
    uint32_t max, want;
  };
  // Life 10 -> a window of 1/6 s; rate 10 -> interval 1/600 s: 100 spawns.
  const Case cases[] = {
      {10.0f, 10.0f, 3.0, 1000, 100},
      {10.0f, 10.0f, 3.0, 40, 40},  // cut to what the scratch holds
      {10.0f, 0.0f, 3.0, 1000, 0},  // rate 0: infinite interval
      {10.0f, -1.0f, 3.0, 1000, 0},
      {0.0f, 10.0f, 3.0, 1000, 0},  // no window
      {1e30f, 1e30f, 1e30, 1u << 20, 1u << 20},
      {std::nanf(""), 10.0f, 3.0, 1000, 0},
  };
  for (const Case& c : cases) {
    WaterParticleRecord r = Stream();
    r.life = c.life;
    r.rate = c.rate;
    const uint32_t n = CountWaterParticles(r, c.time, c.max);
    // One spawn more or less is accepted, because rounding may put a spawn time on either side of
    // the window's ends. The cases that want 0 must match exactly.
    EXPECT_NEAR(double(n), double(c.want), 1.0) << c.life << " " << c.rate;
    if (c.want == 0) EXPECT_EQ(n, 0u);
  }
}

TEST(WaterParticleStream, LargestAtHalfLifeAndTheSameTimeGivesTheSameSizes) {
  WaterParticleRecord r = Stream();
  r.sizeRange = 0.0f;  // 100 particles over the window of 1/6 s
  std::vector<WaterParticleVertex> a(200), b(200);
  const uint32_t n = BuildWaterParticles(r, 2.0, 0, 0, a.data(), 200);
  ASSERT_GE(n, 99u);
  float largest = 0;
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_LE(a[i].size, 10.0f + 1e-4f);
    largest = std::max(largest, a[i].size);
  }
  // Spawns lie 1/600 s apart, so some particle is within 1/1200 s of half its life, 0.5% of the
  // 1/6 s window.
  EXPECT_NEAR(largest, 10.0f, 0.06f);  // the one nearest half its life
  r.sizeRange = 10.0f;
  ASSERT_EQ(BuildWaterParticles(r, 2.0, 0, 0, a.data(), 200), n);
  ASSERT_EQ(BuildWaterParticles(r, 2.0, 0, 0, b.data(), 200), n);
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(a[i].size, b[i].size);
    EXPECT_EQ(a[i].color, b[i].color);
  }
  // Along the stream line at the record's height, within the half range.
  r.angle = 0.0f;
  r.height = 7.0f;
  // At this speed a particle of almost any age would overshoot, so the z limits below exercise the
  // hold at the half range. With angle 0 the sine is 0, which is why x must equal the camera's
  // exactly.
  r.speed = 1e9f;
  BuildWaterParticles(r, 2.0, 100.0f, 200.0f, a.data(), 200);
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(a[i].x, 100.0f);
    EXPECT_EQ(a[i].y, 7.0f);
    EXPECT_GE(a[i].z, 200.0f - 15000.0f);
    EXPECT_LE(a[i].z, 200.0f - 15000.0f + 5000.0f);
  }
}

class WaterParticleDraw : public SkyDrawTest {
 protected:
  WaterParticleDraw() : SkyDrawTest({1000, 42000}) {}
};

TEST_F(WaterParticleDraw, DrawsAdditivePointsFromScratchAndPutsStatesBack) {
  WaterParticleRecord r = Stream();
  const RenderStateCache before = GfxGetRenderStateCache();
  const size_t used = GfxGetScratchUsed();
  RenderWaterParticles(r, 3.0, GetSysWeatherTexture(0), 0, 0);
  ASSERT_EQ(Draws().size(), 1u);
  const d11::DrawRecord& d = Draws()[0];
  EXPECT_EQ(d.tag[0], 42000u);
  EXPECT_NEAR(double(d.count), 100.0, 1.0);
  EXPECT_EQ(d.topology, D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
  EXPECT_EQ(d.blend.RenderTarget[0].DestBlend, D3D11_BLEND_ONE);
  EXPECT_FALSE(d.depthStencil.DepthEnable);
  EXPECT_NE(d.vsResources[0], nullptr);
  EXPECT_EQ(VS(d, 128), (std::vector<float>{0.5f, -0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(GfxGetScratchUsed(), used);
  EXPECT_EQ(std::memcmp(&before, &GfxGetRenderStateCache(), sizeof before), 0);
  // Rate 0, a texture number outside the table, disabled: nothing.
  for (int k = 0; k < 3; ++k) {
    WaterParticleRecord z = Stream();
    if (k == 0) z.rate = 0.0f;
    if (k == 1) z.texture = 12;
    if (k == 2) z.enabled = 0;
    d11::ClearDraws(ctx_);
    RenderWaterParticles(z, 3.0, nullptr, 0, 0);
    EXPECT_TRUE(Draws().empty()) << k;
  }
}

}  // namespace
}  // namespace gfx::render::features
