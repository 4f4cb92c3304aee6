// The passes of "Render 3D" seen through recording feature entries and the
// Direct3D 11 layer's draw log: stage order by flag bits, the Z-pass
// placement, the model-set masks, the instance commands of the callback
// lists and the mip LOD bias.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/memory.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/frame/depth_only.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/passes/pass_test_env.h"
#include "gfx/render/render_system.h"

namespace {

namespace d11 = platform::d3d11;
namespace passes = gfx::render::passes;
using Manager = KW::CRenderModelManager;

// The log shared by the fake model hooks and the recording entries. Frame clears it last, so a
// trace starts with the drawing under test.
std::vector<std::string> gTrace;
// Answer of the recorded alphaFogEnabled switch. It is a global because the entries are plain
// function pointers and their lambdas cannot capture.
bool gAlphaFog = false;

// Stands in for a model: the hooks cast the instance's model pointer back to this type, so it must
// outlive the draws. The group and pass fields are what the manager filters on, and the id names
// the model in the trace.
struct FakeModel {
  int id;
  uint32_t group;
  uint32_t pass;
};

// Three vertices of three floats, which gives the count of 3 and the stride of 12 bytes in the
// draw calls.
const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

ModelDrawHooks FakeHooks() {
  ModelDrawHooks h;
  h.materialFrame = [](void*) { return int32_t{0}; };
  // Required and excluded bits are reported as 0, so these models never carry bit 2. Draws that
  // require it skip them, which is why a "shading" line has no draw behind it.
  h.meshBits = [](void* model, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
    *group = static_cast<FakeModel*>(model)->group;
    *required = *excluded = 0;
    *pass = static_cast<FakeModel*>(model)->pass;
  };
  h.drawMeshes = [](void* model, uint32_t mask, bool (*)(uint32_t, void*), void*, int32_t) {
    auto* m = static_cast<FakeModel*>(model);
    // Logs the bits common to the requested mask and the model's passes: a model with 0xFFFF shows
    // the full mask, such as 386. The suffix tells depth-only draws from material draws.
    gTrace.push_back("draw " + std::to_string(m->id) + " " + std::to_string(mask & m->pass) +
                     (IsNoMaterial() ? " depth" : ""));
    // A real triangle is drawn as well, so the device's draw log records the program and the
    // sampler state in force at that moment.
    SetVertexFormat(0x10);
    ApplyShaderConstants();
    GfxDrawPrimitiveUP(kTriangle, 4, 3, 12);
  };
  return h;
}

// Starts from the empty entries, so a stage that is not recorded stays callable and draws nothing.
// The recorders only write to the trace.
passes::FeatureEntries Recorders() {
  passes::FeatureEntries f = passes::EmptyFeatureEntries();
  f.alphaFogEnabled = [] { return gAlphaFog; };
  f.renderMirror = [](RenderSystem*) { gTrace.push_back("mirror"); };
  f.renderSky = [](RenderSystem*, int32_t) { gTrace.push_back("sky"); };
  f.renderOutline = [](RenderSystem*, KW::CTextureBase*, KW::CTextureBase*) { gTrace.push_back("outline"); };
  f.beginModelSetShading = [] { gTrace.push_back("shading"); };
  f.renderWaterDepth = [](RenderSystem*, int32_t n) { gTrace.push_back("water depth " + std::to_string(n)); };
  f.renderWaterSide = [](RenderSystem*, int32_t n) {
    // Six sides are called per frame; logging the first alone leaves one line for the water stage.
    if (n == 0) gTrace.push_back("water");
  };
  f.renderProjection = [](RenderSystem*, KW::CTextureBase*) { gTrace.push_back("projection"); };
  f.renderSoftFog = [](KW::CTextureBase*, KW::CTextureBase*, KW::CTextureBase*) { gTrace.push_back("soft fog"); };
  f.renderHsvFogA = [](KW::CTextureBase*, KW::CTextureBase*) { gTrace.push_back("hsv fog"); };
  f.renderAlphaFog = [](KW::CTextureBase*, KW::CTextureBase*) { gTrace.push_back("alpha fog"); };
  f.renderExtraPostFogNegative = [] { gTrace.push_back("extra post fog"); };
  f.beginFresnel = [] { gTrace.push_back("fresnel"); };
  f.drawParticles = [](uint32_t) { gTrace.push_back("particles"); };
  f.renderWeather = [](RenderSystem*, KW::CTextureBase* depth) {
    // The depth argument tells the two callers apart: null comes from the full pass, a texture
    // from the post effects.
    gTrace.push_back(depth ? "post weather" : "weather");
  };
  return f;
}

class RenderPassesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The device is started once for the whole suite, and the pack must hold the programs before
    // InitModelShader runs. Programs 1000 and 2000 are the ones looked up in the draw log.
    pass_test::StartDevice({0, 1000, 2000, 30400, 62000, 62001, 62002, 62003, 57000});
    InitModelShader();
  }
  // Runs before each test and puts back what a test may have changed: the entries, the hooks, the
  // fog answer and the LOD setting, which the LOD test leaves at 2.
  void SetUp() override {
    pass_test::ResetRenderer();
    ASSERT_TRUE(RenderSystem::Get().InitCommandQueues());
    ASSERT_TRUE(Manager::Get()->Init(0, 16, 4));
    SetModelDrawHooks(FakeHooks());
    passes::SetFeatureEntries(Recorders());
    gTrace.clear();
    gAlphaFog = false;
    GetDisplaySettings().lod = 0;
  }
  // Entries and hooks go back to their defaults, so no recorder stays installed after the test.
  void TearDown() override {
    passes::SetFeatureEntries(passes::EmptyFeatureEntries());
    SetModelDrawHooks(ModelDrawHooks{});
    Manager::Get()->Term();
  }
  // One update frame with the given extra flags, handed to the draw side.
  void Frame(int32_t extraFlags) {
    // The extra flags must be set between the begin and the end of the update to land in the
    // record that the draw side reads. The manager is then pointed at that record's frame before
    // its masks are refreshed. Both logs are cleared last, so earlier output cannot leak into a
    // check.
    RenderSystem& rs = RenderSystem::Get();
    rs.BeginUpdateFrame(1.0f / 60.0f);
    rs.SetExtraDrawFlags(extraFlags);
    Manager::Get()->EndFrame();
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
    ASSERT_TRUE(AcquireRenderFrame(3));
    Manager::Get()->SetDrawnFrame(rs.GetDrawnSceneRecord().frameNumber);
    Manager::Get()->RefreshMasks();
    gTrace.clear();
    d11::ClearDraws(Ctx());
  }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }
  // Group 4 is the group RenderMainPass draws, and 0xFFFF covers all three mesh masks, so this
  // model appears in each model set.
  FakeModel model_{1, 4, 0xFFFF};
};

