/*
 * Builds the text formats in memory. The dictionary goes through assembly text that
 * AssembleCScript turns into an image, while the string table and glyph map are byte buffers
 * filled in by offset. Those buffers grow as arrays and strings are appended, so positions are
 * kept as offsets and stored little-endian once known. PackCharCode and SplitUtf8 are helpers for
 * text in UTF-8.
 */
#include "tools/text_writer.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "tools/cscript_writer.h"

namespace tools {

namespace {

// Writes the text as decimal byte values, so quotes and line breaks need no escaping: "A" under
// label j0 gives "j0: .byte 65 0". The unsigned loop variable keeps bytes above 127 from printing
// as negative numbers.
void ByteLine(std::string* out, const std::string& label, const std::string& text) {
  *out += label + ": .byte";
  for (unsigned char c : text) *out += " " + std::to_string(c);
  *out += " 0\n";
}

void Put32(Bytes* b, size_t at, uint32_t v) { base::StoreU32LE(b->data() + at, v); }
void Put64(Bytes* b, size_t at, uint64_t v) { base::StoreU64LE(b->data() + at, v); }

// Adds n zeroed bytes and returns their offset rather than a pointer, which a later resize could
// invalidate.
size_t Append(Bytes* b, size_t n) {
  size_t at = b->size();
  b->resize(at + n, 0);
  return at;
}

size_t AppendText(Bytes* b, const std::string& text) {
  size_t at = b->size();
  b->insert(b->end(), text.begin(), text.end());
  b->push_back(0);
  return at;
}

}  // namespace

std::string DictionaryAssembly(const std::vector<DictionaryRow>& rows) {
  std::string code, data = ".data\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string n = std::to_string(i);
    ByteLine(&data, "j" + n, rows[i].japanese);
    ByteLine(&data, "l" + n, rows[i].localised);
    // Each row pushes its id, then the addresses of its two texts; the labels carry the row index,
    // so duplicate ids or texts don't clash.
    code += "const 7 " + std::to_string(rows[i].id) + "\ncalc pop\npush\n";
    code += "const 0x82 j" + n + "\ncalc pop\npush\n";
    code += "const 0x82 l" + n + "\ncalc pop\npush\n";
    // The host call's result is dropped, or the calculation buffer fills
    // up after 512 rows.
    code += "native 3 1\ndrop 24\ncalc pop\n";
  }
  // The loader starts task 0 at once and then runs one more tick, which goes
  // on after the first end: the second one is where that tick stops.
  return code + "end\nend\n" + data;
}

base::Result<Bytes> WriteStringDictionary(const std::vector<DictionaryRow>& rows) {
  base::Result<CScriptImage> image = AssembleCScript(DictionaryAssembly(rows));
  if (!image.ok()) return image.error();
  return std::move(image->bytes);
}

// Lays out the header, ids, name offsets, column records, cell offsets and ranges, then the
// strings. Each column needs as many cells as the first one, since that sets the row count;
// without columns the ids set it. An empty array still gets its offset in the header.
Bytes WriteStringTable(const StringTableContent& table) {
  const uint32_t columns = uint32_t(table.codes.size());
  const uint32_t rows = columns ? uint32_t(table.cells[0].size()) : uint32_t(table.ids.size());
  Bytes b(64, 0);
  std::memcpy(b.data(), "KZRSTRD", 8);
  Put32(&b, 8, table.version);
  Put32(&b, 12, table.value12);
  Put32(&b, 16, rows);
  uint32_t flags = (table.ranges.empty() ? 0 : 1) | (table.rowNames.empty() ? 0 : 2);
  Put32(&b, 56, flags);

  const size_t ids = Append(&b, 4 * table.ids.size());
  for (size_t i = 0; i < table.ids.size(); ++i) Put32(&b, ids + 4 * i, uint32_t(table.ids[i]));
  Put32(&b, 20, uint32_t(ids));
  const size_t names = Append(&b, 8 * table.rowNames.size());
  Put32(&b, 24, uint32_t(names));
  const size_t columnTable = Append(&b, 32 * size_t(columns));
  Put32(&b, 28, uint32_t(columnTable));
  Put32(&b, 32, columns);
  const size_t cells = Append(&b, 8 * size_t(columns) * rows);
  Put32(&b, 36, uint32_t(cells));
  const size_t ranges = Append(&b, 32 * table.ranges.size());
  for (size_t i = 0; i < table.ranges.size(); ++i) {
    Put32(&b, ranges + 32 * i, uint32_t(table.ranges[i].firstRow));
    Put32(&b, ranges + 32 * i + 8, uint32_t(table.ranges[i].firstId));
    Put32(&b, ranges + 32 * i + 12, uint32_t(table.ranges[i].lastId));
  }
  Put32(&b, 48, uint32_t(ranges));
  Put32(&b, 52, uint32_t(table.ranges.size()));

  const size_t strings = b.size();
  Put32(&b, 44, uint32_t(strings));
  // Name offsets count from the start of the string area, whereas cell offsets count from their
  // column's block.
  for (size_t r = 0; r < table.rowNames.size(); ++r)
    Put64(&b, names + 8 * r, AppendText(&b, table.rowNames[r]) - strings);
  for (uint32_t c = 0; c < columns; ++c) {
    const size_t record = columnTable + 32 * size_t(c);
    // At most three characters are copied, so the fourth byte stays zero and ends the code.
    std::memcpy(b.data() + record, table.codes[c].c_str(), std::min<size_t>(table.codes[c].size(), 3));
    Put32(&b, record + 4, c * rows);
    // With one row name "A" and first column cells "x" and "yz", this base is 2, the cell offsets
    // are 0 and 2, and the next column's base is 7.
    const size_t base = b.size() - strings;
    Put32(&b, record + 8, uint32_t(base));
    for (uint32_t r = 0; r < rows; ++r) {
      const size_t at = AppendText(&b, table.cells[c][r]);
      Put64(&b, cells + 8 * (size_t(c) * rows + r), at - strings - base);
    }
  }
  return b;
}

// Adds the row's stored name offset to the string area's start, giving a position from the start
// of the file. The table must have row names and the row must be in range.
uint64_t StringTableNameKey(const Bytes& table, uint32_t row) {
  return base::LoadU32LE(table.data() + 44) +
         base::LoadU64LE(table.data() + base::LoadU32LE(table.data() + 24) + 8 * row);
}

Bytes WriteGlyphMap(const std::vector<GlyphMapEntry>& entries) {
  Bytes b(32 + 8 * entries.size(), 0);
  std::memcpy(b.data(), "VFNT", 4);
  Put32(&b, 8, uint32_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    Put32(&b, 32 + 8 * i, entries[i].code);
    base::StoreU16LE(b.data() + 36 + 8 * i, entries[i].cell);
    base::StoreU16LE(b.data() + 38 + 8 * i, entries[i].advance);
  }
  return b;
}

uint32_t PackCharCode(std::string_view utf8) {
  uint32_t code = 0;
  // Casting to an unsigned byte stops sign extension from overwriting earlier bytes; C3 A9 packs
  // to 0xC3A9. Empty input gives 0.
  for (size_t i = 0; i < utf8.size() && i < 4; ++i) code = (code << 8) | uint8_t(utf8[i]);
  return code;
}

std::vector<std::string> SplitUtf8(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = uint8_t(text[i]);
    // A stray continuation byte (0x80 to 0xBF) counts as one character, so the loop always
    // advances.
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text yields the bytes that remain.
    n = std::min(n, text.size() - i);
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace tools
