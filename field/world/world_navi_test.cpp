// The navigation map and its window over a recording canvas: the window
// fitted around the seven start cells, the cell brush's wrapped copies, the
// reveal slots' eleven draws, the full composition's order, the window's
// three states with their alphas, the big map once the mini-map is gone,
// and the quad clip against shapely's box intersections.
#include "field/world/world_navi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "field/world/anchors/navi_clip_anchors.h"
#include "field/world/navi_canvas.h"
#include "field/world/navi_window.h"
#include "field/world/world_explore.h"
#include "field/world/world_test_util.h"
#include "gfx/device/texture/texture_dictionary.h"

namespace {

using namespace field::world;

class Navi : public world_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    ResetFieldSave();
    OpenWorldNavi();
    SetNaviButtonSource([] { return gPress; });
    gPress = false;
  }
  void TearDown() override {
    SetNaviButtonSource(nullptr);
    CloseWorldNavi();
    World::TearDown();
  }
  static bool gPress;
};
bool Navi::gPress = false;

TEST_F(Navi, TheStartCellsFitAWindowSixTenthsWide) {
  FitNaviWindow();
  const WorldNaviState& n = GetWorldNaviDisplay();
  // Cells 441-537: columns 25-26 ... rows 13-16.
  EXPECT_NEAR(n.right - n.left, 0.6f, 1e-6);
  EXPECT_NEAR(n.bottom - n.top, 0.6f, 1e-6);
  EXPECT_LE(n.right, 1.0f);
  EXPECT_GE(n.left, 0.0f);
  // A growing window opens by 0.005 a run; a shrinking one snaps.
  for (int i = 0; i < 32; ++i) SetWorldCell(i, 1);  // row 0 seen: the span grows
  const float top = n.top;
  FitNaviWindow();
  EXPECT_NEAR(n.top, std::max(top - 0.005f, 0.0f), 1e-6);
}

TEST_F(Navi, ABrushAtAnEdgeDrawsItsCopyAcrossTheWorld) {
  canvas_.Clear();
  DrawCellBrush(0, 10, 1.0f);
  auto brushes = canvas_.Quads(true, kNaviSetEntry0 + 19);
  ASSERT_EQ(brushes.size(), 2u);
  EXPECT_EQ(brushes[0].x0, 0.0f);  // clipped at the left edge
  EXPECT_EQ(brushes[1].x0, 1024.0f - 16.0f);
  EXPECT_EQ(brushes[1].x1, 1024.0f);
  EXPECT_EQ(brushes[0].color >> 24, 255u);
  // A corner cell: the copies beside it and... each clipped side once.
  canvas_.Clear();
  DrawCellBrush(0, 0, 0.1f);
  brushes = canvas_.Quads(true, kNaviSetEntry0 + 19);
  EXPECT_EQ(brushes.size(), 3u);
  EXPECT_EQ(brushes[0].color >> 24, 26u);  // 0.1 of 255
  canvas_.Clear();
  DrawCellBrush(10, 10, 1.0f);
  EXPECT_EQ(canvas_.Quads(true, kNaviSetEntry0 + 19).size(), 1u);
}

TEST_F(Navi, ARevealSlotDrawsItsCellElevenTimes) {
  ComposeNaviTarget();  // the full picture first
  ASSERT_TRUE(IsNaviFullyDrawn());
  QueueRevealCell(10 * 32 + 10);
  int draws = 0;
  for (int frame = 0; frame < 20; ++frame) {
    canvas_.Clear();
    ComposeNaviTarget();
    for (const auto& q : canvas_.Quads(true, kNaviSetEntry0 + 19)) draws += q.x0 == 304.0f && (q.color >> 24) == 26u;
  }
  EXPECT_EQ(draws, 11);
  // Five busy slots drop a sixth cell; the next full composition draws it.
  for (int i = 0; i < 6; ++i) QueueRevealCell(i);
  int busy = 0;
  for (int32_t c : GetWorldNaviDisplay().revealCell) busy += c >= 0;
  EXPECT_EQ(busy, 5);
}

TEST_F(Navi, TheFullCompositionClearsDrawsTheMapAndMasksTheSeenCells) {
  SetContinentBit(6, true);
  SetContinentBit(8, true);  // supersedes 6
  SetContinentBit(1, true);
  canvas_.Clear();
  ComposeNaviTarget();
  EXPECT_EQ(canvas_.begins, 1);
  EXPECT_EQ(canvas_.clears, 1);
  EXPECT_EQ(canvas_.Quads(true, kNaviSetEntry0).size(), 1u);
  EXPECT_EQ(canvas_.Quads(true, kNaviSetEntry0 + 1).size(), 1u);
  EXPECT_EQ(canvas_.Quads(true, kNaviSetEntry0 + 6).size(), 0u);
  EXPECT_EQ(canvas_.Quads(true, kNaviSetEntry0 + 8).size(), 1u);
  EXPECT_EQ(canvas_.Quads(true, kNaviSetEntry0 + 19).size(), 7u);
  ASSERT_GE(canvas_.targetBlends.size(), 2u);
  EXPECT_EQ(canvas_.targetBlends[0], NaviBlend::kColorOnly);
  EXPECT_EQ(canvas_.targetBlends[1], NaviBlend::kAlphaAccumulate);
  // Drawn in full: the next run draws nothing but reveal slots.
  canvas_.Clear();
  ComposeNaviTarget();
  EXPECT_EQ(canvas_.clears, 0);
  EXPECT_EQ(canvas_.Quads(true, kNaviSetEntry0).size(), 0u);
}

