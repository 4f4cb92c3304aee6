/*
 * Drives the draw queues from both sides on one thread and checks what comes out. A test begins an
 * update frame, posts commands or copies data, hands the frame over through the fixture, then runs
 * the lists and the ring. The posted callbacks are plain functions that note their arguments in
 * two global vectors, and the expectations read those. Posting needs an open frame, and running
 * needs the hand-over first, so the order begin, post, hand over, run matters in the tests that
 * draw. Tests that need small lists free the queues and create them again before posting.
 */
#include "gfx/device/queue/render_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// One callback's arguments under common names. The plain and indexed callbacks take vertex count
// and primitive type in opposite order, so both recorders sort them into these fields; a plain
// draw leaves indices null and indexCount 0.
struct DrawSeen {
  const void* vertices;
  const uint16_t* indices;
  int vertexCount, primitiveType, indexCount;
  uint32_t format;
  int stride, slot;
  uint32_t pass;
};
// Global because the posted callbacks are bare function pointers with no room for a test object.
// They outlive a test, so SetUp clears them.
std::vector<DrawSeen> gDraws;
std::vector<int> gCalls;

void SeeIndexed(const void* v, const uint16_t* i, int vc, int pt, int ic, uint32_t f, int s, int slot, uint32_t p) {
  gDraws.push_back(DrawSeen{v, i, vc, pt, ic, f, s, slot, p});
}
void SeePlain(const void* v, int pt, int vc, uint32_t f, int s, int slot, uint32_t p) {
  gDraws.push_back(DrawSeen{v, nullptr, vc, pt, 0, f, s, slot, p});
}
// Packs the first three arguments into one number, so (1, 2, 3) is noted as 123; the fourth is
// ignored.
void Call3(uint32_t a, uint32_t b, uint32_t c, uint32_t) { gCalls.push_back(int(a * 100 + b * 10 + c)); }
// Reads through the pointer at draw time, not at posting time, so the memory behind it must live
// until the queue has run.
void CallData(void* data) { gCalls.push_back(*static_cast<int*>(data)); }

class RenderQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameHandOverResetForTest();
    // Creation happens once and later calls just return true, so a test gets fresh queues here
    // because TearDown freed the previous ones.
    ASSERT_TRUE(RenderQueuesInit());
    gDraws.clear();
    gCalls.clear();
  }
  void TearDown() override {
    RenderQueuesTermForTest();
    FrameHandOverResetForTest();
  }
  // End of the update frame and the draw side's acquire.
  void HandOver() {
    // The lists must be closed and the ring's write position published before the frame is
    // submitted. The acquire then takes the submitted value, and from there on the draw-side calls
    // see the copy just written.
    RenderQueuesEndFrame();
    FrameHandOverAcquire(FrameHandOverSubmit());
  }
  void RunEverything() {
    GetRenderRing()->RunAll();
    for (int i = 0; i < 6; ++i) GetRenderList(i)->RunAll();
  }
};

TEST_F(RenderQueueTest, DrawQueuesMapOntoTheirListsAndTheRing) {
  const int expected[7] = {0, 2, 5, 3, 3, 4, 1};
  // Queues 3 and 4 both land in list 3, so their commands are sorted together by key.
  for (int q = 0; q < 7; ++q) EXPECT_EQ(GetRenderListForQueue(q), GetRenderList(expected[q])) << q;
  EXPECT_EQ(GetRenderListForQueue(7), nullptr);
  EXPECT_EQ(GetRenderListForQueue(-1), nullptr);
  EXPECT_EQ(GetRenderList(6), nullptr);
  EXPECT_NE(GetRenderRing(), nullptr);
  EXPECT_EQ(RenderQueueAllocCommand(8, 0, &RunNoOpCommand, 0), nullptr);
}

TEST_F(RenderQueueTest, ListsTakeCommandsOnlyInsideAnUpdateFrame) {
  int value = 7;
  // No update frame has begun, so list 0 is closed and both the post and the copy are refused.
  EXPECT_FALSE(PostRenderDataCallback(0, 0, &CallData, &value));
  EXPECT_EQ(RenderQueueCopyData(0, &value, sizeof value), nullptr);
  RenderQueuesBeginFrame(1);
  EXPECT_EQ(GetRenderFrameCounter(), 1u);
  void* copy = RenderQueueCopyData(0, &value, sizeof value);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);
  value = 99;  // the command sees the copy, not the caller's variable
  EXPECT_TRUE(PostRenderDataCallback(0, 5, &CallData, copy));
  EXPECT_TRUE(PushDrawCallback3(0, 5, &Call3, 1, 2, 3, 0));
  EXPECT_EQ(GetRenderList(0)->GetCount(), 2u);
  RunEverything();  // not handed over yet
  // The commands still sit in the work copy, which the draw side does not run until the hand-over.
  EXPECT_TRUE(gCalls.empty());
  HandOver();
  EXPECT_FALSE(PostRenderDataCallback(0, 0, &CallData, copy));  // closed again
  RunEverything();
  EXPECT_EQ(gCalls, (std::vector<int>{7, 123}));
  // Drawing the same frame again runs its list again.
  GetRenderList(0)->RunAll();
  EXPECT_EQ(gCalls.size(), 4u);
}

