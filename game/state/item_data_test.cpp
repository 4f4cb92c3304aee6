// The item table: loading (both byte orders, damaged files), the id
// index, the new list, menu lists, equipping and item use.
#include "game/state/item_data.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sysflag.h"
#include "game/state/status_test_tables.h"

using namespace game::state;
using game::state::test_tables::T;

namespace {

// Use class 0 items: 1 heals 50 % HP of one member, 2 revives, 10 is the
// random item, 20 heals all; 500/501 are equipment; specials 758, 1670,
// 1686, 1746.
std::vector<tools::ItemRow> DemoRows() {
  // The field keys are byte offsets into the 740-byte record: 76 is parameter column 0, 80 is
  // column 1 and 88 is column 3, the HP percent that ApplyItemToMember reads.
  std::vector<tools::ItemRow> rows = {{0, "", {}}};
  for (int32_t id : {1, 2, 3, 4, 5, 6, 9}) rows.push_back({id, "herb", {{28, 9}, {76, 8}, {88, 50}, {704, 100 - id}}});
  // Row 0 holds item 0, so index 2 is item 2. Bit 0 of column 1 is what ApplyItemToMember tests
  // for a revive.
  rows[2].fields[80] = 1;  // item 2 revives
  rows.push_back({10, "random", {{28, 9}, {76, 8}, {88, 10}}});
  rows.push_back({20, "all", {{28, 9}, {76, 16}, {88, 10}}});
  rows.push_back({500, "sword", {{28, 3}, {72, 1}, {76, 5}, {24, 1}}});
  rows.push_back({501, "blade", {{28, 3}, {72, 1}, {76, 7}, {24, 1}}});
  // Use class 2 with category 0 makes UseItem hand these ids to UseSpecial.
  for (int32_t id : {758, 1670, 1686, 1746}) rows.push_back({id, "special", {{28, 9}, {72, 2}}});
  return rows;
}

class ItemData : public ::testing::Test {
 protected:
  // The table and the game data are shared objects that the tests change, so both are set up again
  // before each test.
  void SetUp() override {
    test_tables::ResetGame();
    test_tables::LoadItems(DemoRows());
  }
  CItemData& items = GetItemData();
  CGameData& g = GetGameData();
};

TEST_F(ItemData, LoadsBothByteOrdersAndRemapsTextIds) {
  // With two rows the index takes ids below 4, so id 3 just fits. Of the text ids, 113740 and
  // 113956 lie in ranges that move 3 down, while 113747 must stay as it is.
  std::vector<tools::ItemRow> rows = {{0, "", {}}, {3, "five", {{4, 113740}, {68, 113747}, {172, 113956}}}};
  for (bool big : {false, true}) {
    const tools::ItemFiles f = tools::WriteItemFiles(rows, big);
    base::Result<ItemTableImage> t = ParseItemTable(f.sort.data(), f.sort.size(), f.items.data(), f.items.size(), big);
    ASSERT_TRUE(t) << t.error().ToString();
    items.Build(std::move(*t));
    const uint8_t* r = items.GetRecordById(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(base::LoadU32LE(r + 4), 113737u);
    EXPECT_EQ(base::LoadU32LE(r + 68), 113747u);
    EXPECT_EQ(base::LoadU32LE(r + 172), 113953u);
    EXPECT_EQ(GetItemString(3, 1), "five");
    EXPECT_EQ(GetItemParam(3, 1), 1);
    EXPECT_EQ(GetItemParam(3, 2), 113737);
    EXPECT_EQ(GetItemParam(3, 17), 0);
  }
}

TEST_F(ItemData, DamagedFilesAreRefused) {
  const tools::ItemFiles good = tools::WriteItemFiles({{0, "", {}}, {1, "", {}}});
  const tools::ItemFiles more = tools::WriteItemFiles({{0, "", {}}, {1, "", {}}}, false, 1);
  // The byte buffers are held by reference, so good and more must outlive the array. The second
  // case cuts one byte off the last item record.
  const struct {
    const tools::Bytes& sort;
    const tools::Bytes& items;
    size_t itemsSize;
  } cases[] = {{more.sort, more.items, more.items.size()}, {good.sort, good.items, good.items.size() - 1}};
  for (const auto& c : cases)
    EXPECT_FALSE(ParseItemTable(c.sort.data(), c.sort.size(), c.items.data(), c.itemsSize, false));
  // Three bytes cannot hold the 4-byte row count at the start of the sort data.
  EXPECT_FALSE(ParseItemTable(good.sort.data(), 3, good.items.data(), good.items.size(), false));
  // Ids not below 2 x N, or outside 0..3071, map to row 0.
  for (int32_t id : {4, 3072, -2}) {
    // With two rows the bound is 4, so id 4 just misses, 3072 is one past the largest id and -2 is
    // negative. The row itself is kept, which is why the row count is still 2.
    const tools::ItemFiles f = tools::WriteItemFiles({{0, "", {}}, {id, "", {}}});
    base::Result<ItemTableImage> t =
        ParseItemTable(f.sort.data(), f.sort.size(), f.items.data(), f.items.size(), false);
    ASSERT_TRUE(t);
    items.Build(std::move(*t));
    EXPECT_EQ(items.GetIndex(id), 0) << id;
    EXPECT_EQ(items.GetRowCount(), 2);
  }
  // An empty image still leaves row 0, so a lookup that finds nothing has a row to land on.
  items.Build(ItemTableImage{});
  EXPECT_EQ(items.GetRowCount(), 1);
  EXPECT_EQ(items.GetIndex(1), 0);
  EXPECT_EQ(items.GetIndex(-5), 0);
  EXPECT_EQ(items.GetIndex(5000), 0);
}

TEST_F(ItemData, NewListKeepsTheNewestFortySix) {
  // Marks rows 0 to 47, then 0 and 1 again. The newest entry sits at the end, so index 45 holds
  // row 1.
  for (int32_t row = 0; row < 50; ++row) items.MarkNew(row % 48);
  EXPECT_EQ(items.GetNewCount(), 46);
  EXPECT_EQ(items.GetNewEntry(45), 1);
  // Row 20 is on the list already; marking it again makes it the newest entry and the full list
  // does not grow.
  items.MarkNew(20);
  EXPECT_EQ(items.GetNewCount(), 46);
  EXPECT_EQ(items.GetNewEntry(45), 20);
  ClearNewItems();
  EXPECT_EQ(items.GetNewCount(), 0);
}

TEST_F(ItemData, SortListsAndKeys) {
  // Item 0 gets a count so that the lists below prove they leave it out even when it is held.
  g.SetItemCount(0, 5);
  // The order of these three calls matters: Sort(1) must give them back reversed, as 500, 1, 3.
  items.AddCount(3, 2, true);
  items.AddCount(1, 1, true);
  items.AddCount(500, 1, true);
  ASSERT_EQ(items.Sort(1), 3);
  EXPECT_EQ(items.GetId(items.GetListEntry(0)), 500);  // newest first
  EXPECT_EQ(items.GetId(items.GetListEntry(2)), 3);
  ASSERT_EQ(items.Sort(12), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(items.GetId(items.GetListEntry(i)), 0);
  // Items 1 and 3 have kind 9 while item 500 has kind 3, so two rows remain.
  ASSERT_EQ(items.Sort(9), 2);
  // The sort values are 97 for item 3 and 99 for item 1, so direction 0 is ascending and direction
  // 8 turns it round.
  items.SortList(1, 0);  // sort value 100 - id: item 3 first
  EXPECT_EQ(items.GetId(items.GetListEntry(0)), 3);
  items.SortList(1, 8);
  EXPECT_EQ(items.GetId(items.GetListEntry(0)), 1);
}

TEST_F(ItemData, EquippingReturnsTheOldItem) {
  items.AddCount(500, 1, false);
  items.AddCount(501, 1, false);
  ASSERT_TRUE(EquipItem(500, 1, false));
  EXPECT_EQ(g.GetItemCount(500), 0);
  EXPECT_EQ(GetPCStatus(1)->GetParam(1), 10 + 5);
  // Emptied here so that the final check sees only the second equip. That call also takes item 501
  // off with mark set, so the check covers that a removal does not put a row on the list.
  ClearNewItems();
  ASSERT_TRUE(EquipItem(501, 1, false));
  EXPECT_EQ(g.GetItemCount(500), 1);
  EXPECT_EQ(g.GetItemCount(501), 0);
  EXPECT_EQ(GetPCStatus(1)->GetWeapon(), 501);
  EXPECT_EQ(items.GetNewCount(), 0);  // the returned item is not new
}

TEST_F(ItemData, UseOnMembers) {
  CPCStatus* s = GetPCStatus(1);
  items.AddCount(1, 3, false);
  items.AddCount(2, 3, false);
  items.AddCount(10, 1, false);
  EXPECT_FALSE(UseItem(false, 1, 1));  // full HP outside battle
  SetSystemFlag(2, true);
  // System flag 2 switches off the full HP test in ApplyItemToMember, so the same query now
  // succeeds.
  EXPECT_TRUE(UseItem(false, 1, 1));
  SetSystemFlag(2, false);
  EXPECT_FALSE(UseItem(false, 2, 1));  // revive on a living member
  s->SetHp(0);
  EXPECT_FALSE(UseItem(false, 1, 1));
  // The revive heals 50 percent from 0 HP, giving 50 with a maximum of 100.
  EXPECT_TRUE(UseItem(true, 2, 1));
  EXPECT_EQ(s->GetHp(), 50);
  EXPECT_EQ(g.GetItemCount(2), 2);
  s->SetHp(10);
  // The random pick cannot upset this test: each candidate exists in the demo rows with a 50
  // percent heal, and the revive item among them also applies to a living member.
  EXPECT_TRUE(UseItem(true, 10, 1));
  EXPECT_EQ(g.GetItemCount(10), 0);  // consumed once
  EXPECT_TRUE(g.IsItemUsed(10));
  // The count is 0 now, so UseItem stops at its held check.
  EXPECT_FALSE(UseItem(true, 10, 1));
}

TEST_F(ItemData, AllMembersInBattleAreTheFirstFour) {
  for (int32_t k = 2; k <= 6; ++k) g.PartyIn(k);
  items.AddCount(20, 2, false);
  // HP is lowered only after the party is complete, so all six members start from 10 and a 10
  // percent heal shows as 10 points.
  for (int32_t k = 1; k <= 6; ++k) GetPCStatus(k)->SetHp(10);
  SetSystemFlag(2, true);
  EXPECT_TRUE(UseItem(true, 20, 1));
  SetSystemFlag(2, false);
  for (int32_t p = 0; p < 6; ++p) EXPECT_EQ(GetPartyMemberStatus(p)->GetHp(), p < 4 ? 20 : 10) << p;
  // Without flag 2 the whole party is healed: the first four go from 20 to 30, the other two from
  // 10 to 20. Two pieces cover both uses because one use takes one piece, however many members it
  // reaches.
  EXPECT_TRUE(UseItem(true, 20, 1));
  for (int32_t p = 0; p < 6; ++p) EXPECT_EQ(GetPartyMemberStatus(p)->GetHp(), p < 4 ? 30 : 20) << p;
}

TEST_F(ItemData, SpecialItems) {
  // Two pieces are needed: one is left after the first camp, so the later refusal comes from the
  // camp flag and not from an empty count.
  items.AddCount(758, 2, false);
  EXPECT_FALSE(UseItem(true, 758, 1));  // not on the world map
  SetSystemFlag(12, true);
  EXPECT_TRUE(UseItem(true, 758, 1));
  EXPECT_EQ(T().camp, 25);
  EXPECT_FALSE(UseItem(true, 758, 1));  // camping already
  SetSystemFlag(12, false);
  items.AddCount(1686, 2, false);
  g.SetCompLevel(12);
  // The item raises the level to at least 10, so 12 stays. Its 22 ids still give 22 results.
  EXPECT_TRUE(UseItem(true, 1686, 1));
  EXPECT_EQ(g.GetCompLevel(), 12);
  EXPECT_EQ(GetItemResultCount(), 22);
  g.SetCompLevel(5);
  // A query must leave the level at 5; only the applying call after it raises it to 10.
  EXPECT_TRUE(UseItem(false, 1686, 1));
  EXPECT_EQ(g.GetCompLevel(), 5);
  EXPECT_TRUE(UseItem(true, 1686, 1));
  EXPECT_EQ(g.GetCompLevel(), 10);
  items.AddCount(1670, 1, false);
  // A query fills the result list too, replacing the 22 earlier entries, but adds nothing to the
  // held counts. Index 10 is one past the end and reads as a pair of zeros.
  EXPECT_TRUE(UseItem(false, 1670, 1));
  EXPECT_EQ(GetItemResultCount(), 10);
  EXPECT_EQ(GetItemResult(0), std::make_pair(1, 15));
  EXPECT_EQ(GetItemResult(10), std::make_pair(0, 0));
  EXPECT_EQ(g.GetItemCount(1), 0);
  items.AddCount(1746, 1, false);
  EXPECT_TRUE(UseItem(true, 1746, 1));
  EXPECT_TRUE(GetPCStatus(1)->IsSkillLearned(305));
}

}  // namespace
