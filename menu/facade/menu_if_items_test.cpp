// The items family over a small item table: prices, signed parameters, the
// menu-use test, the display order read after its rebuild, and the recipe
// that opens with the story; held counts set within their limit; grade
// points and records outside the table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"

namespace {

using menu_if_test::FacadeState;

using menu_if_test::LoadItems;

TEST(MenuIfItems, PricesSignedParametersAndTheMenuUseTest) {
  FacadeState state({1});
  LoadItems({{1, 1, 3, {{19, 1}}},
             {2, 7, 6, {{9, 5}, {10, -4}, {15, 1}, {17, 1}, {19, 1}}},
             {3, 9, 4, {{9, 5}}},
             {4, -7, 5, {{15, 1}, {17, 1}, {19, 1}}},
             {5, 0, 3, {}}});
  EXPECT_EQ(MenuIF::GetItemSellPrice(1), 0);
  EXPECT_EQ(MenuIF::GetItemSellPrice(2), 3);
  EXPECT_EQ(MenuIF::GetItemSellPrice(4), -3);  // toward zero
  EXPECT_EQ(MenuIF::GetItemPrice(2), 7);
  EXPECT_EQ(MenuIF::GetItemSignedParam(2, 9), -5);
  EXPECT_EQ(MenuIF::GetItemSignedParam(2, 10), 4);
  EXPECT_EQ(MenuIF::GetItemSignedParam(3, 9), 5);
  EXPECT_TRUE(MenuIF::IsItemUsableInMenu(1));   // kind 3, only the third flag
  EXPECT_FALSE(MenuIF::IsItemUsableInMenu(4));  // kind 5, all three flags
  EXPECT_FALSE(MenuIF::IsItemUsableInMenu(5));
  EXPECT_FALSE(MenuIF::IsItemUsableInMenu(2));  // kind 6
  // Ids without a row, id 0 and parameters outside the record read nothing.
  for (int32_t id : {0, 99, -1, 5000}) {
    EXPECT_EQ(MenuIF::GetItemPrice(id), 0) << id;
    EXPECT_EQ(MenuIF::GetItemName(id), "") << id;
  }
  EXPECT_EQ(MenuIF::GetItemParam(2, 166), 0);
  EXPECT_EQ(MenuIF::GetItemParam(2, -20), 0);
  EXPECT_EQ(MenuIF::GetItemParam(2, 165), 0);
  EXPECT_FALSE(MenuIF::TestItemFlag(2, 0));
  EXPECT_FALSE(MenuIF::TestItemFlag(2, 33));
}

TEST(MenuIfItems, DisplayOrderIsReadAfterItsRebuild) {
  FacadeState state({1});
  LoadItems({{1, 10, 3, {}}, {2, 10, 4, {}}, {3, 10, 3, {}}, {4, 10, 3, {}}});
  GetGameData().SetItemCount(1, 2);
  GetGameData().SetItemCount(3, 5);
  // Not yet rebuilt: nothing listed.
  EXPECT_EQ(MenuIF::GetSortedItemId(0), 0);
  EXPECT_EQ(MenuIF::GetSortedItemCount(3), 2);
  EXPECT_EQ(MenuIF::GetSortedItemId(0), 1);
  EXPECT_EQ(MenuIF::GetSortedItemId(1), 3);
  EXPECT_EQ(MenuIF::GetSortedItemCount2(1), 5);
  EXPECT_EQ(MenuIF::FindSortedItem(3, 3), 1);
  EXPECT_EQ(MenuIF::FindSortedItem(3, 4), 0);  // not held: the first position
  EXPECT_EQ(MenuIF::GetSortedItemCount(4), 0);
  EXPECT_EQ(MenuIF::GetSortedItemId(0), 0);
  EXPECT_EQ(MenuIF::GetItemGainEntry(0), 0u);
  EXPECT_EQ(MenuIF::GetItemGainEntry(-1), 0u);
}

TEST(MenuIfItems, RecipeEightOpensAfterTheStoryPoint) {
  FacadeState state({1});
  static int32_t story = 0;
  game::state::GameDataHooks hooks = game::state::GetGameDataHooks();
  hooks.storyValue = [] { return story; };
  game::state::SetGameDataHooks(hooks);
  story = 1999999;
  EXPECT_FALSE(MenuIF::IsCookRecipeOpen(8));
  for (int32_t id : {0, 7, 9, -8}) EXPECT_TRUE(MenuIF::IsCookRecipeOpen(id)) << id;
  story = 2000000;
  EXPECT_TRUE(MenuIF::IsCookRecipeOpen(8));
  EXPECT_EQ(MenuIF::GetMemberCookLevel(5, 0), 0);
  GetPCStatus(1)->b.cookLevel[3] = 250;
  EXPECT_EQ(MenuIF::GetMemberCookLevel(0, 3), 2);
}

// A held count is set, not added to, within 0 and the item's limit, and
// only a rise marks the item new; word 18 and p[92 + j] are read from the
// record.
TEST(MenuIfItems, HeldCountsAreSetWithinTheLimit) {
  FacadeState state({1});
  LoadItems({{1, 10, 3, {{92, 5}, {100, 7}, {101, 8}}}, {2, 10, 3, {}}}, {{1, 18, 42}});
  MenuIF::SetItemHeldCount(1, 5);
  EXPECT_EQ(MenuIF::GetItemCount(1), 5);
  EXPECT_TRUE(MenuIF::IsItemInList(1));
  MenuIF::SetItemHeldCount(1, 2);
  EXPECT_EQ(MenuIF::GetItemCount(1), 2);
  MenuIF::SetItemHeldCount(1, 500);
  EXPECT_LT(MenuIF::GetMaxItemCount(1), 500);
  EXPECT_EQ(MenuIF::GetItemCount(1), MenuIF::GetMaxItemCount(1));
  MenuIF::SetItemHeldCount(1, -3);
  EXPECT_EQ(MenuIF::GetItemCount(1), 0);
  MenuIF::SetItemHeldCount(2, 0);
  EXPECT_FALSE(MenuIF::IsItemInList(2)) << "no rise, no mark";
  MenuIF::SetItemHeldCount(77, 4);
  EXPECT_EQ(MenuIF::GetItemCount(77), 0);

  EXPECT_EQ(MenuIF::GetItemMaxCount(1), 42);
  EXPECT_EQ(MenuIF::GetItemMaxCount(2), 0);
  EXPECT_EQ(MenuIF::GetItemParam92(1, 0), 5);
  EXPECT_EQ(MenuIF::GetItemParam92(1, 8), 7);
  for (int32_t j : {-1, 9}) EXPECT_EQ(MenuIF::GetItemParam92(1, j), 0) << j;
}

TEST(MenuIfItems, GradeRecordsOutsideTheTable) {
  FacadeState state({1});
  MenuIF::SetFloatRecord(123.5f);
  EXPECT_FLOAT_EQ(MenuIF::GetFloatRecord(), 123.5f);
  MenuIF::SetFloatRecord(200000.0f);
  EXPECT_FLOAT_EQ(MenuIF::GetFloatRecord(), 99999.0f);
  MenuIF::SetFloatRecord(-5.0f);
  EXPECT_FLOAT_EQ(MenuIF::GetFloatRecord(), 0.0f);
  for (int32_t i : {-1, 100000}) {
    EXPECT_EQ(MenuIF::GetGradeNo(i), -1);
    EXPECT_EQ(MenuIF::GetGradeCost(i), 0);
    EXPECT_FALSE(MenuIF::TestGradeBonusOfRecord(i));
  }
}

}  // namespace
