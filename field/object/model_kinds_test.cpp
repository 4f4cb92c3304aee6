// The model kinds: kind 1's motion clock (looping, holding, releasing at
// the end, a random start), its render instance (sort key, hidden state,
// matrix) and its staged release; kind 4's model object and its release.
#include "field/object/model_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/memory.h"
#include "engine/task.h"
#include "battle/core/battle_pack.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "field/map/weather.h"
#include "field/object/borrowed_kinds.h"
#include "field/object/chara_effect_hooks.h"
#include "gfx/model/chara_extra_parts.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/model_instance.h"
#include "field/object/model_test_fixture.h"
#include "field/object/rot_trans_matrix.h"
#include "field/object/field_objects.h"
#include "field/object/gadget_resources.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/frame/d3d_values.h"
#include "platform/d3d11/standin.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/mesh/particle_emitter.h"
#include "gfx/render/particles/particle_emitter.h"
#include "gfx/render/particles/particle_pools.h"
#include "gfx/render/named_camera.h"
#include "script/drema/drema_handles.h"
#include "tools/demo_btl_pack.h"
#include "tools/demo_model.h"
#include "tools/effect_pack_writer.h"
#include "tools/env_data_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/motion_define_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/trsh_writer.h"

namespace {

using ModelKinds = ModelFixture;
using Manager = KW::CRenderModelManager;

TEST_F(ModelKinds, TheMotionClockLoopsHoldsOrReleasesAtTheEnd) {
  struct Case {
    uint32_t flags;
    float at60, at121;  // current motion time (s) after 60 and 121 frames
    bool activeAt121;
  };
  const Case cases[] = {
      {0, 1.0f, 1.0f / 60.0f, true},        // loops every 120 frames
      {0x2000, 1.0f, 2.0f, true},           // holds the last frame
      {0x200, 1.0f, 2.0f, false},           // released when the end is reached
      {0x200 | 0x2000, 1.0f, 2.0f, false},  // release wins over hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const uint64_t h = Make(1, c.flags);
    ASSERT_NE(h, 0u);
    for (int f = 0; f < 60; ++f) Frame(1);
    EXPECT_NEAR(SceneObjectGetMotionTime(h), c.at60, 1e-3f);
    for (int f = 60; f < 118; ++f) Frame(1);
    EXPECT_TRUE(SceneObjectIsActive(h)) << "not before the end";
    EXPECT_FALSE(SceneObjectIsModelDone(h));
    uint64_t hold = h;
    float last = 0.0f;
    for (int f = 118; f < 121; ++f) {
      last = SceneObjectGetMotionTime(h);
      Frame(1);
    }
    EXPECT_EQ(SceneObjectIsActive(h), c.activeAt121);
    if (c.activeAt121) {
      EXPECT_NEAR(SceneObjectGetMotionTime(h), c.at121, 1e-3f);
      EXPECT_TRUE(SceneObjectIsModelDone(h));
    } else {
      EXPECT_NEAR(last, 2.0f, 1e-3f) << "it played up to its end";
      EXPECT_TRUE(SceneObjectIsValid(hold)) << "the slot stays until the draw side has seen it";
    }
    SceneObjectRelease(&hold, false);
  }
}

TEST_F(ModelKinds, ARandomStartLiesInsideTheMotion) {
  int started = 0;
  for (int i = 0; i < 6; ++i) {
    const uint64_t h = Make(1, 0, 0x8);
    const float t = SceneObjectGetMotionTime(h);
    EXPECT_GE(t, 0.0f);
    EXPECT_LE(t, 2.0f);
    started += t > 0.0f;
  }
  EXPECT_GT(started, 0);
  EXPECT_EQ(SceneObjectGetMotionTime(Make(1, 0x8)), 0.0f) << "tested in the placement's flags only";
}

TEST_F(ModelKinds, AHiddenModelIsNotDrawnWhileItsClockRuns) {
  const uint64_t h = Make(1, kSceneFlagHidden);
  const uintptr_t instance = SceneObjectGetRenderInstance(h);
  ASSERT_NE(instance, 0u);
  EXPECT_EQ(SceneObjectGetModel(h), instance);
  for (int f = 0; f < 30; ++f) Frame(1);
  EXPECT_TRUE(mm->IsHidden(instance));
  EXPECT_NEAR(SceneObjectGetMotionTime(h), 0.5f, 1e-3f);
  SceneObjectGetParams(h)->flags = 0;
  Frame(1);
  EXPECT_FALSE(mm->IsHidden(instance));
}

TEST_F(ModelKinds, TheInstanceFollowsThePlacement) {
  const uint64_t h = Make(1);
  EffectParam* p = SceneObjectGetParams(h);
  p->position[0] = 10.0f;
  p->scale[1] = 2.0f;
  MtxTranslation(&arg[0].matrix, 0.0f, 5.0f, 0.0f);
  Frame(1);
  const Manager::InstanceData* d = mm->GetInstanceData(SceneObjectGetRenderInstance(h));
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->world.m[3][0], 10.0f);
  EXPECT_FLOAT_EQ(d->world.m[3][1], 5.0f);
  EXPECT_FLOAT_EQ(d->world.m[1][1], 2.0f);
  Matrix4 m;
  ASSERT_TRUE(SceneObjectGetMatrix(h, &m));
  EXPECT_FLOAT_EQ(m.m[3][0], 10.0f);
  EXPECT_EQ(mm->GetSortKey(SceneObjectGetRenderInstance(h)), 0x100020A0u);
}