TEST_F(RenderQueueTest, DrawRecordsCarryEveryArgumentThroughListsAndRing) {
  RenderQueuesBeginFrame(1);
  const float verts[8] = {};
  const uint16_t idx[4] = {0, 1, 2, 3};
  // Queue 6 goes through list 1 and queue 7 through the ring, so the same arguments are checked on
  // both record layouts. Both posts use key 3; the tie keeps posting order, which is why each pair
  // reads back as indexed, then plain.
  for (int q : {6, 7}) {
    ASSERT_TRUE(PostIndexedDrawCommand(q, 3, &SeeIndexed, verts, idx, 4, 5, 6, 0x51, 32, 3, 0xA5));
    ASSERT_TRUE(PostDrawCommand(q, 3, &SeePlain, verts, 1, 2, 0x50, 32, 6, 0x5A));
  }
  HandOver();
  RunEverything();
  ASSERT_EQ(gDraws.size(), 4u);
  for (int i = 0; i < 4; i += 2) {
    const DrawSeen& d = gDraws[i];
    // Compares addresses: the record carries the caller's pointers and not the vertices or indices
    // behind them, so both arrays have to outlive RunEverything.
    EXPECT_EQ(d.vertices, verts);
    EXPECT_EQ(d.indices, idx);
    EXPECT_EQ(d.vertexCount, 4);
    EXPECT_EQ(d.primitiveType, 5);
    EXPECT_EQ(d.indexCount, 6);
    EXPECT_EQ(d.format, 0x51u);
    EXPECT_EQ(d.stride, 32);
    EXPECT_EQ(d.slot, 3);
    EXPECT_EQ(d.pass, 0xA5u);
    const DrawSeen& p = gDraws[i + 1];
    EXPECT_EQ(p.primitiveType, 1);
    EXPECT_EQ(p.vertexCount, 2);
    EXPECT_EQ(p.format, 0x50u);
    EXPECT_EQ(p.slot, 6);
    EXPECT_EQ(p.pass, 0x5Au);
  }
}

TEST_F(RenderQueueTest, AFullListRefusesAndKeepsWhatItHas) {
  RenderQueuesBeginFrame(1);
  RenderList* list = GetRenderListForQueue(2);
  int posted = 0;
  while (PushDrawCallback3(2, 0, &Call3, 0, 0, 1, 0)) ++posted;
  EXPECT_GT(posted, 1000);
  EXPECT_EQ(list->GetCount(), static_cast<uint32_t>(posted));
  while (RenderQueueCopyData(2, nullptr, 4096)) {
  }
  // A Call3 record takes 48 bytes and the posting loop ran until one no longer fitted, so a gap of
  // 64 bytes cannot be there.
  EXPECT_EQ(RenderQueueCopyData(2, nullptr, 64), nullptr);  // less than a record is left
  HandOver();
  list->RunAll();
  EXPECT_EQ(static_cast<int>(gCalls.size()), posted);
}

TEST_F(RenderQueueTest, ListsRunInAscendingKeyOrderKeepingPostingOrderOnTies) {
  RenderQueuesBeginFrame(1);
  // (key, tag): the tag is what Call3 records as its first digit pair.
  const int32_t keys[] = {5, 0, -32, 0, INT32_MIN, 5};
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(PushDrawCallback3(6, keys[i], &Call3, uint32_t(i), 0, 0, 0));
  HandOver();
  GetRenderList(1)->RunAll();
  // Tag i is noted as i * 100. Sorted by signed key: INT32_MIN (400), -32 (200), the two zeros in
  // posting order (100, 300), then the two fives (0, 500). An unsigned comparison would put the
  // negative keys last and give 100, 300, 0, 500, 400, 200.
  EXPECT_EQ(gCalls, (std::vector<int>{400, 200, 100, 300, 0, 500}));
  // Drawn again: the same records again, in the same order.
  gCalls.clear();
  GetRenderList(1)->RunAll();
  EXPECT_EQ(gCalls, (std::vector<int>{400, 200, 100, 300, 0, 500}));
}

