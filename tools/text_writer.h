// Writers of the text formats: the text dictionary (a CScript image that
// calls host procedure 1 once per row), "KZRSTRD" string tables and "VFNT"
// glyph maps.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

struct DictionaryRow {
  uint32_t id = 0;
  std::string japanese;
  std::string localised;
};
// The assembly text of a dictionary script.
std::string DictionaryAssembly(const std::vector<DictionaryRow>& rows);
base::Result<Bytes> WriteStringDictionary(const std::vector<DictionaryRow>& rows);

struct StringTableRange {
  int32_t firstRow = 0;
  int32_t firstId = 0;
  int32_t lastId = 0;
};
struct StringTableContent {
  std::vector<std::string> codes;               // one per column, any case, at most 3 characters
  std::vector<std::vector<std::string>> cells;  // [column][row]
  std::vector<int32_t> ids;                     // one per row, ascending (when there are no ranges)
  std::vector<StringTableRange> ranges;         // ids by ranges when not empty
  std::vector<std::string> rowNames;            // rows have names when not empty
  uint32_t value12 = 0;
  uint32_t version = 10000;
};
// Each column's texts lie in their own block of the string area, reached
// through the column's offset.
Bytes WriteStringTable(const StringTableContent& table);
// Where row `row`'s name lies (the key of a lookup by name).
uint64_t StringTableNameKey(const Bytes& table, uint32_t row);

struct GlyphMapEntry {
  uint32_t code = 0;
  uint16_t cell = 0;
  uint16_t advance = 0;
};
// The entries in the order given (the game wants them ascending by code).
Bytes WriteGlyphMap(const std::vector<GlyphMapEntry>& entries);
// A character's UTF-8 bytes packed first byte highest (at most four).
uint32_t PackCharCode(std::string_view utf8);
// The UTF-8 characters of a text, each whole.
std::vector<std::string> SplitUtf8(std::string_view text);

}  // namespace tools
