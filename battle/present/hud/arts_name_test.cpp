// Arte-name boxes: boxes by side, refusals, stacking, timing, pins and
// text-slot values.
#include "battle/present/hud/arts_name.h"

#include <gtest/gtest.h>

#include "battle/present/hud/hud_test_world.h"

namespace {

// Checks the boxes by calling Show, AddValue, HideAll and Animate directly and reading back the
// box state, with no drawing. The fixture gives one unit for each side that has a box and a third
// on side 3, which has none. One Animate call stands for one frame, so the timing tests count
// calls.
struct Boxes : ::testing::Test, hudtest::Fixture {
  BTL::CBtl2DMagicArtsTask* arts = nullptr;
  void SetUp() override {
    AddUnit(1, 1, 527);
    AddUnit(2, 2, 900);
    AddUnit(3, 3);
    arts = new BTL::CBtl2DMagicArtsTask(root);
  }
};

TEST_F(Boxes, BoxesBySideAndTheirRefusals) {
  EXPECT_EQ(arts->Show(0, "a", false, 0, 78), 0);
  EXPECT_EQ(arts->Show(1, "b", false, 2, 78), 1);
  EXPECT_EQ(arts->GetBox(1).icon, 1);  // 527 is shown as 1
  EXPECT_EQ(arts->Show(2, "c", false, 0, 78), 2);
  EXPECT_EQ(arts->Show(3, "d", false, 0, 78), -1);   // neither side
  EXPECT_EQ(arts->Show(77, "e", false, 0, 78), -1);  // no such unit
  EXPECT_EQ(arts->Show(1, "f", false, 1, 78), -1);   // a higher priority shows
  EXPECT_EQ(arts->Show(1, "g", false, 2, 78), 1);    // an equal one replaces it
  EXPECT_EQ(arts->Show(1, "h", true, 5, 78), 1);
  EXPECT_EQ(arts->Show(1, "i", false, 9, 78), -1);  // pinned
}

TEST_F(Boxes, StackedByOrderAndPriority) {
  arts->Show(1, "party", false, 0, 78);
  arts->Show(2, "enemy", false, 0, 78);
  EXPECT_FLOAT_EQ(arts->GetBox(2).baseY, 100.0f);  // the later one on top
  EXPECT_FLOAT_EQ(arts->GetBox(1).baseY, 72.0f);
  arts->Show(0, "plain", false, 0, 78);
  EXPECT_FLOAT_EQ(arts->GetBox(0).baseY, 100.0f);
  EXPECT_FLOAT_EQ(arts->GetBox(2).baseY, 72.0f);
  EXPECT_FLOAT_EQ(arts->GetBox(1).baseY, 44.0f);
  arts->Show(1, "urgent", false, 3, 78);
  // The request is first put in front, then box 1 with priority 3 is sorted ahead of it, which
  // gives the order 1, 2, 0.
  arts->Show(2, "later", false, 0, 78);  // lower priority stays below
  EXPECT_FLOAT_EQ(arts->GetBox(1).baseY, 100.0f);
  EXPECT_FLOAT_EQ(arts->GetBox(2).baseY, 72.0f);
}

TEST_F(Boxes, SixInSeventyEightHeldTwelveOut) {
  arts->Show(1, "x", false, 0, 78);
  int frames = 0;
  for (; arts->GetBox(1).active && frames < 200; ++frames) {
    const uint32_t n = arts->GetBox(1).frame;
    arts->Animate();
    const auto& b = arts->GetBox(1);
    if (n < 6) {
      EXPECT_FLOAT_EQ(b.alpha, float(n) / 6.0f) << n;
      EXPECT_FLOAT_EQ(b.x, 640.0f - (1.0f - float(n) / 6.0f) * 12.0f) << n;
      if (n == 0) EXPECT_FLOAT_EQ(b.x, 628.0f);
    } else if (n <= 84) {
      EXPECT_FLOAT_EQ(b.alpha, 1.0f) << n;
    } else {
      EXPECT_FLOAT_EQ(b.alpha, 1.0f - float(n - 84) / 12.0f) << n;
    }
  }
  // 6 frames in, 79 opaque ones (6 to 84) and 11 of the fade (85 to 95) make 96; the call that
  // handles frame 95 also ends the box.
  EXPECT_EQ(frames, 96);
}

TEST_F(Boxes, APinnedBoxHoldsAndSurvivesASoftHide) {
  arts->Show(1, "pinned", true, 0, 10);
  arts->Show(2, "plain", false, 0, 10);
  // A plain box with a hold of 10 is gone after 28 calls, while the pinned one stops at frame 16.
  for (int i = 0; i < 100; ++i) arts->Animate();
  EXPECT_TRUE(arts->GetBox(1).active);
  EXPECT_FLOAT_EQ(arts->GetBox(1).alpha, 1.0f);
  EXPECT_FALSE(arts->GetBox(2).active);
  arts->HideAll(false);
  for (int i = 0; i < 30; ++i) arts->Animate();
  EXPECT_TRUE(arts->GetBox(1).active);
  arts->HideAll(true);
  EXPECT_FALSE(arts->GetBox(1).active);
  // A soft hide sends a plain box into its fade-out.
  arts->Show(2, "plain", false, 0, 78);
  arts->Animate();
  arts->HideAll(false);
  // 78 + 6 is the last opaque frame, reached from frame 1 in one jump. The 12 calls below then
  // handle frames 84 to 95.
  EXPECT_EQ(arts->GetBox(2).frame, 84u);
  for (int i = 0; i < 12; ++i) arts->Animate();
  EXPECT_FALSE(arts->GetBox(2).active);
}

TEST_F(Boxes, ValuesForTheShownUnitOnlyAndFourAtMost) {
  arts->Show(1, "x", false, 0, 78);
  EXPECT_FALSE(arts->AddValue(1, 2, 3, 0, 5));  // another unit
  EXPECT_FALSE(arts->AddValue(-1, 1, 3, 0, 5));
  EXPECT_FALSE(arts->AddValue(2, 2, 3, 0, 5));  // inactive box
  for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(arts->AddValue(1, 1, 3, i, i));
  // Slot 4 is new, yet it is refused: the limit counts values, not slots.
  EXPECT_FALSE(arts->AddValue(1, 1, 3, 4, 4));  // a fifth before the next Show
  EXPECT_EQ(arts->GetBox(1).valueCount, 4u);
  // Replacing the text drops the values even when the unit is the same.
  arts->Show(1, "y", false, 0, 78);
  EXPECT_EQ(arts->GetBox(1).valueCount, 0u);
}

}  // namespace
