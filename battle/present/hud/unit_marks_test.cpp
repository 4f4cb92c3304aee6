// A unit's HUD marks: cursor, ring, information window and gauge quads on the
// identity camera (world (x, y) lands at ((x + 1) 640, (1 - y) 360)).
#include "battle/present/hud/unit_marks.h"

#include <gtest/gtest.h>

#include "battle/core/battle_draw.h"
#include "battle/present/hud/hud_test_world.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture_dictionary.h"

namespace {

// The results are members, so a test can call Build repeatedly and check that each call replaces
// what the last one left.
struct Marks : ::testing::Test, hudtest::Fixture {
  std::vector<BTL::UnitMarkSprite> sprites;
  BTL::UnitMarkInfo info;
  void Build(const BTL::UnitMarkView& v) { BTL::BuildUnitMarkSprites(v, &sprites, &info); }
};

struct Rect {
  float x, y, w, h;
};
// Compares two opposite corners, which fix the rectangle and its texture range, and the colour on
// all four vertices.
void ExpectQuad(const BTL::UnitMarkSprite& s, int32_t texture, Rect r, uint32_t color, Rect uv) {
  EXPECT_EQ(s.texture, texture);
  EXPECT_FLOAT_EQ(s.v[0].x, r.x);
  EXPECT_FLOAT_EQ(s.v[0].y, r.y);
  EXPECT_FLOAT_EQ(s.v[3].x, r.x + r.w);
  EXPECT_FLOAT_EQ(s.v[3].y, r.y + r.h);
  EXPECT_FLOAT_EQ(s.v[0].u, uv.x);
  EXPECT_FLOAT_EQ(s.v[0].v, uv.y);
  EXPECT_FLOAT_EQ(s.v[3].u, uv.x + uv.w);
  EXPECT_FLOAT_EQ(s.v[3].v, uv.y + uv.h);
  for (const SysPrimitiveVertex& v : s.v) EXPECT_EQ(v.color, color);
}

// The marker stays at its default origin, which lands at (640, 360), so an unraised cursor has its
// top at 360 - 32 = 328. Frame 59 is one frame short of the wrap and still keeps 1/30 of the rise.
TEST_F(Marks, CursorsSitSideBySideAboveTheMarkerAndBob) {
  struct Case {
    uint32_t slots;
    int32_t frame;
    float left, top;
    std::vector<int> cells;
  } cases[] = {
      {0b0001, 0, 624, 328, {0}},            // one cursor centred at (640, 360), 32 wide at half scale
      {0b0101, 0, 608, 328, {0, 2}},         // two side by side, each in its slot's cell
      {0b1111, 30, 576, 320, {0, 1, 2, 3}},  // the full rise of 8 at frame 30
      {0b0010, 75, 624, 324, {1}},           // frame 75 is 15 of 60: half the rise
      {0b0010, 59, 624, 328.0f - 8.0f / 30.0f, {1}},
  };
  for (const Case& c : cases) {
    BTL::UnitMarkView v;
    v.cursorSlots = c.slots;
    v.frame = c.frame;
    Build(v);
    ASSERT_EQ(sprites.size(), c.cells.size()) << c.slots;
    // The position advances with k, the place in the row, while the texture cell comes from the
    // slot, so slots 0 and 2 sit side by side but use cells 0 and 2.
    for (size_t k = 0; k < c.cells.size(); ++k)
      ExpectQuad(sprites[k], BTL::kMarkTexCursor, {c.left + 32.0f * float(k), c.top, 32, 32}, 0xFFFFFFFFu,
                 {0.25f * float(c.cells[k]), 0, 0.25f, 0.25f});
  }
  // Slots beyond the first four mark nothing.
  BTL::UnitMarkView v;
  // Bit 4 lies outside the four-slot mask, so the build stops before projecting the marker.
  v.cursorSlots = 0x10;
  Build(v);
  EXPECT_TRUE(sprites.empty());
}

// Frame 45 wraps back to full alpha, while frames 44 and 22 check the integer division: 255 - 125
// = 130 and 255 - 62 = 193.
TEST_F(Marks, TheAimRingLiesFlatAtTheAimPointRaisedBy4) {
  struct Case {
    int32_t frame;
    uint32_t alpha;
  } cases[] = {{0, 0xFF}, {45, 0xFF}, {44, 255 - 44 * 128 / 45}, {22, 255 - 22 * 128 / 45}};
  for (const Case& c : cases) {
    BTL::UnitMarkView v;
    v.aimRing = true;
    v.aimPoint = {0.25f, -4.0f, 0.0f};  // raised by 4 onto y = 0: screen y 360
    v.aimRadius = 0.5f;
    v.frame = c.frame;
    Build(v);
    ASSERT_EQ(sprites.size(), 1u);
    const BTL::UnitMarkSprite& s = sprites[0];
    EXPECT_EQ(s.texture, BTL::kMarkTexRing);
    // Corners at x 0.25 -/+ 0.5 (screen 480 and 1120), all on the ground line.
    const float xs[4] = {480, 480, 1120, 1120};
    // Each left or right pair differs only in z, which this camera does not carry into screen x or
    // y, so the flat ring collapses onto one line.
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(s.v[k].x, xs[k]) << k;
      EXPECT_FLOAT_EQ(s.v[k].y, 360.0f) << k;
      EXPECT_EQ(s.v[k].color, c.alpha << 24 | 0xFFFFFFu) << c.frame;
    }
  }
  BTL::UnitMarkView v;
  v.aimRing = true;  // no radius: no ring
  Build(v);
  EXPECT_TRUE(sprites.empty());
}

