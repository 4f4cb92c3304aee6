// The feature stages inside a real full pass and the post-effect entries:
// with each feature's record switched on its programs reach the draw log,
// with the records at their defaults none of them do.
#include "gfx/render/feature_stages.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/memory.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/features/model_shading.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/passes/pass_test_env.h"
#include "gfx/render/render_system.h"

namespace {

namespace d11 = platform::d3d11;
namespace passes = gfx::render::passes;
using Manager = KW::CRenderModelManager;

// The hooks get the model as an opaque pointer, so this struct holds just what the meshBits hook
// reports back: the group that picks the stage and the required flag word.
struct FakeModel {
  uint32_t group;
  uint32_t flags;  // mesh flag word (bit 2: drawn by the model-set shading)
};
// Overwritten by each hooked draw and not cleared between tests, so it holds what the latest
// drawMeshes call saw.
ModelShadingValues gSeen;

// Three xyz positions, 12 bytes per vertex, which is the stride the draw below passes.
const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

ModelDrawHooks FakeHooks() {
  ModelDrawHooks h;
  h.materialFrame = [](void*) { return int32_t{0}; };
  h.meshBits = [](void* model, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
    *group = static_cast<FakeModel*>(model)->group;
    *required = static_cast<FakeModel*>(model)->flags;
    *excluded = 0;
    *pass = 0xFFFF;
  };
  // Ignores the mesh callback and issues one triangle with whatever program and constants the
  // calling stage has set. The program in the draw log therefore tells which stage reached the
  // model.
  h.drawMeshes = [](void*, uint32_t, bool (*)(uint32_t, void*), void*, int32_t) {
    gSeen = GetModelShadingValues();
    SetVertexFormat(0x10);
    ApplyShaderConstants();
    GfxDrawPrimitiveUP(kTriangle, 4, 3, 12);
  };
  return h;
}

// Full pass flags: outline, projection, refraction, fresnel.
constexpr uint32_t kFlags = 0x20000 | 0x800000 | 0x8 | 0x1000000;

class FeatureStagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The device is started once for the suite. The pack has to hold the programs the tests look
    // for, otherwise a missing draw could not be told from a missing program.
    pass_test::StartDevice({0,     1000,  2000,  3000,  5000,  30300, 30400, 30500, 30600, 30700,
                            30800, 31000, 45000, 46000, 50100, 50110, 57000, 57010, 57020, 57100,
                            57110, 57120, 57200, 57210, 57220, 59000, 61000, 64000, 64010});
    InitModelShader();
  }
  // The entry table is emptied before InstallFeatureStages, so a test sees the entries the stages
  // put in and none left over from an earlier test. The manager is initialised first because the
  // tests create instances straight after this.
  void SetUp() override {
    pass_test::ResetRenderer();
    ASSERT_TRUE(RenderSystem::Get().InitCommandQueues());
    ASSERT_TRUE(Manager::Get()->Init(0, 16, 4));
    SetModelDrawHooks(FakeHooks());
    passes::SetFeatureEntries(passes::EmptyFeatureEntries());
    InstallFeatureStages();
  }
  // The entry table, the shading hook and the model hooks outlive the fixture object, so they are
  // put back to empty here; the manager is shut down last.
  void TearDown() override {
    passes::SetFeatureEntries(passes::EmptyFeatureEntries());
    SetInstanceShadingHook(nullptr);
    SetModelDrawHooks(ModelDrawHooks{});
    Manager::Get()->Term();
  }
  // Takes one update frame through to the render side: end the update, submit it, acquire it, then
  // point the manager at the acquired frame's number before its masks are refreshed. Instances are
  // created before this call and feature records are written after it, because Blocks() reads the
  // record that has been acquired.
  void Frame() {
    RenderSystem& rs = RenderSystem::Get();
    rs.BeginUpdateFrame(1.0f / 60.0f);
    Manager::Get()->EndFrame();
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
    ASSERT_TRUE(AcquireRenderFrame(3));
    Manager::Get()->SetDrawnFrame(rs.GetDrawnSceneRecord().frameNumber);
    Manager::Get()->RefreshMasks();
    // Drops the draws logged so far, so that the log holds just what DrawFrame issues.
    d11::ClearDraws(Ctx());
  }
  // The full pass and the post-effect entries; the programs of the draws.
  std::set<uint32_t> DrawFrame() {
    // Returns a set, so the tests ask whether a program was used at all, not how often. The
    // post-filter entries are called through the installed table, indices 0 to 4.
    RenderSystem& rs = RenderSystem::Get();
    rs.RenderFullPass(0, kFlags, 4, 0, 1, 0, 0, 1, 1, nullptr, nullptr);
    rs.RenderGlowEntries();
    for (int32_t i = 0; i < 5; ++i) passes::GetFeatureEntries().renderPostFilterEntry(&rs, i);
    std::set<uint32_t> programs;
    for (const auto& d : d11::Draws(Ctx())) programs.insert(d.tag[0]);
    return programs;
  }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }
  // Refers into the drawn scene record, so fetch it after Frame(); a reference taken earlier may
  // belong to another frame's record.
  FeatureBlocks& Blocks() { return RenderSystem::Get().GetDrawnSceneRecord().featureBlocks; }

  // Instances are created from the addresses of these models. As fixture members they live until
  // after TearDown has shut the manager down.
  FakeModel plain_{4, 2}, refracting_{0x200, 0}, fresnel_{0x1000, 0};
};

