// The shop through the menu manager: the money display, the holding limits
// in the buy maximum, a deal gathered over two tabs, refusals without
// money, the sell list's rules and its closing, composing (one piece of
// equipment at a time, a worn material, the frozen cursor, bad counts), the
// tutorial, and 64-bit totals.
#include "menu/camp/shop/shop_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "engine/sysflag.h"
#include "field/event/shop_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_test_util.h"
#include "menu/system/message_box.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

using menu_if_test::FacadeState;
using menu_if_test::ItemRow;
using window_test::Input;

// Runs the shop through a real menu manager, with fake button input, recorded sounds and a small
// set of items. A test sets money and held items first, opens the shop, sends buttons frame by
// frame, and then checks list entries, focus, sounds and game state. The lists are snapshots of
// the game state, so a change made after opening needs RebuildLists. SetUp selects the shop and
// registers the root's factory before it asks the manager for the root.
constexpr int32_t kConfirm = ACTION_Confirm, kCancel = ACTION_Cancel, kDown = ACTION_Select_Menu_Item_Down,
                  kMore = ACTION_Select_Menu_Item_Right, kLess = ACTION_Select_Menu_Item_Left,
                  kNextTab = ACTION_Switch_Category_Right, kNextFilter = ACTION_Switch_Secondary_Category_Left;
constexpr int32_t kCategoryWord = 6, kMaskWord = 4;

// Recipe j of an item: level, fee, key slot and {material, count} pairs.
std::vector<std::pair<int32_t, int32_t>> Recipe(int32_t j, int32_t level, int32_t fee, int32_t key,
                                                std::vector<std::pair<int32_t, int32_t>> materials) {
  // Each recipe takes a block of 16 parameters. Recipe 1 has its level at 117, fee at 118, key
  // slot at 119 and first material at 120 and 121. Six material pairs fit; a seventh would write
  // its count over the next recipe's level.
  std::vector<std::pair<int32_t, int32_t>> p{{101 + 16 * j, level}, {102 + 16 * j, fee}, {103 + 16 * j, key}};
  for (size_t k = 0; k < materials.size(); ++k) {
    p.push_back({104 + 16 * j + 2 * int32_t(k), materials[k].first});
    p.push_back({105 + 16 * j + 2 * int32_t(k), materials[k].second});
  }
  return p;
}

ItemRow WithRecipe(int32_t id, int32_t price, int32_t kind, std::vector<std::pair<int32_t, int32_t>> recipe) {
  recipe.push_back({149, 1});
  return {id, price, kind, recipe};
}

class ShopScreenTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    SetSystemFlag(2, 0);
    // Goods of kinds 2 (200, 201), 3 (300, a sword), 9 (900) and 10 (1000);
    // 400 and 401 are materials (400 a body piece members wear), 500 a
    // dish made from two of 400, 301 a sword made from 300 and 401, 600 an
    // item whose recipe counts a material -3 times, 700 an unsellable one.
    menu_if_test::LoadItems({{200, 10, 2, {}},
                             {201, 30, 2, {}},
                             {300, 100, 3, {}},
                             {900, 5, 9, {}},
                             {1000, 50, 10, {}},
                             {400, 8, 4, {}},
                             {401, 4, 2, {}},
                             WithRecipe(500, 20, 2, Recipe(0, 0, 15, 0, {{400, 2}})),
                             WithRecipe(301, 300, 3, Recipe(0, 0, 40, 1, {{300, 1}, {401, 1}})),
                             WithRecipe(600, 10, 2, Recipe(0, 0, 5, 1, {{401, -3}, {200, 1}})),
                             {700, 0, 2, {}},
                             WithRecipe(410, 50, 4, Recipe(0, 0, 5, 0, {{400, 1}})),
                             {1568, 9, 10, {}}},
                            {{200, kCategoryWord, 1},
                             {201, kCategoryWord, 2},
                             {300, kMaskWord, 0x3F},
                             {301, kMaskWord, 0x3F},
                             {400, kMaskWord, 0x3F},
                             {410, kMaskWord, 0x3F}});
    // Word 0 is the number SelectShop looks for, word 6 the count of goods, and the goods follow
    // from word 7, here up to word 11.
    ShopRecord shop{};
    shop.words[0] = 7;
    shop.words[1] = 555;
    const int32_t goods[] = {200, 201, 300, 900, 1000};
    shop.words[6] = int32_t(std::size(goods));
    for (size_t i = 0; i < std::size(goods); ++i) shop.words[7 + i] = goods[i];
    GetShopData()->Clear();
    GetShopData()->AddRecord(shop);
    // Level 0 is just enough for the test recipes, whose required level is 0.
    GetGameData().SetCompLevel(0);
    MenuIF::SelectShop(7);
    // The texts the checks compare, as the facade's texts read.
    ui::text::InstallEmptyStringDic();
    for (int32_t id : {30506})
      AddText(uint32_t(id), state.TextOf(uint32_t(id)).c_str(), state.TextOf(uint32_t(id)).c_str());
    // The factory has to be in place before GetRoot(12) below; it also makes the static_cast
    // valid.
    SetMenuRootFactory(12, MakeMenuObjShop);
    manager = std::make_unique<CMenuObjManager>();
    shop_ = static_cast<CMenuObjShop*>(manager->GetRoot(12));
  }
  void TearDown() override {
    // The manager goes first, while the shop data and the string dictionary its panels read still
    // exist. shop_ points into it and must not be used afterwards.
    manager.reset();
    ClearMenuRootFactories();
    GetShopData()->Clear();
    DeleteStringDic();
  }
  void Open() {
    menu_test::OpenRoot(manager.get(), 12);
    // The root spends this frame passing the focus to the command panel, which the check below
    // relies on.
    Step();
    ASSERT_EQ(manager->GetFocus(), shop_->select);
  }
  // Plays one frame with the given buttons and returns what the frame reports, which is true when
  // the scene ends.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, std::vector<int32_t> repeat = {}) {
    return menu_test::Frame(manager.get(), std::move(pressed), std::move(released), std::move(repeat));
  }
  // Reports the action as pressed and as repeating in the same frame, which the tests use for
  // cursor and count steps. Confirm and the tab switches are sent as pressed only.
  void Press(int32_t action) { Step({action}, {}, {action}); }
  // The command row `row` confirmed, and one frame in the list.
  void Enter(int32_t row) {
    // Counts down from the top, so it is right only while the command cursor is on row 0.
    for (int32_t i = 0; i < row; ++i) Press(kDown);
    Step({kConfirm});
    Step();
  }
  std::vector<int32_t> TakeSounds() { return menu_test::TakeSounds(); }
  // Searches all tabs and returns the first match, or null. The pointer leads into a list's
  // vector, so it must be fetched again after a rebuild.
  const ShopEntry* Entry(CMenuObjShopList* list, int32_t item) {
    for (const auto& tab : list->tabs)
      for (const ShopEntry& e : tab)
        if (e.item == item) return &e;
    return nullptr;
  }
  // Puts one piece into the bag and lets the member at this party position wear it, which takes it
  // out of the bag again. Further pieces are added after this call.
  void Wear(int32_t position, int32_t item) {
    MenuIF::SetItemCount(item, 1);
    MenuIF::EquipItemSlot1(item, MenuIF::GetPartyMember(position), false);
  }

  FacadeState state{1, 2};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjShop* shop_ = nullptr;
};

TEST_F(ShopScreenTest, MoneyShownClosesByAQuarterAndSnaps) {
  struct Case {
    int32_t shown, money, want;
  };
  // The change is a quarter of the gap, cut towards zero: from 10 to 3 the gap is -7, which moves
  // by -1 to 9, and a gap of 7 moves by 1. Gaps of exactly 5 snap. From 999999999 to 0 the step is
  // -249999999, giving 750000000.
  for (const Case& c : {Case{0, 100, 25}, Case{100, 0, 75}, Case{0, 5, 5}, Case{10, 5, 5}, Case{10, 3, 9},
                        Case{0, 7, 1}, Case{999999999, 0, 750000000}}) {
    GetGameData().SetDolm(c.money);
    shop_->dolm->shown = c.shown;
    shop_->dolm->Step();
    EXPECT_EQ(shop_->dolm->shown, c.want) << c.shown << " -> " << c.money;
  }
}

