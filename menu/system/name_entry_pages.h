// The character pages of the name entry's grid: six pages per kind of text
// language, the kanji groups the Japanese kana index opens, the Hangul
// syllable groups the Korean consonant index opens, and the maps from an
// index cell to its group. One UTF-16 unit per cell, ten cells to a row.
// Built once on first use and read-only afterwards.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The page tables.
enum NameEntryTable : int32_t {
  kNameTableJapanese = 0,
  kNameTableRussian = 1,
  kNameTableKorean = 2,
  kNameTableChinese = 3,
  kNameTableLatin = 4,
};
inline constexpr int32_t kNameEntryPages = 6;
inline constexpr int32_t kKanjiGroupCount = 51;
inline constexpr int32_t kHangulGroupCount = 20;
inline constexpr int32_t kIndexCells = 90;

// The table of a text language: 0 Japanese, 8 Russian, 9 Korean, 10
// traditional Chinese, any other the Latin one.
NameEntryTable NameEntryTableOf(int32_t textLanguage);
// Page 0-5 of a table; empty outside.
const std::u16string& NameEntryPageTable(NameEntryTable table, int32_t page);
// Group 0-50 of the kanji by reading, 0-19 of the Hangul syllables by
// initial; empty outside.
const std::u16string& KanjiReadingGroups(int32_t group);
const std::u16string& HangulSyllableGroups(int32_t group);
// The group an index cell opens (false: Japanese, true: Korean); -1 for a
// cell that opens nothing or lies outside 0-89.
int32_t IndexCellToGroup(bool korean, int32_t cell);
// Builds the tables now (the start-up does it before any menu exists).
void BuildNameEntryPages();
// Builds a second, throw-away set of the tables as the first build does and
// answers the UTF-16 units it holds (the start-up's cost, measured apart).
size_t BuildNameEntryPagesAfresh();
