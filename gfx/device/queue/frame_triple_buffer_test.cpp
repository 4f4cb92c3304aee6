/*
 * Drives the block hand-over from one thread, playing the writing and the reading side in turn.
 * The tests follow the work and draw pointers through submit and acquire, compare what the flags
 * carry into the next work copy, and check that the copy being read is not handed out for writing.
 * The indices belong to the whole process, so the fixture resets them before and after each test,
 * and the pointer checks count on work starting at copy 0.
 */
#include "gfx/device/queue/frame_triple_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class FrameBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { FrameHandOverResetForTest(); }
  void TearDown() override { FrameHandOverResetForTest(); }
};

uint32_t Word(const uint8_t* p, int i) {
  uint32_t v;
  std::memcpy(&v, p + 4 * i, 4);
  return v;
}
void PutWord(uint8_t* p, int i, uint32_t v) { std::memcpy(p + 4 * i, &v, 4); }

TEST_F(FrameBlockTest, OwnedBlocksRoundTheStrideAndSingleBlocksShareOneCopy) {
  // Other blocks may be registered in this process, so the test compares against this count, not
  // against 0.
  size_t before = FrameHandOverBlockCount();
  FrameTripleBuffer triple;
  ASSERT_TRUE(FrameTripleBuffer::Init(&triple, nullptr, 20, 0));
  EXPECT_EQ(triple.stride, 32u);
  EXPECT_EQ(triple.copyLength, 32u);
  EXPECT_EQ(triple.flags, FrameTripleBuffer::kOwnsMemory);
  EXPECT_EQ(triple.work, triple.data);
  EXPECT_EQ(triple.draw, nullptr);

  FrameTripleBuffer single;
  ASSERT_TRUE(FrameTripleBuffer::Init(&single, nullptr, 20, FrameTripleBuffer::kSingle));
  EXPECT_EQ(single.stride, 32u);
  EXPECT_EQ(single.work, single.data);
  EXPECT_EQ(single.draw, single.data);
  EXPECT_EQ(FrameHandOverBlockCount(), before + 2);

  // A single block stays put across hand-overs.
  FrameHandOverAcquire(FrameHandOverSubmit());
  EXPECT_EQ(single.work, single.data);
  EXPECT_EQ(single.draw, single.data);
  // From work 0 with nothing drawn, submit returns 0 and picks copy 1, one stride of 32 bytes on.
  EXPECT_EQ(triple.work, triple.data + 32);
  EXPECT_EQ(triple.draw, triple.data);

  FrameTripleBuffer::Destroy(&triple);
  FrameTripleBuffer::Destroy(&single);
  EXPECT_EQ(FrameHandOverBlockCount(), before);
}

TEST_F(FrameBlockTest, HandOverCarriesTheWorkCopyAsTheFlagsSay) {
  struct Case {
    uint32_t flags;
    uint32_t copyLength;  // 0 = whole stride
    uint32_t expect[4];   // the new work copy after the submit
  };
  // Every copy starts as 0xEE..; the work side writes 1, 2, 3, 4.
  constexpr uint32_t F = 0xEEEEEEEEu;
  const Case cases[] = {
      {0, 0, {1, 2, 3, 4}},
      {0, 8, {1, 2, F, F}},
      {FrameTripleBuffer::kNoCopy, 0, {F, F, F, F}},
      {FrameTripleBuffer::kClearFirstWord, 0, {0, F, F, F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    FrameHandOverResetForTest();
    // Memory given by the caller needs room for all three copies, here 3 * 16 bytes. Init does not
    // mark it as owned, so Destroy leaves it alone.
    alignas(16) uint8_t memory[3 * 16];
    std::memset(memory, 0xEE, sizeof memory);
    FrameTripleBuffer b;
    ASSERT_TRUE(FrameTripleBuffer::Init(&b, memory, 16, c.flags));
    if (c.copyLength) FrameTripleBuffer::SetStride(&b, c.copyLength);
    for (int i = 0; i < 4; ++i) PutWord(b.work, i, i + 1);
    uint8_t* written = b.work;
    int finished = FrameHandOverSubmit();
    EXPECT_NE(b.work, written);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Word(b.work, i), c.expect[i]) << i;
    // The draw side sees exactly what was written.
    EXPECT_EQ(b.draw, nullptr);
    FrameHandOverAcquire(finished);
    EXPECT_EQ(b.draw, written);
    EXPECT_EQ(Word(b.draw, 3), 4u);
    FrameTripleBuffer::Destroy(&b);
  }
}

TEST_F(FrameBlockTest, WorkNeverLandsOnTheCopyBeingDrawn) {
  FrameTripleBuffer b;
  ASSERT_TRUE(FrameTripleBuffer::Init(&b, nullptr, 4, 0));
  // Draw side stuck on one frame while the work side keeps submitting.
  FrameHandOverAcquire(FrameHandOverSubmit());
  uint8_t* drawn = b.draw;
  for (int i = 0; i < 6; ++i) {
    // With copy 0 being drawn, the work side can only swap between copies 1 and 2.
    FrameHandOverSubmit();
    EXPECT_NE(b.work, drawn);
  }
  // A block made later starts at the current work copy, without a draw copy.
  FrameTripleBuffer late;
  ASSERT_TRUE(FrameTripleBuffer::Init(&late, nullptr, 4, 0));
  // A size of 4 is rounded to a stride of 16. After the six submits work is back on copy 1, so the
  // pointer is data + 16.
  EXPECT_EQ(late.work, late.data + 16 * FrameHandOverWorkIndex());
  EXPECT_EQ(late.draw, nullptr);
  FrameHandOverAcquire(FrameHandOverSubmit());
  EXPECT_NE(late.draw, nullptr);
  FrameTripleBuffer::Destroy(&late);
  FrameTripleBuffer::Destroy(&b);
}

TEST_F(FrameBlockTest, CopyLengthIsCutToTheStride) {
  FrameTripleBuffer b;
  ASSERT_TRUE(FrameTripleBuffer::Init(&b, nullptr, 16, 0));
  FrameTripleBuffer::SetStride(&b, 1000);
  EXPECT_EQ(b.copyLength, 16u);
  FrameTripleBuffer::CopyElements(&b, 0, 5);  // out of range: nothing
  FrameTripleBuffer::Destroy(&b);
}

}  // namespace