TEST_F(ShopScreenTest, BuyMaximumIsTheLimitLessHeld) {
  MenuIF::SetItemCount(200, 4);
  MenuIF::SetItemCount(1000, 1);
  Open();
  struct Case {
    int32_t item, max;
  };
  // Most kinds have a limit of 15 here, so 4 held of item 200 leave 11. Kind 9 allows 99, and kind
  // 10 allows one, which is already held.
  for (const Case& c : {Case{200, 11}, Case{300, 15}, Case{900, 99}, Case{1000, 0}})
    EXPECT_EQ(Entry(shop_->buy, c.item)->max, c.max) << c.item;
  // Item 1568 is also of kind 10 but has a limit of 15, so the limit does not depend on the kind
  // alone.
  EXPECT_EQ(MenuIF::GetMaxItemCount(1568), 15);
  // The bonus lifts item 200 from 15 to 99 but leaves the single piece of item 1000 as it was.
  GetGameData().SetGradeBonus(1, true);
  EXPECT_EQ(MenuIF::GetMaxItemCount(200), 99);
  EXPECT_EQ(MenuIF::GetMaxItemCount(1000), 1);
}

TEST_F(ShopScreenTest, ADealOverTwoTabsSettlesWithOneConfirm) {
  GetGameData().SetDolm(100);
  Open();
  Enter(0);
  ASSERT_EQ(manager->GetFocus(), shop_->buy);
  EXPECT_EQ(shop_->buy->currentTab, 2);
  // Two of item 200 at 10 put 20 of the 100 into the deal, so one of item 300 would bring it to
  // 120.
  Press(kMore);
  Press(kMore);
  EXPECT_EQ(Entry(shop_->buy, 200)->count, 2);
  Step({kNextTab});
  EXPECT_EQ(shop_->buy->currentTab, 3);
  Step();
  // Empties the recorder, so the check that follows hears only the refused press.
  TakeSounds();
  Press(kMore);  // 300 at 100 would exceed the money: refused silently
  EXPECT_EQ(Entry(shop_->buy, 300)->count, 0);
  EXPECT_TRUE(TakeSounds().empty());
  // One switch leads from tab 3 to tab 9, since the shop has no goods of the kinds between.
  Step({kNextTab});
  Step();
  Press(kMore);  // 900 at 5
  // Adds both tabs: 2 * 10 from tab 2 and 1 * 5 from tab 9. The count on the tab left behind still
  // belongs to the deal.
  EXPECT_EQ(shop_->buy->GetTotal(), 25);
  TakeSounds();
  Step({kConfirm});
  EXPECT_EQ(TakeSounds().front(), 13);
  EXPECT_EQ(MenuIF::GetDolm(), 75);
  EXPECT_EQ(MenuIF::GetItemCount(200), 2);
  EXPECT_EQ(MenuIF::GetItemCount(900), 1);
  EXPECT_EQ(shop_->buy->GetTotal(), 0) << "the rebuilt lists hold no counts";
  // Confirm with a total of 0 does nothing.
  Step({kConfirm});
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_EQ(MenuIF::GetDolm(), 75);
}

TEST_F(ShopScreenTest, SellListRulesAndItsClosingWhenEmptied) {
  GetGameData().SetDolm(0);
  MenuIF::SetItemCount(201, 1);
  MenuIF::SetItemCount(700, 3);
  MenuIF::SetItemCount(1000, 1);
  Open();
  // The buying price is 30, so selling brings half.
  EXPECT_EQ(Entry(shop_->sell, 201)->price, 15);
  EXPECT_EQ(Entry(shop_->sell, 1000), nullptr) << "kind 10 is not sold";
  EXPECT_EQ(Entry(shop_->sell, 200), nullptr) << "nothing held";
  Enter(1);
  ASSERT_EQ(manager->GetFocus(), shop_->sell);
  // 700 sells for nothing and cannot be counted up.
  const int32_t at700 = Entry(shop_->sell, 700)->tabIndex;
  // Places the cursor on the other entry first, so that item 700 is reached by moving onto it.
  shop_->sell->SetCursorIndex(at700 == 0 ? 1 : 0);
  Step();
  while (shop_->sell->CursorEntry()->item != 700) Press(kDown);
  Press(kMore);
  EXPECT_EQ(Entry(shop_->sell, 700)->count, 0);
  while (shop_->sell->CursorEntry()->item != 201) Press(kDown);
  Press(kMore);
  Press(kMore);
  EXPECT_EQ(Entry(shop_->sell, 201)->count, 1) << "no more than held";
  TakeSounds();
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetDolm(), 15);
  // Only the sound of the sale is heard: item 700 is still held, so the tab is not empty and the
  // list stays open.
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{13});
  // Selling the rest of the tab closes the list with sound 3.
  MenuIF::SetItemCount(700, -3);
  shop_->RebuildLists();
  // The list finds its tab empty on this frame and returns the focus by itself, with no button
  // pressed.
  Step();
  EXPECT_EQ(manager->GetFocus(), shop_->select);
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{3});
}

