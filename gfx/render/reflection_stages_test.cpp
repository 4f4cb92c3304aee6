// The reflection stages inside the renderer: the views run from the
// shadow-and-reflection stage only when an enabled water asks for them,
// draw into the half-size targets with their clip planes, and read the
// reflection record of the scene record being drawn.
#include "gfx/render/reflection_stages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/memory.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/features/model_shading.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/frame/water_records.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/passes/pass_test_env.h"
#include "gfx/render/reflection_test_env.h"
#include "gfx/render/render_system.h"
#include "gfx/render/water_stages.h"

namespace {

namespace d11 = platform::d3d11;
namespace passes = gfx::render::passes;
using Manager = KW::CRenderModelManager;

const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
std::vector<int32_t>& gSkyViews = reflection_test::SkyViews();

// A model of group 4 whose mesh flag word is 64 (what the mirrored view
// requires); its meshes draw one triangle.
ModelDrawHooks FakeHooks() {
  ModelDrawHooks h;
  h.materialFrame = [](void*) { return int32_t{0}; };
  h.meshBits = [](void*, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
    *group = 4;
    *required = 64;
    *excluded = 0;
    *pass = 0xFFFF;
  };
  h.drawMeshes = [](void*, uint32_t, bool (*)(uint32_t, void*), void*, int32_t) {
    SetVertexFormat(0x10);
    ApplyShaderConstants();
    GfxDrawPrimitiveUP(kTriangle, 4, 3, 12);
  };
  return h;
}

uint32_t ClipMask(const d11::DrawRecord& d) {
  uint32_t mask = 0xFFFFFFFFu;
  if (d.vsConstants[2].bytes.size() >= 4) std::memcpy(&mask, d.vsConstants[2].bytes.data(), 4);
  return mask;
}

class ReflectionStagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pass_test::StartDevice({0, 1000, 2000, 3000, 57000, 57010, 57020});
    InitModelShader();
  }
  void SetUp() override {
    reflection_test::StartReflectionStages();
    SetModelDrawHooks(FakeHooks());
    Manager::Get()->CreateModelInstance(&model_, 0, 0);
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    Manager::Get()->EndFrame();
    RenderSystem::Get().EndUpdateFrame(0);
    SubmitRenderFrame();
    ASSERT_TRUE(AcquireRenderFrame(3));
    Manager::Get()->SetDrawnFrame(RenderSystem::Get().GetDrawnSceneRecord().frameNumber);
    Manager::Get()->RefreshMasks();
    d11::ClearDraws(Ctx());
  }
  void TearDown() override {
    SetModelDrawHooks(ModelDrawHooks{});
    reflection_test::StopReflectionStages();
  }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }
  static FeatureBlocks& Blocks() { return RenderSystem::Get().GetDrawnSceneRecord().featureBlocks; }
  static void SetWater(int n, uint8_t enabled, uint8_t reflection, uint8_t refraction) {
    WaterRecord w = ReadFeatureRecord<WaterRecord>(Blocks().waterSurfaceA[n]);
    w.enabled = enabled;
    w.reflectionOn = reflection;
    w.refractionOn = refraction;
    WriteFeatureRecord(Blocks().waterSurfaceA[n], w);
  }
  // The clip masks of the frame's draws; every draw must land in a
  // half-size target.
  static std::set<uint32_t> DrawReflections() {
    d11::ClearDraws(Ctx());
    RenderSystem::Get().RenderShadowsAndReflections();
    std::set<uint32_t> masks;
    for (const d11::DrawRecord& d : d11::Draws(Ctx())) {
      EXPECT_EQ(d.viewport.Width, 320.0f);
      EXPECT_EQ(d.viewport.Height, 180.0f);
      masks.insert(ClipMask(d));
    }
    return masks;
  }

  int model_ = 0;
};

TEST_F(ReflectionStagesTest, ViewsRunOnlyForAnEnabledWaterAskingForThem) {
  // Start-up defaults of both halves.
  const ReflectionRecord start = ReadFeatureRecord<ReflectionRecord>(Blocks().waterFog);
  for (const ReflectionRecord::Half& h : {start.a, start.b}) {
    EXPECT_EQ(h.clearColor[0] + h.clearColor[1] + h.clearColor[2], 3.0f);
    EXPECT_EQ(h.planeHeight, 0.0f);
    EXPECT_EQ(h.clipOffset, 200.0f);
    EXPECT_EQ(h.filterType, -1);
    EXPECT_EQ(h.filterStrength, 2.0f);
    EXPECT_EQ(h.sky, 1);
    EXPECT_EQ(h.planeFromModel, 0);
  }
  const struct {
    uint8_t enabled, reflection, refraction;
    std::set<uint32_t> masks;  // clip masks of the draws
    size_t skies;              // sky stages run
  } kCases[] = {
      {0, 1, 1, {}, 0},      // no water enabled
      {1, 0, 0, {}, 0},      // enabled, asking for neither
      {1, 1, 0, {1, 3}, 2},  // mirrored and slab entries, the sky in both
      {1, 0, 1, {1}, 1},     // the view below the surface, the sky without entries
      {1, 1, 1, {1, 3}, 3},
  };
  for (const auto& c : kCases) {
    SetWater(2, c.enabled, c.reflection, c.refraction);
    gSkyViews.clear();
    EXPECT_EQ(DrawReflections(), c.masks) << int(c.reflection) << int(c.refraction);
    EXPECT_EQ(gSkyViews.size(), c.skies) << int(c.reflection) << int(c.refraction);
  }
  // Sky view 1 in the mirrored view, 0 below the surface.
  EXPECT_EQ(gSkyViews, (std::vector<int32_t>{1, 1, 0}));
}

TEST_F(ReflectionStagesTest, ViewsReadTheDrawnReflectionRecord) {
  SetWater(0, 1, 1, 1);
  ReflectionRecord r = ReadFeatureRecord<ReflectionRecord>(Blocks().waterFog);
  r.a.sky = 0;
  r.b.sky = 0;
  r.a.filterType = 0;  // one filter pass (program 57000) after the mirrored view
  WriteFeatureRecord(Blocks().waterFog, r);
  gSkyViews.clear();
  DrawReflections();
  EXPECT_TRUE(gSkyViews.empty());
  std::vector<uint32_t> filters;
  for (const d11::DrawRecord& d : d11::Draws(Ctx()))
    if (d.tag[0] == 57000u) filters.push_back(ClipMask(d));
  EXPECT_EQ(filters.size(), 1u);
}

}  // namespace
