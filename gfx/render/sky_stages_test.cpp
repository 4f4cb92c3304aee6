/*
 * Runs the installed sky, weather and lens-flare stages on a drawn record with the dome and two
 * weather layers switched on. The draw list is cleared between calls, so each count belongs to a
 * single stage.
 */
#include "gfx/render/sky_stages.h"

#include <gtest/gtest.h>

#include "gfx/render/features/sky.h"
#include "gfx/render/features/sky_test_env.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/render_system.h"
#include "gfx/render/stage_test_env.h"

namespace gfx::render::features {
namespace {

using passes::FeatureEntries;

class SkyStagesTest : public StagesTest<SkyDrawTest> {
 protected:
  void SetUp() override {
    StagesTest::SetUp();
    // The stages pass this shared geometry to the renderers, so it is set up before a test calls
    // them.
    SkyGeometry::Init(&GetSkyGeometry());
  }
};

TEST_F(SkyStagesTest, StagesDrawTheSkyOfTheDrawnRecord) {
  InstallSkyStages();
  const FeatureEntries& f = passes::GetFeatureEntries();
  RenderSystem& rs = RenderSystem::Get();
  SceneRecord& record = rs.GetDrawnSceneRecord();
  SkyState& s = record.featureBlocks.skyParams.current;
  s.domeEnabled = 1;
  s.weather[0].enabled = 1;
  s.weather[0].texture = 2;
  // Only layer 1 is soft, so one draw per weather call shows which layer the depth argument
  // selected.
  s.weather[1].enabled = s.weather[1].soft = 1;
  record.time = 1.0;
  f.renderSky(&rs, 0);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].tag[0], 16000u);
  // The full pass draws the normal layer, the post effects the soft one.
  d11::ClearDraws(ctx_);
  f.renderWeather(&rs, nullptr);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].tag[0], 15000u);
  d11::ClearDraws(ctx_);
  f.renderWeather(&rs, GetSysWeatherTexture(0));
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].tag[0], 15010u);
  // Without a flare nothing more; the other entries stay empty stages.
  d11::ClearDraws(ctx_);
  f.renderLensFlares(&rs);
  EXPECT_TRUE(Draws().empty());
  // Equality with the empty table shows that installing the sky left an unrelated entry alone.
  EXPECT_EQ(f.renderMirror, passes::EmptyFeatureEntries().renderMirror);
}

}  // namespace
}  // namespace gfx::render::features
