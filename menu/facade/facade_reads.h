// What the facade's families share: texts by id, words of the menu tables
// and of battle records (read only inside the record's own length), and the
// help text shown for a missing record.
#pragma once
#include <climits>
#include <cstdint>
#include <string>

#include "menu/book/menu_tables.h"

namespace MenuIF::facade {

// The help text of a missing record, "ダミー".
inline constexpr const char* kHelpFallback = "\xE3\x83\x80\xE3\x83\x9F\xE3\x83\xBC";

// The text of a text id; empty for id 0 or an id without a text.
std::string Text(uint32_t id);
// Word `word` of record `index` of a menu table; 0 without the table, the
// record or the word.
uint32_t TableWord(const menu::book::MenuTable* table, int32_t index, int32_t word);
// Word `word` of a battle record (whose first word is its length); 0 for a
// null record or a word beyond its length.
int32_t RecordWord(const uint8_t* record, int32_t word);
float RecordFloat(const uint8_t* record, int32_t word);
bool HasRecordWord(const uint8_t* record, int32_t word);
// The word `j` words after `first`; -1 (no word) for a negative `j` or one
// past the largest word index, so callers can pass a script's value as is.
inline int32_t WordAfter(int32_t first, int32_t j) { return j >= 0 && j <= INT32_MAX - first ? first + j : -1; }

}  // namespace MenuIF::facade
