// The maps' part models: made for the parts of shown maps with their render
// flags, matrices and visible bytes (2D parts without a render instance), a
// part that cannot be made left undrawn, and every model retired once its
// map is hidden or released.
#include "field/map/map_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/camera_motion.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "field/map/scenario.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/model_description.h"
#include "gfx/model/model_instance.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/particles/particle_emitter.h"
#include "gfx/render/particles/particle_pools.h"
#include "tools/demo_model.h"
#include "tools/env_data_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/model_pack_writer.h"
#include "tools/motion_clip_writer.h"

namespace {

using Manager = KW::CRenderModelManager;

int gRetired = 0;

tools::Bytes Pack() {
  const tools::ModelPackFiles ground = tools::DemoGroundPack(500);
  tools::ClipImage clip;
  clip.length = 1000;
  std::map<uint32_t, tools::MapPackEntry> e;
  e[50] = {"MDL_GROUND.TXV", "", ground.texture};
  e[100] = {"MOT_PROP", "motion", tools::WriteMotionClip(clip)};
  e[101] = {"MDL_GROUND", "", ground.model};
  e[111] = {"MDL_BROKEN", "water", tools::Bytes(64, 7)};
  e[121] = {"MDL_SECOND", "8200", ground.model};
  e[131] = {"MDL_FLAT", "2d", ground.model};
  return tools::WriteMapPack("mdltest", e);
}

class MapModelsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    gfx::device::StartDevice(640, 360, 0);
  }
  void SetUp() override {
    TaskSystemInit();
    InstallCollisionHooks();
    CameraPoolInit();
    MapPoolReset();
    MapInstancesInit();
    mm = Manager::Get();
    if (!mm->IsReady()) {
      FrameHandOverResetForTest();
      ASSERT_TRUE(mm->Init(0, 16, 8));
      owned = true;
    }
    gRetired = 0;
    MapModelHooks h;
    h.retire = [](Manager::Handle instance, std::unique_ptr<CSysModelData>, std::unique_ptr<CSysModelObj> obj) {
      ++gRetired;
      Manager::Get()->ReleaseModelInstance(instance);
      if (obj) obj->ReleaseNow();
    };
    SetMapModelHooks(h);
  }
  void TearDown() override {
    ReleaseAllMapModelsNow();
    SetMapModelHooks({});
    MapPoolReset();
    if (owned) mm->Term();
  }
  Manager* mm = nullptr;
  bool owned = false;
};

TEST_F(MapModelsTest, ShownPartsAreModelsUntilTheirMapIsHiddenOrReleased) {
  const tools::Bytes pack = Pack();
  uint64_t map = 0;
  ASSERT_TRUE(CreateMap(&map, pack.data(), pack.size(), false));
  ASSERT_EQ(MapGetPartCount(map), 5);
  MapWorkFrame();
  EXPECT_EQ(CountMapModels(), 0) << "a hidden map has no models";

  MapSetShown(map, true);
  const float position[3] = {10, 20, 30};
  MapSetPartTransform(map, 1, position, nullptr, nullptr, nullptr);
  MapWorkFrame();
  // The motion part has no model, the broken part is left undrawn and the
  // 2D part is a model object without a render instance.
  EXPECT_EQ(CountMapModels(), 3);
  EXPECT_EQ(MapGetPartInstance(map, 0), 0u);
  EXPECT_EQ(MapGetPartInstance(map, 2), 0u);
  EXPECT_EQ(MapGetPartInstance(map, 4), 0u);
  const Manager::Handle ground = MapGetPartInstance(map, 1), second = MapGetPartInstance(map, 3);
  ASSERT_NE(ground, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(mm->GetSortKey(ground), 0x100020A0u) << "the default render flags";
  EXPECT_EQ(mm->GetSortKey(second), 0x10002008u) << "a number replaces the render flags";
  const Manager::InstanceData* d = mm->GetInstanceData(ground);
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->world.m[3][0], 10.0f);
  EXPECT_FLOAT_EQ(d->world.m[3][1], 20.0f);
  EXPECT_FLOAT_EQ(d->world.m[3][2], 30.0f);
  EXPECT_FALSE(mm->IsHidden(ground));
  MapSetPartVisible(map, 1, false);
  MapWorkFrame();
  EXPECT_TRUE(mm->IsHidden(ground));
  EXPECT_EQ(MapGetPartInstance(map, 1), ground) << "the same model stays";

  MapSetShown(map, false);
  MapWorkFrame();
  EXPECT_EQ(CountMapModels(), 0);
  EXPECT_EQ(gRetired, 3);
  // Shown again before its hide has run its course (a menu opened and
  // closed at once), the models come back and stay once the hide's release
  // step has run.
  MapSetShown(map, true);
  MapWorkFrame();
  EXPECT_EQ(CountMapModels(), 3);
  EXPECT_TRUE(MapReleaseStep(MapGetRecord(map)));
  MapWorkFrame();
  EXPECT_EQ(CountMapModels(), 3);
  EXPECT_NE(MapGetPartInstance(map, 1), 0u);

  ReleaseMap(&map, true);
  MapWorkFrame();
  EXPECT_EQ(CountMapModels(), 0);
  EXPECT_EQ(gRetired, 6);
}

