// Battle drawing: projection with the current camera, the render-state stack
// bounds, and debug shapes that stop at 80 % of a render list.
#include "battle/core/battle_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/queue/render_ring.h"

namespace {

// The hooks read this on each call, so a test turns the camera off by storing 0 and on by storing
// another value, without installing the hooks again.
uint64_t gCameraHandle = 0;
Matrix4 gView, gProjection;
const float gCameraData[8] = {0, 5, -10, 0, 2, 1, 3, 0};  // eye, target

// Both matrices are computed here, once, from gCameraData, and the hooks hand out copies. The
// hooks are plain function pointers, so their lambdas capture nothing and reach the camera through
// the globals above.
void InstallCamera() {
  const Vec3 eye{gCameraData[0], gCameraData[1], gCameraData[2]};
  const Vec3 target{gCameraData[4], gCameraData[5], gCameraData[6]}, up{0, 1, 0};
  MtxLookAt(&gView, &eye, &target, &up);
  MtxPerspectiveFov(&gProjection, 0.8f, 16.0f / 9.0f, 1.0f, 1000.0f);
  BTL::BtlCameraHooks h;
  h.currentCamera = [] { return gCameraHandle; };
  h.isValid = [](uint64_t c) { return c != 0; };
  h.getData = [](uint64_t) { return static_cast<const float*>(gCameraData); };
  h.getView = [](uint64_t, Matrix4* m) { *m = gView; };
  h.getProjection = [](uint64_t, Matrix4* m) { *m = gProjection; };
  BTL::SetBtlCameraHooks(h);
}

// The target lies on the view axis, so x / w and y / w are 0 there and the canvas formula gives (0
// + 1) 640 = 640 and (1 - 0) 360 = 360.
TEST(BattleDraw, TheLookAtPointLandsInTheMiddleOfTheCanvas) {
  InstallCamera();
  const Vec3 target{gCameraData[4], gCameraData[5], gCameraData[6]};
  // Starts at ones so that the zeros expected after the failed call show that it wrote the point.
  Vec3 screen{1, 1, 1};
  gCameraHandle = 0;  // no valid camera
  EXPECT_FALSE(BTL::WorldToScreen(&screen, &target));
  EXPECT_EQ(screen.x, 0.0f);
  EXPECT_EQ(screen.y, 0.0f);
  EXPECT_EQ(screen.z, 0.0f);
  Matrix4 m;
  MtxTranslation(&m, 4, 5, 6);
  BTL::MtxBillboard(&m, 3, 0.0f);
  EXPECT_EQ(m.m[3][0], 0.0f);  // no camera: the identity
  gCameraHandle = 0x10001;
  ASSERT_TRUE(BTL::WorldToScreen(&screen, &target));
  EXPECT_NEAR(screen.x, 640.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 360.0f, 1e-3f);
  EXPECT_GT(screen.z, 0.0f);
  // A point above the target shows higher (smaller y).
  const Vec3 above{target.x, target.y + 1.0f, target.z};
  Vec3 higher;
  BTL::WorldToScreen(&higher, &above);
  EXPECT_LT(higher.y, 360.0f);
  // A billboard keeps its translation.
  MtxTranslation(&m, 4, 5, 6);
  // Flags 3 sets bits 0 and 1, so pitch and yaw are both applied along with the roll; the three
  // turns together must leave row 3 as it was.
  BTL::MtxBillboard(&m, 3, 0.5f);
  EXPECT_EQ(m.m[3][0], 4.0f);
  EXPECT_EQ(m.m[3][2], 6.0f);
  // Empty hooks leave no current camera for tests that run later in the same process.
  BTL::SetBtlCameraHooks({});
}

// Gives each test fresh render queues, an open frame and the primitive batcher. The queues come up
// before the batcher, and TearDown goes in reverse. A failed ASSERT in SetUp skips the test body,
// but TearDown still runs.
class BattleDrawQueues : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameHandOverResetForTest();
    const uint32_t lists[6] = {64 * 1024, 64 * 1024, 64 * 1024, 8 * 1024, 64 * 1024, 64 * 1024};
    ASSERT_TRUE(RenderQueuesInit(lists, 64 * 1024));
    RenderQueuesBeginFrame(1);
    ASSERT_TRUE(InitSysPrimitive());
  }
  void TearDown() override {
    TermSysPrimitive();
    RenderQueuesTermForTest();
    FrameHandOverResetForTest();
  }
};