TEST_F(ModelKinds, SortKeysByClassAndFlag) {
  struct Case {
    uint32_t flags, key;
  };
  const Case cases[] = {
      {0x800 | 0x4 | 0x2, 0xD000},
      {0x4 | 0x2, 0x2086},
      {0x2, 0x3000},
      {0, 0x20A0},
      {0x1000, 0x20E0},
      {0x80000, 0x28A0},
      {0x800000, 0x20A1},
      {0x2000000, 0x20B0},
      {0x200000, 0x10020A0},
      {0x400000, 0x20020A0},
  };
  for (const Case& c : cases) EXPECT_EQ(ModelSortKey(0, c.flags), c.key) << std::hex << c.flags;
  // On an instance the bits outside the class stay and the key is written;
  // the two flags count in the frame's draw-environment values.
  const uint64_t h = Make(1);
  const uintptr_t instance = SceneObjectGetRenderInstance(h);
  WorkSceneObjectPhase(1, 0);  // the counters restart
  EXPECT_FALSE(GetDrawEnvValueA());
  ModelSortKey(instance, 0x800 | 0x200000);
  EXPECT_EQ(mm->GetSortKey(instance), 0x110000A0u | 0xD000u);
  EXPECT_TRUE(GetDrawEnvValueA());
  EXPECT_FALSE(GetDrawEnvValueB());
}

TEST_F(ModelKinds, AReleaseWithoutWaitKeepsTheSlotUntilTheInstanceWasDrawn) {
  const int before = SceneObjectCount();
  uint64_t h = Make(1);
  const uint64_t kept = h;
  ASSERT_NE(SceneObjectGetRenderInstance(h), 0u);
  SceneObjectRelease(&h, false);
  EXPECT_FALSE(SceneObjectIsActive(kept)) << "inactive at once";
  EXPECT_EQ(SceneObjectGetModel(kept), 0u);
  EXPECT_TRUE(SceneObjectIsValid(kept));
  EXPECT_EQ(ModelReleaseQueueLength(), 1);
  for (int f = 0; f < 3; ++f) TaskRunQueue(1);
  EXPECT_TRUE(SceneObjectIsValid(kept)) << "the frame that retired it is not drawn yet";
  mm->SetDrawnFrame(10);
  TaskRunQueue(1);
  EXPECT_TRUE(SceneObjectIsValid(kept)) << "the draw thread's task has not run";
  TaskRunQueue(5);
  TaskRunQueue(5);
  TaskRunQueue(1);
  EXPECT_FALSE(SceneObjectIsValid(kept));
  EXPECT_EQ(SceneObjectCount(), before);
  EXPECT_EQ(ModelReleaseQueueLength(), 0);
  EXPECT_EQ(mm->GetInstanceCount(), 0u);
  EXPECT_EQ(FindGadgetScene(kModel, nullptr)->users.count, 1) << "only the effect still uses the model";
}

TEST_F(ModelKinds, AMissingModelFailsTheCreation) {
  EffectParam p;
  InitEffectParamsForKind(&p, 1);
  p.name = "EF_LAMP/NONE";
  const int before = SceneObjectCount();
  uint64_t h = 0;
  EXPECT_FALSE(SceneObjectCreate(&h, &p, nullptr, 0));
  p.kind = 4;
  EXPECT_FALSE(SceneObjectCreate(&h, &p, nullptr, 0));
  EXPECT_EQ(SceneObjectCount(), before);
  EXPECT_EQ(FindGadgetScene(kModel, nullptr)->users.count, 1);
}

TEST_F(ModelKinds, AModelObjectPlaysItsClipAndGoesAfterTheDrawSide) {
  uint64_t h = Make(4);
  ASSERT_NE(h, 0u);
  EXPECT_FLOAT_EQ(SceneObjectGetModelEndFrame(h), 2.0f);
  for (int f = 0; f < 60; ++f) WorkSceneObjectPhase(4, 1);
  EXPECT_NEAR(SceneObjectGetModelFrame(h), 1.0f, 1e-3f);
  for (int f = 0; f < 70; ++f) WorkSceneObjectPhase(4, 1);
  EXPECT_LT(SceneObjectGetModelFrame(h), 1.0f) << "looped";
  CSysModelObj* obj = nullptr;
  ASSERT_TRUE(SceneObjectGetModelObj(&obj, h));
  EXPECT_EQ(SceneObjectGetRenderInstance(h), 0u) << "not a kind-1 object";

  // With 0x200 the object goes once its clip has stopped at the end.
  const uint64_t once = Make(4, 0x200);
  for (int f = 0; f < 122; ++f) WorkSceneObjectPhase(4, 1);
  EXPECT_FALSE(SceneObjectIsActive(once));
  const uint64_t kept = h;
  SceneObjectRelease(&h, false);
  EXPECT_FALSE(SceneObjectIsActive(kept));
  for (int f = 0; f < 3; ++f) TaskRunQueue(1);
  EXPECT_TRUE(SceneObjectIsValid(kept)) << "the draw thread's task has not run";
  for (int f = 0; f < 2; ++f) {
    TaskRunQueue(5);
    TaskRunQueue(1);
  }
  EXPECT_FALSE(SceneObjectIsValid(kept));
  EXPECT_FALSE(SceneObjectIsValid(once));
}

TEST_F(ModelKinds, AnEffectShowsItsPacksModelWhereItsPlacementPutsIt) {
  uint64_t shown = 0;
  ASSERT_TRUE(CreateEffectFromData(&shown, pack.data(), pack.size(), nullptr, 0));
  EffectChildIterator it;
  EffectChildIteratorBegin(&it, shown);
  ASSERT_FALSE(EffectChildIteratorAtEnd(&it));
  const uint64_t child = EffectChildIteratorHandle(&it);
  EXPECT_EQ(SceneObjectGetParams(child)->kind, 1);
  const uintptr_t instance = SceneObjectGetRenderInstance(child);
  ASSERT_NE(instance, 0u);
  EffectArg& placement = EffectObjectGet(shown)->arg;
  MtxTranslation(&placement.matrix, 1.0f, 2.0f, 3.0f);
  placement.flags |= kSceneFlagHidden;
  Frame(1);
  const Manager::InstanceData* d = mm->GetInstanceData(instance);
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->world.m[3][2], 3.0f);
  EXPECT_TRUE(mm->IsHidden(instance));
  EffectObjectRelease(&shown, false);
  EXPECT_FALSE(SceneObjectIsActive(child));
}

