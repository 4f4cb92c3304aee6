// A character's model parts drawn by the render model manager: the part
// instances made from the parts' model objects reach the Direct3D layer's
// draw log in the main pass while the part's own clip and a layer motion
// pose them, follow the character's world matrix, stay out of it while
// hidden, and leave the manager with the staged release. A part whose mesh
// data is unusable gets no instance. The character's lights reach its light
// set and the part model's light node reaches the scene lights' hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gfx/model/chara_frame.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_lighting.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/render/chara_manager_hooks.h"
#include "gfx/model/chara_test_models.h"
#include "gfx/model/model_description.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/motion_defines.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/passes/pass_test_env.h"
#include "tools/demo_motion.h"

namespace {

namespace d11 = platform::d3d11;
using Manager = KW::CRenderModelManager;

class CharaDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pass_test::StartDevice({0, 1000, 2000});
    InitModelShader();
  }
  void SetUp() override {
    pass_test::ResetRenderer();
    ASSERT_TRUE(RenderSystem::Get().InitCommandQueues());
    ASSERT_TRUE(Manager::Get()->Init(0, 16, 4));
    gfx::render::InstallCharaRenderHooks();
    chara_test::ResetCharaSystems();
    tools::RegistryModel junk = chara_test::RegistryModel("JUNK", 0x1020);
    junk.entries[6] = tools::Bytes(64, 0xEE);
    models_ = tools::WriteModelRegistryPack({chara_test::DrawableRegistryModel("DEMO"), junk});
    ASSERT_TRUE(RegisterCharaModelPack(&pack_, models_.data(), models_.size()));
    // The drawn part runs its own clip; the demo motions play on the layers.
    tools::ChrRowDesc row = chara_test::ChrRow("SHOWN", {"DEMO", "JUNK"});
    row.partFlags = {1};
    row.motionSet = "DEMO_PC";
    table_ = tools::WriteChrTable({row});
    ASSERT_TRUE(LoadChrTableFromMemory(table_.data(), table_.size()).ok());
    defines_ = tools::DemoMotionDefines();
    ASSERT_TRUE(LoadMotionDefinesFromMemory(defines_.data(), defines_.size()).ok());
    motions_ = tools::DemoCharaPack();
    motionPack_ = std::make_unique<CharaPack>(motions_.data(), motions_.size(), false, false);
    ASSERT_TRUE(motionPack_->Register(true));
  }
  void TearDown() override {
    InitCharaPool();
    if (motionPack_) motionPack_->Unregister();
    motionPack_.reset();
    ClearMotionDefinesAndScripts();
    InitCharaModelRegistry();
    SetCharaRenderHooks({});
    SetModelDrawHooks(ModelDrawHooks{});
    Manager::Get()->Term();
  }
  // The character's part of a frame: visibility and fade, the motion, then
  // the pose update.
  static void UpdateChara(CharaHandle h) {
    CharaObject* o = GetCharaObject(&h);
    ASSERT_NE(o, nullptr);
    o->modelSet->frameFlags = 0;
    AdvanceCharaMotion(h, o, 1.0f / 60.0f);
    UpdateCharaWorldMatrix(o);
    UpdateCharaModelAndFade(h, o, DecideCharaVisibility(h, o));
    UpdateCharaPose(o, 1.0f / 60.0f, 0);
  }
  // One frame handed to the draw side and drawn; the indexed draws' counts.
  static std::vector<UINT> DrawFrame() {
    RenderSystem& rs = RenderSystem::Get();
    rs.BeginUpdateFrame(1.0f / 60.0f);
    Manager::Get()->EndFrame();
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
    EXPECT_TRUE(AcquireRenderFrame(3));
    Manager::Get()->SetDrawnFrame(rs.GetDrawnSceneRecord().frameNumber);
    Manager::Get()->UpdateVisibility();
    Manager::Get()->RefreshMasks();
    Manager::Get()->PrepareMeshes();
    d11::ClearDraws(Ctx());
    rs.RenderMainPass();
    std::vector<UINT> counts;
    for (const d11::DrawRecord& r : d11::Draws(Ctx()))
      if (r.indexed) counts.push_back(r.count);
    return counts;
  }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }
  tools::Bytes models_, table_, defines_, motions_;
  CharaModelPackHandle pack_ = 0;
  std::unique_ptr<CharaPack> motionPack_;
};

