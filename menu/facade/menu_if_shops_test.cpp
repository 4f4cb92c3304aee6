// The shop family: no shop, a shop's successor and its goods, compose
// recipe words and known-recipe bits, held counts within their limit, the
// ingredient records of a recipe row and the cooking shortcuts.
#include <gtest/gtest.h>

#include <vector>

#include "field/event/shop_data.h"
#include "game/state/cook_data.h"
#include "game/state/game_data.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "tools/status_writer.h"

namespace {

using menu_if_test::FacadeState;
using menu_if_test::LoadItems;

// Builds a record by word position: the goods count is word 6 and the goods follow from word 7.
// Words not set here stay 0. The goods must fit in the space after word 7, as the loop doesn't
// check it.
ShopRecord Shop(int32_t id, int32_t nameText, int32_t threshold, int32_t successor, std::vector<int32_t> goods) {
  ShopRecord r{};
  r.words[0] = id;
  r.words[1] = nameText;
  r.words[4] = threshold;
  r.words[5] = successor;
  r.words[6] = int32_t(goods.size());
  for (size_t i = 0; i < goods.size(); ++i) r.words[7 + i] = goods[i];
  return r;
}

TEST(MenuIfShops, NoShopAShopsSuccessorAndItsGoods) {
  FacadeState state({1});
  // The shop table is shared by the tests, so it is emptied before the case without a shop.
  GetShopData()->Clear();
  MenuIF::SelectShop(3);
  EXPECT_EQ(MenuIF::GetShopName(), "");
  EXPECT_EQ(MenuIF::GetShopItemCount(), 0);
  EXPECT_EQ(MenuIF::GetShopItem(0), 0);
  // Shop 3 gives way to shop 4 once the story reaches 1 (it has not):
  // shop 3's goods.
  GetShopData()->AddRecord(Shop(3, 0, 1, 4, {10, 11}));
  GetShopData()->AddRecord(Shop(4, 0, 0, 0, {12}));
  MenuIF::SelectShop(3);
  EXPECT_EQ(MenuIF::GetShopItemCount(), 2);
  EXPECT_EQ(MenuIF::GetShopItem(1), 11);
  // Index 2 equals the count and is the first one outside.
  EXPECT_EQ(MenuIF::GetShopItem(2), 0);
  EXPECT_EQ(MenuIF::GetShopItem(-1), 0);
  GetShopData()->Clear();
  GetShopData()->AddRecord(Shop(3, 0, 0, 4, {10, 11}));
  GetShopData()->AddRecord(Shop(4, 0, 0, 0, {12}));
  // Shop 4 is selected by its own id and names no successor, so its own goods answer.
  MenuIF::SelectShop(4);
  EXPECT_EQ(MenuIF::GetShopItem(0), 12);
  GetShopData()->Clear();
}

TEST(MenuIfShops, RecipeWordsKnownBitsAndHeldCountsWithinTheLimit) {
  FacadeState state({1});
  // Each pair is a parameter number and its value; 101 to 107 are the first words of recipe 0.
  LoadItems({{20, 5, 2, {{149, 2}, {101, 1}, {102, 30}, {103, 1}, {104, 21}, {105, 2}, {106, 22}, {107, 3}}},
             {21, 1, 2, {}},
             {22, 1, 9, {}}});
  EXPECT_EQ(MenuIF::GetItemParam149(20), 2);
  EXPECT_EQ(MenuIF::GetItemEffectKind(20, 0), 1);
  EXPECT_EQ(MenuIF::GetItemEffectWord102(20, 0), 30);
  EXPECT_EQ(MenuIF::GetItemEffectWord103(20, 0), 1);
  // Pair 1 is words 5 and 6, parameters 106 and 107, hence 22 and 3.
  EXPECT_EQ(MenuIF::GetItemEffectArgA(20, 0, 1), 22);
  EXPECT_EQ(MenuIF::GetItemEffectArgB(20, 0, 1), 3);
  // Without the range check, -1 would read word 1 and give 30, the value of another field.
  for (int32_t a : {-1, 6}) EXPECT_EQ(MenuIF::GetItemEffectArgA(20, 0, a), 0) << a;
  // Recipes are numbered 0 to 2, so 3 is the first one outside.
  EXPECT_EQ(MenuIF::GetItemEffectWord102(20, 3), 0);
  EXPECT_FALSE(MenuIF::IsItemBookBit(20, 0));
  MenuIF::SetItemBookBit(20, 0);
  EXPECT_TRUE(MenuIF::IsItemBookBit(20, 0));
  EXPECT_FALSE(MenuIF::IsItemBookBit(20, 1));
  // Counts stay within 0 and the limit (15 for kind 2, 99 for kind 9).
  MenuIF::SetItemCount(21, 40);
  MenuIF::SetItemCount(22, 40);
  EXPECT_EQ(MenuIF::GetItemCount(21), 15);
  EXPECT_EQ(MenuIF::GetItemCount(22), 40);
  // SetItemCount adds to the count: 40 with -100 would be -60, which is held at 0.
  MenuIF::SetItemCount(22, -100);
  EXPECT_EQ(MenuIF::GetItemCount(22), 0);
  MenuIF::AddComposeCount();
  EXPECT_EQ(MenuIF::GetComposeCount(), 1);
}

TEST(MenuIfShops, IngredientRecordsSelectionsAndShortcuts) {
  FacadeState state({1, 2});
  LoadItems({{600, 1, 9, {}}});
  // Each pair is a byte offset and a value. Offsets 192 and 196 are words 48 and 49, which the
  // calls GetCookWord48 and GetCookWord49 read back as 5 and 40.
  SetCookData(
      CCookData::Parse(tools::WriteCookData({{}, {{0, 3}, {120, 600}, {168, 2}, {192, 5}, {196, 40}}})).value());
  EXPECT_FALSE(MenuIF::LearnRecipe(0, 0));
  EXPECT_EQ(MenuIF::GetCookResultCount(), 0) << "row 0 leaves no records";
  MenuIF::SetItemCount(600, 1);
  // One of the two needed items is held, so the answer is false, but the ingredient record is
  // still made and can be read.
  EXPECT_FALSE(MenuIF::LearnRecipe(1, 0));
  ASSERT_EQ(MenuIF::GetCookResultCount(), 1);
  EXPECT_EQ(MenuIF::GetCookResultWord11(0), 2);
  EXPECT_EQ(MenuIF::GetCookResultWord12(0), 1);
  EXPECT_EQ(MenuIF::GetCookResultWord13(0), 0);
  EXPECT_EQ(MenuIF::GetCookResultItemName(0), MenuIF::GetItemName(600));
  EXPECT_EQ(MenuIF::GetCookResultItem(0), 600);
  EXPECT_EQ(MenuIF::GetCookResultText(0), "");
  EXPECT_EQ(MenuIF::GetCookResultWord11(1), 0);
  EXPECT_EQ(MenuIF::GetCookWord48(1), 5);
  EXPECT_EQ(MenuIF::GetCookWord49(1), 40);
  // The amount is added, so this second 1 makes two held, which meets the need.
  MenuIF::SetItemCount(600, 1);
  EXPECT_TRUE(MenuIF::LearnRecipe(1, 0));
  // The selected cook falls back to the first member when not in the party.
  MenuIF::SetCookLastRecipe(7);
  EXPECT_EQ(MenuIF::GetBestRecipe(), 1);
  MenuIF::SetCookLastCook(3);
  EXPECT_EQ(MenuIF::GetCookRecord(), 3);
  // The two calls fill separate halves of slot 2, recipe 3 and character 2, and neither overwrites
  // the other.
  MenuIF::SetCounterA(2, 3);
  MenuIF::SetCounterB(2, 2);
  EXPECT_EQ(MenuIF::GetCounter(2), 3);
  EXPECT_EQ(MenuIF::GetCookCount(2), 2);
  EXPECT_EQ(MenuIF::GetCounter(4), 0);
  // The cooking table is global, so an empty one is put back for the tests that follow.
  SetCookData(CCookData{});
}

}  // namespace
