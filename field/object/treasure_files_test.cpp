// The treasure-box and search-point files and their management tables: the
// rows, item pairs and groups by index and by id (a later id winning), the
// header totals answered as written, the not-ready and out-of-range
// answers, FindNext over the ascending id lists, and images whose ranges
// leave the file refused with their reason.
#include "field/object/treasure_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/memory.h"
#include "tools/treasure_file_writer.h"

namespace {

using tools::Bytes;

// Gives the file object its own copy of the bytes, so a temporary vector can be passed in. An
// empty image still allocates one byte, and the size handed to Create stays the true one.
bool Take(AIFileBase& file, const Bytes& bytes) {
  void* p = MemAlloc(bytes.size() ? bytes.size() : 1, 16);
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return file.Create(p, bytes.size(), false);
}

// Rows 0 and 2 share id 40 but differ in x and pairs, so a lookup by index and one by id give
// different answers. The rows hold 2, 1, 1 and 0 pairs.
Bytes Boxes(int64_t totalItems = -1) {
  tools::TreasureBoxDesc chest;
  chest.id = 40;
  chest.kind = 0;
  chest.x = 100;
  chest.angle = 90;
  chest.items = {{5, 2}, {-2, 2000}};
  tools::TreasureBoxDesc trapped;
  trapped.id = 41;
  trapped.trapGroup = 7;
  trapped.items = {{-3, 10}};
  tools::TreasureBoxDesc again = chest;  // the same id later: this row wins
  again.x = 300;
  again.items = {{9, 1}};
  tools::TreasureBoxDesc empty;
  empty.id = 42;
  return tools::WriteTreasureBoxes({chest, trapped, again, empty}, totalItems);
}

// 99 and 77 are header totals that deliberately differ from the real contents (2 groups, 3 pairs),
// so a test can tell a total read from the header from one that was counted.
Bytes Points() {
  tools::SearchPointDesc p;
  p.id = 7;
  p.kind = 1;
  p.maxUses = 3;
  p.groups = {{10, {{5, 1}, {6, 2}}}, {30, {{8, 4}}}};
  tools::SearchPointDesc bare;
  bare.id = 8;
  return tools::WriteSearchPoints({p, bare}, 99, 77);
}

TEST(TreasureFiles, BoxesAnswerTheirRowsAndItems) {
  TreasureBoxFile f;
  ASSERT_TRUE(Take(f, Boxes(50)));
  EXPECT_EQ(f.GetCount(), 4u);
  EXPECT_EQ(f.FindById(40).I32(TreasureBoxRowAt::kX), 300);  // the later row
  EXPECT_EQ(f.GetEntry(0).I32(TreasureBoxRowAt::kX), 100);
  // Index 0 still reaches the earlier row of id 40 with its two pairs, while the id lookup below
  // reaches row 2, whose single pair is item 9.
  EXPECT_EQ(f.GetItemByIndex(0, 1).I32(TreasureItemAt::kItemId), -2);
  EXPECT_EQ(f.GetItemByIndex(0, 1).U32(TreasureItemAt::kAmount), 2000u);
  EXPECT_FALSE(f.GetItemByIndex(0, 2));
  EXPECT_FALSE(f.GetItemByIndex(0, -1));
  EXPECT_EQ(f.GetItem(40, 0).I32(TreasureItemAt::kItemId), 9);
  EXPECT_FALSE(f.GetItem(40, 1));
  EXPECT_EQ(f.GetItem(41, 0).I32(TreasureItemAt::kItemId), -3);
  EXPECT_FALSE(f.GetItem(42, 0));
  EXPECT_FALSE(f.GetItem(43, 0));
  EXPECT_EQ(f.GetItemCount(0), 2u);
  EXPECT_EQ(f.GetItemCount(3), 0u);
  // Index 4 is one past the last row and counts as empty. Only -1 asks for the header's total.
  EXPECT_EQ(f.GetItemCount(4), 0u);
  // The header's total, though the boxes hold 4 pairs.
  EXPECT_EQ(f.GetItemCount(-1), 50u);
  EXPECT_FALSE(f.GetEntry(4));
  f.Release();
  EXPECT_EQ(f.GetCount(), 0u);
  EXPECT_FALSE(f.FindById(41));
  // After Release even the header total is gone: -1 answers 0, not the earlier 50.
  EXPECT_EQ(f.GetItemCount(-1), 0u);
}

TEST(TreasureFiles, PointsAnswerTheirGroupsAndItems) {
  SearchBoxFile f;
  ASSERT_TRUE(Take(f, Points()));
  EXPECT_EQ(f.GetCount(), 2u);
  EXPECT_EQ(f.FindById(7).I16(SearchPointRowAt::kMaxUses), 3);
  EXPECT_EQ(f.CountGroupsById(7), 2u);
  EXPECT_EQ(f.CountGroupsByIndex(0), 2u);
  // As with the boxes, index -1 asks for the header's totals: 99 groups here and 77 pairs in the
  // next check.
  EXPECT_EQ(f.CountGroupsByIndex(-1), 99u);
  EXPECT_EQ(f.CountItemsByIndex(-1, 0), 77u);
  EXPECT_EQ(f.CountItemsByIndex(0, 0), 2u);
  // GetGroupCount counts the pairs inside one group, not the groups: group 1 of point 7 holds just
  // {8, 4}.
  EXPECT_EQ(f.GetGroupCount(7, 1), 1u);
  EXPECT_EQ(f.GetGroup(7, 1).U32(SearchGroupAt::kWeight), 30u);
  EXPECT_EQ(f.GetSubEntry(7, 0, 1).I32(TreasureItemAt::kItemId), 6);
  EXPECT_EQ(f.GetSubEntryByIndex(0, 1, 0).U32(TreasureItemAt::kAmount), 4u);
  // Group 1 has one pair, so pair 1 is past its end; the next check goes past the last group
  // instead.
  EXPECT_FALSE(f.GetSubEntry(7, 1, 1));
  EXPECT_FALSE(f.GetSubEntry(7, 2, 0));
  // A point with no groups answers null or 0 everywhere.
  EXPECT_EQ(f.CountGroupsById(8), 0u);
  EXPECT_FALSE(f.GetGroup(8, 0));
  EXPECT_EQ(f.GetGroupCount(8, 0), 0u);
  EXPECT_FALSE(f.GetSubEntry(8, 0, 0));
  EXPECT_EQ(f.CountItemsByIndex(1, 0), 0u);
  EXPECT_FALSE(f.GetSubEntryByIndex(1, 0, 0));
}

TEST(TreasureFiles, ManagementTablesNameKindsAndListIds) {
  TreasureBoxManageFile t;
  ASSERT_TRUE(Take(t, tools::WriteTreasureManage({{"BOX_A", "BOX_B"}, {3, 5, 5, 9}, 11, 12})));
  EXPECT_STREQ(t.GetName(1), "BOX_B");
  EXPECT_EQ(t.GetName(2), nullptr);
  EXPECT_EQ(t.GetName(-1), nullptr);
  EXPECT_EQ(t.GetNameCount(), 2u);
  EXPECT_EQ(t.GetRowCount(), 4u);
  EXPECT_EQ(t.GetValue(3), 9);
  EXPECT_EQ(t.GetValue(4), -1);
  EXPECT_EQ(t.GetHeaderValueA(), 11u);
  EXPECT_EQ(t.GetHeaderValueB(), 12u);
  struct Case {
    int32_t id, start;
    bool found;
    int32_t index;
  };
  // The ids are {3, 5, 5, 9}. From 0 the id 5 is found at index 1, from 2 at index 2, and from 3
  // no longer. A miss must leave the output at -7, because the caller in treasure_save.cpp passes
  // its start position as the output too.
  const Case cases[] = {{5, 0, true, 1},   {5, 2, true, 2},    {5, 3, false, -7}, {3, 1, false, -7},
                        {9, 4, false, -7}, {9, 40, false, -7}, {4, 0, false, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " from " + std::to_string(c.start));
    int32_t out = -7;
    EXPECT_EQ(t.FindNext(c.id, c.start, &out), c.found);
    EXPECT_EQ(out, c.index);
  }
  // The output pointer may be null when just the presence of an id matters, as in SetTreasureFlag.
  EXPECT_TRUE(t.FindNext(9, 0, nullptr));

  SearchBoxManageFile s;
  ASSERT_TRUE(Take(s, tools::WriteSearchManage({{"SPARK"}, {{5, 2, 4}, {6, 0, 9}, {5, 7, 8}}, {1, 2}, 3})));
  EXPECT_STREQ(s.GetName(0), "SPARK");
  EXPECT_EQ(s.GetName(1), nullptr);
  // Offsets 4 and 8 are the second and third number of a row, so row {5, 7, 8} answers 7 at offset
  // 4.
  EXPECT_EQ(s.FindById(5).I32(4), 7);  // the later row of item 5
  EXPECT_FALSE(s.FindById(4));
  EXPECT_EQ(s.GetRow(1).I32(8), 9);
  // This table has two counts: the three item rows here, and the two listed ids in GetRowCount.
  EXPECT_EQ(s.GetRowCountB(), 3u);
  EXPECT_EQ(s.GetRowCount(), 2u);
  EXPECT_EQ(s.GetValue(1), 2);
  EXPECT_EQ(s.GetValue(2), -1);
  EXPECT_EQ(s.GetHeaderValue(), 3u);
  int32_t out = -1;
  EXPECT_TRUE(s.FindNext(2, 0, &out));
  EXPECT_EQ(out, 1);
  // Start 2 equals the id count, so the search begins past the end and fails.
  EXPECT_FALSE(s.FindNext(2, 2, &out));

  s.Release();
  EXPECT_EQ(s.GetValue(0), -1);
  EXPECT_FALSE(s.FindNext(1, 0, &out));
  EXPECT_EQ(s.GetNameCount(), 0u);
}

TEST(TreasureFiles, RangesOutsideTheFileAreRefused) {
  auto box = [](int64_t first, int64_t count) {
    tools::TreasureBoxDesc b;
    b.items = {{1, 1}};
    // Overrides the range written in the row while the file still holds one real pair, which makes
    // the range wrong without changing the file's contents.
    b.first = first;
    b.count = count;
    return tools::WriteTreasureBoxes({b});
  };
  auto point = [](int64_t first, int64_t count, int64_t itemFirst, int64_t itemCount) {
    tools::SearchPointDesc p;
    p.groups = {{1, {{1, 1}}, itemFirst, itemCount}};
    p.first = first;
    p.count = count;
    return tools::WriteSearchPoints({p});
  };
  struct Case {
    const char* what;
    Bytes file;
    bool kept;
    const char* error;
  };
  // The ranges starting near 2^32 catch a check done in 32 bits: 4294967295 + 1 would wrap to 0
  // and seem to fit. The messages also show that the numbers are reported as unsigned.
  const Case cases[] = {
      {"box items in range", box(0, 1), true, ""},
      {"box items past the file", box(0, 100000), false, "box 0: rows 0+100000 outside the file"},
      {"box first item far away", box(0xFFFFFFFF, 1), false, "box 0: rows 4294967295+1 outside the file"},
      {"group items in range", point(0, 1, 0, 1), true, ""},
      {"point groups past the file", point(0, 5000, 0, 1), false, "point 0: rows 0+5000 outside the file"},
      {"group items past the file", point(0, 1, 0, 0x7FFFFFFF), false, "group 0: rows 0+2147483647 outside the file"},
      {"group first item far away", point(0, 1, 0xFFFFFFF0, 1), false, "group 0: rows 4294967280+1 outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreasureBoxFile boxes;
    SearchBoxFile points;
    // Comparing 8 bytes takes in the terminating zero of the 7-letter tag, so the eighth byte of
    // the file must be 0 for it to count as a box file.
    AIFileBase& f = std::memcmp(c.file.data(), "KZRTREF", 8) == 0 ? static_cast<AIFileBase&>(boxes) : points;
    EXPECT_EQ(Take(f, c.file), c.kept);
    EXPECT_EQ(f.GetError(), c.error);
    EXPECT_EQ(f.IsReady(), c.kept);
  }

  // Short headers, and tables or names of the management files outside.
  Bytes shortBoxes = tools::WriteTreasureBoxes({});
  shortBoxes.resize(24);
  TreasureBoxFile boxes;
  EXPECT_FALSE(Take(boxes, shortBoxes));
  EXPECT_EQ(boxes.GetError(), "header cut short (24 bytes)");

  Bytes ids = tools::WriteTreasureManage({{"A"}, {1, 2}});
  // Changes the low byte of the count from 2 to 255, so the table starting at 48 would run far
  // past the end of this small file.
  ids[36] = 0xFF;  // id count
  TreasureBoxManageFile manage;
  EXPECT_FALSE(Take(manage, ids));
  EXPECT_EQ(manage.GetError(), "id table (255 rows at 48) outside the file");
  EXPECT_EQ(manage.GetRowCount(), 0u);

  Bytes names = tools::WriteSearchManage({{"SPARK"}, {}, {1}});
  // 0x70 is 112, the offset that the expected message names.
  names[44] = 0x70;  // the name's string offset
  SearchBoxManageFile search;
  EXPECT_FALSE(Take(search, names));
  EXPECT_EQ(search.GetError(), "name 0: string at 112 not inside the string area");
}

}  // namespace
