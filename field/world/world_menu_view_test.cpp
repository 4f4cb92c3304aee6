// The world-map menu's view: the mode-0 wrap of the selection, the cursor
// sliding to a place in ten frames in mode 1, no cross-hair for an area
// with its pulsing cells, and the develop overview's colours.
#include "field/world/world_menu_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "field/world/navi_canvas.h"
#include "field/world/world_explore.h"
#include "field/world/world_navi.h"
#include "field/world/world_test_util.h"

namespace {

using namespace field::world;

class MenuView : public world_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    ResetFieldSave();
    OpenWorldNavi();
    FitNaviWindow();
    *GetWorldNavi() = WorldNaviView{};
    ResetWorldNaviView();
  }
  void TearDown() override {
    CloseWorldNavi();
    World::TearDown();
  }
  int CrossHairs() const { return int(canvas_.Quads(false, kNaviNoTexture).size()); }
};

TEST_F(MenuView, ASelectionOutsideTheMapWrapsInModeZero) {
  EXPECT_FLOAT_EQ(WrapViewCoordinate(-0.25f), 0.75f);
  EXPECT_FLOAT_EQ(WrapViewCoordinate(1.25f), 0.25f);
  EXPECT_FLOAT_EQ(WrapViewCoordinate(-1.25f), 0.75f);
  EXPECT_FLOAT_EQ(WrapViewCoordinate(0.5f), 0.5f);
  // The party at its map place: the cursor's screen point on the view.
  WorldPlayerPlace p;
  p.u = 0.8f, p.v = 0.45f;  // inside the start cells' window
  SetWorldPlayerPlace(p);
  DrawWorldMapMenuView();
  const WorldNaviState& n = GetWorldNaviDisplay();
  const WorldNaviView& v = *GetWorldNavi();
  EXPECT_NEAR(GetWorldNaviViewState().screenX, (0.8f - n.left) * v.width / (n.right - n.left) + v.centreX - v.width / 2,
              1e-3);
  EXPECT_EQ(CrossHairs(), 2);
}

TEST_F(MenuView, TheCursorSlidesToAPlaceInTenFrames) {
  GetWorldNavi()->mode = 1;
  WorldPlayerPlace p;
  p.u = 0.1f, p.v = 0.1f;
  SetWorldPlayerPlace(p);
  DrawWorldMapMenuView();          // the party: the selection starts at it
  GetWorldNavi()->selected = 126;  // (511, 513)
  const float u = (511.0f - 2.5f) / 1024.0f;
  DrawWorldMapMenuView();  // the new id: the selection point jumps
  EXPECT_NEAR(GetWorldNaviViewState().u, u, 1e-6);
  // From another start the slide takes ten frames.
  GetWorldNavi()->selected = 150;
  DrawWorldMapMenuView();
  GetWorldNavi()->selected = 126;
  int frames = 0;
  float last = -1.0f;
  for (int i = 0; i < 20; ++i) {
    DrawWorldMapMenuView();
    if (GetWorldNaviViewState().u != last) ++frames;
    last = GetWorldNaviViewState().u;
    if (std::fabs(last - u) < 1e-5f) break;
  }
  EXPECT_LE(frames, 10);
  EXPECT_NEAR(GetWorldNaviViewState().u, u, 1e-5);
}

TEST_F(MenuView, AnAreaPulsesItsCellsWithoutACrossHair) {
  GetWorldNavi()->selected = 42;
  canvas_.Clear();
  DrawWorldMapMenuView();
  EXPECT_EQ(CrossHairs(), 0);
  EXPECT_EQ(canvas_.Quads(false, kNaviHighlight).size(), 7u);
  ASSERT_EQ(canvas_.screenBlends.size(), 2u);
  EXPECT_EQ(canvas_.screenBlends[0], NaviBlend::kAdditive);
  // Area 117 stands for cell 527.
  GetWorldNavi()->selected = 117;
  canvas_.Clear();
  DrawWorldMapMenuView();
  EXPECT_EQ(canvas_.Quads(false, kNaviHighlight).size(), 1u);
  float u = 0, v = 0;
  ASSERT_TRUE(AreaSelectionCentre(117, &u, &v));
  EXPECT_FLOAT_EQ(u, (15 - 0.8f) / 32);
}

TEST_F(MenuView, TheOverviewColoursVisitedBlueAndDevelopedRed) {
  GetWorldNavi()->mode = 2;
  for (int32_t c : {34, 65, 66}) SetWorldCell(c, 1);  // area 42's cells
  SetDevelopState(1, 1);
  canvas_.Clear();
  DrawWorldMapMenuView();
  auto cells = canvas_.Quads(false, kNaviHighlight);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].color & 0xFFFFFF, 0x2878C8u);  // (40, 120, 200)
  SetDevelopState(1, 2);
  canvas_.Clear();
  DrawWorldMapMenuView();
  cells = canvas_.Quads(false, kNaviHighlight);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].color & 0xFFFFFF, 0xD25546u);  // (210, 85, 70)
  SetDevelopState(1, 0);
  canvas_.Clear();
  DrawWorldMapMenuView();
  EXPECT_EQ(canvas_.Quads(false, kNaviHighlight).size(), 0u);
  EXPECT_EQ(CrossHairs(), 0);
}

}  // namespace
