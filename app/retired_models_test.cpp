// Scene models taken out of the scene stay until the draw side is past the
// last frame that listed them.
#include "app/retired_models.h"

#include <gtest/gtest.h>

#include "engine/task.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/render/render_system.h"

namespace {

using Manager = KW::CRenderModelManager;

class RetiredModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    mm = Manager::Get();
    if (!mm->IsReady()) {
      FrameHandOverResetForTest();
      ASSERT_TRUE(mm->Init(0, 8, 4));
      owned = true;
    }
  }
  void TearDown() override {
    ReleaseAllSceneModelsNow();
    RenderSystem::Get().SetDrawSideRunning(false);
    if (owned) mm->Term();
  }
  Manager* mm = nullptr;
  bool owned = false;
  int model = 0;
};

TEST_F(RetiredModelsTest, TheInstanceStaysUntilTheDrawSideHasBegunALaterFrame) {
  RenderSystem::Get().SetDrawSideRunning(true);
  mm->SetUpdateFrame(20);
  mm->SetDrawnFrame(18);  // the draw side is two frames behind
  const Manager::Handle h = mm->CreateModelInstance(&model, 0, 0);
  ASSERT_NE(h, 0u);
  RetireSceneModel(h, std::make_unique<CSysModelData>(), std::make_unique<CSysModelObj>());
  EXPECT_EQ(CountRetiredSceneModels(), 1u);
  // Frames 18 and 19 still list it: its record stays live for them.
  for (uint32_t drawn : {18u, 19u}) {
    mm->SetDrawnFrame(drawn);
    ReleaseDrawnSceneModels();
    EXPECT_NE(mm->GetDrawnInstanceData(h), nullptr) << drawn;
  }
  mm->SetDrawnFrame(20);
  ReleaseDrawnSceneModels();
  EXPECT_EQ(CountRetiredSceneModels(), 0u);
  EXPECT_EQ(mm->GetDrawnInstanceData(h), nullptr);
}

TEST_F(RetiredModelsTest, WithoutADrawSideTheyGoAtOnce) {
  RenderSystem::Get().SetDrawSideRunning(false);
  mm->SetUpdateFrame(5);
  mm->SetDrawnFrame(0);
  const Manager::Handle h = mm->CreateModelInstance(&model, 0, 0);
  RetireSceneModel(h, nullptr, nullptr);
  EXPECT_EQ(CountRetiredSceneModels(), 0u);
  EXPECT_EQ(mm->GetDrawnInstanceData(h), nullptr);
}

}  // namespace