TEST_F(ShopScreenTest, EquipmentIsComposedOneAtATimeAndTheCursorFreezes) {
  // Money for many pieces and enough materials for three of item 301, so that the limits checked
  // below come from item 400 and from the rule for equipment.
  GetGameData().SetDolm(1000);
  MenuIF::SetItemCount(300, 3);
  MenuIF::SetItemCount(401, 3);
  MenuIF::SetItemCount(400, 4);
  Open();
  ASSERT_TRUE(MenuIF::IsItemBookBit(301, 0)) << "the key material is held: the recipe is known";
  Enter(2);
  ASSERT_EQ(manager->GetFocus(), shop_->compose);
  CMenuObjShopList* comp = shop_->compose;
  // Tab 2 holds 500 (two of 400 each) and 600.
  ASSERT_EQ(comp->currentTab, 2);
  while (comp->CursorEntry()->item != 500) Press(kDown);
  Press(kMore);
  Press(kMore);
  Press(kMore);
  EXPECT_EQ(Entry(comp, 500)->count, 2) << "four of 400 make two";
  // While a count is chosen the cursor, tabs and filter hold.
  const int32_t index = comp->CursorIndex();
  Press(kDown);
  Step({kNextTab});
  Step({kNextFilter});
  EXPECT_EQ(comp->CursorIndex(), index);
  EXPECT_EQ(comp->currentTab, 2);
  EXPECT_EQ(comp->filter, -1);
  // Taking the count back to 0 lifts the hold, and the same tab switch that was ignored before now
  // works.
  Press(kLess);
  Press(kLess);
  Step({kNextTab});
  ASSERT_EQ(comp->currentTab, 3);
  Step();
  Press(kMore);
  Press(kMore);
  EXPECT_EQ(Entry(comp, 301)->count, 1) << "one piece of equipment at a time";
  Step({kConfirm});
  // Only the fee of 40 for item 301 is paid. The two pieces of item 500 were counted down again
  // and cost nothing.
  EXPECT_EQ(MenuIF::GetDolm(), 960);
  EXPECT_EQ(MenuIF::GetItemCount(301), 1);
  EXPECT_EQ(MenuIF::GetItemCount(300), 2);
  EXPECT_EQ(MenuIF::GetItemCount(401), 2);
  EXPECT_EQ(MenuIF::GetComposeCount(), 1);
}

TEST_F(ShopScreenTest, AWornMaterialNamesItsWearerAndIsUsedUp) {
  GetGameData().SetDolm(1000);
  Wear(1, 400);  // member 2 wears one, and one more is held
  // Added after Wear, which leaves the bag empty. One piece is now worn and one held, and the
  // recipe needs two.
  MenuIF::SetItemCount(400, 1);
  ASSERT_EQ(MenuIF::GetItemCount(400), 1);
  Open();
  const ShopEntry* e = Entry(shop_->compose, 500);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->max, 0);
  EXPECT_EQ(e->maxWithWorn, 1) << "(1 + 1) div 2";
  EXPECT_EQ(e->needsWorn, 1);
  EXPECT_EQ(e->wearer, 1);
  Enter(2);
  while (shop_->compose->CursorEntry()->item != 500) Press(kDown);
  Press(kMore);
  EXPECT_EQ(manager->GetFocus(), shop_->messageBox);
  EXPECT_EQ(shop_->messageBox->message, state.TextOf(30506));
  EXPECT_EQ(shop_->messageBox->textParam, MenuIF::GetMemberNameForText(1));
  // This confirm answers the message box, and the frame after it brings the focus back to the
  // list. The deal is settled by the second confirm.
  Step({kConfirm});
  Step();
  ASSERT_EQ(manager->GetFocus(), shop_->compose);
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetMemberEquip1(1), 0) << "taken off and used up; 500 cannot be worn";
  EXPECT_EQ(MenuIF::GetItemCount(400), 0);
  EXPECT_EQ(MenuIF::GetItemCount(500), 1);
}

