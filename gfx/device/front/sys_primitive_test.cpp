/*
 * Checks a vertex batch builder first on its own and then through the render queues. The first
 * tests begin a batch, add quads, strips, loose vertices or raw records, and read the vertex and
 * index arrays straight back. The posting tests open a frame, draw the batch into a queue, hand
 * the frame over and decode the posted records at fixed byte offsets, which assume 8-byte
 * pointers. Queue and hand-over state belongs to the whole process, so the posting fixture builds
 * it up and tears it down around each test.
 */
#include "gfx/device/front/sys_primitive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"

namespace {

constexpr float kEps = 1e-4f;

std::vector<uint16_t> Indices(const CSysPrimitive& p) {
  return std::vector<uint16_t>(p.GetIndices(), p.GetIndices() + p.GetIndexCount());
}

class SysPrimitiveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(prim_.Create(64)); }
  void TearDown() override { prim_.Destroy(); }
  CSysPrimitive prim_;
};

TEST_F(SysPrimitiveTest, QuadCornersColorsAndTextureCoordinates) {
  prim_.Begin(CSysPrimitive::kTriangleStrip);
  // The corners come out as top left, bottom left, top right, bottom right, the order a strip
  // needs. The texture arguments are a start and an extent, so u runs from 0.25 to 0.25 + 0.5 =
  // 0.75 and v from 0.5 to 0.5 + 0.25 = 0.75.
  prim_.AddQuad(0, 0, 0.5f, 10, 4, 0, 0xA, 0xB, 0xC, 0xD, 0.25f, 0.5f, 0.5f, 0.25f, 3.0f);
  ASSERT_EQ(prim_.GetVertexCount(), 4);
  const SysPrimitiveVertex* v = prim_.GetVertices();
  const float expect[4][4] = {{0, 0, 0.25f, 0.5f}, {0, 4, 0.25f, 0.75f}, {10, 0, 0.75f, 0.5f}, {10, 4, 0.75f, 0.75f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, expect[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, expect[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].u, expect[i][2]) << i;
    EXPECT_FLOAT_EQ(v[i].v, expect[i][3]) << i;
    EXPECT_FLOAT_EQ(v[i].z, 0.5f);
    EXPECT_FLOAT_EQ(v[i].w, 3.0f);
    EXPECT_EQ(v[i].color, 0xAu + i);
  }
  // 90 degrees turns the quad about its centre (5, 2): top-left offset
  // (-5, -2) becomes (2, -5).
  prim_.Begin(CSysPrimitive::kTriangleStrip);
  prim_.AddQuadOneColor(0, 0, 0, 10, 4, 90.0f, 0xFFFFFFFF, 0, 0, 1, 1, 0);
  EXPECT_NEAR(prim_.GetVertices()[0].x, 7.0f, kEps);
  EXPECT_NEAR(prim_.GetVertices()[0].y, -3.0f, kEps);
  // Corner 3 starts at offset (5, 2), turns to (-2, 5) and lands at (5 - 2, 2 + 5) = (3, 7).
  EXPECT_NEAR(prim_.GetVertices()[3].x, 3.0f, kEps);
  EXPECT_NEAR(prim_.GetVertices()[3].y, 7.0f, kEps);
}

TEST_F(SysPrimitiveTest, QuadsAndStripsJoinThroughDegenerateIndices) {
  prim_.Begin(CSysPrimitive::kTriangleStrip);
  prim_.AddQuadOneColor(0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0);
  prim_.AddQuadOneColor(2, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0);
  // Each quad doubles its first and last index. Around the seam 3, 3, 4, 4 the triangles repeat an
  // index and so cover no area, and with six indices per quad the second one starts at an even
  // position and keeps the winding of the first.
  EXPECT_EQ(Indices(prim_), (std::vector<uint16_t>{0, 0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7}));

  SysPrimitiveVertex strip[3] = {};
  // The result counts indices, not vertices: three strip vertices give 8, 8, 9, 10, 10, which is
  // five.
  EXPECT_EQ(prim_.AddStrip(strip, 3), 5);
  EXPECT_EQ(prim_.AddVertices(strip, 2), 2);
  const uint16_t mine[3] = {40, 41, 42};
  // The caller's indices go in as they are, with no base added: 40 to 42 stay although the new
  // vertex is number 13.
  EXPECT_EQ(prim_.AddVerticesIndexed(strip, 1, mine, 3), 3);
  std::vector<uint16_t> tail(prim_.GetIndices() + 12, prim_.GetIndices() + prim_.GetIndexCount());
  EXPECT_EQ(tail, (std::vector<uint16_t>{8, 8, 9, 10, 10, 11, 12, 40, 41, 42}));
  EXPECT_EQ(prim_.GetVertexCount(), 14);
}

TEST_F(SysPrimitiveTest, QuadListRecordsReadTheirWords) {
  // x, y, z, width, height, -, u, v, w, du, dv, -, angle, color(s)...
  uint32_t rec[20] = {};
  const float f[13] = {1, 2, 0.5f, 4, 6, 0, 0.1f, 0.2f, 9, 0.3f, 0.4f, 0, 0};
  // A record mixes floats and integer colors in 32-bit words, so the floats are copied in as bits;
  // assigning them would convert the values.
  std::memcpy(rec, f, sizeof f);
  rec[13] = 0x11111111;
  rec[14] = 0x22222222;
  rec[15] = 0x33333333;
  rec[16] = 0x44444444;
  prim_.Begin(CSysPrimitive::kTriangleStrip);
  prim_.AddQuadList(rec, 1);
  prim_.AddQuadListColors(rec, 1);
  const SysPrimitiveVertex* v = prim_.GetVertices();
  EXPECT_FLOAT_EQ(v[3].x, 5.0f);
  EXPECT_FLOAT_EQ(v[3].y, 8.0f);
  EXPECT_FLOAT_EQ(v[3].u, 0.1f + 0.3f);
  EXPECT_FLOAT_EQ(v[3].v, 0.2f + 0.4f);
  EXPECT_FLOAT_EQ(v[3].w, 9.0f);
  EXPECT_EQ(v[3].color, 0x11111111u);
  // AddQuadList gave its last corner word 13, while AddQuadListColors gives vertices 4 to 7 the
  // words 13 to 16.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v[4 + i].color, rec[13 + i]);
}

TEST_F(SysPrimitiveTest, ABatchBeyondItsCapacityTakesNothingMore) {
  prim_.Begin(CSysPrimitive::kTriangleStrip);
  // Forty quads would need 160 vertices. The last 24 calls must add neither vertices nor indices,
  // so the counts stay at 16 * 4 and 16 * 6.
  for (int i = 0; i < 40; ++i) prim_.AddQuadOneColor(0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0);
  EXPECT_EQ(prim_.GetVertexCount(), 64);  // 16 quads fill 64 vertices
  EXPECT_EQ(prim_.GetIndexCount(), 96);
  SysPrimitiveVertex one{};
  EXPECT_EQ(prim_.AddVertices(&one, 1), 0);
  EXPECT_EQ(prim_.AddStrip(&one, 1), 0);
  CSysPrimitive none;
  none.Begin(0);
  EXPECT_EQ(none.AddVertices(&one, 1), 0);
  none.Draw(6, 0, 0, 0);  // no arrays: nothing
}

// ---- posting ----------------------------------------------------------------------

struct Posted {
  int32_t key;
  RenderExecutor executor;
  // Points just past the executor field, into the list's draw copy, so it is valid only until that
  // copy is reused or freed.
  uint8_t* body;
};

class SysPrimitiveDrawTest : public SysPrimitiveTest {
 protected:
  // The hand-over indices go back to the start before the lists are made, so their work pointers
  // begin at copy 0. BeginFrame must follow the init, because a list that is not open takes no
  // records.
  void SetUp() override {
    SysPrimitiveTest::SetUp();
    FrameHandOverResetForTest();
    ASSERT_TRUE(RenderQueuesInit());
    RenderQueuesBeginFrame(1);
  }
  void TearDown() override {
    RenderQueuesTermForTest();
    FrameHandOverResetForTest();
    SysPrimitiveTest::TearDown();
  }
  // Plays both sides of one frame on the test thread: closes the lists, submits the work copy and
  // acquires that same copy for drawing. Records come back in posting order, not sorted by key.
  // The lists take no more posts afterwards, because EndFrame has closed them.
  std::vector<Posted> HandOverAndList(int queue) {
    RenderQueuesEndFrame();
    FrameHandOverAcquire(FrameHandOverSubmit());
    std::vector<Posted> out;
    GetRenderListForQueue(queue)->VisitDrawRecords(
        [](int32_t key, uint8_t* e, void* user) {
          static_cast<std::vector<Posted>*>(user)->push_back(
              Posted{key, LoadCommandField<RenderExecutor>(e), e + sizeof(void*)});
        },
        &out);
    return out;
  }
};

TEST_F(SysPrimitiveDrawTest, AnUntexturedStripBatchPostsMatrixThenIndexedDraw) {
  prim_.Begin(CSysPrimitive::kTriangleStrip);
  prim_.AddQuadOneColor(0, 0, 0, 10, 4, 0, 0x80FFFFFF, 0, 0, 1, 1, 0);
  prim_.AddQuadOneColor(20, 0, 0, 10, 4, 0, 0x80FFFFFF, 0, 0, 1, 1, 0);
  prim_.Draw(6, 42, 0, 0x3);
  std::vector<Posted> posted = HandOverAndList(6);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].key, 42);
  const uint8_t* draw = posted[1].body;
  ASSERT_EQ(posted[1].executor, &RunIndexedDrawCommand);
  // Body layout: callback at 0, vertex pointer at 8, index pointer at 16, then seven 32-bit values
  // from 24 on.
  EXPECT_EQ(LoadCommandField<PrimitiveDrawIndexedFn>(draw), &PrimitiveDrawIndexedCallback);
  auto* vcopy = LoadCommandField<const SysPrimitiveVertex*>(draw + 8);
  auto* icopy = LoadCommandField<const uint16_t*>(draw + 16);
  int32_t v[7];
  std::memcpy(v, draw + 24, sizeof v);
  EXPECT_EQ(v[0], 8);     // vertices
  EXPECT_EQ(v[1], 5);     // TRIANGLESTRIP
  EXPECT_EQ(v[2], 12);    // indices
  EXPECT_EQ(v[3], 0x50);  // position + color
  EXPECT_EQ(v[4], 32);
  EXPECT_EQ(v[5], 0);  // slot
  EXPECT_EQ(v[6], 3);  // pass flags
  // The copies live in frame memory and hold the batch.
  EXPECT_NE(vcopy, prim_.GetVertices());
  EXPECT_EQ(std::memcmp(vcopy, prim_.GetVertices(), 8 * sizeof(SysPrimitiveVertex)), 0);
  EXPECT_EQ(std::vector<uint16_t>(icopy, icopy + 12), (std::vector<uint16_t>{0, 0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7}));
}

