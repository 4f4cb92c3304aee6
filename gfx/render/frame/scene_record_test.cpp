/*
 * Tests the scene record together with its neighbours: screen targets, feature programs, the
 * depth-only bracket and the feature blocks. The scene record and block tests work on objects of
 * their own. The others change state shared by the whole process, such as the device, the display
 * settings, the shader pack and the render state cache. They therefore set what they depend on
 * first, and the screen target test stores shadow level 0 and releases its targets at the end.
 */
#include "gfx/render/frame/scene_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/mesh/model_switches.h"
#include "gfx/render/frame/depth_only.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/screen_targets.h"
#include "platform/d3d11/shader_blob.h"
#include "tools/shader_pack_writer.h"

namespace {

// A view matrix (rotation about y by 0.5, about x by -0.3, then a
// translation) and, from numpy's inverse, the camera it describes.
constexpr Matrix4 kView = {{{0.87758255f, -0.141679928f, -0.4580127f, 0.0f},
                            {0.0f, 0.955336511f, -0.295520216f, 0.0f},
                            {0.47942555f, 0.259343386f, 0.838386655f, 0.0f},
                            {3.0f, -2.0f, 10.0f, 1.0f}}};
// The translation times the transposed rotation, negated. For x: -(3 * 0.87758 + -2 * -0.14168 +
// 10 * -0.45801) = 1.66402.
constexpr float kCameraPosition[3] = {1.66402f, 4.865875f, -9.303456f};
// The third row of the inverse, which for a pure rotation part is the third column of kView read
// downwards.
constexpr float kCameraForward[3] = {-0.4580127f, -0.2955202f, 0.8383866f};

TEST(SceneRecordTest, StartsDrawableWithWhiteClearAndEveryPass) {
  SceneRecord r;
  r.SetDefaults();
  EXPECT_EQ(r.hasContent, 1);
  EXPECT_EQ(r.passFlags, -1);
  EXPECT_EQ(r.frameInterval, 1);
  EXPECT_EQ(r.screenScale[0], 100);
  EXPECT_EQ(r.screenScale[1], 100);
  for (float c : r.clearColor) EXPECT_EQ(c, 1.0f);
  // Set directly by SetDefaults and not derived from the identity view, whose [1][2] is 0.
  EXPECT_EQ(r.viewPitchTerm, 1.0f);
  EXPECT_EQ(r.projectionYScale, 1.0f);
  // One diagonal element of each matrix is enough to tell the identity from the zeroes of the
  // preceding memset.
  EXPECT_EQ(r.view.m[2][2], 1.0f);
  EXPECT_EQ(r.projection.m[3][3], 1.0f);
  EXPECT_EQ(r.frameNumber, 0u);
}

TEST(SceneRecordTest, CameraComesFromTheInverseOfTheView) {
  SceneRecord r;
  r.SetDefaults();
  r.SetView(kView);
  for (int i = 0; i < 3; ++i) {
    // The position gets a wider tolerance than the direction because it sums products with
    // translations of up to 10, which adds rounding error.
    EXPECT_NEAR(r.cameraPosition[i], kCameraPosition[i], 1e-4f) << i;
    EXPECT_NEAR(r.cameraForward[i], kCameraForward[i], 1e-5f) << i;
  }
  // The negated kView[1][2], which is -0.295520216.
  EXPECT_FLOAT_EQ(r.viewPitchTerm, 0.295520216f);
  // A view without an inverse keeps the camera.
  Matrix4 flat = {};
  // An all-zero matrix has no inverse, so SetView returns before its loop and the z of -9.303456
  // from the earlier call must still be there.
  r.SetView(flat);
  EXPECT_NEAR(r.cameraPosition[2], kCameraPosition[2], 1e-4f);
  Matrix4 projection = {};
  projection.m[1][1] = 1.75f;
  r.SetProjection(projection);
  EXPECT_EQ(r.projectionYScale, 1.75f);
}

// Levels 3 and -1 stand for values outside the known range on either side, which fall back to the
// sizes of level 0.
TEST(ScreenTargetsTest, ShadowLevelsGiveMapSizes) {
  struct Case {
    int32_t level;
    uint32_t small, large;
  } cases[] = {{0, 64, 128}, {1, 128, 256}, {2, 256, 512}, {3, 64, 128}, {-1, 64, 128}};
  for (const Case& c : cases) {
    uint32_t s = 0, l = 0;
    ShadowMapSizes(c.level, &s, &l);
    EXPECT_EQ(s, c.small) << c.level;
    EXPECT_EQ(l, c.large) << c.level;
  }
}

TEST(ScreenTargetsTest, StartUpMakesEveryTargetAndTheStoredShadowLevelWaitsForAReset) {
  // A device left by an earlier test is reused. The window handle is only a number cast to the
  // type, so no window is opened here.
  if (!GfxGetDevice()) GfxInitDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
  ASSERT_NE(GfxGetDevice(), nullptr);
  // Stored before start-up on purpose: the 64 and 128 checked below then show that
  // InitCustomScreenTextures does not read the level, and the later 256 and 512 that
  // RecreateShadowMaps does.
  GetDisplaySettings().shadow = 2;
  InitCustomScreenTextures();
  ScreenTargets& t = GetScreenTargets();
  const uint32_t w = static_cast<uint32_t>(GetRenderWidth()), h = static_cast<uint32_t>(GetRenderHeight());
  EXPECT_NE(t.screenColorCapture.GetTexture(), nullptr);
  EXPECT_NE(t.screenDepthCapture.GetTexture(), nullptr);
  EXPECT_EQ(t.customScreenCapture.GetWidth(), w);
  EXPECT_EQ(t.customHalfTarget.width, w / 2);
  EXPECT_EQ(t.postQuarterTarget.height, h / 4);
  // Slots 1 and 2 share one texture and the last slot stays empty, so code that walks the set has
  // to cope with a repeat and a null.
  EXPECT_EQ(t.captureSet1[1], t.captureSet1[2]);
  EXPECT_EQ(t.captureSet1[4], nullptr);
  EXPECT_EQ(t.captureSet0[3], &t.captureSet0Textures[3]);
  // 64/128 at start-up whatever the stored level.
  EXPECT_EQ(t.shadowTargetSmall.width, 64u);
  EXPECT_EQ(t.shadowTargetLarge.width, 128u);
  EXPECT_EQ(t.largeShadowCaptures[1].GetWidth(), 128u);
  KW::UTIL::TexDic* dic = GetSharedTexDic();
  // Start-up registers the captures only when the shared dictionary exists, so the lookups are
  // checked under the same condition.
  if (dic) {
    const KW::UTIL::TexDicEntry* screen = dic->Find("KW_RI_CUSTOM_SCREEN_COLOR");
    const KW::UTIL::TexDicEntry* half = dic->Find("KW_RI_CUSTOM_HALF_COLOR");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(half, nullptr);
    // The entry must hold the address of the member itself. Remaking the capture in place then
    // needs no new registration.
    EXPECT_EQ(screen->objects[0], &t.customScreenCapture);
    EXPECT_EQ(half->objects[0], &t.customHalfTarget.texture);
  }
  RecreateShadowMaps();
  EXPECT_EQ(t.shadowTargetSmall.width, 256u);
  EXPECT_EQ(t.smallShadowCaptures[7].GetWidth(), 256u);
  EXPECT_EQ(t.shadowTargetLarge.width, 512u);

  // A display change remakes everything but the half target, which waits.
  RenderTarget oldHalf = t.customHalfTarget;
  RecreateScreenCaptures();
  EXPECT_TRUE(IsCustomHalfTargetPending());
  // RecreateScreenCaptures must leave this target alone, so its colour member still equals the one
  // in the copy taken before the call.
  EXPECT_EQ(t.customHalfTarget.color, oldHalf.color);
  RecreateCustomHalfTarget();
  EXPECT_FALSE(IsCustomHalfTargetPending());
  EXPECT_NE(t.customHalfTarget.color, nullptr);
  ReleaseScreenTargets();
  // The setting outlives this test, so level 2 must not leak into later ones.
  GetDisplaySettings().shadow = 0;
}

TEST(FeatureProgramsTest, ThirtyThreeEntriesLookUpTheirIdsInOrder) {
  // A pack with three of the ids: 1000 (index 0), 54000 (1), 102000 (2).
  namespace d11 = platform::d3d11;
  tools::ShaderPackDesc desc;
  // A program's position in this list is the index the lookups return, so changing the order
  // changes the expected values below.
  desc.programs = {{1000, 0, 0}, {54000, 0, 0}, {102000, 0, 0}};
  desc.vertexSelectors = {0x8000};
  desc.pixelSelectors = {0x8000};
  desc.vertexShaders.push_back(d11::BuildShaderBlob(d11::ShaderStage::kVertex, {{"POSITION", 0}}));
  desc.pixelShaders.push_back(d11::BuildShaderBlob(d11::ShaderStage::kPixel, {}));
  tools::Bytes pack = tools::WriteShaderPack(desc);
  ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
  // Loading a pack does not look anything up by itself: program 1000 is in the pack, yet entry 0
  // stays missing until InitFeaturePrograms has run.
  EXPECT_EQ(GetFeatureProgram(0, 0), kMissingProgram);  // nothing looked up yet
  InitFeaturePrograms();
  // The lookups are numbered 0 to 93, so the check of number 93 below covers the last one.
  EXPECT_EQ(GetFeatureProgramLookupCount(), 94u);
  const int32_t firstIds[] = {1000, 1000, 61000, 3000, 5000, 30100, 30300};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(GetFeatureProgramLookupId(i), firstIds[i]) << i;
  EXPECT_EQ(GetFeatureProgramLookupId(93), 102000);
  EXPECT_STREQ(GetFeatureProgramEntry(17).name, "ClearKeptMeshHook");
  // An entry may have a name and no programs at all.
  EXPECT_EQ(GetFeatureProgramEntry(17).count, 0);
  // The expected value is an index into the pack: entry 24 gives 1 for program 54000, and entry 32
  // with k = 1 gives 2 for 102000. Entry 33 is one past the last, and an id absent from the pack
  // gives the same kMissingProgram.
  struct Case {
    int entry, k;
    uint32_t expected;
  } cases[] = {{0, 0, 0},
               {1, 1, kMissingProgram},
               {8, 0, 0},
               {24, 0, 1},
               {32, 1, 2},
               {32, 2, kMissingProgram},
               {33, 0, kMissingProgram}};
  for (const Case& c : cases) EXPECT_EQ(GetFeatureProgram(c.entry, c.k), c.expected) << c.entry << "/" << c.k;
  // Post slots: 7 is 54000, 8 54100 (missing), 20 is 60000; the second table's
  // slot 1 is 102000.
  EXPECT_EQ(GetPostProgramSlot(7), 1u);
  EXPECT_EQ(GetPostProgramSlot(8), kMissingProgram);
  EXPECT_EQ(GetPostProgramSlot(21), kMissingProgram);
  EXPECT_EQ(GetPostProgramSlotAlt(1), 2u);
  // The pack bytes are local to this test, so the loader is called with no data before they go
  // away.
  LoadShaderPackFromMemory(nullptr, 0);
}

TEST(DepthOnlyTest, TheBracketTurnsColourWritesOffAndEveryChannelBackOn) {
  // Starts from no channels, some channels and all channels, so the result cannot depend on the
  // mask that was set before.
  for (uint32_t before : {0u, 5u, 15u}) {
    GfxSetColorWriteEnable(before);
    BeginDepthOnly();
    EXPECT_EQ(GfxGetRenderStateCache().colorWriteEnable, 0u);
    EXPECT_EQ(gShaderConstantFlags, 1u);
    EXPECT_TRUE(IsNoMaterial());
    // Model drawing skips its material set-up, whose draw mode would turn
    // colour writes back on.
    EXPECT_TRUE(GetModelRenderSwitches().depthOnly);
    EndDepthOnly();
    // The bracket does not restore the earlier mask: a start value of 5 also ends as 15. Callers
    // that need another mask must set it again after EndDepthOnly.
    EXPECT_EQ(GfxGetRenderStateCache().colorWriteEnable, 15u) << before;
    EXPECT_EQ(gShaderConstantFlags, 0xFFFFFFFFu);
    EXPECT_FALSE(IsNoMaterial());
    EXPECT_FALSE(GetModelRenderSwitches().depthOnly);
  }
}

TEST(FeatureBlocksTest, ResetsWriteTheRecordsDefaultsOverWhateverWasThere) {
  auto blocks = std::make_unique<FeatureBlocks>();
  // A non-zero fill makes a byte that the resets miss visible. On zeroed memory the checks for 0
  // below, including those of the last block bytes, would pass without any reset.
  std::memset(blocks.get(), 0xAB, sizeof *blocks);
  RunFeatureBlockResets(blocks.get());
  const ModelShadingRecord shading = ReadFeatureRecord<ModelShadingRecord>(blocks->modelShading);
  EXPECT_EQ(shading.useTable, 1);
  // Exact float comparison works here because a stored default is read back without arithmetic.
  EXPECT_EQ(shading.p[1], 1.05f);
  for (int i = 0; i < FeatureBlocks::kPostEffectACount; ++i) {
    const PostFilterEntry e = ReadFeatureRecord<PostFilterEntry>(blocks->postEffectA[i]);
    EXPECT_EQ(e.enabled, 0) << i;
    EXPECT_EQ(e.filterType, 1) << i;
    EXPECT_EQ(e.filterStrength, 2.5f) << i;
  }
  for (int i = 0; i < FeatureBlocks::kPostEffectBCount; ++i) {
    const GlowEntry g = ReadFeatureRecord<GlowEntry>(blocks->postEffectB[i]);
    EXPECT_EQ(g.enabled, 0) << i;
    EXPECT_EQ(g.filterStrength, 4.0f) << i;
    EXPECT_EQ(g.modelPass, 1) << i;
  }
  EXPECT_EQ(ReadFeatureRecord<MirrorRecord>(blocks->mirror).values[1], 0);
  const ProjectionRecord p = ReadFeatureRecord<ProjectionRecord>(blocks->projection);
  EXPECT_EQ(p.light.enabled, 0);
  EXPECT_EQ(p.light.size[1], 100.0f);
  EXPECT_EQ(p.animated.layers[5][2], 0.1f);
  // Past the records the blocks are cleared.
  EXPECT_EQ(blocks->postEffectA[0][FeatureBlocks::kBlockBytes - 1], 0);
  EXPECT_EQ(blocks->projection[FeatureBlocks::kProjectionBytes - 1], 0);
}

}  // namespace
