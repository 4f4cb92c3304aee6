// The action-icon table and the panel's layout: the 17th entry refused, ids
// reused, the later of equal priorities on top, entries standing aside under
// the control lock, hiding everything, and the panel's pieces for narrow,
// wide and key glyphs in and out of battle.
#include "field/event/action_icons.h"

#include <gtest/gtest.h>

#include "engine/sysflag.h"
#include "script/command_table.h"

namespace {

class ActionIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ActInfoHide(-1);
    SetSystemFlagForce(kFlagControlLock, 0);
  }
  void TearDown() override {
    ActInfoHide(-1);
    SetSystemFlagForce(kFlagControlLock, 0);
    script::ClearCommands();
  }
};

TEST_F(ActionIconsTest, SixteenEntriesAtMostWithTheSmallestFreeId) {
  for (int32_t i = 0; i < kActInfoEntriesMax; ++i) EXPECT_EQ(ActInfoShow(0, i, 0), i);
  EXPECT_EQ(ActInfoShow(0, 5, 0), -1) << "the 17th";
  EXPECT_EQ(GetActInfoPanel().count, kActInfoEntriesMax);
  ActInfoHide(3);
  ActInfoHide(9);
  ActInfoHide(77);  // unknown: nothing
  EXPECT_EQ(GetActInfoPanel().count, kActInfoEntriesMax - 2);
  EXPECT_EQ(GetActInfoPanel().entries[kActInfoEntriesMax - 1].id, -1) << "freed slots hold id -1";
  EXPECT_EQ(ActInfoShow(1, 0, 0), 3);
  EXPECT_EQ(ActInfoShow(1, 0, 0), 9);
}

TEST_F(ActionIconsTest, TheHighestPriorityShowsAndTheLaterOfEqualOnes) {
  const int32_t low = ActInfoShow(2, 10, 0);
  const int32_t first = ActInfoShow(3, 50, 0);
  EXPECT_EQ(GetTopActInfo(), first);
  const int32_t second = ActInfoShow(4, 50, 0);
  EXPECT_EQ(GetTopActInfo(), second);
  EXPECT_EQ(GetActInfoPanel().kindShown, 4);
  ActInfoShow(5, 300, 0);  // clamped to 255, still the highest
  EXPECT_EQ(GetActInfoPanel().entries[GetActInfoPanel().count - 1].priority, 255);
  EXPECT_EQ(GetActInfoPanel().entries[0].id, low);
}

TEST_F(ActionIconsTest, AnEntryWithModeBitZeroStandsAsideUnderTheControlLock) {
  const int32_t below = ActInfoShow(1, 10, 0);
  const int32_t above = ActInfoShow(2, 20, 1);
  EXPECT_EQ(GetTopActInfo(), above);
  SetSystemFlag(kFlagControlLock, 1);
  EXPECT_EQ(GetTopActInfo(), below);
  ActInfoRefresh();
  EXPECT_EQ(GetActInfoPanel().kindShown, 1);
  SetSystemFlag(kFlagControlLock, 0);
  EXPECT_EQ(GetTopActInfo(), above);
  // With only such entries nothing shows, and the kind shown stays.
  ActInfoHide(below);
  SetSystemFlag(kFlagControlLock, 1);
  ActInfoRefresh();
  EXPECT_EQ(GetActInfoPanel().top, -1);
  EXPECT_EQ(GetTopActInfo(), -1);
}

TEST_F(ActionIconsTest, HidingEverythingSwitchesTheDisplayBackOn) {
  ActInfoShow(1, 10, 0);
  ActInfoShow(2, 10, 0);
  SetActInfoEnabled(false);
  ActInfoHide(-1);
  EXPECT_EQ(GetActInfoPanel().count, 0);
  EXPECT_TRUE(GetActInfoPanel().displayEnabled);
  EXPECT_EQ(GetTopActInfo(), -1);
}