TEST_F(ShopScreenTest, AWornMaterialGivesWayToTheNewItemWhenItFits) {
  GetGameData().SetDolm(100);
  // The only piece of item 400 is the worn one, so composing item 410 has to take it from the
  // member.
  Wear(1, 400);
  Open();
  Enter(2);
  CMenuObjShopList* comp = shop_->compose;
  Step({ACTION_Switch_Category_Right});
  ASSERT_EQ(comp->currentTab, 4);
  Step();
  ASSERT_EQ(comp->CursorEntry()->item, 410);
  Press(kMore);
  ASSERT_EQ(manager->GetFocus(), shop_->messageBox);
  Step({kConfirm});
  Step();
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetMemberEquip1(1), 410) << "the new body item is worn in the material's slot";
  EXPECT_EQ(MenuIF::GetItemCount(400), 0);
  // The new piece goes straight onto the member, so the bag holds none of it.
  EXPECT_EQ(MenuIF::GetItemCount(410), 0);
  EXPECT_EQ(MenuIF::GetDolm(), 95);
}

TEST_F(ShopScreenTest, AMaterialCountBelowOneIsAnEmptySlot) {
  GetGameData().SetDolm(100);
  MenuIF::SetItemCount(200, 1);
  // Two pieces of item 401 are held so that a wrong use of the count -3 would show, whether it
  // added or removed pieces.
  MenuIF::SetItemCount(401, 2);
  Open();
  const ShopEntry* e = Entry(shop_->compose, 600);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->max, 1) << "only the one of 200 counts";
  Enter(2);
  while (shop_->compose->CursorEntry()->item != 600) Press(kDown);
  Press(kMore);
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetItemCount(600), 1);
  EXPECT_EQ(MenuIF::GetItemCount(401), 2) << "a count of -3 adds nothing";
  EXPECT_EQ(MenuIF::GetItemCount(200), 0);
}

TEST_F(ShopScreenTest, TutorialOffersOnlyComposeOnTabTen) {
  // Below level 0 compose is normally refused, so its acceptance in the loop can come only from
  // the tutorial flag.
  GetGameData().SetCompLevel(-1);
  shop_->tutorial = 1;
  Open();
  // Compose comes last because accepting it moves the focus into the list, while the refused rows
  // leave it on the commands.
  for (int32_t row : {0, 1, 3, 2}) {
    // Both cursor fields are written, as the panel itself does when it sets a row.
    shop_->select->cursor = shop_->select->rememberedCursor = row;
    TakeSounds();
    Step({kConfirm});
    if (row == 2) {
      EXPECT_EQ(manager->GetFocus(), shop_->compose) << "even below compose level 0";
    } else {
      EXPECT_EQ(TakeSounds(), std::vector<int32_t>{4}) << row;
      EXPECT_EQ(manager->GetFocus(), shop_->select);
    }
  }
  Step();
  EXPECT_EQ(shop_->compose->currentTab, 10);
  shop_->tutorial = 0;
  // Without the tutorial, compose is refused below level 0.
  Step({}, {kCancel});
  ASSERT_EQ(manager->GetFocus(), shop_->select);
  Step();
  shop_->select->cursor = shop_->select->rememberedCursor = 2;
  TakeSounds();
  Step({kConfirm});
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{4});
  EXPECT_TRUE(Step({}, {kCancel})) << "cancel on the commands ends the scene";
}

TEST_F(ShopScreenTest, TotalsAreSummedInSixtyFourBits) {
  CMenuObjShopList* list = shop_->buy;
  // Works on the list alone, without opening the shop: the tabs are emptied and the entries added
  // by hand.
  list->ClearTabs();
  ShopEntry a;
  a.tab = 2;
  a.price = INT32_MAX;
  a.count = 99;
  list->AddEntry(a);
  list->AddEntry(a);
  // The sum is 425201762106. Cut to 32 bits it would be -198, which would look cheaper than any
  // amount of money and let the deal through.
  EXPECT_EQ(list->GetTotal(), 2 * 99 * int64_t(INT32_MAX));
  GetGameData().SetDolm(999999999);
  list->mode = CMenuObjShopList::kBuy;
  EXPECT_FALSE(list->CanIncrease(&list->tabs[2][0]));
  ShopEntry outside;
  // The tabs are numbered 0 to 11, so 12 is the first number outside. The entry must be dropped
  // without disturbing the two already in tab 2.
  outside.tab = 12;
  list->AddEntry(outside);
  EXPECT_EQ(list->tabs[2].size(), 2u) << "a kind outside 0-11 has no tab";
}

}  // namespace