TEST_F(RenderQueueTest, RecordsAndDataShareTheRoomAndACrossingIsDroppedAndCounted) {
  // SetUp already created the lists with built-in sizes, and a second init would keep them, so
  // they are freed first. List pointers must be fetched after the new init.
  RenderQueuesTermForTest();
  const uint32_t sizes[6] = {4096, 4096, 4096, 4096, 4096, 4096};
  ASSERT_TRUE(RenderQueuesInit(sizes, 8192));
  RenderQueuesBeginFrame(1);
  RenderList* list = GetRenderList(0);
  // Data takes most of the room; records fill what is left, then stop.
  ASSERT_NE(RenderQueueCopyData(0, nullptr, 3072), nullptr);
  int posted = 0;
  while (PushDrawCallback3(0, 0, &Call3, 0, 0, 1, 0)) ++posted;
  EXPECT_GT(posted, 10);
  // 4096 - 3072 leaves at most 1024 bytes, which is room for no more than 21 records of 48 bytes.
  // The bound of 64 counts the 16 header bytes alone.
  EXPECT_LT(posted, 1024 / 16);
  // The post that ended the loop is the one counted; the refused copy below makes it two.
  EXPECT_EQ(list->GetDroppedCount(), 1u);
  EXPECT_EQ(RenderQueueCopyData(0, nullptr, 64), nullptr);
  EXPECT_EQ(list->GetDroppedCount(), 2u);
  HandOver();
  list->RunAll();
  EXPECT_EQ(static_cast<int>(gCalls.size()), posted);
}

// Commands the draw side adds to the copy it draws run with the posted
// ones, in key order; the data blocks of that copy stay untouched, and
// nothing is added before a copy is drawn or past its room.
uint8_t* RunKeyedDrawSideCommand(uint8_t* executorField) {
  int32_t tag;
  // The body starts right after the executor pointer; memcpy reads it without assuming any
  // alignment.
  std::memcpy(&tag, executorField + sizeof(void*), sizeof tag);
  gCalls.push_back(tag);
  // The null return does not stop a list: in the test below, the records with keys 10 and 20 still
  // run after the one with key 5.
  return nullptr;
}

TEST_F(RenderQueueTest, DrawSideAppendsToTheCopyItDraws) {
  RenderQueuesTermForTest();
  const uint32_t sizes[6] = {4096, 4096, 4096, 4096, 4096, 4096};
  ASSERT_TRUE(RenderQueuesInit(sizes, 8192));
  RenderList* list = GetRenderList(3);
  EXPECT_EQ(list->AllocDrawCommand(0, &RunKeyedDrawSideCommand, 4), nullptr);  // nothing drawn yet
  RenderQueuesBeginFrame(1);
  ASSERT_TRUE(PushDrawCallback3(3, 10, &Call3, 0, 0, 7, 0));
  auto* data = static_cast<uint8_t*>(RenderQueueCopyData(3, nullptr, 3000));
  ASSERT_NE(data, nullptr);
  std::memset(data, 0x5A, 3000);
  HandOver();
  // Added in the order 20, 5 around the posted key 10, so the expected 5, 7, 20 needs a sort that
  // covers both kinds of record; 7 is what Call3 notes for key 10.
  for (int32_t key : {20, 5}) {
    uint8_t* body = list->AllocDrawCommand(key, &RunKeyedDrawSideCommand, 4);
    ASSERT_NE(body, nullptr);
    std::memcpy(body, &key, sizeof key);
  }
  EXPECT_EQ(list->GetDrawCount(), 3u);
  list->RunAll();
  EXPECT_EQ(gCalls, (std::vector<int>{5, 7, 20}));
  int added = 0;
  while (list->AllocDrawCommand(0, &RunKeyedDrawSideCommand, 4)) ++added;
  EXPECT_LT(added, (4096 * 2 - 3000) / 16);
  // The data block lies above the records in the same copy, so a record appended too far would
  // overwrite some of the 0x5A bytes.
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(data[i], 0x5A) << i;
}

