/*
 * Checks menu sprites from transition timing and colour arithmetic to the quads and blend changes
 * they post. A test fills in a definition, hands it to a sprite or a list, steps it with chosen
 * counters or draws it, then reads the sprite's current key or the posts held by a DrawRecorder.
 * The sprite works on its own copies, so a later edit to the local definition has no effect until
 * it is handed over again. The last test lets a menu object drive the same steps through its
 * flags.
 */
#include "menu/framework/menu_spr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "gfx/device/texture/texture_dictionary.h"
#include "menu/framework/menu_obj.h"
#include "menu/framework/menu_test_util.h"

namespace {

using menu_test::DrawRecorder;
using menu_test::SpriteDef;

// A sprite whose x runs from 0 to 90 with the timing given.
MenuSprDef Tweened(int32_t delay, int32_t length, int32_t step) {
  MenuSprDef d = SpriteDef(1);
  // BeginTransition places a key only on a sprite with this flag.
  d.flags[kSprFlagTransition] = 1;
  d.delay = delay;
  d.length = length;
  d.step = step;
  d.start.x = 0;
  d.rest.x = 90;
  return d;
}

TEST(MenuSprite, StepsOnMultiplesOfTheObjectCounter) {
  const struct {
    int32_t delay, length, step;
    std::vector<int32_t> updated;  // counters at which x changed
    int32_t firstTweening, lastTweening;
  } cases[] = {
      {0, 9, 3, {0, 3, 6, 9}, 0, 9}, {3, 6, 2, {4, 6, 8}, 3, 9},  // the modulo uses the counter, not counter - delay
  };
  for (const auto& c : cases) {
    CMenuSprManager list;
    // AddSprite takes a non-const reference because it upper-cases the texture name in place, so
    // each case needs a definition variable of its own.
    MenuSprDef def = Tweened(c.delay, c.length, c.step);
    CMenuSprObj* s = list.AddSprite(def);
    s->BeginTransition(false);
    std::vector<int32_t> updated;
    for (int32_t counter = 0; counter <= 12; ++counter) {
      // The tween stays between 0 and 90, so -1 can only survive when the step wrote nothing.
      // Counters 10 to 12 also prove that x is left alone once the window has closed, even on
      // multiples of the step.
      s->key().x = -1;
      const bool tweening = s->StepTransition(counter);
      EXPECT_EQ(tweening, counter >= c.firstTweening && counter <= c.lastTweening) << counter;
      if (s->key().x != -1) updated.push_back(counter);
    }
    // With delay 3, length 6 and step 2 the window is 3 to 9. Counters 3 and 9 report tweening
    // without moving x, as neither is a multiple of 2.
    EXPECT_EQ(updated, c.updated) << "delay " << c.delay << " step " << c.step;
    // The list's destructor frees only its array. Without this call the sprites and the texture
    // references they own would outlive it.
    list.Clear();
  }
  // Step 0 or length 0: no transition at all.
  for (auto [length, step] : {std::pair{9, 0}, std::pair{0, 1}}) {
    CMenuSprObj s;
    MenuSprDef def = Tweened(0, length, step);
    s.InitFromRecord(def);
    // Counter 0 equals the delay, so the zero step or zero length alone makes this false.
    EXPECT_FALSE(s.StepTransition(0));
  }
}

TEST(MenuSprite, CornerBytesAreTruncatedAndClamped) {
  CMenuSprObj s;
  MenuSprDef def = Tweened(0, 3, 1);
  def.start.colors[0] = 0x00000000u;
  def.rest.colors[0] = 0xFF0A0503u;
  // Equal start and rest colours must come through the tween unchanged.
  def.start.colors[1] = 0x10203040u;
  def.rest.colors[1] = 0x10203040u;
  def.easing = 5;  // any other kind: rest at once
  def.start.colors[2] = 0x00000000u;
  def.rest.colors[2] = 0x64646464u;
  s.InitFromRecord(def);
  s.StepTransition(1);  // other kind: e = 1
  EXPECT_EQ(s.key().colors[0], 0xFF0A0503u);
  def.easing = 0;
  // Copies the changed easing into the sprite and resets its current key from the definition.
  s.InitFromRecord(def);
  s.StepTransition(1);  // e = 1/3: 255/3 = 85, 10/3 = 3, 5/3 = 1, 3/3 = 1
  EXPECT_EQ(s.key().colors[0], 0x55030101u);
  EXPECT_EQ(s.key().colors[1], 0x10203040u);
  // A curve that overshoots (kind 2 with a negative power) stores 255.
  def.easing = 2;
  def.exponent = -3;  // t^-2 at t = 1/3 is 9
  s.InitFromRecord(def);
  s.StepTransition(1);
  // Each byte runs from 0 to 0x64, which is 100. At 9 times the way it would be 900, so it is held
  // at 255 instead of wrapping.
  EXPECT_EQ(s.key().colors[2], 0xFFFFFFFFu);
  EXPECT_EQ(ScaleColorAlpha(0xC8112233u, 0.5f), 0x64112233u);  // 200 x 0.5 = 100
  EXPECT_EQ(ScaleColorAlpha(0xC8112233u, 2.0f), 0xFF112233u);  // 400: 255
  // A layout can give NaN and negative alphas: they give 0, never an
  // out-of-range conversion.
  EXPECT_EQ(ScaleColorAlpha(0xC8112233u, std::nanf("")), 0x00112233u);
  EXPECT_EQ(ScaleColorAlpha(0xC8112233u, -1.0f), 0x00112233u);
}

TEST(MenuSprite, DrawScalesAlphaAndFollowsItsOffsetTarget) {
  DrawRecorder rec;
  CMenuSprManager list;
  MenuSprDef def = SpriteDef(3, 10, 20);
  for (uint32_t& c : def.rest.colors) c = 0xC8FFFFFFu;
  CMenuSprObj* s = list.AddSprite(def);
  s->alpha = 0.5f;
  // Each Draw call covers a third of the distance left: 30 / 3 = 10, then (30 - 10) / 3 = 6.67.
  // The motion therefore depends on how often the sprite is drawn, not on the transition counter.
  s->offsetTarget[0] = 30;
  s->Draw(1, 16);
  ASSERT_EQ(rec.posts().quads.size(), 1u);
  const menu_test::Quad& q = rec.posts().quads[0];
  EXPECT_EQ(q.key.colors[0] >> 24, 100u);
  EXPECT_EQ(q.queue, 1);
  EXPECT_EQ(q.priority, 16);
  EXPECT_FLOAT_EQ(s->offset[0], 10) << "a third of the way to 30";
  // The posted matrix already holds the offset reached in this same call.
  EXPECT_FLOAT_EQ(q.matrix.m[3][0], 10);
  s->Draw(1, 16);
  EXPECT_FLOAT_EQ(s->offset[0], 10 + 20.0f / 3);
  list.Clear();
}

TEST(MenuSprite, AdditiveSpritesRestoreTheBlend) {
  DrawRecorder rec;
  CMenuSprManager list;
  MenuSprDef def = SpriteDef(1);
  def.flags[kSprFlagAdditive] = 1;
  def.flags[kSprFlagTextureMode] = 1;
  list.AddSprite(def)->Draw(1, 16);
  // One blend post before the quad and one after it. Without the second, later quads in the queue
  // would be drawn additively too.
  EXPECT_EQ(rec.posts().order, "bqb");
  // In D3D9 terms both sets weight the colour by source alpha. The first adds it to the whole
  // destination (2, one), the second to the destination times inverse source alpha (6). The alpha
  // half is the same in both and keeps the destination's alpha.
  const uint32_t add[6] = {5, 1, 2, 1, 1, 2}, back[6] = {5, 1, 6, 1, 1, 2};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rec.posts().blends[0].values[i], add[i]);
    EXPECT_EQ(rec.posts().blends[1].values[i], back[i]);
  }
  EXPECT_EQ(rec.posts().quads[0].textureMode, 1);
  list.Clear();
}

