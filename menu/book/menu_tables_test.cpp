// The title, world, synopsis and battle-book tables: lookups inside the file only, damaged counts
// refused.
#include "menu/book/menu_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/bytes.h"
#include "tools/menu_table_writer.h"

namespace {

using menu::book::MenuTable;

TEST(MenuTables, TitleLookups) {
  base::Result<MenuTable> t = MenuTable::Parse(
      tools::WriteFameData({{0, 0, 0, 0, "", 0}, {7, 100, 101, 3, "COSTUME", 25}, {7, 1, 1, 4, "", 1}}), 16, 48);
  ASSERT_TRUE(t.ok());
  CFameData fame(std::move(*t));
  EXPECT_EQ(fame.GetCount(), 3);
  EXPECT_EQ(fame.IndexOf(7), 1);  // the first record with the id
  EXPECT_EQ(fame.IndexOf(99), 0);
  EXPECT_EQ(fame.GetCharacter(1), 3);
  EXPECT_EQ(fame.GetPoints(1), 25);
  EXPECT_STREQ(reinterpret_cast<const char*>(fame.GetRecord(1) + 16), "COSTUME");
  for (int bad : {-1, 3}) {
    EXPECT_EQ(fame.GetRecord(bad), nullptr);
    EXPECT_EQ(fame.GetPoints(bad), 0);
  }
}

TEST(MenuTables, WorldFindFallsBackToTheFirstRecord) {
  base::Result<MenuTable> t = MenuTable::Parse(tools::WriteWorldData({{0, 0, 0, {}}, {5, 50, 2, {3, -1}}}), 16, 260);
  ASSERT_TRUE(t.ok());
  CWorldData world(std::move(*t));
  EXPECT_EQ(world.Find(5), world.GetRecord(1));
  EXPECT_EQ(world.Find(6), world.GetRecord(0));
  EXPECT_EQ(world.GetRegion(1), 2);
}

TEST(MenuTables, SynopsisAndBattleBookRows) {
  base::Result<MenuTable> s = MenuTable::Parse(
      tools::WriteSynopsisData({{0, 0, 0, 0, 0, "", ""}, {12, 1050000, 1060000, 200, 201, "SYN_A", "SYN_B"}}),
      CSynopsisData::kHeaderSize, CSynopsisData::kRecordSize);
  ASSERT_TRUE(s.ok());
  CSynopsisData synopsis(std::move(*s));
  EXPECT_EQ(synopsis.GetCount(), 2);
  EXPECT_EQ(synopsis.IndexOf(12), 1);
  // Words 1-4: span start and end, title and body text ids.
  const int32_t words[] = {0, 1050000, 1060000, 200, 201, 0};
  for (int32_t w = 0; w <= 5; ++w) EXPECT_EQ(synopsis.GetWord(1, w), words[w]) << w;
  EXPECT_EQ(synopsis.GetWord(2, 1), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(synopsis.GetRecord(1) + 48), "SYN_B");

  base::Result<MenuTable> b = MenuTable::Parse(tools::WriteBattleBookData({{0, 0, 0}, {15, 300, 301}, {30, 302, 303}}),
                                               CBattleBookData::kHeaderSize, CBattleBookData::kRecordSize);
  ASSERT_TRUE(b.ok());
  CBattleBookData book(std::move(*b));
  EXPECT_EQ(book.GetCount(), 3);
  EXPECT_EQ(book.GetId(2), 30u);
  EXPECT_EQ(book.GetId(3), 0u);
  EXPECT_EQ(base::LoadU32LE(book.GetRecord(book.IndexOf(15)) + 8), 301u);
}

std::vector<int32_t> gSeen;

TEST(MenuTables, SynopsisSpansMarkWhatTheProgressHolds) {
  // Spans overlap over 1500-1999; the end value lies outside its span, and
  // spans are compared unsigned (the last one reaches above 2^31).
  base::Result<MenuTable> s = MenuTable::Parse(tools::WriteSynopsisData({{3, 1000, 2000, 0, 0, "", ""},
                                                                         {4, 1500, 2500, 0, 0, "", ""},
                                                                         {5, 2500, 3000, 0, 0, "", ""},
                                                                         {6, 0x7FFFFFF0, 0x80000010, 0, 0, "", ""}}),
                                               CSynopsisData::kHeaderSize, CSynopsisData::kRecordSize);
  ASSERT_TRUE(s.ok());
  const CSynopsisData synopsis(std::move(*s));
  const struct {
    uint32_t counter;
    std::vector<int32_t> seen;
  } cases[] = {{999, {}}, {1000, {3}}, {1700, {3, 4}}, {2000, {4}}, {2500, {5}}, {0x80000000u, {6}}, {0x80000010u, {}}};
  for (const auto& c : cases) {
    gSeen.clear();
    synopsis.UpdateFromProgress(c.counter, [](int32_t id) { gSeen.push_back(id); });
    EXPECT_EQ(gSeen, c.seen) << c.counter;
  }
  synopsis.UpdateFromProgress(1000, nullptr);  // nobody to tell: nothing
}

TEST(MenuTables, DamagedTablesAreRefused) {
  EXPECT_FALSE(MenuTable::Parse(tools::WriteSynopsisData({{1, 0, 0, 0, 0, "", ""}}, 1), 32, 64).ok());
  EXPECT_FALSE(MenuTable::Parse(tools::WriteBattleBookData({{1, 2, 3}}, -2), 32, 16).ok());
  EXPECT_FALSE(MenuTable::Parse(tools::Bytes(31, 0), 32, 16).ok());
  EXPECT_FALSE(MenuTable::Parse(tools::WriteFameData({{1, 2, 3, 1, "", 5}}, 1), 16, 48).ok());
  EXPECT_FALSE(MenuTable::Parse(tools::WriteFameData({{1, 2, 3, 1, "", 5}}, -2), 16, 48).ok());  // huge count
  EXPECT_FALSE(MenuTable::Parse(tools::Bytes(15, 0), 16, 48).ok());
  EXPECT_TRUE(MenuTable::Parse(tools::WriteWorldData({}), 16, 260).ok());
}

}  // namespace