TEST_F(RenderPassesTest, FullPassRunsEveryStageInItsOrder) {
  Manager::Get()->CreateModelInstance(&model_, 0, 0);
  Frame(0);
  RenderSystem::Get().RenderMainPass();
  // The alpha fog switch is off here, so the Z pass stays ahead of the sky, yet "alpha fog" is
  // still logged because that stage goes by its flag bit alone. The second "shading" line belongs
  // to the mesh 1 draw of set 1.
  const std::vector<std::string> expected = {
      "draw 1 1 depth", "water depth 0", "water depth 1", "water depth 2",  "mirror",  "sky",       "draw 1 386",
      "shading",  // model set 1: the model state, then the shading bracket
      "draw 1 1",       "shading",       "outline",       "draw 1 1660",    "shading", "water",     "projection",
      "soft fog",       "hsv fog",       "alpha fog",     "extra post fog", "fresnel", "particles", "weather"};
  EXPECT_EQ(gTrace, expected);
  // The model draws' programs in the draw log: depth 1000, model state 2000.
  const auto& draws = d11::Draws(Ctx());
  // Other programs are filtered out. What remains is one depth draw and three model-state draws,
  // for masks 386, 1 and 1660.
  std::vector<uint32_t> programs;
  for (const auto& d : draws)
    if (d.tag[0] == 1000u || d.tag[0] == 2000u) programs.push_back(d.tag[0]);
  EXPECT_EQ(programs, (std::vector<uint32_t>{1000, 2000, 2000, 2000}));
}

