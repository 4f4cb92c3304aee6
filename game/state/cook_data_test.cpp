// Cooking: the recipe table, the check, the chance, healing, penalties,
// ingredient use and mastery.
#include "game/state/cook_data.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/crt.h"
#include "game/state/status_test_tables.h"

using namespace game::state;
using game::state::test_tables::T;

namespace {

// Recipe 3: one item 600 and two units of category 41; heals 40 % HP.
// Recipe 42: one item 600. Character 5 likes recipe 3 (bit 4).
tools::Fields Recipe(int32_t id, int32_t goodCook = 0) {
  // The keys are RecipeField byte offsets: 16 and 20 are kHp and kTp, 120 and 168 the first item
  // id and its count, 192 to 200 the meal effect's kind, value and time. goodCook is a character
  // mask like the one at 32, so 1 << 1 names character 2.
  tools::Fields r = {{0, id},    {16, 40}, {20, 20}, {32, 1 << 4}, {40, goodCook},
                     {120, 600}, {168, 1}, {192, 1}, {196, 10},    {200, 5}};
  // Slot 0 of kCategories and of kCategoryCounts; the other recipes leave both out and cook from
  // one unit of 600.
  if (id == 3) r[96] = 41, r[144] = 2;
  return r;
}

// The game record and the recipe table are process-wide, so SetUp resets and reloads them before
// each test.
class Cooking : public ::testing::Test {
 protected:
  void SetUp() override {
    test_tables::ResetGame();
    // 600, 601 and 602 all carry 41 under key 24, the category recipe 3 asks for, so a unit of 600
    // could serve its item entry or the category.
    test_tables::LoadItems({{0, "", {}},
                            {600, "fish", {{28, 9}, {24, 41}}},
                            {601, "herb", {{28, 9}, {24, 41}}},
                            {602, "salt", {{28, 9}, {24, 41}}},
                            {734, "pan", {{28, 9}}}});
    // The empty record fills row 0, the placeholder; recipes 3, 42 and 5 become rows 1, 2 and 3.
    SetCookData(CCookData::Parse(tools::WriteCookData({{}, Recipe(3, 1 << 1), Recipe(42), Recipe(5)})).value());
    for (int32_t k = 2; k <= 8; ++k) g.PartyIn(k);
  }
  CGameData& g = GetGameData();
  CItemData& items = GetItemData();
};

TEST_F(Cooking, TableLoadAndLookups) {
  // The placeholder row is part of the count.
  EXPECT_EQ(GetCookData().GetCount(), 4);
  EXPECT_EQ(GetCookData().FindIndex(42), 2);
  EXPECT_EQ(GetCookData().FindIndex(99), 0);
  EXPECT_FALSE(CCookData::Parse(tools::WriteCookData({{}, Recipe(3)}, 1)));
  // Ten bytes end before the 16-byte header does, so there is no count to read.
  EXPECT_FALSE(CCookData::Parse(tools::Bytes(10, 0)));
  EXPECT_FALSE(CanCook(99, 1));
}

TEST_F(Cooking, AUnitCountsOnce) {
  items.AddCount(600, 2, false);
  EXPECT_FALSE(CanCook(3, 1));  // 600 x 1 taken by the item entry, one unit left for two
  // Now 600 x 2 and 601 x 1 are held: one 600 goes to the item entry, the other 600 and the 601
  // make up the category's two.
  items.AddCount(601, 1, false);
  ASSERT_TRUE(CanCook(3, 1));
  const CookIngredientEntry* category = GetIngredientEntry(0);
  ASSERT_TRUE(category && category->isCategory);
  // Three held units belong to the category, but the one reserved for the item entry is left out.
  EXPECT_EQ(category->held, 2);
  EXPECT_TRUE(TryCook(1, 3));
  EXPECT_EQ(g.GetItemCount(600), 0);
  EXPECT_EQ(g.GetItemCount(601), 0);
}

TEST_F(Cooking, TwoOfFiveCandidatesAreNeverTheSameUnit) {
  for (int seed = 1; seed < 40; ++seed) {
    // Different seeds vary which two of the five category units are drawn.
    engine::srand(unsigned(seed));
    g.SetItemCount(600, 1);
    g.SetItemCount(601, 3);
    g.SetItemCount(602, 2);
    // ConsumeIngredients takes no arguments and works on the recipe this check prepared, so the
    // check has to come first.
    ASSERT_TRUE(CanCook(3, 0));
    ConsumeIngredients();
    int32_t used = 0;
    for (int i = 0; GetConsumedItem(i); ++i) used += GetConsumedItem(i)->second;
    EXPECT_EQ(used, 3);
    // Three 601 and two 602 less two picks leave three; a unit drawn twice would leave four.
    EXPECT_EQ(g.GetItemCount(601) + g.GetItemCount(602), 3);
    EXPECT_EQ(g.GetItemCount(600), 0);  // the item entry's unit
  }
}

TEST_F(Cooking, ChanceHealingAndMastery) {
  CPCStatus* cook = GetPCStatus(2);
  cook->b.cookLevel[3] = 250;
  cook->b.baseParam[6] = 42;
  cook->Recompute(true, true);
  items.AddCount(734, 1, false);
  // 70, good cook 105, + 8, + 5 = 118: every roll succeeds.
  for (int i = 0; i < 20; ++i) {
    // Every attempt uses the ingredients up, so each round stocks them again.
    g.SetItemCount(600, 1);
    g.SetItemCount(601, 2);
    ASSERT_TRUE(TryCook(2, 3));
    EXPECT_TRUE(GetCookState().success);
  }
  // From 250, twenty cooks have to add at least 150, or 7.5 on average.
  EXPECT_GE(cook->GetCookLevel(3), 400 - 0);
  EXPECT_EQ(cook->GetCookTimes(), 20);
}

TEST_F(Cooking, PenaltiesAndForcedCook) {
  CPCStatus* eater = GetPCStatus(3);
  const int32_t expected[] = {0, -10, -20, -30};
  for (int32_t penalty : expected) {
    g.SetItemCount(600, 1);
    // Recipe 5 is asked for, yet the state reports 42.
    ASSERT_TRUE(TryCook(7, 5));  // character 7 makes 42, never penalised
    EXPECT_EQ(GetCookState().recipe, 42);
    EXPECT_TRUE(GetCookState().success);
    EXPECT_EQ(GetCookState().penalty, 0);
    (void)penalty;
  }
  // Puts an entry of another cook and recipe in front, so the repeats counted below start from
  // none.
  g.PushCookHistory(1, 0, 0, 0);
  GetPCStatus(4)->b.cookLevel[5] = 400;
  GetPCStatus(4)->b.baseParam[6] = 100;
  GetPCStatus(4)->Recompute(true, true);
  for (int32_t penalty : expected) {
    g.SetItemCount(600, 1);
    g.SetItemCount(734, 1);
    // Healing is measured from the same low value each round.
    eater->SetHp(10);
    ASSERT_TRUE(TryCook(4, 5));
    ASSERT_TRUE(GetCookState().success);
    EXPECT_EQ(GetCookState().penalty, penalty);
    // The full 40 points shrink with the penalty: -10 gives 10 + 36 = 46, -30 gives 10 + 28 = 38.
    EXPECT_EQ(eater->GetHp(), 10 + 40 * (100 + penalty) / 100);
  }
}

TEST_F(Cooking, CharacterEightHalvesAndHealsDouble) {
  engine::srand(3);
  GetPCStatus(8)->b.baseParam[6] = 0;
  GetPCStatus(8)->Recompute(true, true);
  int successes = 0, failures = 0;
  for (int i = 0; i < 40; ++i) {
    g.SetItemCount(600, 1);
    GetPCStatus(3)->SetHp(10);
    // Breaks the run of equal dishes, so no repeat penalty lowers the healing.
    g.PushCookHistory(1, 0, 0, 0);
    const int32_t before = GetPCStatus(8)->GetCookLevel(5);
    ASSERT_TRUE(TryCook(8, 5));
    // 400 is the ceiling; below it even a failed attempt adds at least 10.
    EXPECT_GE(GetPCStatus(8)->GetCookLevel(5), std::min(before + 10, 400));  // success or not
    if (GetCookState().success) {
      ++successes;
      // Twice the 40 points that recipe 5 heals for another cook.
      EXPECT_EQ(GetPCStatus(3)->GetHp(), 10 + 80);
    } else {
      ++failures;
      EXPECT_EQ(g.GetItemCount(600), 0);  // used up all the same
      // A failed dish still heals a single point.
      EXPECT_EQ(GetPCStatus(3)->GetHp(), 11);
    }
  }
  // Both outcomes have to turn up in the 40 rolls, or one branch above would go unchecked.
  EXPECT_GT(successes, 0);
  EXPECT_GT(failures, 0);
}

}  // namespace