TEST_F(MapModelsTest, PartColoursTakeTheLightVariantAndTheNamedValueSet) {
  // Light blocks by colour variant (0 plain, 1 "color2"), a named value set
  // for MDL_GROUND; the player stands on the map, which is the environment
  // map.
  tools::LightDataDesc light;
  const float variants[3][4] = {{128, 255, 255, 255}, {255, 51, 255, 255}, {255, 255, 255, 255}};
  for (int t = 0; t < 3; ++t)
    for (int k = 0; k < 4; ++k) light.typed[t][k] = variants[t][k];
  tools::PostEffectDataDesc post;
  post.c = {{"MDL_GROUND", {255, 255, 102}}};
  const tools::ModelPackFiles ground = tools::DemoGroundPack(500);
  std::map<uint32_t, tools::MapPackEntry> e;
  e[3] = {"LIT.KZ5LITD", "", tools::WriteLightData(light)};
  e[4] = {"PST.KZ5PSTD", "", tools::WritePostEffectData(post)};
  e[50] = {"MDL_GROUND.TXV", "", ground.texture};
  e[100] = {"MDL_GROUND", "", ground.model};
  e[110] = {"MDL_SECOND", "color2", ground.model};
  const tools::Bytes pack = tools::WriteMapPack("coltest", e);
  uint64_t map = 0;
  ASSERT_TRUE(CreateMap(&map, pack.data(), pack.size(), true));
  InitCharaPool();
  CharaHandle player = 0;
  ASSERT_TRUE(CreateChara(&player, 0));
  GetCharaObject(&player)->map = map;
  SetPlayerCharaHandle(player);
  SetMapColorScale(1.0f, 1.0f, 0.5f, 0.75f);
  MapWorkFrame();
  const Manager::InstanceData* a = mm->GetInstanceData(MapGetPartInstance(map, 0));
  const Manager::InstanceData* b = mm->GetInstanceData(MapGetPartInstance(map, 1));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const float wantA[3] = {128 / 255.0f, 1.0f, 0.5f * 102 / 255.0f}, wantB[3] = {1.0f, 51 / 255.0f, 0.5f};
  for (int slot = 0; slot < 3; ++slot)
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(a->colors[slot][k], wantA[k], 1e-5f) << slot << " " << k;
      EXPECT_NEAR(b->colors[slot][k], wantB[k], 1e-5f) << slot << " " << k;
    }
  EXPECT_FLOAT_EQ(a->alpha, 0.75f);
  EXPECT_EQ(mm->GetSortKey(MapGetPartInstance(map, 0)), 0x100020A0u);
  SetMapColorScale(1.0f, 1.0f, 1.0f, 1.0f);
  SetPlayerCharaHandle(0);
  InitCharaPool();
  ReleaseMap(&map, true);
}