// The edge cases put the head point on a screen border, where the unclamped window would leave the
// canvas. At x = -1 the left edge would be 0 - 160 = -160 and becomes 32; at y = -1 the top would
// be 720 - 16 - 88 = 616 and becomes 600.
TEST_F(Marks, TheInformationWindowStaysInsideTheMargins) {
  struct Case {
    Vec3 head;
    float x, y;
  } cases[] = {
      {{0, 0, 0}, 480, 256},  // centred above the head point (640, 360)
      {{-1, 0, 0}, 32, 256},  // left edge
      {{1, 0, 0}, 1280 - 32 - 320, 256},
      {{0, 1, 0}, 480, 32},  // top edge
      {{0, -1, 0}, 480, 720 - 32 - 88},
  };
  for (const Case& c : cases) {
    BTL::UnitMarkView v;
    v.targetInfo = true;
    v.headPoint = c.head;
    v.hp = 45;
    v.maxHp = 120;
    Build(v);
    ASSERT_EQ(sprites.size(), 1u);
    ExpectQuad(sprites[0], BTL::kMarkTexWindow, {c.x, c.y, 320, 88}, 0xC0FFFFFFu, {0, 0, 1, 1});
    EXPECT_TRUE(info.shown);
    EXPECT_FLOAT_EQ(info.x, c.x);
    EXPECT_FLOAT_EQ(info.y, c.y);
    // Each number is padded to five places, which keeps the slash in the same column for values of
    // up to five digits.
    EXPECT_EQ(info.hpText, "   45/  120");
  }
}

// The frame's top is 360 - 86 = 274 and the bar starts 4 below it, at 278. In every case that has
// a bar, its bottom stays at 356: 317 + 39 and 355 + 1 both reach it. The values 100 and -5 check
// the clamp at either end.
TEST_F(Marks, TheGaugeBarEmptiesFromTheTop) {
  struct Case {
    float empty;
    bool bar;
    float barTop, barHeight;
  } cases[] = {
      {0, true, 278, 78}, {39, true, 317, 39}, {77, true, 355, 1},
      {78, false, 0, 0},  {100, false, 0, 0},  {-5, true, 278, 78},
  };
  for (const Case& c : cases) {
    BTL::UnitMarkView v;
    v.hpGauge = true;
    v.hpGaugeEmpty = c.empty;
    Build(v);
    ASSERT_EQ(sprites.size(), c.bar ? 2u : 1u) << c.empty;
    ExpectQuad(sprites[0], BTL::kMarkTexGauge, {632, 274, 16, 86}, 0xFFFFFFFFu, {0, 0, 0.25f, 1});
    if (!c.bar) continue;
    // Only the lower clamp is mirrored here, because cases of 78 and above have already left the
    // loop body.
    const float e = c.empty < 0 ? 0.0f : c.empty;
    ExpectQuad(sprites[1], BTL::kMarkTexGauge, {636, c.barTop, 8, c.barHeight}, BTL::kMarkGaugeBarColor,
               {0.25f, e / 78.0f, 0.125f, 1.0f - e / 78.0f});
  }
}

