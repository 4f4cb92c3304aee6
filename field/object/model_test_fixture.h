// A test fixture with a model to show: the render model manager, a draw
// thread that runs when the test runs queue 5, and an effect pack whose
// model "EF_LAMP/MDL_LAMP" (clip of 2000 ms) stays loaded without objects
// of its own.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/memory.h"
#include "engine/task.h"
#include "field/object/effect_test_util.h"
#include "field/object/gadget_resources.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/render/frame/model_manager.h"
#include "tools/demo_model.h"
#include "tools/effect_pack_writer.h"
#include "tools/motion_clip_writer.h"

constexpr const char* kModel = "EF_LAMP/MDL_LAMP";

class ModelFixture : public ::testing::Test {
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
    mm = KW::CRenderModelManager::Get();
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
    pack = tools::WriteModelEffectPack("EF_LAMP", kModel, std::vector<tools::Bytes>(parts.begin(), parts.end()));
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

  KW::CRenderModelManager* mm = nullptr;
  bool owned = false;
  tools::Bytes pack;
  uint64_t effect = 0;
  EffectArg arg[8];
  int used = 0;
};