// Kind 2: another instance of a live model, placed on its own and released
// with its source.
TEST_F(ModelKinds, ABorrowerShowsTheModelElsewhereAndGoesWithItsSource) {
  uint64_t source = Make(1, kSceneFlagHidden);
  EffectParam p;
  InitEffectParamsForKind(&p, 2);
  p.kindData = source;
  p.position[0] = 40.0f;
  uint64_t borrower = 0;
  ASSERT_TRUE(SceneObjectCreate(&borrower, &p, &arg[0], 0));
  const uintptr_t instance = SceneObjectGetBorrowedInstance(borrower);
  ASSERT_NE(instance, 0u);
  EXPECT_NE(instance, SceneObjectGetRenderInstance(source));
  EXPECT_EQ(SceneObjectGetKind2Data(borrower), instance);
  EXPECT_EQ(SceneObjectGetBorrowSource(borrower), source);
  // Its source hides its own instance; the borrower shows its own at its
  // position (the model's phase runs before the borrowers').
  Frame(1);
  WorkSceneObjectPhase(2, 0);
  EXPECT_TRUE(mm->IsHidden(SceneObjectGetRenderInstance(source)));
  EXPECT_FALSE(mm->IsHidden(instance));
  EXPECT_FLOAT_EQ(mm->GetInstanceData(instance)->world.m[3][0], 40.0f);
  // A stale source or another kind lends nothing.
  p.kindData = Make(4);
  uint64_t none = 0;
  EXPECT_FALSE(SceneObjectCreate(&none, &p, nullptr, 0));
  p.kindData = 12345;
  EXPECT_FALSE(SceneObjectCreate(&none, &p, nullptr, 0));
  // The source's release takes the borrower along.
  SceneObjectRelease(&source, false);
  EXPECT_FALSE(SceneObjectIsActive(borrower));
  EXPECT_EQ(SceneObjectGetBorrowedInstance(borrower), 0u);
}

TEST_F(ModelKinds, ABorrowerGivesItsInstanceBackWhenItGoes) {
  const uint64_t source = Make(1);
  EffectParam p;
  InitEffectParamsForKind(&p, 2);
  p.kindData = source;
  uint64_t borrower = 0;
  ASSERT_TRUE(SceneObjectCreate(&borrower, &p, nullptr, 0));
  EXPECT_EQ(mm->GetInstanceCount(), 2u);
  SceneObjectRelease(&borrower, false);
  EXPECT_TRUE(SceneObjectIsActive(source));
  TaskRunQueue(1);
  EXPECT_EQ(ModelReleaseQueueLength(), 1) << "the frame that retired it is not drawn yet";
  mm->SetDrawnFrame(11);
  TaskRunQueue(1);
  EXPECT_EQ(mm->GetInstanceCount(), 1u) << "the returned instance left once drawn";
  EXPECT_EQ(ModelReleaseQueueLength(), 0);
}

// Kind 3: a level switch over an effect's models by the camera's distance,
// picked on its first update and then every 30 frames.
TEST_F(ModelKinds, ALevelSwitchPicksTheModelByTheCamerasDistance) {
  CameraPoolInit();
  uint64_t camera = 0;
  ASSERT_TRUE(AcquireCamera(&camera, "lod"));
  gCurrentFieldCamera = camera;
  uint64_t lod = 0;
  uint64_t shown = 0;
  ASSERT_TRUE(CreateEffectFromData(&shown, pack.data(), pack.size(), nullptr, 0));
  // A second model child of the same effect.
  EffectParam m;
  InitEffectParamsForKind(&m, 1);
  m.name = kModel;
  uint64_t second = 0;
  ASSERT_TRUE(SceneObjectCreate(&second, &m, &EffectObjectGet(shown)->arg, shown));
  std::vector<uint64_t> models;
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, shown); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it))
    models.push_back(EffectChildIteratorHandle(&it));
  ASSERT_EQ(models.size(), 2u);
  EffectParam p;
  InitEffectParamsForKind(&p, 3);
  p.kindData = shown;
  p.levels[0] = 500.0f;
  p.levels[1] = 1500.0f;
  p.levels[2] = 0.0f;
  p.levels[3] = 3000.0f;  // after the end of the list
  ASSERT_TRUE(SceneObjectCreate(&lod, &p, nullptr, 0));
  struct Case {
    float distance;
    int32_t level;
  };
  const Case cases[] = {{300.0f, 0}, {1000.0f, 1}, {2000.0f, -1}, {300.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    CameraSetView(camera, Vec3{0, 0, -c.distance}, Vec3{0, 0, 0}, 0.7853982f, 10.0f, 10000.0f);
    WorkSceneObjectPhase(3, 0);
    EXPECT_EQ(SceneObjectGetLodLevel(lod), c.level);
    if (c.level >= 0) {
      EXPECT_EQ(SceneObjectGetBorrowSource(lod), models[size_t(c.level)]);
      EXPECT_NE(SceneObjectGetKind3Id(lod), 0u);
    } else {
      EXPECT_EQ(SceneObjectGetKind3Id(lod), 0u);
    }
    // Nothing changes before the next evaluation, 30 frames on.
    CameraSetView(camera, Vec3{0, 0, -5000.0f}, Vec3{0, 0, 0}, 0.7853982f, 10.0f, 10000.0f);
    for (int f = 0; f < 28; ++f) WorkSceneObjectPhase(3, 0);
    EXPECT_EQ(SceneObjectGetLodLevel(lod), c.level);
    WorkSceneObjectPhase(3, 0);
  }
  // The model it borrows from goes: the switch stays, empty until it picks
  // again.
  CameraSetView(camera, Vec3{0, 0, -300.0f}, Vec3{0, 0, 0}, 0.7853982f, 10.0f, 10000.0f);
  for (int f = 0; f < 30 && SceneObjectGetLodLevel(lod) != 0; ++f) WorkSceneObjectPhase(3, 0);
  ASSERT_EQ(SceneObjectGetLodLevel(lod), 0);
  WorkSceneObjectPhase(3, 0);  // the evaluation of this frame; the next is 30 frames on
  uint64_t first = models[0];
  SceneObjectRelease(&first, false);
  WorkSceneObjectPhase(3, 0);
  EXPECT_TRUE(SceneObjectIsActive(lod));
  EXPECT_EQ(SceneObjectGetLodInstance(lod), 0u);
  ReleaseCamera(&camera);
  gCurrentFieldCamera = 0;
}