TEST_F(Marks, AllFourInDrawingOrderAndNothingWithoutACamera) {
  BTL::UnitMarkView v;
  v.cursorSlots = 1;
  v.aimRing = true;
  v.aimRadius = 1;
  v.targetInfo = true;
  v.hpGauge = true;
  Build(v);
  // Four marks make five quads, since a gauge that is not fully emptied adds a frame and a bar.
  ASSERT_EQ(sprites.size(), 5u);
  const int32_t order[5] = {BTL::kMarkTexCursor, BTL::kMarkTexRing, BTL::kMarkTexWindow, BTL::kMarkTexGauge,
                            BTL::kMarkTexGauge};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(sprites[k].texture, order[k]) << k;
  // With the camera hooks cleared no point projects, so all flags stay on and still nothing is
  // built. The first Build set info.shown, so the last check also proves that the info is reset.
  BTL::SetBtlCameraHooks(BTL::BtlCameraHooks{});
  Build(v);
  EXPECT_TRUE(sprites.empty());
  EXPECT_FALSE(info.shown);
}

TEST_F(Marks, DrawPostsEachQuadBetweenAPushAndAPop) {
  FrameHandOverResetForTest();
  const uint32_t lists[6] = {64 * 1024, 64 * 1024, 64 * 1024, 8 * 1024, 64 * 1024, 64 * 1024};
  ASSERT_TRUE(RenderQueuesInit(lists, 64 * 1024));
  RenderQueuesBeginFrame(1);
  RenderList* list = GetRenderListForQueue(5);
  ASSERT_NE(list, nullptr);
  CSysTexObj textures[BTL::kMarkTexCount];
  CSysTexObj* t[BTL::kMarkTexCount] = {&textures[0], &textures[1], &textures[2], &textures[3]};
  BTL::UnitMarkView v;
  // An empty sprite list returns before the render-state push, which is why the queue's list stays
  // at zero too.
  BTL::DrawUnitMarks(v, t);  // nothing shows: nothing posted
  EXPECT_EQ(batch.GetVertexCount(), 0);
  EXPECT_EQ(list->GetCount(), 0u);
  v.hpGauge = true;
  v.hpGaugeEmpty = 39;
  v.targetInfo = true;
  v.name = "Slime";
  v.hp = 1;
  v.maxHp = 2;
  // Taken before the draw so that an unbalanced push or pop would show up as a changed depth.
  const int depth = BTL::GetRenderStateDepth(5);
  BTL::DrawUnitMarks(v, t);
  EXPECT_EQ(BTL::GetRenderStateDepth(5), depth);
  // The push (a capture and the defaults) and the pop went into queue 5.
  EXPECT_EQ(list->GetCount(), 3u);
  // The last quad posted is the gauge's bar.
  EXPECT_EQ(batch.GetVertexCount(), 4);
  // Vertex 0 is the bar's top-left corner: 274 + 4 + 39 emptied = 317. The window and its texts
  // come earlier in the loop, so they do not displace the bar as the last quad.
  EXPECT_FLOAT_EQ(batch.GetVertices()[0].y, 317.0f);
  EXPECT_EQ(batch.GetVertices()[0].color, BTL::kMarkGaugeBarColor);
  // The queues and the frame hand-over are global, so they are put back for whichever test runs
  // next.
  RenderQueuesTermForTest();
  FrameHandOverResetForTest();
}

}  // namespace
