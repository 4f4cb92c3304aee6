// The map list over written lists: exact lookups, the world map's block name
// and the derived texture dictionaries, and rows refused for strings that
// run off the file or names that cannot make a data path.
#include "field/map/map_list.h"

#include <gtest/gtest.h>

#include "field/map/field_data_view.h"
#include "tools/field_settings_writer.h"
#include "tools/map_list_writer.h"

namespace {

// Checks the map list by writing small lists with the tools' writer, loading them from memory and
// comparing lookups and refusal counts. The list is global, so the tests that load one release it
// at the end and each load replaces the one before. The four rows here are shared by those tests,
// and their order matters: the expected indexes and the row number in the refusal message follow
// from it.
std::vector<tools::MapListEntry> Rows() {
  return {{"titletitle", "title", "titletitle_prog", "", -1},
          {"mysd34", "mysd", "mysd34", "", 3},
          {"field", "fieldpack", "field", "", -1},
          {"evet00", "", "evet00", "evetdic", -1}};
}

TEST(MapList, LooksNamesUpExactly) {
  const tools::Bytes bytes = tools::WriteMapList(Rows());
  auto load = LoadMapListFromBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(load);
  EXPECT_EQ(load->entered, 4);
  MapListRow row;
  int32_t index = -1;
  ASSERT_TRUE(FindMapListEntry(&row, &index, "mysd34", nullptr));
  EXPECT_EQ(index, 1);
  EXPECT_STREQ(row.pack, "mysd");
  EXPECT_EQ(row.area, 3);
  EXPECT_STREQ(row.textureDictionary, "mystex");                    // three letters + "tex"
  EXPECT_FALSE(FindMapListEntry(&row, &index, "MYSD34", nullptr));  // case counts
  EXPECT_FALSE(FindMapListEntry(&row, &index, nullptr, nullptr));
  // A null index pointer is allowed; the row is filled all the same.
  ASSERT_TRUE(FindMapListEntry(&row, nullptr, "titletitle", nullptr));
  EXPECT_EQ(row.textureDictionary, nullptr);  // "title..." has no dictionary
  ASSERT_TRUE(FindMapListEntry(&row, nullptr, "evet00", nullptr));
  EXPECT_STREQ(row.textureDictionary, "evetdic");
  EXPECT_EQ(row.pack, nullptr);
  ASSERT_TRUE(FindMapListEntryByProgram(&row, &index, "evet00", nullptr));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(FindMapListEntryByProgram(&row, &index, "nothing", nullptr));
  ReleaseMapList();
  // Releasing empties the name index, so a name found before is now unknown.
  EXPECT_FALSE(FindMapListEntry(&row, &index, "mysd34", nullptr));
}

TEST(MapList, WorldMapRowsNameTheirBlock) {
  const tools::Bytes bytes = tools::WriteMapList(Rows());
  ASSERT_TRUE(LoadMapListFromBytes(bytes.data(), bytes.size()));
  MapListRow row;
  ASSERT_TRUE(FindMapListEntry(&row, nullptr, "field", nullptr));
  // The row is listed as "field", but the name handed out is the block's.
  EXPECT_STREQ(row.name, "fieldnormalfld_a_5_4");  // without a position
  EXPECT_STREQ(row.textureDictionary, "fieldnormaltex");
  tools::FieldSettings s;
  s.worldWidth = 8000;
  s.worldDepth = 6000;
  s.blockWidth = 1000;
  s.blockDepth = 1000;
  const tools::Bytes settings = tools::WriteFieldSettings(s);
  ASSERT_TRUE(GetFieldDataView().Bind(settings.data(), settings.size()));
  const float centre[3] = {0, 0, 0};
  ASSERT_TRUE(FindMapListEntry(&row, nullptr, "field", centre));
  // Half of 8000 over blocks of 1000 gives 4, and half of 6000 gives 3.
  EXPECT_STREQ(row.name, "fieldnormalfld_a_4_3");
  GetFieldDataView().Unbind();
  ASSERT_TRUE(FindMapListEntry(&row, nullptr, "field", centre));
  EXPECT_STREQ(row.name, "fieldnormalfld_a_5_4");  // no field data: the default block
  ReleaseMapList();
}

TEST(MapList, RowsThatCannotBeUsedAreNotEntered) {
  std::vector<tools::MapListEntry> rows = Rows();
  // The bad rows follow the four good ones, so this one has index 4, the row the first refusal
  // must name.
  rows.push_back({"../escape", "p", "x", "", -1});
  // The name and program are fine here; the pack alone must keep the whole row out.
  rows.push_back({"good", "chara/../../x", "good", "", -1});
  // 100 letters exceed the 96 bytes a program name may take.
  rows.push_back({"prog", "p", std::string(100, 'a'), "", -1});
  rows.push_back({std::string(64, 'n'), "p", "q", "", -1});  // no room for the terminator
  tools::Bytes bytes = tools::WriteMapList(rows);
  auto load = LoadMapListFromBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(load);
  EXPECT_EQ(load->entered, 4);
  EXPECT_EQ(load->refused, 4);
  EXPECT_EQ(load->firstRefusal, "row 4: no usable map name");
  EXPECT_FALSE(FindMapListEntry(nullptr, nullptr, "good", nullptr));
  EXPECT_FALSE(FindMapListEntryByProgram(nullptr, nullptr, "good", nullptr));

  // A last string whose terminator is cut off runs past the end: refused.
  bytes = tools::WriteMapList({{"mysd34", "", "", "", -1}, {"evet00", "", "", "", -1}});
  // Removes the final byte, which costs the second row its string but leaves the first row usable.
  bytes.pop_back();
  load = LoadMapListFromBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(load);
  EXPECT_EQ(load->entered, 1);
  EXPECT_TRUE(FindMapListEntry(nullptr, nullptr, "mysd34", nullptr));
  // String offsets far outside, wrapping round.
  bytes = tools::WriteMapList({{"mysd34", "", "", "", -1}});
  // Byte 24 follows the header and holds the first row's name offset. The value acts as -16 when
  // added to the string area's start, so the sum lands before the area.
  base::StoreU64LE(&bytes[24], 0xFFFFFFFFFFFFFFF0ull);
  load = LoadMapListFromBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(load);
  EXPECT_EQ(load->entered, 0);

  // A row table outside the file loads nothing and says why.
  bytes = tools::WriteMapList(Rows());
  // Overwrites the row count. 0x40000000 rows of 48 bytes would come to 0 in 32-bit arithmetic, so
  // this also covers a size check that multiplies.
  base::StoreU32LE(&bytes[16], 0x40000000);
  load = LoadMapListFromBytes(bytes.data(), bytes.size());
  ASSERT_FALSE(load);
  EXPECT_NE(load.error().what.find("row table"), std::string::npos);
  // The failed load must not leave the previous list's rows behind.
  EXPECT_EQ(GetMapListRowCount(), 0);
  // Ten bytes are fewer than the 24 of the header.
  EXPECT_FALSE(LoadMapListFromBytes(bytes.data(), 10));
  ReleaseMapList();
}

// "abcd" and "abcde" with room 5 mark the length limit, since the terminator takes the fifth byte.
// "a.b.c" shows that single dots are allowed while two in a row are not.
TEST(MapList, DataNames) {
  const struct {
    const char* name;
    size_t room;
    bool ok;
  } cases[] = {{"mysd34", 64, true}, {"", 64, false},     {"a/b", 64, false}, {"a\\b", 64, false},
               {"..", 64, false},    {"c:x", 64, false},  {"abcd", 5, true},  {"abcde", 5, false},
               {nullptr, 64, false}, {"a.b.c", 64, true}, {"x..y", 64, false}};
  for (const auto& c : cases) EXPECT_EQ(IsDataName(c.name, c.room), c.ok) << (c.name ? c.name : "(null)");
}

}  // namespace
