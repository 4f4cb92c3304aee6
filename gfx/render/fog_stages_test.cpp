/*
 * Drives the fog stages through the passes' feature entries and checks the fog records on their
 * own. The first test installs the stages, edits the feature blocks of the drawn scene record and
 * looks at the draws the test context recorded. The second needs no device: it resets a separate
 * FeatureBlocks, then calls setters and reads the records back.
 */
#include "gfx/render/fog_stages.h"

#include <gtest/gtest.h>

#include <memory>

#include "gfx/render/features/feature_draw_test.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/render_system.h"
#include "gfx/render/stage_test_env.h"

namespace {

namespace d11 = platform::d3d11;
namespace passes = gfx::render::passes;
namespace frame = gfx::render::frame;

class FogStagesTest : public gfx::render::StagesTest<feature_test::FeatureDrawTest> {
 protected:
  // 51020 stands beside 51000 because the post fog draw is expected to use 51020 when no ramp
  // texture is loaded.
  FogStagesTest() : StagesTest({51000, 51020, 51100, 51200, 52000, 53000}) {}
};

TEST_F(FogStagesTest, StagesReadTheDrawnRecord) {
  InstallFogStages();
  const passes::FeatureEntries& f = passes::GetFeatureEntries();
  // Points into the drawn record itself, so the setters below change what the already installed
  // stages read.
  FeatureBlocks* drawn = &RenderSystem::Get().GetDrawnSceneRecord().featureBlocks;
  // Defaults at set-up: every fog off, so every stage draws nothing.
  EXPECT_FALSE(f.alphaFogEnabled());
  EXPECT_FALSE(f.postFogEnabled());
  f.renderSoftFog(nullptr, nullptr, nullptr);
  f.renderHsvFogA(nullptr, nullptr);
  f.renderHsvFogB(nullptr, nullptr);
  f.renderPostFog(nullptr);
  f.renderAlphaFog(nullptr, nullptr);
  EXPECT_TRUE(d11::Draws(ctx_).empty());
  // Enabled in the drawn record: the switches answer and the stages draw
  // (no "_SYS_FOG" loaded: the no-ramp programs).
  frame::SetPostFogEnabled(drawn, true);
  frame::SetAlphaFogEnabled(drawn, true);
  frame::SetHsvFogEnabledB(drawn, true);
  SetPostFogParams(drawn, 1, 0, 0, 10, 100, 0, 1, true);
  EXPECT_TRUE(f.alphaFogEnabled());
  EXPECT_TRUE(f.postFogEnabled());
  f.renderPostFog(nullptr);
  // HSV fog A was never enabled, so this call adds no draw: three calls give two draws, and the
  // second is B's 51200.
  f.renderHsvFogA(nullptr, nullptr);
  f.renderHsvFogB(nullptr, nullptr);
  const auto& draws = d11::Draws(ctx_);
  // An assertion, not an expectation: the test must stop here before it indexes draws that are not
  // there.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].tag[0], 51020u);
  EXPECT_EQ(draws[1].tag[0], 51200u);
  // Installing the fog stages must leave entries of other features at their empty defaults.
  EXPECT_EQ(f.renderMirror, passes::EmptyFeatureEntries().renderMirror);
}

TEST(FogRecordsTest, DefaultsAndSettersInFieldOrder) {
  // On the heap because the blocks take more than 11 KB.
  auto owned = std::make_unique<FeatureBlocks>();
  FeatureBlocks& b = *owned;
  RunFeatureBlockResets(&b);
  const SoftFogParams soft = frame::GetSoftFog(b);
  EXPECT_EQ(soft.enabled, 0);
  EXPECT_EQ(soft.keepEdgeSoft, 1);
  EXPECT_EQ(soft.median, 1);
  EXPECT_EQ(soft.keepEdgeRadius, 2.5f);
  EXPECT_EQ(soft.medianRadius, 1.5f);
  EXPECT_EQ(frame::GetPostFog(b).farDistance, 10000.0f);
  EXPECT_EQ(frame::GetHsvFogB(b).saturation, 1.0f);
  EXPECT_EQ(frame::GetAlphaFog(b).rampOffset, 1.0f);
  // Setters leave enabled alone; the enabled bytes leave the values alone.
  SetHsvFogParamsB(&b, 0.25f, 0.5f, 0.75f, 5, 6, 7, 0.5f, true);
  // Mostly distinct numbers, so a value stored in the wrong field shows up: the 4 must come back
  // as medianRadius.
  SetSoftFogParams(&b, false, 3, true, 4, 5, 6, 7, 0.5f, false);
  SetAlphaFogParams(&b, 11, 12, 13, 0.25f, true);
  frame::SetHsvFogEnabledB(&b, true);
  const HsvFogParams hsv = frame::GetHsvFogB(b);
  EXPECT_EQ(hsv.enabled, 1);
  EXPECT_EQ(hsv.hue, 0.25f);
  EXPECT_EQ(hsv.farDistance, 6.0f);
  EXPECT_EQ(hsv.rampRow, 7);
  EXPECT_EQ(hsv.radial, 1);
  // A and B have separate blocks, so enabling B must not show in A.
  EXPECT_EQ(frame::GetHsvFogA(b).enabled, 0);
  EXPECT_EQ(frame::GetSoftFog(b).keepEdgeSoft, 0);
  EXPECT_EQ(frame::GetSoftFog(b).medianRadius, 4.0f);
  EXPECT_EQ(frame::GetSoftFog(b).enabled, 0);
  EXPECT_EQ(frame::GetAlphaFog(b).nearDistance, 11.0f);
  EXPECT_EQ(frame::GetAlphaFog(b).radial, 1);
}

}  // namespace