// One program that proves a feature drew; the name is printed when the check fails.
struct Feature {
  const char* name;
  uint32_t program;
};
// Outline (mode 1: both depth captures), refraction, the projected light,
// a glow entry's filter and a post-filter entry's blend.
const Feature kSwitched[] = {
    {"outline", 50110}, {"refraction", 45000}, {"projection", 64010}, {"glow", 5000}, {"post filter", 57000}};

TEST_F(FeatureStagesTest, SwitchedOnRecordsDrawTheirFeatures) {
  Manager* m = Manager::Get();
  const Manager::Handle h = m->CreateModelInstance(&plain_, 0, 0);
  // Six different values, so that a mixed-up order shows: the last one, 6, is expected back as
  // scale4.
  const float floats[6] = {1, 2, 3, 4, 5, 6};
  m->SetShaderParam(h, 0.5f);
  m->SetShaderParams6(h, floats);
  m->CreateModelInstance(&refracting_, 0, 1);
  m->CreateModelInstance(&fresnel_, 0, 2);
  Frame();
  FeatureBlocks& b = Blocks();
  RefractionParams refraction;
  refraction.enabled = 1;
  WriteFeatureRecord(b.refraction, refraction);
  // Reads the record, changes one field and writes it back, so the rest of the projection record
  // keeps the values it was reset to.
  ProjectionRecord projection = ReadFeatureRecord<ProjectionRecord>(b.projection);
  projection.light.enabled = 1;
  WriteFeatureRecord(b.projection, projection);
  GlowEntry glow;
  glow.enabled = 1;
  WriteFeatureRecord(b.postEffectB[0], glow);
  PostFilterEntry filter;
  filter.enabled = 1;
  WriteFeatureRecord(b.postEffectA[0], filter);

  const std::set<uint32_t> programs = DrawFrame();
  for (const Feature& f : kSwitched) EXPECT_TRUE(programs.count(f.program)) << f.name;
  EXPECT_TRUE(programs.count(3000)) << "model-set shading";
  EXPECT_TRUE(programs.count(46000)) << "fresnel";
  // The model manager handed the instance's values to the shading.
  EXPECT_EQ(gSeen.shade, 0.5f);
  // The sixth of the values given to SetShaderParams6.
  EXPECT_EQ(gSeen.scale4, 6.0f);
}

TEST_F(FeatureStagesTest, RecordsAtTheirDefaultsDrawNoFeature) {
  Manager* m = Manager::Get();
  m->CreateModelInstance(&plain_, 0, 0);
  m->CreateModelInstance(&refracting_, 0, 1);
  Frame();
  // The outline is switched by the pass flags alone: mode 0 gives one texture.
  OutlineParams outline;
  outline.mode = 0;
  WriteFeatureRecord(Blocks().outline, outline);
  const std::set<uint32_t> programs = DrawFrame();
  // The outline is left out of this loop because its pass runs whatever the records say; which of
  // its two programs was used is checked below.
  for (const Feature& f : kSwitched)
    if (f.program != 50110) EXPECT_FALSE(programs.count(f.program)) << f.name;
  EXPECT_FALSE(programs.count(50110));
  EXPECT_TRUE(programs.count(50100));
  EXPECT_FALSE(programs.count(64000));
}

// Needs no device or manager, so it stands outside the fixture. The default mode of 1 is also why
// the first test expects program 50110 without writing an outline record.
TEST(FeatureBlocksResetTest, OutlineAndRefractionBlocksGetTheirDefaults) {
  auto blocks = std::make_unique<FeatureBlocks>();
  RunFeatureBlockResets(blocks.get());
  EXPECT_EQ(ReadFeatureRecord<OutlineParams>(blocks->outline).mode, 1);
  EXPECT_EQ(ReadFeatureRecord<OutlineParams>(blocks->outline).depthFar, 300.0f);
  EXPECT_EQ(ReadFeatureRecord<RefractionParams>(blocks->refraction).enabled, 0);
  EXPECT_EQ(ReadFeatureRecord<RefractionParams>(blocks->refraction).scale, 64.0f);
}

}  // namespace