TEST_F(SysPrimitiveDrawTest, KindsPickTheirPrimitiveTypeAndPointsDrawUnindexed) {
  struct Case {
    int kind;
    int queue;
    int primitiveType;
  };
  // Queues 0, 1, 2 and 5 feed four different lists, so each list holds just one batch and the
  // check for two records below is exact.
  const Case cases[] = {{1, 0, 2}, {2, 1, 3}, {3, 2, 4}, {6, 5, 5}};
  SysPrimitiveVertex two[2] = {};
  for (const Case& c : cases) {
    prim_.Begin(c.kind);
    prim_.AddVertices(two, 2);
    prim_.Draw(c.queue, 0, 0, 0);
  }
  prim_.Begin(0);
  prim_.AddVertices(two, 2);
  prim_.Draw(7, 0, 0, 0);  // the ring
  prim_.Begin(9);
  prim_.AddVertices(two, 2);
  prim_.Draw(3, 0, 0, 0);  // no such kind: the matrix, but no draw
  RenderQueuesEndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<Posted> posted;
    GetRenderListForQueue(c.queue)->VisitDrawRecords(
        [](int32_t, uint8_t* e, void* user) {
          static_cast<std::vector<Posted>*>(user)->push_back(Posted{0, LoadCommandField<RenderExecutor>(e), e + 8});
        },
        &posted);
    ASSERT_EQ(posted.size(), 2u);
    int32_t type;
    std::memcpy(&type, posted[1].body + 24 + 4, 4);
    EXPECT_EQ(type, c.primitiveType);
  }
  std::vector<Posted> noDraw;
  GetRenderListForQueue(3)->VisitDrawRecords(
      [](int32_t, uint8_t* e, void* user) {
        static_cast<std::vector<Posted>*>(user)->push_back(Posted{0, LoadCommandField<RenderExecutor>(e), e + 8});
      },
      &noDraw);
  ASSERT_EQ(noDraw.size(), 1u);
  EXPECT_NE(noDraw[0].executor, &RunIndexedDrawCommand);
  EXPECT_NE(noDraw[0].executor, &RunDrawCommand);
  // Points: matrix data, matrix command, vertex data, draw command in the
  // ring (no index copy).
  RenderRing* ring = GetRenderRing();
  std::vector<RenderExecutor> seen;
  uint8_t* p = ring->ReadPos();
  // The first word of a ring record is its size in bytes, which leads to the next one. The loop
  // does not deal with a wrap, so it relies on this one batch lying in an unbroken run.
  while (p != ring->WritePos()) {
    seen.push_back(LoadCommandField<RenderExecutor>(p + RenderRing::kExecutorOffset));
    p += LoadCommandField<uint32_t>(p);
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[3], &RunDrawCommand);
}

