// The title and world tables: lookups inside the file only, damaged counts
// refused.
#include "menu/book/menu_tables.h"

#include <gtest/gtest.h>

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

TEST(MenuTables, DamagedTablesAreRefused) {
  EXPECT_FALSE(MenuTable::Parse(tools::WriteFameData({{1, 2, 3, 1, "", 5}}, 1), 16, 48).ok());
  EXPECT_FALSE(MenuTable::Parse(tools::WriteFameData({{1, 2, 3, 1, "", 5}}, -2), 16, 48).ok());  // huge count
  EXPECT_FALSE(MenuTable::Parse(tools::Bytes(15, 0), 16, 48).ok());
  EXPECT_TRUE(MenuTable::Parse(tools::WriteWorldData({}), 16, 260).ok());
}

}  // namespace
