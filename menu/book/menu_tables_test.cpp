// The title, world, synopsis and battle-book tables: lookups inside the file only, damaged counts
// refused; the world places' and the synopses' choice by story progress against tables and
// answers made by an independent Python writer and reader (menu_tables_anchor.py).
#include "menu/book/menu_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "game/state/game_data.h"
#include "tools/menu_table_writer.h"
#include "ui/text/string_dic.h"

namespace {

#include "menu/book/menu_tables_anchor.inc"

using menu::book::MenuTable;

// The scenario counter, event bit 1950 and a text dictionary for the
// progress choice; the guard removes them and the loaded tables.
struct Progress {
  // The counter lives in a function-local static because the hooks are plain function pointers:
  // their lambdas cannot capture a Progress object.
  static int32_t& Counter() {
    static int32_t counter = 0;
    return counter;
  }
  static bool& Bit1950() {
    static bool bit = false;
    return bit;
  }
  // The statics outlive each test, so both are reset here before the hooks can read a value left
  // by an earlier one.
  Progress() {
    Counter() = 0;
    Bit1950() = false;
    SetMenuTableHooks({[] { return Counter(); }, [](int32_t bit) { return bit == 1950 && Bit1950(); }});
    ui::text::InstallEmptyStringDic();
  }
  ~Progress() {
    // Empty hooks put the counter back to 0 and leave no event bit set, so later tests start
    // without story progress.
    SetMenuTableHooks({});
    DeleteStringDic();
    SetWorldData(nullptr);
    SetSynopsisData(nullptr);
  }
  static void Text(uint32_t id, const char* text) { SetText(id, text, text); }
};

CWorldData World(const tools::Bytes& image) {
  // Parse takes its bytes by value, so the caller's image is copied and can be used again.
  base::Result<MenuTable> t = MenuTable::Parse(image, CWorldData::kHeaderSize, CWorldData::kRecordSize);
  EXPECT_TRUE(t.ok());
  // A refused image has already been recorded as a failure above. A table with one default row
  // then stands in, so that the test goes on without reading a failed result.
  return CWorldData(t.ok() ? std::move(*t) : *MenuTable::Parse(tools::WriteWorldData({{}}), 16, 260));
}

TEST(MenuTables, TitleLookups) {
  base::Result<MenuTable> t = MenuTable::Parse(
      tools::WriteFameData({{0, 0, 0, 0, "", 0}, {7, 100, 101, 3, "COSTUME", 25}, {7, 1, 1, 4, "", 1}}), 16, 48);
  ASSERT_TRUE(t.ok());
  CFameData fame(std::move(*t));
  EXPECT_EQ(fame.GetCount(), 3);
  // Rows 1 and 2 both have id 7.
  EXPECT_EQ(fame.IndexOf(7), 1);  // the first record with the id
  // An absent id gives 0, the same answer as a match in row 0.
  EXPECT_EQ(fame.IndexOf(99), 0);
  EXPECT_EQ(fame.GetCharacter(1), 3);
  EXPECT_EQ(fame.GetPoints(1), 25);
  EXPECT_STREQ(reinterpret_cast<const char*>(fame.GetRecord(1) + 16), "COSTUME");
  // The two indices just outside the valid range 0-2.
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
  // No row has id 6, so IndexOf gives 0 and Find hands out the first record instead of null.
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
  // Words 0 and 5 lie just outside the accepted 1-4. Word 0 answers 0 although the record holds
  // its id, 12, there.
  for (int32_t w = 0; w <= 5; ++w) EXPECT_EQ(synopsis.GetWord(1, w), words[w]) << w;
  // Index 2 is one past the last of two rows.
  EXPECT_EQ(synopsis.GetWord(2, 1), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(synopsis.GetRecord(1) + 48), "SYN_B");

  base::Result<MenuTable> b = MenuTable::Parse(tools::WriteBattleBookData({{0, 0, 0}, {15, 300, 301}, {30, 302, 303}}),
                                               CBattleBookData::kHeaderSize, CBattleBookData::kRecordSize);
  ASSERT_TRUE(b.ok());
  CBattleBookData book(std::move(*b));
  EXPECT_EQ(book.GetCount(), 3);
  EXPECT_EQ(book.GetId(2), 30u);
  // Index 3 is one past the last row, so the id reads as 0.
  EXPECT_EQ(book.GetId(3), 0u);
  EXPECT_EQ(base::LoadU32LE(book.GetRecord(book.IndexOf(15)) + 8), 301u);
}

TEST(MenuTables, WorldStagesAgreeWithThePythonReader) {
  Progress progress;
  // The place records hold only text ids, so the texts have to be in the dictionary before any
  // name or description is compared.
  for (const AnchorText& t : kAnchorTexts) Progress::Text(t.id, t.text);
  // The writer is checked against the reference bytes first. If they differ, the test stops here
  // rather than blaming the lookups.
  ASSERT_EQ(tools::WriteWorldData(WorldAnchorRows()), WorldAnchorImage()) << "the writer's bytes";
  CWorldData world = World(WorldAnchorImage());
  for (const WorldAnswer& a : kWorldAnswers) {
    // Counter and bit are set anew for each answer; the lookups read them through the hooks on
    // each call, so one table serves all cases.
    Progress::Counter() = a.counter;
    Progress::Bit1950() = a.bit1950;
    const std::string at = "row " + std::to_string(a.index) + " at " + std::to_string(a.counter);
    EXPECT_STREQ(world.GetPlaceName(a.index), a.name) << at;
    EXPECT_STREQ(world.GetDescriptionText(a.index), a.description) << at;
    EXPECT_EQ(world.GetPictureName(a.index), a.picture) << at;
  }
}

TEST(MenuTables, WorldStagesSignedTheLastReachedNonEmptyWinsAndPlaceSeven) {
  Progress progress;
  Progress::Text(801, "stage one");
  Progress::Text(802, "");
  Progress::Text(803, "stage three");
  Progress::Text(800, "");
  tools::WorldRow place;
  place.id = 3;
  // The thresholds 0, 100, 200 and 300 make the reached stage easy to read off the counter: 250
  // reaches stages 0, 1 and 2.
  place.thresholds[0] = 0;
  place.thresholds[1] = 100;
  place.thresholds[2] = 200;
  place.thresholds[3] = 300;
  place.names[0] = 800;  // an empty text: stage 0 has no name
  place.names[1] = 801;
  place.names[2] = 802;  // an empty text keeps stage 1
  place.names[3] = 803;
  // All 32 bytes of the field are used. A lookup that relied on a terminator would run on into the
  // picture field of stage 2.
  place.pictures[1] = std::string(32, 'Q');  // no terminator: ends at the field's end
  tools::WorldRow seven = place;
  seven.id = 7;
  // The last stage of place 7 gets an empty text and an empty picture, so the override can be told
  // apart from the normal search, which would skip them.
  seven.names[3] = 802;
  seven.pictures[3] = "";
  // Row 0 is a default row, row 1 is place 3 and row 2 is place 7.
  CWorldData world = World(tools::WriteWorldData({{}, place, seven}));
  struct Case {
    int32_t counter;
    const char* name;
    std::string picture;
  };
  // At -1 no threshold is reached. At 99 only stage 0 is, and its text is empty. At 250 stage 2 is
  // reached but empty, so stage 1 still answers. At 300 the name comes from stage 3 while the
  // picture stays with stage 1: each field makes its own choice.
  const Case cases[] = {{INT32_MIN, "", ""},
                        {-1, "", ""},
                        {99, "", ""},
                        {100, "stage one", std::string(32, 'Q')},
                        {250, "stage one", std::string(32, 'Q')},
                        {300, "stage three", std::string(32, 'Q')},
                        {INT32_MAX, "stage three", std::string(32, 'Q')}};
  for (const Case& c : cases) {
    Progress::Counter() = c.counter;
    EXPECT_STREQ(world.GetPlaceName(1), c.name) << c.counter;
    EXPECT_EQ(world.GetPictureName(1), c.picture) << c.counter;
  }
  // A negative threshold is reached by a negative counter, an unsigned
  // comparison would never reach it.
  tools::WorldRow early = place;
  // Counter -10 misses 300 and 200 but reaches -50, so stage 1 answers before the threshold of
  // stage 0 is looked at.
  early.thresholds[1] = -50;
  CWorldData signedWorld = World(tools::WriteWorldData({{}, early}));
  Progress::Counter() = -10;
  EXPECT_STREQ(signedWorld.GetPlaceName(1), "stage one");
  // Place 7 with event bit 1950 takes stage 3, even empty, whatever the story.
  Progress::Counter() = 150;
  // With the bit off, place 7 follows the ordinary rule: 150 reaches stage 1.
  EXPECT_STREQ(world.GetPlaceName(2), "stage one");
  Progress::Bit1950() = true;
  EXPECT_STREQ(world.GetPlaceName(2), "");
  EXPECT_EQ(world.GetPictureName(2), "");
  // Row 1 has id 3, so the set bit does not change its answer.
  EXPECT_STREQ(world.GetPlaceName(1), "stage one") << "only place 7";
  // One below the range, one past the three rows, and the largest index.
  for (int32_t bad : {-1, 3, INT32_MAX}) {
    EXPECT_STREQ(world.GetPlaceName(bad), "") << bad;
    EXPECT_STREQ(world.GetDescriptionText(bad), "") << bad;
    EXPECT_EQ(world.GetPictureName(bad), "") << bad;
    EXPECT_EQ(world.GetValueCount(bad), 0) << bad;
  }
}

TEST(MenuTables, WorldListValueCountsStayWithinSixteen) {
  tools::WorldRow many, negative;
  many.values.assign(16, 5);
  // The stored count claims more than the 16 values in the row; the getter has to cut it to 16.
  many.storedValueCount = 40;
  // Read as unsigned, -3 would be huge and come out as 16 instead of 0.
  negative.storedValueCount = -3;
  CWorldData world = World(tools::WriteWorldData({{}, many, negative}));
  EXPECT_EQ(world.GetValueCount(1), 16);
  EXPECT_EQ(world.GetValueCount(2), 0);
}

TEST(MenuTables, SynopsisSpansAgreeWithThePythonReader) {
  Progress progress;
  ASSERT_EQ(tools::WriteSynopsisData(SynopsisAnchorRows()), SynopsisAnchorImage()) << "the writer's bytes";
  // No synopsis table has been set yet, so both static functions have to cope with a null table.
  EXPECT_EQ(CSynopsisData::IndexOfProgress(0), 0) << "no table";
  CSynopsisData::UpdateFromProgress();  // nothing to mark
  base::Result<MenuTable> t =
      MenuTable::Parse(SynopsisAnchorImage(), CSynopsisData::kHeaderSize, CSynopsisData::kRecordSize);
  ASSERT_TRUE(t.ok());
  SetSynopsisData(std::make_unique<CSynopsisData>(std::move(*t)));
  for (const SynopsisAnswer& a : kSynopsisAnswers) {
    EXPECT_EQ(CSynopsisData::IndexOfProgress(a.counter), a.index) << a.counter;
    // The seen marks live in the shared game data and UpdateFromProgress only adds to them, so
    // marks from the previous answer have to go first.
    for (int32_t id = 0; id < 32; ++id) GetGameData().ClearSynopsisSeen(id);
    // The counter hook is signed. Values from 2^31 up turn negative here and are turned back to
    // the same bits by UpdateFromProgress.
    Progress::Counter() = int32_t(a.counter);
    CSynopsisData::UpdateFromProgress();
    uint32_t seen = 0;
    // Bit n of the mask stands for synopsis id n, so one comparison covers all 32 ids and also
    // catches marks that should not be there.
    for (int32_t id = 0; id < 32; ++id) seen |= GetGameData().IsSynopsisSeen(id) ? 1u << id : 0u;
    EXPECT_EQ(seen, a.seen) << a.counter;
  }
}

TEST(MenuTables, SynopsisSpansAreUnsignedAndTheLastMatchWins) {
  Progress progress;
  // As a signed number this is negative, so a signed comparison would put it below all the small
  // spans.
  const uint32_t high = 0x80000010u;
  base::Result<MenuTable> t = MenuTable::Parse(
      tools::WriteSynopsisData(
          {{}, {4, 100, 300, 0, 0, "", ""}, {5, 200, 400, 0, 0, "", ""}, {6, 0x80000000u, 0x80000020u, 0, 0, "", ""}}),
      CSynopsisData::kHeaderSize, CSynopsisData::kRecordSize);
  ASSERT_TRUE(t.ok());
  SetSynopsisData(std::make_unique<CSynopsisData>(std::move(*t)));
  EXPECT_FALSE(GetSynopsisData()->Contains(7));
  EXPECT_TRUE(GetSynopsisData()->Contains(6));
  // 250 lies in 100-300 (row 1) and in 200-400 (row 2).
  EXPECT_EQ(CSynopsisData::IndexOfProgress(250), 2) << "both spans hold it: the later one";
  EXPECT_EQ(CSynopsisData::IndexOfProgress(300), 2) << "the end is outside its span";
  // 400 is the exclusive end of row 2 and no other span holds it, so the fallback 0 comes back.
  EXPECT_EQ(CSynopsisData::IndexOfProgress(400), 0);
  EXPECT_EQ(CSynopsisData::IndexOfProgress(high), 3) << "above 2^31: unsigned";
  for (int32_t id : {4, 5, 6}) GetGameData().ClearSynopsisSeen(id);
  Progress::Counter() = 250;
  CSynopsisData::UpdateFromProgress();
  // Both overlapping spans are marked, although IndexOfProgress names only the later one.
  EXPECT_TRUE(GetGameData().IsSynopsisSeen(4));
  EXPECT_TRUE(GetGameData().IsSynopsisSeen(5));
  EXPECT_FALSE(GetGameData().IsSynopsisSeen(6));
  Progress::Counter() = int32_t(high);
  CSynopsisData::UpdateFromProgress();
  EXPECT_TRUE(GetGameData().IsSynopsisSeen(6));
  // Removing the table brings back the answer 0 for a counter that matched before.
  SetSynopsisData(nullptr);
  EXPECT_EQ(CSynopsisData::IndexOfProgress(250), 0);
}

TEST(MenuTables, ReplaceRecordChangesOneTitleAndAnAbsentIdNothing) {
  base::Result<MenuTable> t = MenuTable::Parse(
      tools::WriteFameData({{0, 10, 11, 0, "", 0}, {7, 100, 101, 3, "COSTUME", 25}, {8, 102, 103, 4, "OTHER", 5}}), 16,
      48);
  ASSERT_TRUE(t.ok());
  CFameData fame(std::move(*t));
  uint8_t record[48];
  // Starting from the existing record keeps its id and points, so only the fields changed below
  // may differ afterwards.
  std::memcpy(record, fame.GetRecord(1), 48);
  base::StoreU32LE(record + 12, 5);
  // The whole 16-byte name field is cleared first, so the seven letters copied next are followed
  // by a terminator.
  std::memset(record + 16, 0, 16);
  std::memcpy(record + 16, "NEWCOAT", 7);
  EXPECT_TRUE(fame.ReplaceRecord(7, record));
  EXPECT_EQ(fame.GetCharacter(1), 5);
  EXPECT_EQ(fame.GetModelName(1), "NEWCOAT");
  EXPECT_EQ(fame.GetPoints(1), 25);
  EXPECT_EQ(fame.GetCharacter(2), 4) << "the other title is untouched";
  EXPECT_EQ(fame.GetModelName(2), "OTHER");
  // A copy is needed, not a pointer: a pointer into the table would show an overwrite on both
  // sides of the comparison.
  const std::vector<uint8_t> first(fame.GetRecord(0), fame.GetRecord(0) + 48);
  EXPECT_FALSE(fame.ReplaceRecord(99, record));
  EXPECT_EQ(std::vector<uint8_t>(fame.GetRecord(0), fame.GetRecord(0) + 48), first) << "record 0 kept";
  // Find still falls back to record 0 for an absent id, which is why ReplaceRecord has to check
  // Contains first.
  EXPECT_EQ(fame.Find(99), fame.GetRecord(0));
  EXPECT_EQ(fame.Find(8), fame.GetRecord(2));
}

TEST(MenuTables, EmptyTablesAnswerNothing) {
  Progress progress;
  base::Result<MenuTable> t = MenuTable::Parse(tools::WriteWorldData({}), 16, 260);
  ASSERT_TRUE(t.ok());
  CWorldData world(std::move(*t));
  // IndexOf falls back to 0, but with no records even index 0 is outside the table, so Find gives
  // null.
  EXPECT_EQ(world.Find(1), nullptr);
  EXPECT_FALSE(world.Contains(0));
  EXPECT_EQ(world.IndexOf(1), 0);
  EXPECT_STREQ(world.GetPlaceName(0), "");
  EXPECT_EQ(world.GetPictureName(0), "");
}

TEST(MenuTables, DamagedTablesAreRefused) {
  EXPECT_FALSE(MenuTable::Parse(tools::WriteSynopsisData({{1, 0, 0, 0, 0, "", ""}}, 1), 32, 64).ok());
  EXPECT_FALSE(MenuTable::Parse(tools::WriteBattleBookData({{1, 2, 3}}, -2), 32, 16).ok());
  // One byte short of the 32-byte header.
  EXPECT_FALSE(MenuTable::Parse(tools::Bytes(31, 0), 32, 16).ok());
  EXPECT_FALSE(MenuTable::Parse(tools::WriteFameData({{1, 2, 3, 1, "", 5}}, 1), 16, 48).ok());
  // Parse reads the count as unsigned, so a count below zero becomes huge and fails the check
  // against the space left.
  EXPECT_FALSE(MenuTable::Parse(tools::WriteFameData({{1, 2, 3, 1, "", 5}}, -2), 16, 48).ok());  // huge count
  EXPECT_FALSE(MenuTable::Parse(tools::Bytes(15, 0), 16, 48).ok());
  // A header without records is valid; only a count beyond the file is refused.
  EXPECT_TRUE(MenuTable::Parse(tools::WriteWorldData({}), 16, 260).ok());
}

}  // namespace