TEST_F(SysPrimitiveDrawTest, TexturedBatchesBindAndUnbindAndMissingTexturesDropTheBatch) {
  KW::CTextureSystem texture;
  ASSERT_NE(GetSharedTexDic()->Register("RING_TEST_TEXTURE", &texture), nullptr);
  CSysTexObj found;
  found.Init("RING_TEST_TEXTURE", nullptr);
  ASSERT_TRUE(found.IsValid());
  CSysTexObj missing;
  missing.Init("RING_TEST_NO_SUCH_TEXTURE", nullptr);
  ASSERT_FALSE(missing.IsValid());

  prim_.Begin(CSysPrimitive::kTriangleStrip);
  prim_.SetTexture(&missing, nullptr);
  prim_.AddQuadOneColor(0, 0, 0, 1, 1, 0, 0xFFFFFFFF, 0, 0, 1, 1, 0);
  prim_.Draw(6, 0, 0, 0);
  // An unresolved texture drops the whole batch: not even the matrix record is posted.
  EXPECT_EQ(GetRenderListForQueue(6)->GetCount(), 0u);

  struct Case {
    uint8_t mode;
    int kind;
    int format;
    int slot;
  };
  // The slot depends on mode and kind together: kind 1 gives slot 2 in mode 0 and slot 3 in mode
  // 1, with the same format.
  const Case cases[] = {{0, 0, 0x51, 1}, {1, 1, 0x850, 3}, {0, 1, 0x850, 2}, {0, 2, 0x52, 5}};
  for (const Case& c : cases) {
    prim_.Begin(CSysPrimitive::kTriangleStrip);
    prim_.SetTexture(&found, nullptr);
    prim_.SetTextureMode(c.mode);
    prim_.AddQuadOneColor(0, 0, 0, 1, 1, 0, 0xFFFFFFFF, 0, 0, 1, 1, 0);
    prim_.Draw(6, 0, c.kind, 0);
  }
  std::vector<Posted> posted = HandOverAndList(6);
  // Per batch: matrix, bind, draw, unbind.
  ASSERT_EQ(posted.size(), 16u);
  for (size_t i = 0; i < 4; ++i) {
    // Batch i owns records 4i to 4i + 3 and its draw is the third of them, so batch 1 has its draw
    // at record 6.
    const uint8_t* draw = posted[4 * i + 2].body;
    ASSERT_EQ(posted[4 * i + 2].executor, &RunIndexedDrawCommand);
    int32_t v[7];
    std::memcpy(v, draw + 24, sizeof v);
    EXPECT_EQ(v[3], cases[i].format) << i;
    EXPECT_EQ(v[5], cases[i].slot) << i;
  }
  found.Release();
  missing.Release();
  // The dictionary outlives this test but the texture is a local, so the entry is removed before
  // the function returns.
  GetSharedTexDic()->Unregister("RING_TEST_TEXTURE", &texture);
}

TEST(SysPrimitiveGlobal, TheProcessWideBuilderHoldsEightThousandVertices) {
  ASSERT_TRUE(InitSysPrimitive());
  EXPECT_EQ(GetSysPrimitive()->GetVertexCapacity(), 8192);
  EXPECT_EQ(GetSysPrimitive()->GetIndexCapacity(), 16384);
  TermSysPrimitive();
  EXPECT_EQ(GetSysPrimitive()->GetVertices(), nullptr);
}

}  // namespace
