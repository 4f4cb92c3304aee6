// The field's item-information window on the real item panels, as the game
// joins them: pages made from a script's ids, turned and closed with player
// 1's pad, the panel of the current page drawing its item, the page-turn
// sound asked for once per turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/event/event_waits.h"
#include "field/event/item_info.h"
#include "input/input.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/harness/menu_harness.h"
#include "menu/panels/com_info.h"

namespace {

using menu_harness::PadHold;
using menu_harness::PadPress;

constexpr const char* kTurn = "one SEL_KZ5_SYS_CHANGEPAGE";

class FieldItemWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.BuildManager({}));
    SetItemInfoPanelHooks({MakeFieldItemPanel, DrawFieldItemPanel, DestroyFieldItemPanel});
    // Items 5, 7 and 9 named by texts 5005, 5007 and 5009.
    menu_if_test::LoadItems({{5, 1, 1, {}}, {7, 1, 1, {}}, {9, 1, 1, {}}}, {{5, 1, 5005}, {7, 1, 5007}, {9, 1, 5009}});
    InitItemInfo();
  }
  void TearDown() override {
    CloseItemInfo();
    h.Step();
    SetItemInfoPanelHooks({});
  }
  bool Open(std::vector<int32_t> ids, uint32_t mode = 0) {
    const bool opened = OpenItemInfo(ids.data(), int32_t(ids.size()), mode);
    h.Step();  // the tasks join their queues
    h.TakeSounds();
    return opened;
  }
  // The item name the current page's panel drew in the last frame.
  std::string Shown() {
    const ItemInfoWindow& w = GetItemInfoWindow();
    if (w.state == 0 || w.count == 0) return "";
    const auto* panel = static_cast<const CMenuObjBase*>(w.pages[w.current].panel);
    const menu_harness::SpriteState s = h.Sprite(panel, 1000);
    return s.hasText ? s.text : "(none)";
  }

  menu_harness::MenuHarness h{1, 2, 3};
};

// Ids {5, 5, 0, 7} make two pages, 5 then 7, each on its own panel at
// (188, 494). Right held stops at the last page; pressed there it wraps to
// the first; every turn asks for the page sound once.
TEST_F(FieldItemWindowTest, TwoPagesTurnOnThePadAndTheCurrentPanelDrawsItsItem) {
  ASSERT_TRUE(Open({5, 5, 0, 7}));
  ASSERT_EQ(GetItemInfoWindow().count, 2);
  h.Step();
  EXPECT_EQ(Shown(), "en:5005");
  const auto* first = static_cast<const CMenuObjBase*>(GetItemInfoWindow().pages[0].panel);
  EXPECT_EQ(first->current.restX, 188.0f);
  EXPECT_EQ(first->current.restY, 494.0f);

  // Held (repeating) right: one turn to the last page, then it stays.
  h.Step(PadHold(input::kPadRight, true));
  h.Steps(5, PadHold(input::kPadRight, true));
  EXPECT_EQ(GetItemInfoWindow().current, 1);
  h.Step();
  EXPECT_EQ(Shown(), "en:5007");
  EXPECT_EQ(h.TakeSounds(), (menu_harness::SoundLog{kTurn}));

  // A fresh press on the last page wraps to the first; left pressed there
  // wraps back to the last.
  h.Step(PadPress(input::kPadRight));
  h.Step();
  EXPECT_EQ(Shown(), "en:5005");
  h.Step(PadPress(input::kPadLeft));
  h.Step();
  EXPECT_EQ(Shown(), "en:5007");
  EXPECT_EQ(h.TakeSounds(), (menu_harness::SoundLog{kTurn, kTurn}));
}

// One page has no page to turn to: no turn, no sound.
TEST_F(FieldItemWindowTest, OnePageTurnsSilently) {
  ASSERT_TRUE(Open({9, 0, 9}));
  ASSERT_EQ(GetItemInfoWindow().count, 1);
  for (uint32_t bit : {input::kPadRight, input::kPadLeft}) {
    h.Step(PadPress(bit));
    h.Step();
    EXPECT_EQ(Shown(), "en:5009");
  }
  EXPECT_TRUE(h.TakeSounds().empty());
}

// Confirm closes the window and frees its panels; a wait of kind 34 holds
// until then. With mode bit 0 confirm and cancel do nothing.
TEST_F(FieldItemWindowTest, ConfirmClosesUnlessTheModeForbidsAndWaitsHoldUntilThen) {
  ASSERT_TRUE(Open({5, 7}, 1));
  for (uint32_t bit : {input::kPadA, input::kPadB}) h.Step(PadPress(bit));
  h.Steps(2);
  EXPECT_TRUE(IsItemInfoOpen());
  EXPECT_EQ(Shown(), "en:5005");
  CloseItemInfo();
  h.Step();

  ASSERT_TRUE(Open({5, 7}));
  uint64_t kind = 34, param = 0;
  EXPECT_TRUE(WaitEventTask(&kind, &param));
  h.Step(PadPress(input::kPadA));
  EXPECT_TRUE(WaitEventTask(&kind, &param)) << "the close takes the next work run";
  h.Steps(2);
  EXPECT_FALSE(IsItemInfoOpen());
  EXPECT_FALSE(WaitEventTask(&kind, &param));
  EXPECT_EQ(GetItemInfoWindow().pages[0].panel, nullptr);
  EXPECT_TRUE(h.draws().texts.empty()) << "nothing of the window draws once it closed";
}

}  // namespace
