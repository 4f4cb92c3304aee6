// The model kinds: kind 1's motion clock (looping, holding, releasing at
// the end, a random start), its render instance (sort key, hidden state,
// matrix) and its staged release; kind 4's model object and its release.
#include "field/object/model_kinds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/memory.h"
#include "engine/task.h"
#include "field/object/effect_test_util.h"
#include "field/object/field_objects.h"
#include "field/object/gadget_resources.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/frame/model_manager.h"
#include "tools/demo_model.h"
#include "tools/effect_pack_writer.h"
#include "tools/motion_clip_writer.h"

namespace {

using Manager = KW::CRenderModelManager;
constexpr const char* kModel = "EF_LAMP/MDL_LAMP";

class ModelKinds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    gfx::device::StartDevice(640, 360, 0);
  }
  void SetUp() override {
    TaskSystemInit();
    ResetEffectPoolsForTest();
    GadgetSceneInit();
    GadgetTextureInit();
    GadgetMotionInit();
    mm = Manager::Get();
    if (!mm->IsReady()) {
      FrameHandOverResetForTest();
      ASSERT_TRUE(mm->Init(0, 32, 16));
      owned = true;
    }
    // A draw thread runs queue 5 (here: when the test runs it).
    CharaRenderHooks hooks;
    hooks.drawThreadRunning = [] { return true; };
    SetCharaRenderHooks(hooks);
    mm->SetUpdateFrame(10);
    mm->SetDrawnFrame(9);
    // The pack's model with a clip of 2000 ms; the effect keeps it loaded
    // and makes no objects of its own.
    std::array<tools::Bytes, 10> parts = tools::DemoModelEntries();
    tools::ClipImage clip;
    clip.length = 2000.0f;
    parts[7] = tools::WriteMotionClip(clip);
    std::vector<tools::EffectPackEntry> entries;
    tools::AddEffectModel(&entries, kModel, std::vector<tools::Bytes>(parts.begin(), parts.end()));
    entries.push_back({"END", "end", {0}});
    pack = tools::WriteEffectPack("EF_LAMP", entries);
    ASSERT_TRUE(
        CreateEffectFromData(&effect, pack.data(), pack.size(), nullptr, kEffectKeepResources | kEffectNoModels));
    ASSERT_NE(FindGadgetScene(kModel, nullptr), nullptr);
  }
  void TearDown() override {
    // Every object finishes its release with the draw side caught up.
    SceneObjectReleaseByFlag(kSceneObjectAnyFlag, false);
    mm->SetDrawnFrame(1000);
    for (int i = 0; i < 4; ++i) {
      TaskRunQueue(1);
      TaskRunQueue(5);
    }
    SetCharaRenderHooks({});
    EffectObjectPoolReset();
    GadgetSceneInit();
    GadgetTextureInit();
    GadgetMotionInit();
    if (owned) mm->Term();
  }

  uint64_t Make(int kind, uint32_t flags = 0, uint32_t argFlags = 0) {
    EffectParam p;
    InitEffectParamsForKind(&p, kind);
    p.name = kModel;
    p.flags = flags;
    InitEffectParams(&arg[used]);
    arg[used].flags = argFlags;
    uint64_t h = 0;
    EXPECT_TRUE(SceneObjectCreate(&h, &p, &arg[used++], 0));
    return h;
  }
  static void Frame(int kind) {
    WorkSceneObjectPhase(kind, 0);
    WorkSceneObjectPhase(kind, 1);
  }

  Manager* mm = nullptr;
  bool owned = false;
  tools::Bytes pack;
  uint64_t effect = 0;
  EffectArg arg[8];
  int used = 0;
};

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

}  // namespace