TEST_F(ModelKinds, UpdateFlaggedSceneObjectsPosesTheMarkedModelsAtOnce) {
  const uint64_t h = Make(1);
  const uintptr_t instance = SceneObjectGetRenderInstance(h);
  Frame(1);
  SceneObjectGetParams(h)->position[1] = 7.0f;
  UpdateFlaggedSceneObjects();
  EXPECT_FLOAT_EQ(mm->GetInstanceData(instance)->world.m[3][1], 0.0f) << "not marked";
  SceneObjectMarkModelDirty(h);
  UpdateFlaggedSceneObjects();
  EXPECT_FLOAT_EQ(mm->GetInstanceData(instance)->world.m[3][1], 7.0f);
}

TEST_F(ModelKinds, ANamedMotionReplacesTheModelsOwnUntilItIsCleared) {
  const uint64_t h = Make(1);
  EXPECT_FLOAT_EQ(SceneObjectGetMotionLength(h), 2000.0f);
  EXPECT_FALSE(SceneObjectSetMotion(h, "EF_LAMP/NOT_LOADED"));
  EXPECT_FLOAT_EQ(SceneObjectGetMotionLength(h), 2000.0f) << "the model's own motion plays on";
  EXPECT_TRUE(SceneObjectSetMotion(h, nullptr));
  EXPECT_FALSE(SceneObjectSetMotion(Make(4), nullptr)) << "kind 4 has no motion to set";
}

TEST_F(ModelKinds, AGadgetsModelsAreHandedToTheCharactersTrails) {
  uint64_t shown = 0;
  ASSERT_TRUE(CreateEffectFromData(&shown, pack.data(), pack.size(), nullptr, 0));
  const CharaEffectHooks h = MakeCharaEffectHooks();
  const void* models[4] = {};
  ASSERT_EQ(h.effectModels(shown, models, 4), 1);
  EffectChildIterator it;
  EffectChildIteratorBegin(&it, shown);
  EXPECT_EQ(models[0], &SceneObjectGetModelInstance(EffectChildIteratorHandle(&it))->model);
  EXPECT_EQ(h.effectModels(shown, models, 0), 0) << "no room";
  EXPECT_EQ(h.effectModels(0, models, 4), 0);
}

bool gStuckParticles = false;
int gParticleKills = 0;
// Emitters whose particles do not age (the game is paused while a map
// changes) until they are stopped; restores the installed operations.
struct FrozenParticles {
  ParticleEmitter::Ops before{};
  FrozenParticles() {
    if (const ParticleEmitter::Ops* installed = ParticleEmitter::GetOps()) before = *installed;
    ParticleEmitter::Ops ops{};
    ops.has = [](void*) { return gStuckParticles; };
    ops.count = [](void*) { return gStuckParticles ? 59 : 0; };
    ops.kill = [](void*) {
      gStuckParticles = false;
      ++gParticleKills;
    };
    ParticleEmitter::InstallOps(ops);
    gStuckParticles = true;
    gParticleKills = 0;
  }
  ~FrozenParticles() { ParticleEmitter::InstallOps(before); }
};

// A release without wait lets the model's emitters finish their particles,
// but particles that never run out (here: a stand-in whose particles stay
// until killed, as paused or stopped ones do) are cut off after a while:
// the release, and a map change waiting on it, ends.
TEST_F(ModelKinds, AReleaseCutsOffParticlesThatNeverEnd) {
  FrozenParticles frozen;
  uint64_t h = Make(1);
  const uint64_t kept = h;
  ASSERT_TRUE(SceneObjectGetModel(kept) != 0u);
  SceneObjectRelease(&h, false);
  mm->SetDrawnFrame(1000);
  TaskRunQueue(1);
  EXPECT_TRUE(SceneObjectIsValid(kept)) << "the particles get their time first";
  EXPECT_EQ(gParticleKills, 0);
  for (int f = 0; f < 200 && SceneObjectIsValid(kept); ++f) {
    TaskRunQueue(1);
    TaskRunQueue(5);
  }
  EXPECT_FALSE(SceneObjectIsValid(kept)) << "the release waits on the particles for ever";
  EXPECT_GE(gParticleKills, 1);
  EXPECT_EQ(ModelReleaseQueueLength(), 0);
}

// The steps a release takes, at most 200, until the slot is free.
int StepsToFinish(uint64_t kept) {
  int steps = 0;
  for (; steps < 200 && SceneObjectIsValid(kept); ++steps) {
    TaskRunQueue(1);
    TaskRunQueue(5);
  }
  return steps;
}

// A map change stops the effects of the models still being released: their
// particles no longer age, and the release ends in a few steps instead of
// holding the change until the cut-off. A live model keeps its effects.
TEST_F(ModelKinds, AMapChangeStopsTheEffectsOfReleasingModels) {
  FrozenParticles frozen;
  uint64_t h = Make(1);
  const uint64_t kept = h;
  const uint64_t live = Make(1);
  SceneObjectRelease(&h, false);
  mm->SetDrawnFrame(1000);
  TaskRunQueue(1);
  ASSERT_TRUE(SceneObjectIsValid(kept));
  EXPECT_EQ(gParticleKills, 0);
  StopEffectsOfReleasingModels();
  EXPECT_EQ(gParticleKills, 1) << "only the releasing model's effects stop";
  EXPECT_LE(StepsToFinish(kept), 3);
  EXPECT_FALSE(SceneObjectIsValid(kept));
  EXPECT_EQ(ModelReleaseQueueLength(), 0);
  EXPECT_TRUE(SceneObjectIsActive(live));
  // Nothing being released: nothing stops.
  gStuckParticles = true;
  StopEffectsOfReleasingModels();
  EXPECT_EQ(gParticleKills, 1);
}