// Counts commands instead of running them: four pushes give 4 x 2 = 8, a refused push or pop adds
// none, and four pops add one each, ending at 12.
TEST_F(BattleDrawQueues, RenderStatePushesStopAtFourAndPopsAtEmpty) {
  RenderList* list = GetRenderListForQueue(1);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(BTL::PopRenderState(1, 0));  // empty: nothing queued
  EXPECT_EQ(list->GetCount(), 0u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(BTL::PushRenderState(1, 0));
  const uint32_t afterFour = list->GetCount();
  EXPECT_EQ(afterFour, 8u);  // a capture and the defaults each
  EXPECT_FALSE(BTL::PushRenderState(1, 0));
  EXPECT_EQ(list->GetCount(), afterFour);
  EXPECT_EQ(BTL::GetRenderStateDepth(1), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(BTL::PopRenderState(1, 0));
  EXPECT_FALSE(BTL::PopRenderState(1, 0));
  EXPECT_EQ(list->GetCount(), afterFour + 4);
  EXPECT_FALSE(BTL::PushRenderState(8, 0));
}

// Draw callbacks with values: a 28-byte (one value) or 40-byte (four)
// command on the immediate ring, a keyed command on a list; nothing queued
// and the ring untouched once it is full.
TEST_F(BattleDrawQueues, ValueCallbacksTakeRingCommandsUntilTheRingIsFull) {
  // Static so that the capture-free callbacks can reach it, and cleared because it outlives the
  // test body and would keep its values if the test were repeated.
  static std::vector<uint32_t> got;
  got.clear();
  auto one = +[](uint32_t v) { got.push_back(v); };
  // Each argument lands in its own decimal digit, so 1, 2, 3, 4 give 1234 and swapped arguments
  // give another number.
  auto four = +[](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { got.push_back(a * 1000 + b * 100 + c * 10 + d); };
  RenderRing* ring = GetRenderRing();
  uint8_t* at = ring->WritePos();
  ASSERT_TRUE(BTL::QueueDrawCallback(7, 0, one, 5));
  EXPECT_EQ(ring->WritePos() - at, 28);
  at = ring->WritePos();
  ASSERT_TRUE(BTL::QueueDrawCallbackEx(7, 0, four, 1, 2, 3, 4));
  EXPECT_EQ(ring->WritePos() - at, 40);
  RenderList* list = GetRenderListForQueue(2);
  const uint32_t before = list->GetCount();
  ASSERT_TRUE(BTL::QueueDrawCallback(2, 9, one, 6));
  EXPECT_EQ(list->GetCount(), before + 1);
  EXPECT_FALSE(BTL::QueueDrawCallback(7, 0, nullptr, 0));
  EXPECT_FALSE(BTL::QueueDrawCallback(8, 0, one, 0));
  // The loop ends at the first refusal. It fills with the 28-byte form, so once that no longer
  // fits, the 40-byte form must be refused as well.
  int posted = 0;
  while (BTL::QueueDrawCallback(7, 0, one, 7)) ++posted;
  EXPECT_GT(posted, 1000);
  at = ring->WritePos();
  EXPECT_FALSE(BTL::QueueDrawCallback(7, 0, one, 8));
  EXPECT_FALSE(BTL::QueueDrawCallbackEx(7, 0, four, 0, 0, 0, 8));
  EXPECT_EQ(ring->WritePos(), at);
  // The frame is closed and handed over before its commands run; the acquire takes the value that
  // the submit returns.
  RenderQueuesEndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  ring->RunAll();
  // The 2 are the commands queued ahead of the fill, giving 5 and 1234. Refused calls must not
  // show up here, and the ASSERT keeps the indexing below off an empty vector.
  ASSERT_EQ(got.size(), size_t(posted) + 2);
  EXPECT_EQ(got[0], 5u);
  EXPECT_EQ(got[1], 1234u);
  EXPECT_EQ(got.back(), 7u);
  got.clear();
  list->RunAll();
  EXPECT_EQ(got, (std::vector<uint32_t>{6}));
}

TEST_F(BattleDrawQueues, DebugShapesStopAtEightyPercentOfTheList) {
  EXPECT_EQ(BTL::GetDrawQueueUsage(0), 0u);
  EXPECT_EQ(BTL::GetDrawQueueUsage(7), 0u);
  RenderList* list = GetRenderListForQueue(3);  // the 8 KB list
  const Vec3 a{0, 0, 0}, b{1, 1, 1};
  ASSERT_TRUE(BTL::DebugDrawLine(nullptr, &a, &b, 0xFFFFFFFF, 3, 0));
  ASSERT_TRUE(BTL::DebugDrawEllipse(nullptr, 2, 1, 0xFF00FF00, 8, 4.0f, 3, 0));
  ASSERT_TRUE(BTL::DebugDrawBoxWire(nullptr, &a, &b, 0xFF0000FF, 3, 0));
  EXPECT_GT(BTL::GetDrawQueueUsage(3), 0u);
  // Plain callbacks bring the list up to the limit, as shapes are refused from there on. The
  // ASSERT leaves the test if an entry is refused, so the loop cannot spin on a list that stopped
  // filling.
  while (BTL::GetDrawQueueUsage(3) < BTL::kDebugDrawLimit)
    ASSERT_TRUE(BTL::QueueDrawCallback3(
        3, 0, [](void*) {}, nullptr));
  const uint32_t count = list->GetCount();
  EXPECT_FALSE(BTL::DebugDrawLine(nullptr, &a, &b, 0xFFFFFFFF, 3, 0));
  EXPECT_FALSE(BTL::DebugDrawCapsule(nullptr, &a, &b, 0.5f, 6, 4, 0xFFFFFFFF, 3, 0));
  EXPECT_EQ(list->GetCount(), count);
  // Another list still takes shapes.
  EXPECT_TRUE(BTL::DebugDrawCapsuleWire(nullptr, &a, &b, 0.5f, 6, 4, 0xFFFFFFFF, 1, 0));
  EXPECT_TRUE(BTL::DebugDrawEllipsoid(nullptr, &b, 6, 4, 0xFFFFFFFF, 1, 0));
}

// Each shape's form with separate values posts what its form with points
// posts: the same number of commands and the same vertices in the last
// batch (which holds both corners, both ends or all three radii).
TEST_F(BattleDrawQueues, SeparateValueFormsDrawTheSameShapes) {
  RenderList* list = GetRenderListForQueue(1);
  // The components of p and q all differ, as do those of r, so a swap changes the vertices. They
  // are exact in binary, so the literals in the table match them bit for bit.
  const Vec3 p{-1.0f, 0.5f, 2.0f}, q{3.0f, 4.5f, -2.5f}, r{1.5f, 2.5f, 0.75f};
  Matrix4 world;
  MtxTranslation(&world, 1, 2, 3);
  struct Shape {
    const char* name;
    std::function<bool()> points, values;
  };
  const uint32_t c = 0xFF336699;
  const Shape shapes[] = {
      {"line", [&] { return BTL::DebugDrawLine(&world, &p, &q, c, 1, 7); },
       [&] { return BTL::DebugDrawLine(&world, -1.0f, 0.5f, 2.0f, 3.0f, 4.5f, -2.5f, c, 1, 7); }},
      {"box wire", [&] { return BTL::DebugDrawBoxWire(&world, &p, &q, c, 1, 7); },
       [&] { return BTL::DebugDrawBoxWire(&world, -1.0f, 0.5f, 2.0f, 3.0f, 4.5f, -2.5f, c, 1, 7); }},
      {"box", [&] { return BTL::DebugDrawBox(&world, &p, &q, c, 1, 7); },
       [&] { return BTL::DebugDrawBox(&world, -1.0f, 0.5f, 2.0f, 3.0f, 4.5f, -2.5f, c, 1, 7); }},
      {"ellipsoid wire", [&] { return BTL::DebugDrawEllipsoidWire(&world, &r, 6, 4, c, 1, 7); },
       [&] { return BTL::DebugDrawEllipsoidWire(&world, 1.5f, 2.5f, 0.75f, 6, 4, c, 1, 7); }},
      {"ellipsoid", [&] { return BTL::DebugDrawEllipsoid(&world, &r, 6, 4, c, 1, 7); },
       [&] { return BTL::DebugDrawEllipsoid(&world, 1.5f, 2.5f, 0.75f, 6, 4, c, 1, 7); }},
      {"capsule wire", [&] { return BTL::DebugDrawCapsuleWire(&world, &p, &q, 0.5f, 6, 4, c, 1, 7); },
       [&] { return BTL::DebugDrawCapsuleWire(&world, -1.0f, 0.5f, 2.0f, 3.0f, 4.5f, -2.5f, 0.5f, 6, 4, c, 1, 7); }},
      {"capsule", [&] { return BTL::DebugDrawCapsule(&world, &p, &q, 0.5f, 6, 4, c, 1, 7); },
       [&] { return BTL::DebugDrawCapsule(&world, -1.0f, 0.5f, 2.0f, 3.0f, 4.5f, -2.5f, 0.5f, 6, 4, c, 1, 7); }},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const CSysPrimitive* prim = GetSysPrimitive();
    uint32_t before = list->GetCount();
    ASSERT_TRUE(s.points());
    const uint32_t pointCommands = list->GetCount() - before;
    // A copy is needed because the second form replaces the batch that these pointers lead to.
    const std::vector<SysPrimitiveVertex> pointBatch(prim->GetVertices(), prim->GetVertices() + prim->GetVertexCount());
    before = list->GetCount();
    ASSERT_TRUE(s.values());
    EXPECT_EQ(list->GetCount() - before, pointCommands);
    // The sizes must agree first, or the byte comparison could read past the shorter batch.
    ASSERT_EQ(prim->GetVertexCount(), int(pointBatch.size()));
    EXPECT_EQ(std::memcmp(prim->GetVertices(), pointBatch.data(), pointBatch.size() * sizeof(SysPrimitiveVertex)), 0);
  }
}

}  // namespace