TEST_F(CharaDrawTest, PartInstancesAreDrawnFollowTheCharacterAndAreReleased) {
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 20));
  ASSERT_TRUE(SetCharaModel(&h, "SHOWN", true));
  ASSERT_TRUE(SetCharaMotion(&h, "IDLE", 0, 0.0f));
  CharaObject* o = GetCharaObject(&h);
  // Only the part with a model object has an instance.
  EXPECT_NE(o->partInstances[0], 0u);
  EXPECT_EQ(o->partInstances[1], 0u);
  EXPECT_EQ(Manager::Get()->GetInstanceCount(), 1u);
  const RenderHandle instance = o->partInstances[0];
  // New instances start hidden: nothing is drawn before the visibility step.
  EXPECT_TRUE(DrawFrame().empty());

  o->position = {120.0f, 5.0f, -40.0f};
  o->yaw = 0.5f;
  // Shown, it fades in over ten frames (gradual fades are on by default).
  for (int frame = 0; frame < 10; ++frame) UpdateChara(h);
  EXPECT_FLOAT_EQ(o->fadeAlpha, 1.0f);
  EXPECT_GT(o->modelSet->partTimes[0], 0.0f);  // the part's own clip runs
  const std::vector<UINT> counts = DrawFrame();
  ASSERT_FALSE(counts.empty());
  EXPECT_NE(std::find(counts.begin(), counts.end(), 4u), counts.end());  // the skinned quad
  Matrix4 drawn;
  Manager::Get()->GetDrawnMatrix(&drawn, instance);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(drawn.m[r][c], o->world.m[r][c]) << r << c;
  EXPECT_FLOAT_EQ(drawn.m[3][0], 120.0f);

  // Moved: the next drawn frame has the new matrix.
  o->position.x = -300.0f;
  UpdateChara(h);
  EXPECT_FALSE(DrawFrame().empty());
  Manager::Get()->GetDrawnMatrix(&drawn, instance);
  EXPECT_FLOAT_EQ(drawn.m[3][0], -300.0f);

  // Hidden by its flag: nothing drawn.
  SetCharaFlag(&h, 9, true);
  UpdateChara(h);
  EXPECT_TRUE(DrawFrame().empty());
  SetCharaFlag(&h, 9, false);
  for (int frame = 0; frame < 10; ++frame) UpdateChara(h);
  EXPECT_FALSE(DrawFrame().empty());

  // Released: the instance and the light set leave the manager.
  ReleaseChara(&h, true);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(Manager::Get()->GetInstanceCount(), 0u);
  EXPECT_EQ(Manager::Get()->GetLightSetCount(), 0u);
  EXPECT_TRUE(DrawFrame().empty());
  for (const std::string& e : d11::ValidationErrors()) ADD_FAILURE() << e;
}

// The lights a character is drawn with reach the manager: the main and
// second light from the map's light record (flag bit 17, one user), and
// the part model's light node (the demo arm's) through the draw hooks.
TEST_F(CharaDrawTest, TheCharactersLightsReachTheLightSetAndTheModelsLightNode) {
  CharaServiceHooks hooks;
  hooks.mapLightRecord = [](MapHandle, CharaLightRecord* out) {
    *out = CharaLightRecord{255, 127.5f, 0, 7, 0, 900};
    return true;
  };
  SetCharaServiceHooks(hooks);
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 20));
  ASSERT_TRUE(SetCharaModel(&h, "SHOWN", true));
  CharaObject* o = GetCharaObject(&h);
  const RenderHandle ls = o->modelSet->lightSet;
  ASSERT_NE(ls, 0u);
  const struct {
    bool bit17;
    Manager::MainLight main;
    float second[6];  // radii, depth, colour
  } cases[] = {
      {true, {1, {250, 7, 900}, {1, 0.5f, 0}, 2}, {30, 60, 7, 1, 0.5f, 0}},
      {false, {0, {250, 50, 50}, {0, 0, 0}, 2}, {30, 60, 50, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SetCharaFlag(&h, 17, c.bit17);
    o->visible = 1;
    o->modelSet->frameFlags = 0;
    UpdateCharaLighting(o);
    const Manager::LightSetData* d = Manager::Get()->GetLightSetData(ls);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->main.kind, c.main.kind) << c.bit17;
    EXPECT_EQ(d->main.mode, c.main.mode) << c.bit17;
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(d->main.values[k], c.main.values[k]) << c.bit17 << k;
      EXPECT_FLOAT_EQ(d->main.color[k], c.main.color[k]) << c.bit17 << k;
    }
    const float second[6] = {d->secondRadii[0], d->secondRadii[1], d->secondDepth,
                             d->secondColor[0], d->secondColor[1], d->secondColor[2]};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(second[k], c.second[k]) << c.bit17 << k;
  }

  // The demo arm's light node, as the scene lights read it after a frame.
  UpdateChara(h);
  DrawFrame();
  const ModelDrawHooks& draw = GetModelDrawHooks();
  ASSERT_TRUE(draw.lightCount && draw.light);
  ModelDescription* model = GetCharaPartModelObject(o->modelSet.get(), 0);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(draw.lightCount(model), 1u);
  ModelLight light{};
  draw.light(model, 0, &light);
  EXPECT_EQ(light.flags, 0x10u);
  EXPECT_FLOAT_EQ(light.range, 3.0f);
  EXPECT_FLOAT_EQ(light.color[1], 0.5f);
  EXPECT_FLOAT_EQ(light.position[1], 1.0f);  // the arm's bone, one unit up
  ReleaseChara(&h, true);
}

}  // namespace