// With the real particles of the demo model's looping emitter (one spark a
// step, each living one second): a model released while the game runs
// emits no more, and its release ends once its last spark has run out its
// life, well before the cut-off. Released while the game is paused (a map
// change), its sparks do not age until the change stops them.
TEST_F(ModelKinds, AReleasedModelsSparksRunOutTheirLifeOrAreStopped) {
  const ParticleEmitter::Ops* installed = ParticleEmitter::GetOps();
  const ParticleEmitter::Ops before = installed ? *installed : ParticleEmitter::Ops{};
  gfx::render::particles::InstallParticleEmitterOps();
  RenderWorker* worker = GetRenderWorker();
  const bool started = !worker->IsInitialised();
  if (started) RenderWorkerInit(256);
  ASSERT_TRUE(worker->IsInitialised());
  static RenderWorker* gWorker = nullptr;
  gWorker = worker;
  const auto running = [] { gWorker->Advance(1.0f / 60.0f); };
  const auto paused = [] {};
  struct Case {
    void (*step)();
    bool stopped;  // by a map change after 10 steps
    int atMost;    // steps
  };
  for (const Case c : {Case{running, false, 63}, Case{paused, true, 13}}) {
    uint64_t h = Make(1);
    const uint64_t kept = h;
    for (int f = 0; f < 30; ++f) {
      Frame(1);
      c.step();
    }
    ModelInstance* instance = SceneObjectGetModelInstance(h);
    ASSERT_NE(instance, nullptr);
    EXPECT_GT(instance->model.CountParticles(), 20) << "a spark a step, none gone yet";
    SceneObjectRelease(&h, false);
    mm->SetDrawnFrame(1000);
    int steps = 0;
    for (; steps < 200 && SceneObjectIsValid(kept); ++steps) {
      if (c.stopped && steps == 10) StopEffectsOfReleasingModels();
      c.step();
      TaskRunQueue(1);
      TaskRunQueue(5);
    }
    EXPECT_FALSE(SceneObjectIsValid(kept));
    EXPECT_GE(steps, c.stopped ? 10 : 30) << "the sparks had their time";
    EXPECT_LE(steps, c.atMost);
  }
  EXPECT_TRUE(worker->LiveEntries().empty());
  if (started) worker->Term();
  ParticleEmitter::InstallOps(before);
}

// Behind a fully opaque fade a release stops its effects at once; below
// full opacity they may still end by themselves.
TEST_F(ModelKinds, AReleaseBehindAnOpaqueFadeStopsItsEffects) {
  const FieldFlowHooks saved = GetFieldFlowHooks();
  struct Case {
    float alpha;
    int kills;
  };
  static float gAlpha = 0.0f;
  for (const Case c : {Case{0.0f, 0}, Case{0.99f, 0}, Case{1.0f, 1}}) {
    FrozenParticles frozen;
    FieldFlowHooks flow = saved;
    gAlpha = c.alpha;
    flow.getFadeAlpha = [] { return gAlpha; };
    SetFieldFlowHooks(flow);
    uint64_t h = Make(1);
    const uint64_t kept = h;
    SceneObjectRelease(&h, false);
    EXPECT_EQ(gParticleKills, c.kills) << c.alpha;
    mm->SetDrawnFrame(1000);
    StepsToFinish(kept);
    EXPECT_FALSE(SceneObjectIsValid(kept));
    SetFieldFlowHooks(saved);
  }
}

// At shutdown the draw thread has stopped: nothing draws a retired instance
// again, and a release with wait ends at once instead of waiting for it.
TEST_F(ModelKinds, AReleaseWithWaitEndsWhenNoDrawThreadRuns) {
  uint64_t h = Make(1);
  const uint64_t kept = h;
  SetCharaRenderHooks({});
  SceneObjectRelease(&h, true);
  EXPECT_FALSE(SceneObjectIsValid(kept));
  EXPECT_EQ(mm->GetInstanceCount(), 0u);
}

// A model whose file name names a slash set of the battle data ("ACT" in
// the demo pack) draws a trail ("TaskDrawSlash") while it lives.
TEST_F(ModelKinds, AModelNamedByASlashSetDrawsItsTrail) {
  tools::Bytes btl = tools::DemoBtlPack();
  ASSERT_TRUE(BTL::LoadBtlPackImage(btl.data(), btl.size()).empty());
  std::array<tools::Bytes, 10> parts = tools::DemoModelEntries();
  const tools::Bytes trailPack =
      tools::WriteModelEffectPack("EF_TRAIL", "EF_TRAIL/ACT", std::vector<tools::Bytes>(parts.begin(), parts.end()));
  uint64_t shown = 0;
  ASSERT_TRUE(CreateEffectFromData(&shown, trailPack.data(), trailPack.size(), nullptr, 0));
  EffectChildIterator it;
  EffectChildIteratorBegin(&it, shown);
  const uint64_t model = EffectChildIteratorHandle(&it);
  EXPECT_TRUE(SceneObjectHasSlashTrail(model));
  EXPECT_FALSE(SceneObjectHasSlashTrail(Make(1))) << "MDL_LAMP names no set";
  for (int f = 0; f < 3; ++f) {
    Frame(1);
    TaskRunQueue(6);
  }
  uint64_t gone = model;
  SceneObjectRelease(&gone, false);
  EXPECT_FALSE(SceneObjectHasSlashTrail(model));
  BTL::ReleaseBtlPack();
}