// The demo model's sparks on a plain part, emitting into the renderer's
// particle worker.
tools::Bytes SparksPack() {
  gfx::render::particles::InstallParticleEmitterOps();
  if (GetRenderWorker()->Capacity() == 0) RenderWorkerInit(6000);
  const tools::ModelPackFiles prop = tools::WriteModelPack(tools::DemoModelEntries(1.0f));
  std::map<uint32_t, tools::MapPackEntry> e;
  e[50] = {"MDL_SPARKS.TXV", "", prop.texture};
  e[100] = {"MDL_SPARKS", "", prop.model};
  return tools::WriteMapPack("fxtest", e);
}

TEST_F(MapModelsTest, PartEffectsRunWhileTheGameRunsAndTheirPartMoves) {
  const tools::Bytes pack = SparksPack();
  uint64_t map = 0;
  ASSERT_TRUE(CreateMap(&map, pack.data(), pack.size(), true));  // under no cover
  MapWorkFrame();
  CSysModelObj* obj = MapGetPartModel(map, 0);
  ASSERT_NE(obj, nullptr);
  ModelDescription& effects = obj->instance()->model;
  ASSERT_GT(effects.EmitterCount(), 0);
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) MapWorkFrame();
    return effects.CountParticles();
  };
  const int running = run(30);
  EXPECT_GT(running, 0) << "the sparks emit";
  // Paused, hidden or standing (speed 0), nothing is emitted.
  struct Case {
    const char* what;
    void (*set)(uint64_t map, bool on);
  } cases[] = {
      {"paused", [](uint64_t, bool on) { SetSystemFlag(kFlagPaused, on ? 1 : 0); }},
      {"hidden", [](uint64_t m, bool on) { MapSetPartVisible(m, 0, !on); }},
      {"standing", [](uint64_t m, bool on) { MapSetPartParam(m, 0, 1, on ? 0.0f : 1.0f); }},
  };
  for (const Case& c : cases) {
    effects.StopAll();
    c.set(map, true);
    EXPECT_EQ(run(30), 0) << c.what;
    c.set(map, false);
  }
  EXPECT_GT(run(30), 0);
  ReleaseMap(&map, true);
  MapWorkFrame();
}

TEST_F(MapModelsTest, AMapShownUnderACoverRunsItsEffectsAhead) {
  // The same sparks on two maps: one shown under a running fade (fresh),
  // one in plain view. After their first frame the fresh one's effects have
  // been run ahead (up to 600 steps, or until the worker is half full); the
  // other's have run one frame.
  const tools::Bytes pack = SparksPack();
  FieldFlowHooks covered;
  covered.isFading = [](int* phase) {
    *phase = 0;
    return true;
  };
  SetFieldFlowHooks(covered);
  uint64_t fresh = 0, plain = 0;
  ASSERT_TRUE(CreateMap(&fresh, pack.data(), pack.size(), true));
  SetFieldFlowHooks({});
  ASSERT_TRUE(CreateMap(&plain, pack.data(), pack.size(), true));
  MapWorkFrame();
  ASSERT_NE(MapGetPartModel(fresh, 0), nullptr);
  ASSERT_NE(MapGetPartModel(plain, 0), nullptr);
  const int ahead = MapGetPartModel(fresh, 0)->instance()->model.CountParticles();
  const int once = MapGetPartModel(plain, 0)->instance()->model.CountParticles();
  EXPECT_GT(ahead, 10 * std::max(once, 1)) << ahead << " against " << once;
  // Only the first frame runs ahead: the next adds a frame's worth.
  MapWorkFrame();
  const int next = MapGetPartModel(fresh, 0)->instance()->model.CountParticles();
  EXPECT_LE(next - ahead, std::max(2 * once, 8)) << next << " after " << ahead;
  ReleaseMap(&fresh, true);
  ReleaseMap(&plain, true);
  MapWorkFrame();
}

