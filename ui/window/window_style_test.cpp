/*
 * Checks the system frame style in three ways: by stepping its states, by reading back what a
 * creation record sets, and by comparing the vertices it builds with hand-computed ones.
 * BuildSystemFrame and BuildTiles fill an array the test owns, while Draw, DrawListRows and
 * DrawListBar submit strips that a StripRecorder collects. The recorder has to exist before the
 * drawing call, and its strips add up until they are cleared.
 */
#include "ui/window/window_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ui/window/window_test_util.h"

namespace {

// Shape 1 selects the system frame. No size is set here, so tests that depend on one set it
// themselves.
std::unique_ptr<CWindowStyleSystem> MakeSystem(uint32_t placement = 4) {
  auto s = std::make_unique<CWindowStyleSystem>();
  WindowStyleParams p;
  p.shape = 1;
  p.placement = placement;
  EXPECT_TRUE(s->Create(&p));
  return s;
}

TEST(WindowStyle, SystemFrameOpensInTwoUpdatesAndClosesAtOnce) {
  auto s = MakeSystem();
  EXPECT_EQ(s->GetState(), kStyleCreated);
  // Update() returns 1 on the steps to opened and to closed, 0 on the quiet step from opened to
  // shown, and 2 once closed. There is no opening animation in between, unlike the balloon style.
  EXPECT_EQ(s->Update(), 1);
  EXPECT_EQ(s->GetState(), kStyleOpened);
  EXPECT_EQ(s->Update(), 0);
  EXPECT_EQ(s->GetState(), kStyleShown);
  EXPECT_EQ(s->Update(), 0);
  s->SetState(kStyleClosing);
  EXPECT_EQ(s->Update(), 1);
  EXPECT_EQ(s->GetState(), kStyleClosed);
  EXPECT_EQ(s->Update(), 2);
  EXPECT_EQ(s->Update(), 2);
  s->SetState(kStyleCloseDone);
  EXPECT_EQ(s->Update(), 2);
}

TEST(WindowStyle, CreationRecord) {
  CWindowStyleSystem s;
  EXPECT_FALSE(s.Create(nullptr));
  EXPECT_EQ(s.GetState(), kStyleClosed);
  // Value 5, the draw priority, reads 25 even though no record was accepted.
  EXPECT_EQ(s.GetValue(5), 25);
  struct Case {
    uint32_t options;
    bool breathing;
    int sizeMode;
  };
  // Bit 0 turns breathing off. Of bits 4 to 7 the lowest one set picks the size mode: 0x60 has
  // bits 5 and 6 and gives 2, and 0xF1 has all four and gives 1.
  for (const Case& c : {Case{0, true, 0}, Case{0x1, false, 0}, Case{0x10, true, 1}, Case{0x60, true, 2},
                        Case{0x80, true, 4}, Case{0xF1, false, 1}}) {
    CWindowStyleSystem t;
    WindowStyleParams p;
    p.options = c.options;
    p.placement = 7;
    p.tail = 3;
    ASSERT_TRUE(t.Create(&p));
    EXPECT_EQ(t.GetFlag(1), c.breathing) << c.options;
    EXPECT_EQ(t.GetValue(6), c.sizeMode) << c.options;
    EXPECT_EQ(t.GetValue(3), 7);
    EXPECT_EQ(t.GetValue(4), 3);
  }
  for (uint32_t shape : {2u, 0xFFFFFFFFu}) {
    WindowStyleParams p;
    p.shape = shape;
    EXPECT_EQ(CreateWindowStyle(p), nullptr) << shape;
  }
  // Indexes outside the values and flags read nothing and write nothing.
  for (int i : {-1, 10, 99}) {
    s.SetValue(i, 5);
    EXPECT_EQ(s.GetValue(i), 0);
    s.SetFlag(i, true);
    EXPECT_FALSE(s.GetFlag(i));
  }
  // The valid number comes last, so the refused ones are read while no speaker has been set.
  for (int n : {-1, 0, 10, 3}) {
    s.SetSpeaker(n);
    EXPECT_EQ(s.GetSpeaker(), n == 3 ? 3 : 0);
  }
}

TEST(WindowStyle, ScreenAnchors) {
  const float xs[3] = {213.333f, 640.0f, 1066.667f};
  const float ys[3] = {120, 360, 600};
  // The anchors are the centres of a 3 x 3 grid over 1280 x 720, numbered down each column: index
  // 5 is column 1, row 2, at (640, 600).
  for (int i = 0; i < 9; ++i) {
    const Vec3* a = GetScreenAnchor(i);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->x, xs[i / 3], 1e-3f) << i;
    EXPECT_FLOAT_EQ(a->y, ys[i % 3]) << i;
    EXPECT_FLOAT_EQ(a->z, 0);
  }
  EXPECT_EQ(GetScreenAnchor(-1), nullptr);
  EXPECT_EQ(GetScreenAnchor(9), nullptr);
}