// Kind 5's model writes its colour and alpha into the target (its
// materials' draw modes would leave the cleared alpha), and the quad blends
// the target's picture over the field by that alpha with depth off,
// whatever blend the 2D draw before it left: here kind 4's screen copy,
// which blends by the blend factor with depth on.
TEST_F(ModelKinds, AnOffscreenModelWritesItsAlphaAndItsQuadBlendsByIt) {
  const bool queuesOwned = !RenderQueuesReady();
  ASSERT_TRUE(RenderQueuesInit());
  const bool primitiveOwned = GetSysPrimitive()->GetVertexCapacity() == 0;
  if (primitiveOwned) ASSERT_TRUE(InitSysPrimitive());
  EffectSystemStart();  // the offscreen target
  ASSERT_NE(GetEffectRenderTarget(), nullptr);
  const uint64_t h = Make(5);
  ASSERT_NE(h, 0u);
  Frame(5);
  static uint32_t frame = 5000;
  RenderQueuesBeginFrame(++frame);
  PostRenderCallbackArgs(
      1, int32_t(SceneObjectGetParams(h)->drawPriority) - 8,
      [](uint64_t) {
        namespace d3d = gfx::render::d3d;
        GfxSetAlphaBlendEnable(1);
        GfxSetBlendFunc(d3d::kBlendFactor, d3d::kAdd, d3d::kInvBlendFactor, d3d::kZero, d3d::kAdd, d3d::kOne);
        GfxSetZEnable(1);
        GfxSetZWriteEnable(1);
      },
      0);
  DrawSceneObjects(5);
  RenderQueuesEndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  namespace d11 = platform::d3d11;
  ID3D11DeviceContext* ctx = GfxGetDevice()->GetImmediateContext();
  d11::ClearDraws(ctx);
  GetRenderListForQueue(0)->RunAll();
  const std::vector<d11::DrawRecord> model = d11::Draws(ctx);
  EXPECT_TRUE(GfxGetRenderStateCache().modelDrawModeEnable) << "the materials' blending given back";
  d11::ClearDraws(ctx);
  GetRenderListForQueue(1)->RunAll();
  const std::vector<d11::DrawRecord> draws = d11::Draws(ctx);
  d11::ClearDraws(ctx);
  RenderQueuesFrameDrawn(frame);
  if (queuesOwned) RenderQueuesTermForTest();
  if (primitiveOwned) TermSysPrimitive();
  ASSERT_FALSE(model.empty()) << "the model into the target";
  for (const d11::DrawRecord& d : model) {
    const D3D11_RENDER_TARGET_BLEND_DESC& b = d.blend.RenderTarget[0];
    EXPECT_EQ(b.RenderTargetWriteMask, D3D11_COLOR_WRITE_ENABLE_ALL) << "colour and alpha";
    if (d.hasBlend && b.BlendEnable) {
      EXPECT_EQ(b.SrcBlend, D3D11_BLEND_ONE);
      EXPECT_EQ(b.DestBlend, D3D11_BLEND_ZERO);
      EXPECT_EQ(b.SrcBlendAlpha, D3D11_BLEND_ONE);
      EXPECT_EQ(b.DestBlendAlpha, D3D11_BLEND_ZERO);
    }
  }
  ASSERT_EQ(draws.size(), 1u) << "the quad alone in the 2D list";
  const d11::DrawRecord& q = draws[0];
  const D3D11_RENDER_TARGET_BLEND_DESC& b = q.blend.RenderTarget[0];
  ASSERT_TRUE(q.hasBlend);
  EXPECT_TRUE(b.BlendEnable);
  EXPECT_EQ(b.SrcBlend, D3D11_BLEND_SRC_ALPHA);
  EXPECT_EQ(b.DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
  EXPECT_EQ(b.BlendOp, D3D11_BLEND_OP_ADD);
  EXPECT_EQ(b.SrcBlendAlpha, D3D11_BLEND_ZERO);
  EXPECT_EQ(b.DestBlendAlpha, D3D11_BLEND_ONE);
  EXPECT_FALSE(q.hasDepthStencil && q.depthStencil.DepthEnable) << "depth off";
}

// Kind 5: the model's sections without a render instance, its clock as
// kind 1's, the model turned by its rotation and the placement's rotation
// alone, the quad placed by scale, position, the placement's scale and its
// translation.
TEST_F(ModelKinds, AnOffscreenModelTurnsInPlaceAndPlacesItsQuad) {
  const uint32_t before = mm->GetInstanceCount();
  EffectParam p;
  InitEffectParamsForKind(&p, 5);
  p.name = kModel;
  p.position[0] = 100.0f;
  p.position[1] = 50.0f;
  p.scale[0] = p.scale[1] = 2.0f;
  p.rotation[1] = 0.5f;
  EffectArg a;
  InitEffectParams(&a);
  MtxScaling(&a.matrix, 3.0f, 3.0f, 3.0f);
  a.matrix.m[3][0] = 10.0f;
  uint64_t h = 0;
  ASSERT_TRUE(SceneObjectCreate(&h, &p, &a, 0));
  EXPECT_EQ(mm->GetInstanceCount(), before) << "drawn by its own model object";
  EXPECT_EQ(SceneObjectGetRenderInstance(h), 0u);
  ASSERT_NE(SceneObjectGetModelInstance(h), nullptr);
  for (int f = 0; f < 60; ++f) Frame(5);
  EXPECT_NEAR(SceneObjectGetMotionTime(h), 1.0f, 1e-3f);
  Matrix4 world, quad;
  ASSERT_TRUE(SceneObjectGetMatrix(h, &world));
  EXPECT_NEAR(world.m[0][0], std::cos(0.5f), 1e-5f) << "rotation only, the placement's scale divided out";
  EXPECT_EQ(world.m[3][0], 0.0f);
  ASSERT_TRUE(SceneObjectGetOffscreenPlacement(h, &quad));
  EXPECT_FLOAT_EQ(quad.m[3][0], 310.0f);
  EXPECT_FLOAT_EQ(quad.m[3][1], 150.0f);
  EXPECT_FLOAT_EQ(quad.m[0][0], 6.0f);
  EXPECT_FALSE(SceneObjectGetOffscreenPlacement(Make(1), &quad));
  const uint64_t kept = h;
  SceneObjectRelease(&h, false);
  EXPECT_FALSE(SceneObjectIsActive(kept));
  for (int f = 0; f < 6; ++f) {
    TaskRunQueue(1);
    TaskRunQueue(5);
  }
  EXPECT_FALSE(SceneObjectIsValid(kept)) << "gone once the draw side let go";
}

// A character's gadget joins the character's light set (the placement's
// light owner word is its script handle); a handle of anything else is no
// light owner, and the model keeps a light set of its own.
TEST_F(ModelKinds, AGadgetJoinsItsCharactersLightSet) {
  InitCharaPool();
  CharaHandle chara = 0;
  ASSERT_TRUE(CreateChara(&chara, 7));
  CharaObject* o = GetCharaObject(&chara);
  ASSERT_NE(o, nullptr);
  o->modelSet = std::make_shared<CharaModelSet>();
  const Manager::Handle set = mm->CreateLightSet(1);
  ASSERT_NE(set, 0u);
  o->modelSet->lightSet = set;
  static uint64_t other = 0;
  const uint32_t handles[2] = {DremaRegisterPtr(set), DremaRegisterPtr(reinterpret_cast<uintptr_t>(&other))};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const uint64_t h = Make(1);
    arg[used - 1].lightOwner = handles[i];
    uint64_t joined = 0;
    EffectParam p;
    InitEffectParamsForKind(&p, 1);
    p.name = kModel;
    ASSERT_TRUE(SceneObjectCreate(&joined, &p, &arg[used - 1], 0));
    const uintptr_t instance = SceneObjectGetRenderInstance(joined);
    ASSERT_NE(instance, 0u);
    if (i == 0)
      EXPECT_EQ(mm->GetInstanceLightSet(instance), set);
    else
      EXPECT_NE(mm->GetInstanceLightSet(instance), set);
    EXPECT_NE(mm->GetInstanceLightSet(instance), 0u);
    (void)h;
  }
  SceneObjectReleaseByFlag(kSceneObjectAnyFlag, false);
  o->modelSet.reset();
  InitCharaPool();
}