TEST_F(Navi, ThreePressesCycleTheWindow) {
  WorldNaviWindow& w = GetWorldNaviDisplay().window;
  EXPECT_EQ(w.miniAlpha, 200.0f);
  // Press: the big map opens over 22 steps; the mini-map is gone after 10.
  gPress = true;
  NaviWindowStep();
  gPress = false;
  EXPECT_EQ(w.state, 1);
  int framesToGone = 1;
  while (w.miniAlpha > 0.0f) {
    NaviWindowStep();
    ++framesToGone;
  }
  EXPECT_EQ(framesToGone, 14);  // 200 / 15, rounded up
  canvas_.Clear();
  DrawNaviWindow();
  EXPECT_FALSE(canvas_.Quads(false, kNaviRenderTarget).empty());
  while (w.animating) NaviWindowStep();
  EXPECT_EQ(w.bigAlpha, 85.0f);
  // A press while animating is ignored; the second press hides.
  gPress = true;
  NaviWindowStep();
  EXPECT_EQ(w.state, 2);
  NaviWindowStep();  // still animating: ignored
  gPress = false;
  EXPECT_EQ(w.state, 2);
  while (w.animating) NaviWindowStep();
  EXPECT_EQ(w.bigAlpha, 0.0f);
  EXPECT_EQ(w.width, 180.0f);
  // The third brings the mini-map back, ending at 150.
  gPress = true;
  NaviWindowStep();
  gPress = false;
  EXPECT_EQ(w.state, 0);
  while (w.animating) NaviWindowStep();
  EXPECT_EQ(w.miniAlpha, 150.0f);
}

TEST_F(Navi, TheMiniMapShowsTheTargetAroundThePlayer) {
  WorldPlayerPlace p;
  p.u = 0.5f, p.v = 0.25f;
  SetWorldPlayerPlace(p);
  canvas_.Clear();
  DrawNaviWindow();
  const auto map = canvas_.Quads(false, kNaviRenderTarget);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map[0].x0, 990.0f);
  EXPECT_EQ(map[0].y0, 89.0f);
  EXPECT_NEAR(map[0].u0, 0.4f, 1e-6);
  EXPECT_NEAR(map[0].v1, 0.33f, 1e-6);
  EXPECT_EQ(map[0].color >> 24, 200u);
  EXPECT_EQ(canvas_.Quads(false, kNaviMinimapFrame).size(), 8u);
  EXPECT_EQ(canvas_.Quads(false, kNaviArrows).size(), 2u);
}

TEST_F(Navi, OpenAndCloseClaimAndFreeTheRenderTarget) {
  EXPECT_TRUE(GetCommonRenderTarget()->IsBusy());
  EXPECT_TRUE(IsWorldNaviOpen());
  CloseWorldNavi();
  EXPECT_FALSE(GetCommonRenderTarget()->IsBusy());
  EXPECT_FALSE(IsWorldNaviOpen());
}

TEST_F(Navi, TheClipMatchesShapelyBoxIntersections) {
  for (const NaviClipAnchor& a : kNaviClipAnchors) {
    NaviQuad q;
    q.x0 = a.quad[0], q.y0 = a.quad[1], q.x1 = a.quad[2], q.y1 = a.quad[3];
    q.u0 = 0, q.v0 = 0, q.u1 = 1, q.v1 = 1;
    const uint32_t bits = ClipQuadToArea(&q, a.area[0], a.area[1], a.area[2], a.area[3]);
    if (a.empty) continue;  // no intersection: the clip's result is not drawn
    EXPECT_NEAR(q.x0, a.clipped[0], 1e-3);
    EXPECT_NEAR(q.y0, a.clipped[1], 1e-3);
    EXPECT_NEAR(q.x1, a.clipped[2], 1e-3);
    EXPECT_NEAR(q.y1, a.clipped[3], 1e-3);
    EXPECT_EQ(bits, a.bits);
    // The texture coordinates move in proportion.
    EXPECT_NEAR(q.u0, (a.clipped[0] - a.quad[0]) / (a.quad[2] - a.quad[0]), 1e-4);
    EXPECT_NEAR(q.v1, (a.clipped[3] - a.quad[1]) / (a.quad[3] - a.quad[1]), 1e-4);
  }
  // The brush copies cover exactly the part of the wrapped brush inside the
  // target, as shapely's union of the shifted intersections gives it.
  for (const NaviBrushAnchor& b : kNaviBrushAnchors) {
    canvas_.Clear();
    DrawCellBrush(b.column, b.row, 1.0f);
    float area = 0.0f;
    for (const auto& q : canvas_.Quads(true, kNaviSetEntry0 + 19)) area += (q.x1 - q.x0) * (q.y1 - q.y0);
    EXPECT_NEAR(area, b.area, 1e-2) << b.column << "," << b.row;
  }
}

}  // namespace