TEST(WindowStyle, PlacementClampAndOffset) {
  struct Case {
    uint32_t placement;
    bool flag8;
    float offsetX;
    float baseX, drawX;
  };
  // A 200 x 100 frame; the safe area ends at x 1216.
  const Case cases[] = {
      {42, false, 0, 640, 640},     // outside 0-8: anchor 4
      {42, true, 600, 1116, 1116},  // offset first, then kept inside; not added again
      {42, false, 600, 640, 1240},  // offset added at draw time
      {6, false, 0, 1066.667f, 1066.667f},
      {8, true, 300, 1116, 1116},
  };
  for (const Case& c : cases) {
    auto s = MakeSystem(c.placement);
    s->SetSize(1, 200, 100);
    s->SetFlag(8, c.flag8);
    s->SetOffsetXYZ(c.offsetX, 0, 0);
    s->Update();
    Vec3 base{}, draw{};
    s->GetBasePosition(&base);
    s->GetDrawPosition(&draw);
    EXPECT_NEAR(base.x, c.baseX, 1e-3f) << c.placement << " " << c.flag8;
    EXPECT_NEAR(draw.x, c.drawX, 1e-3f) << c.placement << " " << c.flag8;
  }
}

TEST(WindowStyle, NineSliceFrame) {
  SysPrimitiveVertex v[42];
  // 200 and 100 are half extents, so the frame covers x 440 to 840 and y 260 to 460. Each of the
  // three rows has three quads of 4 vertices plus a doubled first and last: 14 x 3 = 42.
  ASSERT_EQ(BuildSystemFrame(Vec3{640, 360, 0}, 200, 100, v), 42);
  std::set<float> xs, ys;
  for (const SysPrimitiveVertex& p : v) {
    xs.insert(p.x);
    ys.insert(p.y);
    EXPECT_EQ(p.color, 0xFFFFFFFFu);
    EXPECT_EQ(p.z, 0);
  }
  // The side borders are 64 wide, the top one is 64 high and the bottom one 48; the middle takes
  // what is left.
  EXPECT_EQ(xs, (std::set<float>{440, 504, 776, 840}));
  EXPECT_EQ(ys, (std::set<float>{260, 324, 412, 460}));
  for (int row = 0; row < 3; ++row) {
    const SysPrimitiveVertex* r = v + 14 * row;
    // The repeated vertices make triangles without area, which lets the three rows be joined in
    // one strip without visible links.
    EXPECT_EQ(r[0].x, r[1].x);  // doubled first and last
    EXPECT_EQ(r[0].y, r[1].y);
    EXPECT_EQ(r[13].x, r[12].x);
    EXPECT_EQ(r[13].y, r[12].y);
  }
  // Corners: top-left texel and bottom-right texel of the frame.
  EXPECT_FLOAT_EQ(v[1].u, 0.0035f);
  EXPECT_FLOAT_EQ(v[1].v, 0.0035f);
  EXPECT_FLOAT_EQ(v[40].x, 840);
  EXPECT_FLOAT_EQ(v[40].y, 460);
  EXPECT_FLOAT_EQ(v[40].u, 0.52775f);
  EXPECT_FLOAT_EQ(v[40].v, 0.934f);

  // Drawn in states 2-7 only, once, at priority value 5.
  window_test::StripRecorder recorder;
  auto s = MakeSystem();
  s->SetSize(2, 400, 200);
  s->Draw();
  // The style is still in its created state here, so nothing may be submitted; a single update
  // brings it to opened and to the first strip.
  EXPECT_TRUE(recorder.strips().empty());
  s->Update();
  s->SetValue(5, 77);
  s->Draw();
  ASSERT_EQ(recorder.strips().size(), 1u);
  EXPECT_EQ(recorder.strips()[0].vertices.size(), 42u);
  EXPECT_EQ(recorder.strips()[0].priority, 77);
  EXPECT_EQ(recorder.strips()[0].texture, s->FrameTexture());
}