// A second character sharing a model set shows the gadget through a display
// of its own: the gadget's effect sits at its place on the bone, and the
// display, given the character's yaw + pi and the part's full matrix,
// draws the borrowed model on that matrix in the display's colour.
TEST_F(ModelKinds, ADisplayDrawsTheGadgetWhereTheSecondCharactersBonePutsIt) {
  const Manager::Handle set = mm->CreateLightSet(1);
  ASSERT_NE(set, 0u);
  const CharaEffectHooks h = MakeCharaEffectHooks();
  CharaEffectParams params;
  params.lightSetHandle = DremaRegisterPtr(set);
  uint64_t gadget = 0;
  ASSERT_TRUE(h.createEffectFromData(&gadget, pack.data(), pack.size(), params));
  EXPECT_EQ(h.createDisplay(effect, false), 0u) << "an effect without a model child has nothing to lend";

  const Vec3 at{4.0f, 30.0f, -2.0f}, turn{0.7f, 0.4f, -0.3f};
  Matrix4 part, world, r, m;
  BuildRotTransMatrix(&part, &at, &turn, nullptr);  // placement x bone
  const float yaw = 0.9f;
  MtxMultiply(&world, MtxRotationY(&world, yaw + kPi), MtxTranslation(&r, 100.0f, 5.0f, -60.0f));
  MtxMultiply(&m, &part, &world);
  static const float kWhite[4] = {1, 1, 1, 1};
  h.setPlacement(gadget, part, kWhite);

  uint64_t display = h.createDisplay(gadget, false);
  ASSERT_NE(display, 0u);
  const uintptr_t instance = SceneObjectGetBorrowedInstance(display);
  ASSERT_NE(instance, 0u);
  const float colour[4] = {1.0f, 0.5f, 0.25f, 0.75f};
  h.setDisplayPlacement(display, yaw + kPi, m, colour);
  Frame(1);
  WorkSceneObjectPhase(2, 0);
  const Manager::InstanceData* d = mm->GetInstanceData(instance);
  ASSERT_NE(d, nullptr);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(d->world.m[i][j], m.m[i][j], 1e-3f) << i << "," << j;
  EXPECT_FLOAT_EQ(d->alpha, 0.75f);
  EXPECT_FLOAT_EQ(d->colors[0][1], 0.5f);
  EXPECT_FALSE(mm->IsHidden(instance));

  // The character's hidden state reaches its display, either way.
  h.setDisplayFlags(display, kSceneFlagHidden, true);
  WorkSceneObjectPhase(2, 0);
  EXPECT_TRUE(mm->IsHidden(instance));
  h.setDisplayFlags(display, kSceneFlagHidden, false);
  WorkSceneObjectPhase(2, 0);
  EXPECT_FALSE(mm->IsHidden(instance));
  uint64_t hidden = h.createDisplay(gadget, true);
  ASSERT_NE(hidden, 0u);
  WorkSceneObjectPhase(2, 0);
  EXPECT_TRUE(mm->IsHidden(SceneObjectGetBorrowedInstance(hidden)));

  // The gadget's release takes its displays along.
  h.release(gadget, false);
  EXPECT_FALSE(h.sceneObjectIsActive(display));
  EXPECT_FALSE(h.sceneObjectIsActive(hidden));
}

}  // namespace