TEST_F(MapModelsTest, AMotionCameraPlaysAPartsCameraMotion) {
  // The rig: the demo model's bones (the arm one unit above the root,
  // turning a quarter about z over its one-second clip) without meshes, its
  // one effect on the arm with the view's values.
  std::array<tools::Bytes, 10> rig = tools::DemoModelEntries(1.0f);
  tools::ModelDescriptionDesc d;
  d.palette = {1, 2};
  d.effects = {{2, {0.9f, 5.0f, 9000.0f}}};
  const tools::ModelDescriptionFiles description = tools::WriteModelDescription(d);
  rig[1] = description.entry1;
  rig[2] = description.entry2;
  const tools::ModelPackFiles files = tools::WriteModelPack(rig);
  std::map<uint32_t, tools::MapPackEntry> e;
  e[50] = {"CAM_RIG.TXV", "", files.texture};
  e[100] = {"CAM_RIG", "pathcamera", files.model};
  const tools::Bytes pack = tools::WriteMapPack("camtest", e);
  uint64_t map = 0;
  ASSERT_TRUE(CreateMap(&map, pack.data(), pack.size(), true));
  const float position[3] = {100, 50, 200};
  MapSetPartTransform(map, 0, position, nullptr, nullptr, nullptr);
  MapWorkFrame();
  ASSERT_NE(MapGetPartModel(map, 0), nullptr);

  CameraMotionRecord record;
  std::snprintf(record.part, sizeof record.part, "%s", "cam_rig");  // names compare without case
  CameraView view;
  Matrix4 m;
  ASSERT_TRUE(EvaluateMapCameraMotion(&record, &view, &m));
  EXPECT_EQ(record.map, map);
  EXPECT_EQ(record.index, 0);
  const float eye[3] = {100, 51, 200};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(view.eye[k], eye[k], 1e-4f) << k;
    EXPECT_NEAR(view.look[k], eye[k] + (k == 2 ? 1.0f : 0.0f), 1e-4f) << k;
    EXPECT_NEAR(view.up[k], k == 1 ? 1.0f : 0.0f, 1e-4f) << k;
    EXPECT_NEAR(m.m[3][k], eye[k], 1e-4f) << k;
  }
  EXPECT_FLOAT_EQ(view.fov, 0.9f);
  EXPECT_FLOAT_EQ(view.nearZ, 5.0f);
  EXPECT_FLOAT_EQ(view.farZ, 9000.0f);
  // Frame 60 is the clip's end: the arm has turned a quarter about z, and
  // so has the up vector; the eye stays.
  record.frames = 60.0f;
  ASSERT_TRUE(EvaluateMapCameraMotion(&record, &view, nullptr));
  EXPECT_NEAR(std::fabs(view.up[0]), 1.0f, 1e-3f);
  EXPECT_NEAR(view.up[1], 0.0f, 1e-3f);
  EXPECT_NEAR(view.eye[1], 51.0f, 1e-3f);

  // A camera of type 2 plays it every camera frame; a part no map holds
  // leaves a camera's view as it was.
  SetCameraMotionSource(EvaluateMapCameraMotion);
  uint64_t camera = 0, lost = 0;
  ASSERT_TRUE(AcquireCamera(&camera, "MotionCam"));
  ASSERT_TRUE(AcquireCamera(&lost, "LostCam"));
  CameraRecordParams p;
  p.type = 2;
  std::snprintf(p.motionPart, sizeof p.motionPart, "%s", "CAM_RIG");
  ASSERT_TRUE(CameraApplyParams(camera, p, nullptr));
  std::snprintf(p.motionPart, sizeof p.motionPart, "%s", "NO_SUCH_RIG");
  ASSERT_TRUE(CameraApplyParams(lost, p, nullptr));
  CameraView before;
  ASSERT_TRUE(CameraGetViewBlock(lost, &before));
  CameraPoolFrame(1.0f / 60.0f);
  CameraView got;
  ASSERT_TRUE(CameraGetViewBlock(camera, &got));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got.eye[k], eye[k], 1e-4f) << k;
  EXPECT_FLOAT_EQ(got.fov, 0.9f);
  ASSERT_TRUE(CameraGetViewBlock(lost, &got));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(got.eye[k], before.eye[k]) << k;
  // Its map released, the part is searched for again and not found.
  ReleaseMap(&map, true);
  record.frames = 0.0f;
  EXPECT_FALSE(EvaluateMapCameraMotion(&record, &view, nullptr));
  EXPECT_EQ(record.map, 0u);
  SetCameraMotionSource(nullptr);
  ReleaseCamera(&camera);
  ReleaseCamera(&lost);
}

}  // namespace
