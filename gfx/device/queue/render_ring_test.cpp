#include "gfx/device/queue/render_ring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int>* gRun = nullptr;
void Record(void* user, int32_t value) {
  (void)user;
  gRun->push_back(value);
}

class RingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameHandOverResetForTest();
    gRun = &run_;
  }
  void TearDown() override {
    ring_.Term();
    FrameHandOverResetForTest();
  }
  // Publishes, hands the frame over and runs it as the draw side would.
  void DrawFrame() {
    ring_.Publish();
    FrameHandOverAcquire(FrameHandOverSubmit());
    ring_.RunAll();
  }
  RenderRing ring_;
  std::vector<int> run_;
};

TEST_F(RingTest, RecordsAreRoundedToFourBytes) {
  ASSERT_TRUE(ring_.Init(256, 0));
  uint8_t* a = ring_.Alloc(17);
  uint8_t* b = ring_.Alloc(17);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, ring_.Base());
  EXPECT_EQ(b, a + 20);
  EXPECT_EQ(LoadCommandField<uint32_t>(a), 20u);
  DrawFrame();  // the raw records carry a no-op executor
  EXPECT_EQ(ring_.ReadPos(), b + 20);
}

TEST_F(RingTest, CommandsRunOnceInOrderOnlyAfterTheirFrameIsHandedOver) {
  ASSERT_TRUE(ring_.Init(1024, 0));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(RingPostCallbackInt(&ring_, &Record, nullptr, i));
  ring_.RunAll();  // nothing published for a drawn frame yet
  EXPECT_TRUE(run_.empty());
  ring_.Publish();
  EXPECT_FALSE(ring_.HasCommands());  // published on the work side only
  FrameHandOverAcquire(FrameHandOverSubmit());
  EXPECT_TRUE(ring_.HasCommands());
  ring_.RunAll();
  EXPECT_EQ(run_, (std::vector<int>{0, 1, 2}));
  ring_.RunAll();  // drawing the same frame again runs nothing again
  EXPECT_EQ(run_.size(), 3u);
  EXPECT_FALSE(ring_.HasCommands());
}

TEST_F(RingTest, AllocationWrapsThroughAZeroWordAndRunAllFollows) {
  ASSERT_TRUE(ring_.Init(160, 0));
  // 4 records of 36 bytes (length, 4 unused, executor, callback, user,
  // value): 144 of 160 bytes.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(RingPostCallbackInt(&ring_, &Record, nullptr, i));
  DrawFrame();
  ASSERT_EQ(run_.size(), 4u);
  uint8_t* tail = ring_.WritePos();
  ASSERT_EQ(tail, ring_.Base() + 144);
  // 16 bytes remain at the end: the next record starts at the base.
  StoreCommandField<uint32_t>(tail, 0xDEADBEEFu);
  ASSERT_TRUE(RingPostCallbackInt(&ring_, &Record, nullptr, 4));
  EXPECT_EQ(LoadCommandField<uint32_t>(tail), 0u);
  EXPECT_EQ(ring_.WritePos(), ring_.Base() + 36);
  ASSERT_TRUE(RingPostCallbackInt(&ring_, &Record, nullptr, 5));
  DrawFrame();
  EXPECT_EQ(run_, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(RingTest, AFullRingRefusesWithoutReachingTheReadPosition) {
  ASSERT_TRUE(ring_.Init(108, 0));
  int posted = 0;
  while (RingPostCallbackInt(&ring_, &Record, nullptr, posted)) ++posted;
  EXPECT_EQ(posted, 3);  // 3 x 36 bytes fill it; a fourth would meet the reader
  EXPECT_TRUE(ring_.Overflowed());
  EXPECT_NE(ring_.WritePos(), ring_.ReadPos());
  DrawFrame();
  EXPECT_EQ(run_.size(), 3u);
  // After the reader moved on there is room again, wrapping at the end.
  while (RingPostCallbackInt(&ring_, &Record, nullptr, posted)) ++posted;
  DrawFrame();
  EXPECT_EQ(static_cast<int>(run_.size()), posted);
  for (int i = 0; i < posted; ++i) EXPECT_EQ(run_[i], i);
}

TEST_F(RingTest, AFailedBatchLeavesTheRingAsItWas) {
  ASSERT_TRUE(ring_.Init(128, 0));
  ASSERT_TRUE(RingPostCallbackInt(&ring_, &Record, nullptr, 100));
  uint8_t* before = ring_.WritePos();
  ring_.BeginBatch();
  EXPECT_TRUE(RingPostCallbackInt(&ring_, &Record, nullptr, 1));
  EXPECT_TRUE(RingPostCallbackInt(&ring_, &Record, nullptr, 2));
  EXPECT_EQ(ring_.CopyData(nullptr, 200), nullptr);
  EXPECT_FALSE(ring_.EndBatch());
  EXPECT_EQ(ring_.WritePos(), before);
  // A batch that fits is kept whole.
  ring_.BeginBatch();
  EXPECT_TRUE(RingPostCallbackInt(&ring_, &Record, nullptr, 3));
  EXPECT_TRUE(ring_.EndBatch());
  DrawFrame();
  EXPECT_EQ(run_, (std::vector<int>{100, 3}));
}

TEST_F(RingTest, DataRecordsKeepTheirBytesUntilRun) {
  ASSERT_TRUE(ring_.Init(256, 0));
  static std::string seen;
  seen.clear();
  const char text[] = "hello";
  auto* copy = reinterpret_cast<const char*>(ring_.CopyData(text, sizeof text));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy, reinterpret_cast<const char*>(ring_.Base()) + 16);
  ASSERT_TRUE(RingPostCallbackText(
      &ring_, [](void*, const char* t, int32_t v) { seen = std::string(t) + std::to_string(v); }, nullptr, copy, 7));
  DrawFrame();
  EXPECT_EQ(seen, "hello7");
}

}  // namespace