TEST_F(RenderQueueTest, RecordSizesAndDataRounding) {
  RenderQueuesBeginFrame(1);
  // Static so that the callbacks can reach them: a lambda converts to a plain function pointer
  // only when it captures nothing.
  static uint64_t got;
  static void* args;
  int object = 0;
  // One posting call, run against list 0 and the ring, with its expected record lengths.
  // PushDrawCallback in a list takes 16 header bytes + 8 executor + 8 function pointer + 4 value =
  // 36; the ring record is 8 bytes shorter in every row.
  struct Case {
    const char* name;
    bool (*post)(int queue, void* object);
    uint32_t listBytes, ringBytes;
    uint64_t want;
  } cases[] = {
      {"PushDrawCallback",
       [](int q, void*) {
         return PushDrawCallback(
             q, 0, +[](uint32_t v) { got = v; }, 7);
       },
       36, 28, 7},
      {"PushDrawCallback1",
       [](int q, void*) {
         return PushDrawCallback1(
             q, 0, +[](uint32_t v) { got = v; }, 8);
       },
       36, 28, 8},
      {"PushDrawCallbackB",
       [](int q, void*) {
         return PushDrawCallbackB(
             q, 0, +[](uint8_t v) { got = v; }, 9);
       },
       36, 28, 9},
      {"PushDrawCallback2",
       [](int q, void*) {
         // Bit 40 lies beyond 32 bits, so a value cut to uint32_t on its way would arrive as 0.
         return PushDrawCallback2(
             q, 0, +[](uint64_t v) { got = v; }, 1ull << 40);
       },
       40, 32, 1ull << 40},
      {"PushDrawCallback3",
       [](int q, void*) {
         return PushDrawCallback3(
             q, 0, +[](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { got = a + b + c + d; }, 1, 2, 3, 4);
       },
       48, 40, 10},
      {"PostRenderObjectCallback",
       [](int q, void* o) {
         return PostRenderObjectCallback(
             q, 0, +[](void* p) { got = p != nullptr ? 11 : 0; }, o);
       },
       40, 32, 11},
      {"PostRenderObjectCallbackInt",
       [](int q, void* o) {
         return PostRenderObjectCallbackInt(
             q, 0, +[](void*, uint32_t n) { got = n; }, o, 12);
       },
       44, 36, 12},
      {"PostRenderCallbackArgs",
       [](int q, void*) {
         return PostRenderCallbackArgs(
             q, 0, +[](uint64_t v) { got = v; }, 13);
       },
       40, 32, 13},
      {"PostRenderCallback",
       [](int q, void*) {
         return PostRenderCallback(
             q, 0, +[](void* a) { args = a; });
       },
       32, 24, 0},
  };
  RenderList* list = GetRenderList(0);
  RenderRing* ring = GetRenderRing();
  for (const Case& c : cases) {
    const uint32_t countBefore = list->GetCount();
    ASSERT_TRUE(c.post(0, &object)) << c.name;
    ASSERT_EQ(list->GetCount(), countBefore + 1) << c.name;
    uint8_t* ringBefore = ring->WritePos();
    ASSERT_TRUE(c.post(7, &object)) << c.name;
    EXPECT_EQ(uint32_t(ring->WritePos() - ringBefore), c.ringBytes) << c.name;
  }
  HandOver();
  // The list records lie back to back at their exact lengths.
  static std::vector<uint8_t*> fields;
  fields.clear();
  list->VisitDrawRecords([](int32_t, uint8_t* e, void*) { fields.push_back(e); }, nullptr);
  // Has to stop the test on a mismatch, since the loops below use the same index for fields and
  // cases. The keys are all 0, so the records come in posting order and the indices match.
  ASSERT_EQ(fields.size(), std::size(cases));
  // The distance between two executor fields is the length of the earlier record; the last record
  // has no successor to measure against.
  for (size_t i = 0; i + 1 < fields.size(); ++i)
    EXPECT_EQ(uint32_t(fields[i + 1] - fields[i]), cases[i].listBytes) << cases[i].name;
  // Every executor calls its function with the stored values; the last gets
  // the address of its own arguments.
  for (size_t i = 0; i < fields.size(); ++i) {
    // Cleared so that a callback that never ran cannot pass on the value left by the one before.
    got = 0;
    RunCommandExecutor(fields[i]);
    if (i + 1 < fields.size()) EXPECT_EQ(got, cases[i].want) << cases[i].name;
  }
  EXPECT_EQ(args, fields.back() + 8);

  // PushDrawData of 5 bytes lowers the data end by 8 and returns it; a copy
  // for structures afterwards is 16-byte aligned again.
  RenderQueuesBeginFrame(2);
  // Blocks are laid downward, so later ones have lower addresses. With the data end at 0x1000,
  // say, a is 0xFF8, b 0xFF4 and c 0xFEC; d then needs 8 bytes, 0xFE4, and is aligned down to
  // 0xFE0. That puts d 12 below c, hence the check for at least 8.
  uint8_t* a = static_cast<uint8_t*>(PushDrawData(0, "abcde", 5));
  uint8_t* b = static_cast<uint8_t*>(PushDrawData(0, nullptr, 4));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a - b, 4);
  EXPECT_EQ(std::memcmp(a, "abcde", 5), 0);
  uint8_t* c = static_cast<uint8_t*>(PushDrawData(0, nullptr, 5));
  EXPECT_EQ(b - c, 8);
  uint8_t* d = static_cast<uint8_t*>(RenderQueueCopyData(0, nullptr, 8));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % 16, 0u);
  EXPECT_GE(c - d, 8);
  uint8_t* r = static_cast<uint8_t*>(ring->WritePos());
  ASSERT_NE(PushDrawData(7, "xyz", 3), nullptr);
  EXPECT_EQ(uint32_t(ring->WritePos() - r), 20u);  // a ring data record: length + 16, rounded to 4
}

}  // namespace
