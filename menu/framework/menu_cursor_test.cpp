/*
 * Checks where the cursor points, how it glides and what it and the help bar post for drawing. The
 * tests build small sprites in a menu object's sprite list and hand them to PointAt, then read the
 * result through the cursor's accessors or from the recorded posts. A fake input source sets the
 * active device, which decides whether ghost hands appear. Recorded posts pile up from draw to
 * draw, so a test that draws repeatedly empties them in between. The help bars' sprite list is
 * shared by the whole process and is emptied by the test that fills it.
 */
#include "menu/framework/menu_cursor.h"

#include <gtest/gtest.h>

#include "gfx/device/texture/texture_dictionary.h"
#include "menu/framework/menu_test_util.h"
#include "tools/menu_layout_writer.h"
#include "ui/window/window_test_util.h"

namespace {

using menu_test::SpriteDef;

class MenuCursorTest : public menu_test::EngineFixture {};

TEST_F(MenuCursorTest, AnchorKindsPlaceTheTarget) {
  // The sprite used is at 200, 300 and measures 80 by 40, so anchor 4, its centre, gives 200 + 40
  // and 300 + 20. Anchors 5 and -1 have no case of their own and land on the object's origin.
  const struct {
    int32_t anchor;
    float x, y;
  } cases[] = {{0, 200, 300},  {3, 200, 320},  {4, 240, 320}, {9, 250, 325},
               {10, 170, 320}, {11, 140, 320}, {5, 0, 0},     {-1, 0, 0}};
  CMenuObjCursor cursor(nullptr);
  CMenuObjBase row(nullptr);
  MenuSprDef def = SpriteDef(1, 200, 300, 80, 40);
  CMenuSprObj* sprite = row.GetSprManager()->AddSprite(def);
  for (const auto& c : cases) {
    cursor.PointAt(true, 1, 0, &row, sprite, c.anchor, 2, nullptr, false);
    EXPECT_FLOAT_EQ(cursor.target()[0], c.x) << c.anchor;
    EXPECT_FLOAT_EQ(cursor.target()[1], c.y) << c.anchor;
  }
  // The object's world matrix moves the point.
  row.current.restX = 1000;
  // PointAt works from the world matrix, so a new restX counts only after this call. Anchor 11
  // then gives 1000 + 200 - 60 = 1140.
  row.UpdateMatrix();
  cursor.PointAt(true, 1, 0, &row, sprite, 11, 2, nullptr, false);
  EXPECT_FLOAT_EQ(cursor.target()[0], 1140);
  EXPECT_EQ(cursor.targetObject(), &row);
  EXPECT_EQ(cursor.highlight(), sprite);
  EXPECT_EQ(cursor.effectIndex(), 2);
  // A null sprite or object changes nothing, not even visibility.
  cursor.SetVisible(false);
  // Both calls ask for a visible cursor, so one that is still hidden afterwards shows that they
  // returned before writing anything.
  cursor.PointAt(true, 1, 0, &row, nullptr, 0, 0, nullptr, false);
  cursor.PointAt(true, 1, 0, nullptr, sprite, 0, 0, nullptr, false);
  EXPECT_FALSE(cursor.IsVisible());
  EXPECT_FLOAT_EQ(cursor.target()[0], 1140);
  row.GetSprManager()->Clear();
}

TEST_F(MenuCursorTest, PointerModeKeepsTheRowSpriteInItsSlot) {
  CMenuObjCursor cursor(nullptr);
  CMenuObjBase row(nullptr);
  // The row is moved so that a wrongly transformed point would show up as 533 instead of 33.
  row.current.restX = 500;
  row.UpdateMatrix();
  MenuSprDef def = SpriteDef(1, 200, 300, 80, 40);
  CMenuSprObj* sprite = row.GetSprManager()->AddSprite(def);
  {
    // The copy ends with this block, as a caller's temporary would, and the slot is examined only
    // afterwards.
    CMenuSprObj pointer(*sprite);
    pointer.key().x = 33;
    pointer.key().y = 44;
    // Anchor 11 would shift x to 33 - 60 = -27; pointer mode must ignore it.
    cursor.PointAt(true, 4, 1, &row, &pointer, 11, 3, sprite, true);
  }
  EXPECT_FLOAT_EQ(cursor.target()[0], 33) << "the point is used unchanged";
  EXPECT_FLOAT_EQ(cursor.target()[1], 44);
  EXPECT_FLOAT_EQ(cursor.target()[2], 0);
  EXPECT_EQ(cursor.highlight(), sprite);
  EXPECT_EQ(cursor.slot(1).sprite, sprite) << "not the caller's temporary copy";
  EXPECT_EQ(cursor.slot(1).group, 4);
  row.GetSprManager()->Clear();
}

TEST_F(MenuCursorTest, TheHandGlidesFortyPercentOrTwentyOnLongSteps) {
  CMenuObjCursor cursor(nullptr);
  CMenuObjBase row(nullptr);
  MenuSprDef def = SpriteDef(1, 100, 0, 80, 40);
  CMenuSprObj* sprite = row.GetSprManager()->AddSprite(def);
  cursor.PointAt(true, 1, 0, &row, sprite, 0, 0, nullptr, false);
  // From 400 away the 40 percent step is 160, above the limit of 150, so 80 is moved. From 300 it
  // is 120 and stays whole. The negative case checks that the hand also glides the other way.
  for (auto [away, moved] : {std::pair{400.0f, 80.0f}, std::pair{300.0f, 120.0f}, std::pair{-100.0f, -40.0f}}) {
    cursor.current.restX = 100 + away;
    // The target's y is 0 as well, so x alone decides whether the step is halved.
    cursor.current.restY = 0;
    cursor.Input();
    EXPECT_FLOAT_EQ(cursor.current.restX, 100 + away - moved) << away;
  }
  row.GetSprManager()->Clear();
}

TEST_F(MenuCursorTest, GhostHandsOnlyWithAPad) {
  window_test::FakeInput input;
  menu_test::DrawRecorder rec;
  CMenuObjManager m;
  // The selected root must equal the group given to PointAt below, or Draw would leave the ghosts
  // out.
  m.SelectRoot(13);
  CMenuObjBase* root = m.GetRoot(13);
  MenuSprDef defs[3] = {SpriteDef(1, 100, 100), SpriteDef(2, 100, 200), SpriteDef(3, 100, 300)};
  CMenuSprObj* sprites[3];
  for (int i = 0; i < 3; ++i) sprites[i] = root->GetSprManager()->AddSprite(defs[i]);
  CMenuObjCursor* cursor = m.GetCursor();
  // The slots have to be filled from the outermost inwards, because each call clears the slots
  // after its own.
  for (int i = 0; i < 3; ++i) cursor->PointAt(true, 13, i, root, sprites[i], 0, 0, nullptr, false);
  auto handQuads = [&] {
    int n = 0;
    for (const menu_test::Quad& q : rec.posts().quads) n += q.texture->GetName() == "U_COMALLCUR00" ? 1 : 0;
    return n;
  };
  window_test::Input().device = ui::window::kDeviceXInputPad;
  cursor->Draw();
  EXPECT_EQ(handQuads(), 3) << "ghosts on slots 0 and 1, then the hand";
  // Quad 0 is the glow, so quad 1 is the first ghost: the hand's white with its alpha replaced by
  // 0xA0.
  EXPECT_EQ(rec.posts().quads[1].key.colors[0], 0xA0FFFFFFu);
  EXPECT_FALSE(rec.posts().quads[1].hasMatrix);
  EXPECT_FLOAT_EQ(rec.posts().quads[1].key.x, -64 + 100);
  EXPECT_FLOAT_EQ(rec.posts().quads[1].key.y, 100);
  rec.posts() = {};
  window_test::Input().device = ui::window::kDeviceMouse;
  cursor->Draw();
  EXPECT_EQ(handQuads(), 1) << "no ghosts with the mouse";
  // Pointing at slot 1 again forgets slot 2: one ghost left.
  rec.posts() = {};
  window_test::Input().device = ui::window::kDeviceKeyboard;
  // Slot 1 is now the deepest in use, so only slot 0 keeps a ghost and the second quad is the hand
  // itself.
  cursor->PointAt(true, 13, 1, root, sprites[1], 0, 0, nullptr, false);
  cursor->Draw();
  EXPECT_EQ(handQuads(), 2);
  // The glow goes additive and back around its quad.
  EXPECT_EQ(rec.posts().order.substr(0, 3), "bqb");
  // The alpha is masked off because it pulses from one draw to the next.
  EXPECT_EQ(rec.posts().quads[0].key.colors[0] & 0x00FFFFFFu, 0x00D8843Du);
  EXPECT_FLOAT_EQ(rec.posts().quads[0].key.uvHeight, 0.5f);
  root->GetSprManager()->Clear();
}

TEST_F(MenuCursorTest, TheWarpReachesTheInputSource) {
  window_test::FakeInput input;
  const float point[2] = {320, 180};
  CMenuObjBase::WarpPointer(point);
  ASSERT_EQ(window_test::Input().warps.size(), 1u);
  EXPECT_FLOAT_EQ(window_test::Input().warps[0].first, 320);
  EXPECT_FLOAT_EQ(window_test::Input().warps[0].second, 180);
  window_test::Input().windowActive = false;
  CMenuObjBase::WarpPointer(point);
  EXPECT_EQ(window_test::Input().warps.size(), 1u) << "not while the window is inactive";
}

TEST_F(MenuCursorTest, HelpBarsShareTheirSprites) {
  window_test::FakeInput input;
  menu_test::DrawRecorder rec;
  tools::MenuLayoutDesc desc;
  tools::MenuLayoutSet set;
  set.name = "class CMenuObjHelpBar";
  set.sprites.resize(2);
  set.sprites[0].id = 5;
  set.sprites[0].rest.width = 64;
  set.sprites[1].id = 1000;
  // This is the sprite id on which the help bar's Draw places its text.
  set.sprites[1].rest.width = 1200;
  set.sprites[1].rest.height = 30;
  desc.sets = {set};
  const tools::Bytes image = tools::WriteMenuLayout(desc);
  CMenuObjHelpBar first(nullptr), second(nullptr);
  first.ApplyLayout(image.data(), image.size());
  second.ApplyLayout(image.data(), image.size());
  EXPECT_EQ(first.GetSprManager(), second.GetSprManager());
  // The layout was applied twice, yet the shared list holds two sprites, not four.
  EXPECT_EQ(first.GetSprManager()->GetCount(), 2);
  first.current.restY = 600;
  second.current.restY = 650;
  first.helpText = "A";
  first.Draw();
  second.Draw();
  // Sprite 5 drawn by each bar at its own place; the text sprite is hidden
  // by the text placed on it.
  ASSERT_EQ(rec.posts().quads.size(), 3u);
  // The first bar posts sprites 5 and 1000 and then puts its text on 1000, so the second bar posts
  // sprite 5 alone: three quads in all.
  EXPECT_FLOAT_EQ(rec.posts().quads[0].matrix.m[3][1], 600);
  EXPECT_FLOAT_EQ(rec.posts().quads.back().matrix.m[3][1], 650);
  ASSERT_EQ(rec.posts().texts.size(), 2u);
  EXPECT_EQ(rec.posts().texts[0].text, "A");
  // With another device UpdateTransition would return before it reached the mouse areas.
  window_test::Input().device = ui::window::kDeviceMouse;
  first.UpdateTransition();
  EXPECT_TRUE(first.mouseAreas.empty());
  // The list outlives both bars, so sprites left in it would still be there for later tests.
  ClearHelpBarSprites();
  EXPECT_EQ(first.GetSprManager()->GetCount(), 0);
}

}  // namespace