TEST(WindowStyle, ListRowsAndBar) {
  window_test::StripRecorder recorder;
  const Vec3 c{640, 360, 0};
  // Gives two rows 40 apart, each 36 high (112 to 148 below the frame's top) and 32 in from both
  // sides.
  CWindowStyleSystem::DrawListRows(c, 200, 100, nullptr, 30, 3, 0, 1);
  ASSERT_EQ(recorder.strips().size(), 2u);
  const float top = 260;
  for (int i = 0; i < 2; ++i) {
    const std::vector<SysPrimitiveVertex>& v = recorder.strips()[size_t(i)].vertices;
    ASSERT_EQ(v.size(), 14u);
    EXPECT_FLOAT_EQ(v[1].y, top + 112 + 40.0f * float(i));
    EXPECT_FLOAT_EQ(v[2].y, top + 148 + 40.0f * float(i));
    EXPECT_FLOAT_EQ(v[1].x, 440 + 32);
    EXPECT_FLOAT_EQ(v[12].x, 840 - 32);
    EXPECT_FLOAT_EQ(v[12].u, 0.78125f);
    EXPECT_FLOAT_EQ(v[12].v, 0.34375f);
    EXPECT_EQ(recorder.strips()[size_t(i)].priority, 30);
  }
  // The recorder is still alive and keeps its strips, so without this the two rows above would
  // fail the check for an empty list.
  window_test::Strips().clear();
  CWindowStyleSystem::DrawListRows(c, 200, 100, nullptr, 30, 0, 0, 0);
  CWindowStyleSystem::DrawListBar(c, 200, 100, nullptr, 30, 0, 0);
  EXPECT_TRUE(recorder.strips().empty());
  // The bar starts 77 below the frame's top and is 84 high.
  CWindowStyleSystem::DrawListBar(c, 200, 100, nullptr, 30, 2, 5);
  ASSERT_EQ(recorder.strips().size(), 1u);
  EXPECT_FLOAT_EQ(recorder.strips()[0].vertices[1].y, top + 77);
  EXPECT_FLOAT_EQ(recorder.strips()[0].vertices[2].y, top + 77 + 84);
}

TEST(WindowStyle, TiledBackground) {
  SysPrimitiveVertex v[64];
  // 300 splits into 128 + 128 + 44, three quads with the doubled ends: 12 + 2 = 14. The cut tile
  // shows part of the texture instead of squeezing it: u ends at 44 / 128 = 0.34375 and v at 100 /
  // 128 = 0.78125.
  ASSERT_EQ(BuildTiles(10, 20, 300, 100, v, 64), 14);
  const float widths[3] = {128, 128, 44};
  const float maxU[3] = {1, 1, 0.34375f};
  float x = 10;
  for (int t = 0; t < 3; ++t) {
    // Skips the doubled first vertex; each tile then takes 4 vertices.
    const SysPrimitiveVertex* q = v + 1 + 4 * t;
    EXPECT_FLOAT_EQ(q[0].x, x) << t;
    EXPECT_FLOAT_EQ(q[3].x, x + widths[t]) << t;
    EXPECT_FLOAT_EQ(q[3].y, 120) << t;
    EXPECT_FLOAT_EQ(q[3].u, maxU[t]) << t;
    EXPECT_FLOAT_EQ(q[3].v, 0.78125f) << t;
    x += widths[t];
  }
  // Two rows of one tile; a 256-wide row is two whole tiles.
  EXPECT_EQ(BuildTiles(0, 0, 100, 200, v, 64), 12);
  // An exact multiple adds no empty third tile: 2 x 4 + 2 = 10.
  EXPECT_EQ(BuildTiles(0, 0, 256, 10, v, 64), 10);
  // NaN and infinity have no usable tile count, so they give 0 just like zero and negative widths.
  for (float bad : {0.0f, -5.0f, NAN, INFINITY}) EXPECT_EQ(BuildTiles(0, 0, bad, 10, v, 64), 0) << bad;
  // 100 tiles would need 402 vertices against a capacity of 64.
  EXPECT_EQ(BuildTiles(0, 0, 128 * 100, 10, v, 64), 0);  // past the capacity: nothing
}

}  // namespace
