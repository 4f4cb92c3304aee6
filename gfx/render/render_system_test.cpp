#include "gfx/render/render_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrameHandOverForTest();
    RenderSystem::Get().ResetForTest();
  }
  // One work frame: begin, write `value` into the block, end and submit.
  void BuildFrame(FrameTripleBuffer* block, int value) {
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    if (block) std::memcpy(block->work, &value, sizeof value);
    SubmitRenderFrame();
  }
  int Drawn(const FrameTripleBuffer& b) {
    int v;
    std::memcpy(&v, b.draw, sizeof v);
    return v;
  }
};

TEST_F(HandOverTest, NothingToDrawBeforeTheFirstFrame) {
  EXPECT_FALSE(AcquireRenderFrame(3));
  EXPECT_FALSE(AcquireRenderFrame(0));
}

TEST_F(HandOverTest, DrawSideTakesTheNewestFrameAndDrawsTheLastOneAgain) {
  alignas(8) uint8_t storage[3 * 8] = {};
  FrameTripleBuffer block;
  block.data = storage;
  block.stride = 8;
  FrameTripleBuffer::Register(&block);
  ASSERT_EQ(block.work, storage);

  BuildFrame(&block, 11);
  ASSERT_TRUE(AcquireRenderFrame(3));
  EXPECT_EQ(Drawn(block), 11);
  EXPECT_EQ(GetAcquiredFrameNumber(), 1u);
  // The new work copy starts as a copy of the frame just built.
  int carried;
  std::memcpy(&carried, block.work, sizeof carried);
  EXPECT_EQ(carried, 11);
  EXPECT_NE(block.work, block.draw);

  // No new frame: mode 0 says no, mode 3 draws the same frame again.
  EXPECT_FALSE(AcquireRenderFrame(0));
  EXPECT_TRUE(AcquireRenderFrame(3));
  EXPECT_EQ(Drawn(block), 11);

  // Two frames built while drawing: the newest wins, and the copy being
  // drawn is never handed to the work side.
  for (int v : {12, 13}) {
    BuildFrame(&block, v);
    EXPECT_NE(GetWorkCopyIndex(), GetDrawCopyIndex());
  }
  ASSERT_TRUE(AcquireRenderFrame(3));
  EXPECT_EQ(Drawn(block), 13);
  EXPECT_EQ(GetAcquiredFrameNumber(), 3u);
  RenderSystem::Get().PresentFrame(false);
  EXPECT_EQ(RenderSystem::Get().GetDrawnFrameCount(), 3u);
  FrameTripleBuffer::Unregister(&block);
}

TEST_F(HandOverTest, WorkSideWaitsOnlyForARunningDrawSide) {
  RenderSystem& rs = RenderSystem::Get();
  for (int i = 0; i < 5; ++i) rs.BeginUpdateFrame(0.0f);
  rs.EndUpdateFrame(0);  // no draw side: returns at once
  EXPECT_EQ(rs.GetFrameCount(), 5u);
  EXPECT_EQ(rs.GetStepLength(), 0.0f);
}

TEST_F(HandOverTest, RenderCallbacksRunThreeDThenTwoD) {
  static std::string order;
  order.clear();
  RenderSystem& rs = RenderSystem::Get();
  EXPECT_FALSE(rs.SetRenderCallback(2, nullptr, nullptr));
  rs.SetRenderCallback(0, [](void*) { order += "2d"; }, nullptr);
  rs.SetRenderCallback(1, [](void*) { order += "3d,"; }, nullptr);
  rs.RenderFrame();
  EXPECT_EQ(order, "3d,2d");
}

}  // namespace