TEST_F(RenderPassesTest, FlagsZeroAndTheZPassPlacement) {
  Manager::Get()->CreateModelInstance(&model_, 0, 0);
  Frame(0);
  RenderSystem& rs = RenderSystem::Get();
  // Mode 2 draws everything in the model state, so no "shading" lines appear. With all flags at 0
  // only the Z pass and the model sets are left.
  rs.RenderFullPass(0, 0, 4, 0, 1, 0, 0, 2, 1, nullptr, nullptr);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"draw 1 1 depth", "draw 1 386", "draw 1 1", "draw 1 1660"}));

  // 0x200000 without the alpha fog enabled: the Z pass stays first.
  gTrace.clear();
  // 0x200002 is the alpha fog bit plus the sky bit.
  rs.RenderFullPass(0, 0x200002, 4, 0, 1, 0, 0, 2, 1, nullptr, nullptr);
  EXPECT_EQ(gTrace.at(0), "draw 1 1 depth");
  EXPECT_EQ(gTrace.at(1), "sky");
  // Enabled: after the sky.
  gAlphaFog = true;
  gTrace.clear();
  rs.RenderFullPass(0, 0x200002, 4, 0, 1, 0, 0, 2, 1, nullptr, nullptr);
  EXPECT_EQ(gTrace.at(0), "sky");
  EXPECT_EQ(gTrace.at(1), "draw 1 1 depth");

  // Extra flag bit 1: group 0x8000 first, then the Z pass after the sky.
  FakeModel early{2, 0x8000, 0xFFFF};
  Manager::Get()->CreateModelInstance(&early, 0, 1);
  // A new frame is needed because the full pass reads the extra flags from the drawn record, and
  // because the new instance has to be in the manager's masks.
  Frame(2);
  gAlphaFog = false;
  rs.RenderFullPass(0, 2, 4, 0, 1, 0, 0, 2, 1, nullptr, nullptr);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"sky", "draw 2 1", "draw 2 386", "draw 2 1660", "draw 1 1 depth",
                                              "draw 1 386", "draw 1 1", "draw 1 1660"}));
  // Entry count 0: none of the per-entry work, the other stages still run.
  gTrace.clear();
  // The four bits are mirror, sky, particles and projection. Sky and particles run per entry and
  // vanish with a count of 0, as do the Z pass and the model sets, although both models still
  // exist.
  rs.RenderFullPass(0, 0x40 | 0x2 | 0x10 | 0x800000, 4, 0, 1, 0, 0, 2, 0, nullptr, nullptr);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"mirror", "projection"}));
}

TEST_F(RenderPassesTest, TranslucentInstanceIsDrawnOnlyByModelSet2) {
  // Mesh pass 1 is the Z pass mesh, for which an opaque model logs a " depth" line. At alpha 0.5 a
  // single line without that suffix is expected, so the Z pass must have left the instance out.
  FakeModel translucent{3, 4, 1};
  Manager::Handle h = Manager::Get()->CreateModelInstance(&translucent, 0, 0);
  Manager::Get()->SetAlpha(h, 0.5f);
  Frame(0);
  RenderSystem::Get().RenderFullPass(0, 0, 4, 0, 1, 0, 0, 2, 1, nullptr, nullptr);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"draw 3 1"}));
}

TEST_F(RenderPassesTest, LodBiasFollowsTheSettingAndEndsAtZero) {
  Manager::Get()->CreateModelInstance(&model_, 0, 0);
  struct Case {
    int32_t lod;
    float bias;
  } cases[] = {{0, 1.0f}, {1, 0.5f}, {2, -0.5f}};
  // All three biases are exact in binary floating point, so they can be compared for equality. The
  // setting is changed before the full pass because the bias is chosen at its start.
  for (const Case& c : cases) {
    Frame(0);
    GetDisplaySettings().lod = c.lod;
    RenderSystem::Get().RenderFullPass(0, 0, 4, 0, 1, 0, 0, 2, 1, nullptr, nullptr);
    const auto& draws = d11::Draws(Ctx());
    ASSERT_FALSE(draws.empty());
    ASSERT_TRUE(draws[0].psSamplerBound[0]);
    EXPECT_EQ(draws[0].psSamplers[0].MipLODBias, c.bias) << c.lod;
    // Clearing the log makes the next triangle entry 0. The bias is visible only through a draw,
    // so one triangle drawn after the pass shows that it went back to 0.
    d11::ClearDraws(Ctx());
    SetVertexFormat(0x10);
    ApplyShaderConstants();
    GfxDrawPrimitiveUP(kTriangle, 4, 3, 12);
    EXPECT_EQ(d11::Draws(Ctx()).at(0).psSamplers[0].MipLODBias, 0.0f) << c.lod;
  }
}

