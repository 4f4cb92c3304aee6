/*
 * Checks that the installed screen effect stages read their settings from the drawn scene record
 * at the time of the call. The test calls the feature entries on a default record and expects no
 * draws, then changes the record's blocks in place and calls the same entries again. Draws are
 * told apart by their first tag value.
 */
#include "gfx/render/screen_effect_stages.h"

#include <gtest/gtest.h>

#include "gfx/render/features/sky_test_env.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/render_system.h"
#include "gfx/render/stage_test_env.h"

namespace gfx::render::features {
namespace {

using passes::FeatureEntries;

class ScreenEffectStagesTest : public StagesTest<SkyDrawTest> {
 protected:
  ScreenEffectStagesTest() : StagesTest({30100, 54000, 54100, 55000, 58000, 60000}) {}
  void SetUp() override {
    StagesTest::SetUp();
    InitCustomScreenTextures();
    // Cleared last, so that nothing drawn during set-up enters the counts a test checks.
    d11::ClearDraws(ctx_);
  }
  void TearDown() override {
    ReleaseScreenTargets();
    StagesTest::TearDown();
  }
};

TEST_F(ScreenEffectStagesTest, StagesReadTheDrawnRecord) {
  InstallScreenEffectStages();
  const FeatureEntries& f = passes::GetFeatureEntries();
  RenderSystem& rs = RenderSystem::Get();
  ScreenEffectBlocks& b = rs.GetDrawnSceneRecord().featureBlocks.screenEffects;
  // Defaults: every stage empty, the switch off.
  EXPECT_FALSE(f.screenModels());
  f.renderExtraPostFogNegative();
  f.renderFocusGroups(&rs);
  for (int i = -1; i <= 5; ++i) f.renderGradation(i);
  f.renderScreenEffects(&rs);
  f.renderScreenFilter(&rs);
  f.postModelEffectPasses(&rs);
  EXPECT_TRUE(Draws().empty());
  b.screen.screenModels = 1;
  b.screen.postFogNegative = 1;
  b.SetGradation(2, 0, 0, 0.0f, 0, 100, 1, 0, 1, 1, 1, 1);
  EXPECT_TRUE(f.screenModels());
  f.renderExtraPostFogNegative();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].tag[0], 54000u);
  // The gradation was set with 2 as its first argument, so the other numbers from -1 to 5 must
  // leave the count at 1.
  for (int i : {-1, 0, 1, 3, 4, 5}) f.renderGradation(i);
  EXPECT_EQ(Draws().size(), 1u);
  f.renderGradation(2);
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[1].tag[0], 58000u);
  // Without model instances nothing is posted or drawn.
  f.postModelEffectPasses(&rs);
  EXPECT_EQ(Draws().size(), 2u);
}

}  // namespace
}  // namespace gfx::render::features
