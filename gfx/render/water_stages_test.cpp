/*
 * Covers the water records' defaults, the reflection, refraction and enabled switches, and the
 * particle stage. Each test starts from freshly reset blocks with the water stages installed,
 * edits records through the fixture's helpers and then asks the feature entries.
 */
#include "gfx/render/water_stages.h"

#include <gtest/gtest.h>

#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/features/sky_test_env.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/water_records.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/render_system.h"
#include "gfx/render/stage_test_env.h"

namespace gfx::render::features {
namespace {

class WaterStagesTest : public StagesTest<SkyDrawTest> {
 protected:
  WaterStagesTest() : StagesTest({1000, 40000, 41000, 40100, 40200, 40300, 40400, 43000, 44000, 42000}) {}
  void SetUp() override {
    StagesTest::SetUp();
    // Has to follow the base set-up, which resets the renderer; the block resets then write the
    // defaults the tests start from.
    RunFeatureBlockResets(&Blocks());
    InstallWaterStages();
  }
  // Fetched anew on each call, so the helpers below reach the same record that the stages read.
  static FeatureBlocks& Blocks() { return RenderSystem::Get().GetDrawnSceneRecord().featureBlocks; }
  // Gives a copy. A change to it reaches the stages only after Put writes it back.
  static WaterRecord Water(int n) { return ReadFeatureRecord<WaterRecord>(Blocks().waterSurfaceA[n]); }
  static void Put(int n, const WaterRecord& w) { WriteFeatureRecord(Blocks().waterSurfaceA[n], w); }
};

TEST_F(WaterStagesTest, ResetChainWritesTheDefaults) {
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(Water(n).rampRow, 16u);
    EXPECT_EQ(Water(n).enabled, 0);
    EXPECT_EQ(ReadFeatureRecord<WaterParticleRecord>(Blocks().waterSurfaceC[n]).farDistance, 20000.0f);
  }
  // Side strip 5 is the last one; the next test uses 6 as a number past the end.
  EXPECT_EQ(ReadFeatureRecord<WaterSideRecord>(Blocks().waterSurfaceB[5]).rampEnd, 1.0f);
}

TEST_F(WaterStagesTest, SwitchesAskOnlyEnabledWaters) {
  const passes::FeatureEntries& f = passes::GetFeatureEntries();
  // Water 2 is the last of the three, so the switch is found only if the search covers the whole
  // array.
  WaterRecord w = Water(2);
  w.reflectionOn = 1;
  Put(2, w);
  EXPECT_FALSE(f.waterReflectionOn());  // not enabled
  EXPECT_FALSE(f.waterEnabled(2));
  w.enabled = 1;
  Put(2, w);
  EXPECT_TRUE(f.waterReflectionOn());
  EXPECT_FALSE(f.waterRefractionOn());
  EXPECT_TRUE(f.waterEnabled(2));
  EXPECT_FALSE(f.waterEnabled(3));
  EXPECT_FALSE(f.waterEnabled(-1));
  // Out-of-range numbers are no stage.
  RenderSystem& rs = RenderSystem::Get();
  // There are three waters, six side strips and three particle streams, so 3, 6 and 3 are the
  // first numbers past the end, and -1 covers the low side.
  f.renderWaterRecord(&rs, 3);
  f.renderWaterSide(&rs, 6);
  f.renderWaterDepth(&rs, -1);
  f.renderWaterParticles(&rs, 3);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(WaterStagesTest, ParticleStageDrawsTheDrawnRecordsStream) {
  const passes::FeatureEntries& f = passes::GetFeatureEntries();
  RenderSystem& rs = RenderSystem::Get();
  rs.GetDrawnSceneRecord().time = 3.0;
  f.renderWaterParticles(&rs, 1);
  EXPECT_TRUE(Draws().empty());  // disabled by default
  WaterParticleRecord p = ReadFeatureRecord<WaterParticleRecord>(Blocks().waterSurfaceC[1]);
  p.enabled = 1;
  WriteFeatureRecord(Blocks().waterSurfaceC[1], p);
  // The same call as before; only the enabled byte differs, so the draw must come from it.
  f.renderWaterParticles(&rs, 1);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].tag[0], 42000u);
}

}  // namespace
}  // namespace gfx::render::features