TEST_F(RenderPassesTest, InstanceCommandsArePostedOncePerNewFrame) {
  // One model for each list: group 0x2000 goes to list 3 and group 0x10 to list 4.
  FakeModel fog{4, 0x2000, 0xFFFF}, water{5, 0x10, 0xFFFF};
  // The last argument, 30 here and -7 below, is the instance parameter that becomes the key of its
  // commands.
  Manager::Get()->CreateModelInstance(&fog, 0, 30);
  Manager::Get()->CreateModelInstance(&water, 0, -7);
  Frame(0);
  RenderSystem& rs = RenderSystem::Get();
  rs.SetGamePhaseSource([] { return int32_t{1}; });
  rs.RenderFrame();
  // Group 0x2000 passes the first, second and fourth filters (the third and
  // fifth require bit 2); group 0x10 the first of list 4.
  EXPECT_EQ(GetRenderList(3)->GetDrawCount(), 3u);
  EXPECT_EQ(GetRenderList(4)->GetDrawCount(), 1u);
  std::vector<int32_t> keys;
  // The visitor takes a plain function pointer, so the key vector travels through the void
  // pointer.
  GetRenderList(4)->VisitDrawRecords(
      [](int32_t key, uint8_t*, void* p) { static_cast<std::vector<int32_t>*>(p)->push_back(key); }, &keys);
  EXPECT_EQ(keys, (std::vector<int32_t>{-7}));
  // The commands run in "CB: Post Fog" as depth-only, model-state and
  // hooked model-state draws.
  gTrace.clear();
  // Called directly with one entry and zero filter bits, so just the filters stored in the
  // commands decide what is drawn.
  rs.RunCallbackList(3, 0, 1, nullptr, 0, 0, 0);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"draw 4 1660 depth", "draw 4 1660", "draw 4 1660"}));
  // Drawn again: nothing more is posted.
  ASSERT_TRUE(AcquireRenderFrame(3));
  // No new frame was submitted, so the same one is drawn again. The counts stay at 3 and 1: the
  // old commands are kept and none are added.
  rs.RenderFrame();
  EXPECT_TRUE(rs.IsRedrawn());
  EXPECT_EQ(GetRenderList(3)->GetDrawCount(), 3u);
  EXPECT_EQ(GetRenderList(4)->GetDrawCount(), 1u);
}

TEST_F(RenderPassesTest, ReflectionsAndPostEffectsInOrder) {
  // Works on a copy of the recorders with further stages added. Reflection is switched on and
  // refraction stays off, so an "under surface" line in the trace would mean the switch was
  // ignored.
  passes::FeatureEntries f = Recorders();
  f.waterReflectionOn = [] { return true; };
  f.renderReflectWorld = [](RenderSystem*) { gTrace.push_back("reflect world"); };
  f.renderUnderSurface = [](RenderSystem*) { gTrace.push_back("under surface"); };  // refraction off: never
  f.postModelEffectPasses = [](RenderSystem*) { gTrace.push_back("model effects"); };
  f.renderFocusGroups = [](RenderSystem*) { gTrace.push_back("focus"); };
  f.renderWaterParticles = [](RenderSystem*, int32_t n) { gTrace.push_back("water particles " + std::to_string(n)); };
  f.renderLensFlares = [](RenderSystem*) { gTrace.push_back("lens flares"); };
  // Only the last index is logged, so one line shows that the loop over five entries reached its
  // end.
  f.renderGradation = [](int32_t n) {
    if (n == 4) gTrace.push_back("gradation 4");
  };
  // One true answer is enough for the screen to be captured again. All three glow entries are
  // still expected in the trace, whatever their bright pass returned.
  f.glowBrightPass = [](int32_t n) { return n == 1; };
  f.renderGlowEntry = [](RenderSystem*, int32_t n) { gTrace.push_back("glow " + std::to_string(n)); };
  f.renderPostFilterEntry = [](RenderSystem*, int32_t n) {
    if (n == 4) gTrace.push_back("post filter 4");
  };
  f.renderScreenEffects = [](RenderSystem*) { gTrace.push_back("screen effects"); };
  f.renderScreenFilter = [](RenderSystem*) { gTrace.push_back("screen filter"); };
  passes::SetFeatureEntries(f);
  Frame(0);
  RenderSystem& rs = RenderSystem::Get();
  // Called without the main pass in between, so the trace holds just the set-up and the post
  // effects. With no model created, the shadow maps add no lines.
  rs.RenderShadowsAndReflections();
  rs.RenderPostEffects();
  EXPECT_EQ(gTrace,
            (std::vector<std::string>{"model effects", "reflect world", "focus", "post weather", "water particles 0",
                                      "water particles 1", "water particles 2", "lens flares", "gradation 4", "glow 0",
                                      "glow 1", "glow 2", "post filter 4", "screen effects", "screen filter"}));
}

}  // namespace