TEST_F(ActionIconsTest, KindsNameTheirTextAndStyle) {
  struct Case {
    int32_t kind, text, style;
  } cases[] = {{0, 10018, 0}, {12, 10030, 0}, {13, 10035, 5}, {14, 10172, 3}};
  for (const Case& c : cases) {
    int32_t text = 0, style = -1;
    ASSERT_TRUE(ActInfoKindText(c.kind, &text, &style));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(style, c.style);
  }
  int32_t text = 0, style = 0;
  EXPECT_FALSE(ActInfoKindText(15, &text, &style));
  EXPECT_FALSE(ActInfoKindText(-1, &text, &style));
  EXPECT_EQ(ActInfoGlyphAction(3, true), 92);
  EXPECT_EQ(ActInfoGlyphAction(3, false), 18);
  EXPECT_EQ(ActInfoGlyphAction(5, false), 22);
  EXPECT_EQ(ActInfoGlyphAction(0, true), 15);
}

TEST_F(ActionIconsTest, AWideGlyphWidensThePanelToTheLeft) {
  PromptGlyph narrow;
  narrow.width = 64;
  narrow.height = 64;
  PromptGlyph wide = narrow;
  wide.width = 84;
  const ActInfoLayout a = ComputeActInfoLayout(1150, 615, false, 0, narrow, 100);
  const ActInfoLayout b = ComputeActInfoLayout(1150, 615, false, 0, wide, 100);
  EXPECT_FLOAT_EQ(a.leftCap.x0, 1150 - 100 - 40 - 32);
  EXPECT_FLOAT_EQ(a.middle.x0, 1150 - 100 - 40);
  EXPECT_FLOAT_EQ(b.leftCap.x0, a.leftCap.x0 - 0.6f * 20);
  EXPECT_FLOAT_EQ(b.middle.x0, a.middle.x0 - 0.6f * 20);
  EXPECT_FLOAT_EQ(b.middle.x1, 1150);
  EXPECT_FLOAT_EQ(b.rightCap.x1, 1182);
  EXPECT_FLOAT_EQ(a.rightCap.y1, 651);
  // A pad glyph: 38.4 square at the inset of 15; the text after it.
  EXPECT_FLOAT_EQ(a.glyph.x0, 1150 - 100 - 64 + 15);
  EXPECT_FLOAT_EQ(a.glyph.x1, 1150 - 100 - 25.599998f + 15);
  EXPECT_FLOAT_EQ(a.glyph.y1, 615 + 38.4f);
  EXPECT_FLOAT_EQ(a.textX, 1050);
  EXPECT_FLOAT_EQ(a.textY, 617);
  // A key glyph (icon texture 2) keeps its proportions; style 5 has no inset.
  PromptGlyph key = narrow;
  key.iconTexture = 2;
  key.width = 100;
  key.height = 50;
  const ActInfoLayout k = ComputeActInfoLayout(1150, 615, false, 5, key, 100);
  EXPECT_FLOAT_EQ(k.glyph.x1, 1150 - 100 - 25.599998f);
  EXPECT_FLOAT_EQ(k.glyph.x0, 1150 - 100 - 25.599998f - 60);
  EXPECT_FLOAT_EQ(k.glyph.y1, 615 + 30);
  // In battle a glyph wider than 40 / 0.6 moves the anchor right, by at most 70.
  EXPECT_FLOAT_EQ(ComputeActInfoLayout(1150, 615, true, 0, wide, 100).rightCap.x0, 1150 + (0.6f * 84 - 40));
  PromptGlyph huge = narrow;
  huge.width = 400;
  EXPECT_FLOAT_EQ(ComputeActInfoLayout(1150, 615, true, 0, huge, 100).rightCap.x0, 1220);
  EXPECT_FLOAT_EQ(ComputeActInfoLayout(1150, 615, false, 0, huge, 100).rightCap.x0, 1150);
}

TEST_F(ActionIconsTest, ChangeActPosSetsTheBattlePosition) {
  RegisterActInfoCommands();
  const uint64_t args[2] = {900, uint64_t(uint32_t(-1))};
  ScriptCall call{747, 2, args};
  EXPECT_EQ(script::CallCommand(&call), 0u);
  EXPECT_EQ(GetActInfoPanel().battleX, 900);
  EXPECT_EQ(GetActInfoPanel().battleY, -1);
}

}  // namespace
