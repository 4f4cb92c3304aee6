#include "ui/window/window_icon.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowIcon, DefaultIconIsEmpty) {
  IWindowIcon* icon = GetDefaultWindowIcon();
  // The setters have no effect on the default icon: kind and visibility still read 0 and false
  // below.
  icon->SetKind(1);
  icon->SetVisible(true);
  EXPECT_EQ(icon->GetWidth(), 0);
  EXPECT_EQ(icon->GetKind(), 0);
  EXPECT_FALSE(icon->IsVisible());
}

TEST(WindowIcon, KindsSizesAndAnimation) {
  CWindowIconPage icon;
  EXPECT_EQ(icon.GetKind(), 1);
  EXPECT_EQ(icon.GetWidth(), 25);
  EXPECT_EQ(icon.GetHeight(), 25);
  for (int n = 1; n <= 56; ++n) {
    icon.Update();
    if (n == 8) EXPECT_EQ(icon.GetFrame(), 1);
    if (n == 55) EXPECT_EQ(icon.GetFrame(), 6);
  }
  EXPECT_EQ(icon.GetFrame(), 0);  // seven frames of eight updates
  // Nine updates leave the counter one step into frame 1, so a refused kind that restarted the
  // animation would show up as frame 0.
  for (int i = 0; i < 9; ++i) icon.Update();
  ASSERT_EQ(icon.GetFrame(), 1);
  for (int bad : {2, -1, 99}) {
    icon.SetKind(bad);
    EXPECT_EQ(icon.GetKind(), 1);
    EXPECT_EQ(icon.GetFrame(), 1);
    EXPECT_EQ(icon.GetWidth(), 25);
  }
  icon.SetKind(1);  // the same kind: nothing reset
  EXPECT_EQ(icon.GetFrame(), 1);
  icon.SetKind(0);
  EXPECT_EQ(icon.GetWidth(), 16);
  EXPECT_EQ(icon.GetHeight(), 8);
  EXPECT_EQ(icon.GetFrame(), 0);
  // The page arrow steps down 2 units and back every 20 updates.
  for (int i = 0; i < 20; ++i) icon.Update();
  EXPECT_EQ(icon.GetBob(), 2);
  for (int i = 0; i < 20; ++i) icon.Update();
  EXPECT_EQ(icon.GetBob(), 0);
  icon.SetKind(1);
  EXPECT_EQ(icon.GetWidth(), 25);
  EXPECT_EQ(icon.GetFrame(), 0);
}

TEST(WindowIcon, Quads) {
  CWindowIconPage icon;
  icon.SetPositionXYZ(100, 200, 0);
  icon.SetOffset(10, 20);
  for (int i = 0; i < 24; ++i) icon.Update();  // frame 3
  SysPrimitiveVertex v[4];
  icon.BuildQuad(v);
  EXPECT_FLOAT_EQ(v[0].x, 110);
  // The kind 1 quad is 15 units wide, although GetWidth answers 25.
  EXPECT_FLOAT_EQ(v[3].x, 110 + 15);
  EXPECT_FLOAT_EQ(v[3].y, 220);
  EXPECT_FLOAT_EQ(v[0].y, 220 - 15);
  // Frame 3 starts at 3/8 of the texture's width.
  EXPECT_FLOAT_EQ(v[0].u, 3.0f / 8);
  EXPECT_FLOAT_EQ(v[3].u, 3.0f / 8 + 0.09765625f);
  EXPECT_FLOAT_EQ(v[3].v, 0.78125f);
  EXPECT_EQ(v[0].color, 0xFFCD5A05u);
  icon.SetKind(0);
  icon.BuildQuad(v);
  EXPECT_FLOAT_EQ(v[0].y, 220 - 4);
  EXPECT_FLOAT_EQ(v[3].x, 126);
  EXPECT_FLOAT_EQ(v[3].u, 0.5f);
  EXPECT_FLOAT_EQ(v[3].v, 0.25f);
  EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
}

}  // namespace
