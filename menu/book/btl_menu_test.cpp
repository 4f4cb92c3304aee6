// The battle menu as the battle drives it: the outcome after the pad's
// choice, the frame of opening ignored, the cursor wrapping, and the panels
// ignoring slots outside the party's four.
#include "menu/book/btl_menu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using menu::book::BtlMenuPad;

class BtlMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { BtlMenuReset(); }
  void TearDown() override { BtlMenuReset(); }
};

BtlMenuPad Pad(bool up, bool down, bool confirm, bool cancel) { return BtlMenuPad{up, down, confirm, cancel}; }

// Each press sequence after opening, with the outcome it leaves and whether
// the menu is still open.
TEST_F(BtlMenuTest, PadChoicesGiveTheirOutcomes) {
  struct Case {
    const char* name;
    std::vector<BtlMenuPad> frames;
    bool open;
    int32_t outcome;
  } cases[] = {
      {"confirm on the first choice escapes", {Pad(0, 0, 1, 0)}, false, 3},
      {"cancel closes with no outcome", {Pad(0, 0, 0, 1)}, false, 0},
      {"down then confirm goes back", {Pad(0, 1, 0, 0), Pad(0, 0, 1, 0)}, false, 0},
      {"up wraps to the last choice", {Pad(1, 0, 0, 0), Pad(0, 0, 1, 0)}, false, 0},
      {"down twice wraps to escape", {Pad(0, 1, 0, 0), Pad(0, 1, 0, 0), Pad(0, 0, 1, 0)}, false, 3},
      {"cancel wins over confirm", {Pad(0, 0, 1, 1)}, false, 0},
      {"nothing pressed stays open", {Pad(0, 0, 0, 0), Pad(0, 0, 0, 0)}, true, 0},
  };
  for (const Case& c : cases) {
    BtlMenuReset();
    BtlMenuRequestOpen();
    ASSERT_TRUE(BtlMenuIsMenuOpen()) << c.name;
    BtlMenuUpdate(Pad(0, 0, 0, 0));  // the frame it opened in
    for (const BtlMenuPad& p : c.frames) BtlMenuUpdate(p);
    EXPECT_EQ(BtlMenuIsMenuOpen(), c.open) << c.name;
    EXPECT_EQ(GetBtlMenuState().outcome, c.outcome) << c.name;
  }
}

// The press that opened the menu (in its first frame) is not taken as a
// choice; a second opening clears the last outcome and puts the cursor back.
TEST_F(BtlMenuTest, OpeningFrameTakesNoInputAndReopeningClears) {
  BtlMenuRequestOpen();
  BtlMenuUpdate(Pad(0, 0, 1, 0));
  EXPECT_TRUE(BtlMenuIsMenuOpen());
  BtlMenuUpdate(Pad(0, 1, 0, 0));
  EXPECT_EQ(BtlMenuGetCursor(), menu::book::kBtlMenuBack);
  BtlMenuUpdate(Pad(1, 0, 0, 0));
  BtlMenuUpdate(Pad(0, 0, 1, 0));
  ASSERT_EQ(GetBtlMenuState().outcome, 3);
  BtlMenuRequestOpen();
  EXPECT_EQ(GetBtlMenuState().outcome, 0);
  EXPECT_EQ(BtlMenuGetCursor(), menu::book::kBtlMenuEscape);
  // Closed: the pad does nothing.
  BtlMenuReset();
  BtlMenuUpdate(Pad(0, 0, 1, 0));
  EXPECT_EQ(GetBtlMenuState().outcome, 0);
}

TEST_F(BtlMenuTest, PanelsIgnoreSlotsOutsideTheParty) {
  for (int32_t slot : {-1, 4, 100}) {
    BtlMenuMemberSetB(slot, 1);
    BtlMenuMemberSetC(slot, 1);
    BtlMenuMemberSetValue(slot, 7);
    BtlMenuMemberSetValue2(slot, 8);
    BtlMenuSetMemberGauge(1, slot, 2);
    BtlMenuHighlightMember(1, slot);
  }
  for (int32_t slot = 0; slot < menu::book::kBtlMenuMembers; ++slot) {
    const menu::book::BtlMenuMember m = BtlMenuGetMember(slot);
    EXPECT_EQ(m.markB + m.markC + m.picture + m.form + m.gaugeOn + m.gaugeMark + m.highlighted, 0) << slot;
  }
  BtlMenuHighlightMember(1, 3);
  BtlMenuSetMemberGauge(1, 0, 5);
  EXPECT_EQ(BtlMenuGetMember(3).highlighted, 1);
  EXPECT_EQ(BtlMenuGetMember(0).gaugeMark, 5);
  EXPECT_EQ(BtlMenuGetMember(4).highlighted, 0);
}

TEST_F(BtlMenuTest, EnemyNamesKeepTheirPlaces) {
  for (int32_t i = 0; i < 20; ++i) BtlMenuEnemyNameSet(100 + i, 0);
  EXPECT_EQ(BtlMenuGetEnemyNameCount(), menu::book::kBtlMenuEnemyNames);
  EXPECT_EQ(BtlMenuGetEnemyName(15), 115);
  EXPECT_EQ(BtlMenuGetEnemyName(16), 0);
  BtlMenuEnemyNameClear();
  EXPECT_EQ(BtlMenuGetEnemyNameCount(), 0);
  EXPECT_EQ(BtlMenuGetEnemyName(0), 0);
}

}  // namespace
