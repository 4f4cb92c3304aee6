// The name entry's character pages: their lengths by language, the kanji
// groups against the level-1 kanji of JIS X 0208 (taken from Python's euc_jp
// and cp932 codecs, name_entry_jis.py), the Hangul groups by initial
// consonant, and the index maps.
#include "menu/system/name_entry_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

namespace {

#include "menu/system/name_entry_jis.inc"

// Pins the length of each page for text languages 0 to 10. Languages 1 to 7 have no table of their
// own and must all show the Latin lengths. A changed character constant or padding shows up here
// first, with language and page in the message.
TEST(NameEntryPages, PageLengthsByLanguage) {
  const struct {
    int32_t language;
    size_t lengths[kNameEntryPages];
  } cases[] = {
      {0, {0, 90, 90, 90, 90, 195}}, {9, {0, 0, 0, 90, 90, 32}}, {10, {0, 0, 0, 147, 90, 32}},
      {8, {0, 0, 0, 0, 150, 40}},    {1, {0, 0, 0, 0, 130, 41}}, {2, {0, 0, 0, 0, 130, 41}},
      {3, {0, 0, 0, 0, 130, 41}},    {4, {0, 0, 0, 0, 130, 41}}, {5, {0, 0, 0, 0, 130, 41}},
      {6, {0, 0, 0, 0, 130, 41}},    {7, {0, 0, 0, 0, 130, 41}},
  };
  for (const auto& c : cases) {
    const NameEntryTable table = NameEntryTableOf(c.language);
    for (int32_t page = 0; page < kNameEntryPages; ++page)
      EXPECT_EQ(NameEntryPageTable(table, page).size(), c.lengths[page]) << c.language << " page " << page;
  }
  // 6 and -1 lie just outside the valid pages 0 to 5.
  EXPECT_TRUE(NameEntryPageTable(kNameTableJapanese, 6).empty());
  EXPECT_TRUE(NameEntryPageTable(kNameTableJapanese, -1).empty());
  // Full-width letters in Japanese, half-width ones elsewhere.
  EXPECT_EQ(NameEntryPageTable(kNameTableJapanese, 4)[0], u'\uFF21');
  EXPECT_EQ(NameEntryPageTable(kNameTableLatin, 4)[0], u'A');
  // The symbol page is rows 1, 2 and 6 of JIS X 0208 as code page 932 maps them.
  const std::u16string& symbols = NameEntryPageTable(kNameTableJapanese, 5);
  EXPECT_EQ(symbols, std::u16string(kJisSymbols, std::size(kJisSymbols)));
  EXPECT_EQ(symbols[0], u'\u3000');
  // Code page 932 maps this character to the full-width tilde U+FF5E, where other JIS mappings
  // give the wave dash U+301C, so this cell tells the two apart.
  EXPECT_EQ(symbols[32], u'\uFF5E');
  EXPECT_EQ(NameEntryPageTable(kNameTableKorean, 5), NameEntryPageTable(kNameTableChinese, 5));
  // Taking the first 32 cells drops the blanks that pad the Latin page, leaving the bare symbols.
  EXPECT_EQ(NameEntryPageTable(kNameTableLatin, 5).substr(0, 32), NameEntryPageTable(kNameTableKorean, 5));
  EXPECT_EQ(NameEntryPageTable(kNameTableKorean, 5).find(u'`'), std::u16string::npos);
}

// Cuts the extras off each group and joins what is left. Equality with the whole level-1 table
// then proves that the runs have no gap, overlap or change of order.
TEST(NameEntryPages, KanjiGroupRunsPartitionTheLevelOneKanji) {
  // group, characters, extra characters after the run
  const struct {
    // The count includes the extras: group 0 has 45 characters, 4 of them extra, so its run is 41
    // kanji long.
    int32_t group, count, extra;
  } groups[] = {{0, 45, 4},   {1, 66, 8},    {2, 33, 6},   {3, 62, 8},    {4, 45, 10},   {5, 258, 23},  {6, 197, 15},
                {7, 57, 11},  {8, 122, 14},  {9, 185, 13}, {10, 125, 13}, {11, 423, 24}, {12, 42, 4},   {13, 121, 6},
                {14, 104, 5}, {15, 122, 13}, {16, 93, 7},  {17, 35, 6},   {18, 70, 4},   {19, 135, 15}, {20, 20, 1},
                {21, 19, 0},  {22, 1, 0},    {23, 12, 0},  {24, 14, 0},   {25, 126, 8},  {26, 100, 13}, {27, 73, 5},
                {28, 39, 4},  {29, 103, 6},  {30, 35, 2},  {31, 16, 0},   {32, 10, 0},   {33, 19, 2},   {34, 29, 2},
                {35, 22, 4},  {37, 34, 2},   {39, 44, 4},  {40, 24, 5},   {41, 69, 3},   {42, 5, 0},    {43, 35, 2},
                {44, 29, 0},  {45, 21, 2}};
  std::u16string runs;
  for (const auto& g : groups) {
    const std::u16string& chars = KanjiReadingGroups(g.group);
    // Must stop the test on a mismatch, because the cut below relies on this size.
    ASSERT_EQ(int32_t(chars.size()), g.count) << g.group;
    runs += chars.substr(0, size_t(g.count - g.extra));
  }
  EXPECT_EQ(runs, std::u16string(kLevel1Kanji, std::size(kLevel1Kanji)));
  EXPECT_EQ(runs.size(), 2965u);
  // 36 and 38 are the gaps in the や row, and 46 to 50 are slots after the last group. All are
  // valid numbers without characters, unlike 51, which is out of range.
  for (int32_t empty : {36, 38, 46, 47, 48, 49, 50}) EXPECT_TRUE(KanjiReadingGroups(empty).empty()) << empty;
  EXPECT_TRUE(KanjiReadingGroups(51).empty());
  // や opens 22 kanji from 也, ぬ the single 濡.
  EXPECT_EQ(KanjiReadingGroups(IndexCellToGroup(false, 70)).size(), 22u);
  EXPECT_EQ(KanjiReadingGroups(IndexCellToGroup(false, 70))[0], u'也');
  EXPECT_EQ(KanjiReadingGroups(IndexCellToGroup(false, 42)), u"濡");
}

TEST(NameEntryPages, HangulGroupsHoldSyllablesOfTheirInitialInCodeOrder) {
  const std::u16string& index = NameEntryPageTable(kNameTableKorean, 3);
  size_t total = 0;
  for (int32_t g = 0; g < 19; ++g) {
    const std::u16string& group = HangulSyllableGroups(g);
    // An empty group would pass the loop below without checking anything.
    ASSERT_FALSE(group.empty()) << g;
    char16_t previous = 0;
    for (char16_t s : group) {
      ASSERT_GE(s, 0xAC00);
      ASSERT_LE(s, 0xD7A3);
      // Unicode orders the Hangul syllables by initial, with 21 vowels times 28 finals = 588 for
      // each. 나 is U+B098, which is 1176 past U+AC00, and 1176 / 588 = 2, its group.
      EXPECT_EQ((s - 0xAC00) / 588, g) << "initial of U+" << std::hex << int(s);
      // Strictly rising codes also rule out duplicates within a group.
      EXPECT_GT(s, previous);
      previous = s;
    }
    total += group.size();
    EXPECT_EQ(IndexCellToGroup(true, g), g);
    EXPECT_NE(index[size_t(g)], u' ');
  }
  EXPECT_EQ(total, 1487u);
  // 19 is in range, but no consonant fills it.
  EXPECT_TRUE(HangulSyllableGroups(19).empty());
  // 19 is the first cell after the consonants, 89 the last of the grid.
  for (int32_t cell : {19, 50, 89}) EXPECT_EQ(IndexCellToGroup(true, cell), -1);
}

// Works out the expected group for all 90 cells and also compares the map with the visible page,
// so a kana moved in the text without its group, or the reverse, fails.
TEST(NameEntryPages, JapaneseIndexCellsOpenTheirKanaGroups) {
  const std::u16string& index = NameEntryPageTable(kNameTableJapanese, 3);
  for (int32_t cell = 0; cell < kIndexCells; ++cell) {
    const int32_t r = cell / 10, c = cell % 10;
    int32_t expected = -1;
    if (r <= 6 && c < 5) expected = 5 * r + c;
    if (cell == 70 || cell == 72 || cell == 74) expected = 35 + c;
    if (r == 8 && c <= 5) expected = 40 + c;
    EXPECT_EQ(IndexCellToGroup(false, cell), expected) << cell;
    // Exactly the kana cells open a group.
    EXPECT_EQ(index[size_t(cell)] != u'\u3000', expected >= 0) << cell;
  }
  // 90 and -1 are the nearest cells outside the grid.
  EXPECT_EQ(IndexCellToGroup(false, 90), -1);
  EXPECT_EQ(IndexCellToGroup(false, -1), -1);
  // か opens the second row, which confirms ten cells to a row.
  EXPECT_EQ(index[10], u'か');
}

}  // namespace