namespace {

// A shown map under the focus point: flat ground at y 25, light areas with
// group 5 west of x 0 and group 9 east of it, light entries for keys 0 and
// 5.
uint64_t MakeLitMap() {
  std::vector<tools::TrshTriangle> t;
  for (int side = 0; side < 2; ++side) {
    const float x0 = side ? 0.0f : -500.0f, x1 = side ? 500.0f : 0.0f;
    const float a[3] = {x0, 0, -500}, b[3] = {x1, 0, -500}, c[3] = {x1, 0, 500}, d[3] = {x0, 0, 500};
    tools::TrshTriangle u, v;
    for (int i = 0; i < 3; ++i) {
      u.a[i] = a[i], u.b[i] = c[i], u.c[i] = b[i];
      v.a[i] = a[i], v.b[i] = d[i], v.c[i] = c[i];
    }
    u.groupA = v.groupA = side ? 9 : 5;
    t.push_back(u);
    t.push_back(v);
  }
  tools::LightDataDesc light;
  light.keyed = {{0, {51, 102, 153, 0}}, {5, {255, 0, 51, 0}}};
  std::map<uint32_t, tools::MapPackEntry> e;
  e[1] = {"GROUND.TRSH", "", tools::WriteFlatGroundTrsh(500.0f, 25.0f)};
  e[3] = {"LIT.KZ5LITD", "", tools::WriteLightData(light)};
  e[7] = {"LIT.TRSH", "", tools::WriteTrsh(t)};
  const tools::Bytes pack = tools::WriteMapPack("lit", e);
  uint64_t h = 0;
  EXPECT_TRUE(CreateMap(&h, pack.data(), pack.size(), true));
  return h;
}

// With flag 0x100000 the ground light under the model tints it: the entry
// its light area keys, probed again only once it has moved 10 units (a
// step of 6 across the border keeps the old colour); without the flag, or
// off the map's light data, it stays white.
TEST_F(ModelKinds, TheGroundLightUnderTheModelTintsItOnceItHasMoved) {
  InstallCollisionHooks();
  CameraPoolInit();
  MapPoolReset();
  MapInstancesInit();
  ResetWeather();
  const uint64_t map = MakeLitMap();
  ASSERT_NE(map, 0u);
  ASSERT_EQ(GetMapHandle(0), map);
  const uint64_t lit = Make(1, 0x100000), plain = Make(1);
  struct Step {
    float x;
    float r, g, b;  // of the lit model
  } steps[] = {{-100.0f, 1.0f, 0.0f, 0.2f},
               {-3.0f, 1.0f, 0.0f, 0.2f},
               {3.0f, 1.0f, 0.0f, 0.2f},   // moved 6: not probed
               {20.0f, 0.2f, 0.4f, 0.6f},  // group 9 has no entry: key 0
               {-20.0f, 1.0f, 0.0f, 0.2f}};
  for (const Step& s : steps) {
    SceneObjectGetParams(lit)->position[0] = s.x;
    SceneObjectGetParams(plain)->position[0] = s.x;
    Frame(1);
    const Manager::InstanceData* d = mm->GetInstanceData(SceneObjectGetRenderInstance(lit));
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->colors[0][0], s.r, 1e-5) << s.x;
    EXPECT_NEAR(d->colors[0][1], s.g, 1e-5) << s.x;
    EXPECT_NEAR(d->colors[0][2], s.b, 1e-5) << s.x;
    EXPECT_NEAR(d->colors[2][2], s.b, 1e-5) << s.x;
    const Manager::InstanceData* white = mm->GetInstanceData(SceneObjectGetRenderInstance(plain));
    EXPECT_FLOAT_EQ(white->colors[0][1], 1.0f) << s.x;
  }
  // Off the map the probe finds no light data: white again.
  SceneObjectGetParams(lit)->position[0] = 900.0f;
  SetMapFocusPoint(Vec3{900.0f, 0.0f, 0.0f});
  Frame(1);
  EXPECT_FLOAT_EQ(mm->GetInstanceData(SceneObjectGetRenderInstance(lit))->colors[0][1], 1.0f);
  SetMapFocusPoint(Vec3{0.0f, 0.0f, 0.0f});
  SceneObjectReleaseByFlag(kSceneObjectAnyFlag, false);
  ResetWeather();
  MapPoolReset();
}

// A gadget sharing its character's light set is a point of the trails of
// the character's eight motion layers until it goes; with 0x40000 its clock
// runs but its motion is not sampled while the character blends (the
// current time stays the accumulated one instead of wrapping into the
// 2000 ms clip), and is once the blend is over.
TEST_F(ModelKinds, ALightOwnersBlendHoldsTheGadgetsMotionWith0x40000) {
  const std::vector<tools::MotionSetDesc> sets = {{"PC", {{"RUN", {{"%s/RUN", "pc", {}}}}}}};
  const tools::Bytes defines = tools::WriteMotionDefines(sets);
  ASSERT_TRUE(LoadMotionDefinesFromMemory(defines.data(), defines.size()).ok());
  InitCharaPool();
  CharaHandle chara = 0;
  ASSERT_TRUE(CreateChara(&chara, 7));
  CharaObject* o = GetCharaObject(&chara);
  ASSERT_NE(o, nullptr);
  o->modelSet = std::make_shared<CharaModelSet>();
  MotionController* motion = &o->modelSet->motion;
  ASSERT_TRUE(LoadMotionDefineSet(motion, "PC", nullptr, 0));
  const Manager::Handle set = mm->CreateLightSet(1);
  ASSERT_NE(set, 0u);
  o->modelSet->lightSet = set;
  const uint32_t owner = DremaRegisterPtr(set);
  auto make = [&](uint32_t flags) {
    EffectParam p;
    InitEffectParamsForKind(&p, 1);
    p.name = kModel;
    p.flags = flags;
    InitEffectParams(&arg[used]);
    arg[used].lightOwner = owner;
    uint64_t h = 0;
    EXPECT_TRUE(SceneObjectCreate(&h, &p, &arg[used++], 0));
    return h;
  };
  const uint64_t held = make(0x40000), loose = make(0);
  const void* model = &SceneObjectGetModelInstance(held)->model;
  for (int layer = 0; layer < 8; ++layer) {
    const MotionTrailSet* t = GetMotionLayerTrails(motion, layer);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->pointCount, 2) << layer;
    EXPECT_TRUE(t->points[0] == model || t->points[1] == model) << layer;
  }
  motion->layers[0].flags = 0x1;  // playing, a third through a blend of 0.5 s
  motion->layers[0].blendTime = 0.5f;
  motion->layers[0].blendElapsed = 10.0f / 60.0f;
  for (uint64_t h : {held, loose}) SceneObjectSetMotionTime(h, 2.5f);
  Frame(1);
  EXPECT_NEAR(SceneObjectGetMotionTime(held), 2.5f + 1.0f / 60.0f, 1e-4) << "blending: not sampled";
  EXPECT_NEAR(SceneObjectGetMotionTime(loose), 0.5f + 1.0f / 60.0f, 1e-4);
  motion->layers[0].blendElapsed = 0.5f;  // the blend is over
  Frame(1);
  EXPECT_NEAR(SceneObjectGetMotionTime(held), 0.5f + 2.0f / 60.0f, 1e-4);
  uint64_t gone = held;
  SceneObjectRelease(&gone, false);
  for (int layer = 0; layer < 8; ++layer) {
    const MotionTrailSet* t = GetMotionLayerTrails(motion, layer);
    ASSERT_EQ(t->pointCount, 1) << layer;
    EXPECT_NE(t->points[0], model) << layer;
  }
  SceneObjectReleaseByFlag(kSceneObjectAnyFlag, false);
  motion->layers[0].flags = 0;
  UnloadMotionFile(motion);
  o->modelSet.reset();
  InitCharaPool();
  ClearMotionDefinesAndScripts();
}

}  // namespace