TEST(MenuSprite, ListsFindTheLaterSpriteAndSkipHiddenOnes) {
  DrawRecorder rec;
  CMenuSprManager list;
  MenuSprDef zero = SpriteDef(0), first = SpriteDef(7, 1), second = SpriteDef(7, 2);
  list.AddSprite(zero);
  list.AddSprite(first);
  CMenuSprObj* later = list.AddSprite(second);
  EXPECT_EQ(list.FindSprite(7), later);
  // A sprite with id 0 is in the list, yet it cannot be looked up; it is reachable by index only.
  EXPECT_EQ(list.FindSprite(0), nullptr);
  EXPECT_EQ(list.FindSprite(-5), nullptr);
  EXPECT_EQ(list.FindSprite(8), nullptr);
  EXPECT_EQ(list.GetSprite(-1), nullptr);
  EXPECT_EQ(list.GetSprite(3), nullptr);
  EXPECT_EQ(list.GetCount(), 3);
  // A hidden sprite is not drawn but still tweens.
  MenuSprDef tween = Tweened(0, 4, 1);
  tween.flags[kSprFlagHidden] = 1;
  CMenuSprObj* hidden = list.AddSprite(tween);
  hidden->BeginTransition(false);
  EXPECT_TRUE(hidden->StepTransition(2));
  // Counter 2 of length 4 is halfway: 90 x 2 / 4 = 45.
  EXPECT_FLOAT_EQ(hidden->key().x, 45);
  list.DrawAll(1, 16);
  EXPECT_EQ(rec.posts().quads.size(), 3u);
  hidden->Show();
  list.DrawAll(1, 16);
  // The recorder keeps adding up: 3 quads from the first pass and 4 from the second, now that the
  // tweening sprite is shown.
  EXPECT_EQ(rec.posts().quads.size(), 7u);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(MenuSprite, InitUpperCasesTheNameAndCopiesShareTheTexture) {
  CMenuSprManager list;
  MenuSprDef def = SpriteDef(1);
  std::snprintf(def.texture, sizeof def.texture, "u_menu_a");
  CMenuSprObj* s = list.AddSprite(def);
  // The caller's own definition is changed, not just the sprite's copy.
  EXPECT_STREQ(def.texture, "U_MENU_A");
  EXPECT_STREQ(s->definition().texture, "U_MENU_A");
  ASSERT_NE(s->texture(), nullptr);
  EXPECT_TRUE(s->ownsTexture());
  EXPECT_EQ(s->texture()->GetName(), "U_MENU_A");
  {
    // The copy ends with this block. It does not own the texture, so the original's reference
    // remains valid for the checks that follow.
    CMenuSprObj copy(*s);
    EXPECT_EQ(copy.texture(), s->texture());
    EXPECT_FALSE(copy.ownsTexture());
  }
  s->SetTexture(nullptr);  // an owned reference is released first
  EXPECT_EQ(s->texture(), nullptr);
  EXPECT_FALSE(s->ownsTexture());
  list.Clear();
}

// The object's draw gives its sprites its alpha and matrix; Begin places
// sprites at their start key, or at rest when the object is stopped.
TEST(MenuSprite, ObjectsDriveTheirSprites) {
  DrawRecorder rec;
  CMenuObjBase o(nullptr);
  MenuSprDef def = Tweened(0, 10, 1);
  def.start.x = 5;
  o.GetSprManager()->AddSprite(def);
  o.BeginTransition();
  EXPECT_FLOAT_EQ(o.GetSprManager()->GetSprite(0)->key().x, 5);
  o.UpdateTransition();
  EXPECT_NE(o.flags & CMenuObjBase::kSpritesTweening, 0u);
  // The stop request has to be taken before BeginTransition, which then places the sprite at its
  // rest x of 90 instead of the start x of 5.
  o.flags |= CMenuObjBase::kStopRequest;
  o.TakeStopRequest();
  o.BeginTransition();
  EXPECT_FLOAT_EQ(o.GetSprManager()->GetSprite(0)->key().x, 90);
  o.current.restAlpha = 0.5f;
  o.current.restX = 100;
  o.Draw();
  ASSERT_EQ(rec.posts().quads.size(), 1u);
  // An opaque corner of 255 times 0.5 is 127.5, stored as 127.
  EXPECT_EQ(rec.posts().quads[0].key.colors[0] >> 24, 127u);
  // The object's position travels in the matrix; the sprite's own x of 90 stays in the key and is
  // not added here.
  EXPECT_FLOAT_EQ(rec.posts().quads[0].matrix.m[3][0], 100);
  CMenuObjBase empty(nullptr);
  // Raised by hand, so that the check below proves the update clears it.
  empty.flags |= CMenuObjBase::kSpritesTweening;
  empty.UpdateTransition();
  EXPECT_EQ(empty.flags & CMenuObjBase::kSpritesTweening, 0u) << "no sprites: bit 1 cleared";
}

}  // namespace
