// Sets, members and the pack of the battle data.
#include "tools/btl_pack_writer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/bytes.h"
#include "tools/fps4_writer.h"

namespace tools {
namespace {

// Only enlarges, filling with zeros; a buffer that is already long enough is left alone, so fields
// can be set in any order.
void Grow(Bytes* b, size_t size) {
  if (b->size() < size) b->resize(size, 0);
}

// The string area: each distinct string once, NUL-terminated.
struct Strings {
  Bytes bytes;
  std::map<std::string, uint32_t> at;
  // Returns an offset within the string area, not within the file. Adding "AB", "C" and "AB" again
  // gives 0, 3 and 0. An empty string is stored too, as a lone NUL.
  uint32_t Add(const std::string& s) {
    auto it = at.find(s);
    if (it != at.end()) return it->second;
    const uint32_t offset = uint32_t(bytes.size());
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    at.emplace(s, offset);
    return offset;
  }
};

// Works on a copy, so the caller's record keeps its unresolved texts and can be written again. The
// length is the record's own size unless lengthWord is set, which lets a record claim a length it
// does not have.
void Append(Bytes* out, const BtlRec& r, Strings* strings) {
  Bytes b = r.bytes;
  Grow(&b, 4);
  base::StoreU32LE(b.data(), r.lengthWord ? r.lengthWord : uint32_t(b.size()));
  // Strings become offsets only here, because the area is shared by the whole set and earlier
  // records decide what it already holds.
  for (const auto& [at, s] : r.texts) {
    Grow(&b, at + 8);
    base::StoreU64LE(&b[at], strings->Add(s));
  }
  out->insert(out->end(), b.begin(), b.end());
}

// Members, archives and the outer pack all take this form, so the result of one level can be an
// entry of the next. The name field is cut to 31 characters while the path keeps the full name.
Bytes Archive(const std::vector<BtlSet>& sets) {
  std::vector<Fps4Entry> entries;
  for (const BtlSet& s : sets) {
    Fps4Entry e;
    e.name = s.name.substr(0, 31);
    e.path = s.name;
    e.data = s.data;
    entries.push_back(std::move(e));
  }
  Fps4Options o;
  o.fieldMask = 0x004F;  // offset, size, file size, name, path
  return WriteFps4(std::move(entries), o).pack;
}

}  // namespace

BtlRec& BtlRec::U32(uint32_t at, uint32_t v) {
  Grow(&bytes, at + 4);
  base::StoreU32LE(&bytes[at], v);
  return *this;
}
BtlRec& BtlRec::F32(uint32_t at, float v) {
  Grow(&bytes, at + 4);
  base::StoreF32LE(&bytes[at], v);
  return *this;
}
// Reserves the 8 bytes of the offset at once, so the record has its final size before Append
// writes its length. The string itself waits in texts.
BtlRec& BtlRec::Text(uint32_t at, std::string s) {
  Grow(&bytes, at + 8);
  texts.emplace_back(at, std::move(s));
  return *this;
}

// The shape sets the header size and what follows the count: kStrings has the string area's
// offset, kBodies the secondary count, kStrategy both, and kPlain neither. kPlain and kBodies
// write no string area, so records with texts belong in the other two.
Bytes WriteBtlSet(const char* magic, BtlShape shape, const std::vector<BtlRec>& records,
                  const std::vector<BtlRec>& secondary, int32_t countDelta) {
  const size_t header = shape == BtlShape::kPlain ? 12 : shape == BtlShape::kStrategy ? 20 : 16;
  Bytes out(header, 0);
  // The magic fills exactly eight bytes: a longer one is cut and a shorter one padded with spaces.
  std::memcpy(out.data(), magic, std::min<size_t>(8, std::strlen(magic)));
  for (size_t i = std::strlen(magic); i < 8; ++i) out[i] = ' ';
  // The sum is signed so that the delta can be negative: three records with a delta of -1 are
  // counted as 2.
  base::StoreU32LE(&out[8], uint32_t(int32_t(records.size()) + countDelta));
  Strings strings;
  for (const BtlRec& r : records) Append(&out, r, &strings);
  for (const BtlRec& r : secondary) Append(&out, r, &strings);
  // Must be taken after both record lists and before the strings are appended.
  const uint32_t area = uint32_t(out.size());
  switch (shape) {
    case BtlShape::kStrings: base::StoreU32LE(&out[12], area); break;
    case BtlShape::kBodies: base::StoreU32LE(&out[12], uint32_t(secondary.size())); break;
    case BtlShape::kStrategy:
      base::StoreU32LE(&out[12], uint32_t(secondary.size()));
      base::StoreU32LE(&out[16], area);
      break;
    case BtlShape::kPlain: break;
  }
  if (shape == BtlShape::kStrings || shape == BtlShape::kStrategy)
    out.insert(out.end(), strings.bytes.begin(), strings.bytes.end());
  return out;
}

Bytes WriteBtlMember(const std::vector<BtlSet>& sets) { return Archive(sets); }
Bytes WriteBtlArchive(const std::vector<BtlSet>& entries) { return Archive(entries); }

Bytes WriteBtlPack(const std::vector<Bytes>& members) {
  std::vector<BtlSet> sets;
  // Members are named by position, so their order in the list settles their names.
  for (size_t i = 0; i < members.size(); ++i) sets.push_back({"MEMBER" + std::to_string(i), members[i]});
  return Archive(sets);
}

// A row is a 4-byte key and two 8-byte string offsets. With two rows the string area starts at 20
// + 40 = 60, the value stored at +16; the row offsets count from there.
Bytes WriteBgSet(const std::vector<BgRow>& rows) {
  const uint32_t rowSize = 20;
  Bytes out(20 + rowSize * rows.size(), 0);
  std::memcpy(out.data(), "Z5BTBG  ", 8);
  base::StoreU32LE(&out[8], rowSize);
  base::StoreU32LE(&out[12], uint32_t(rows.size()));
  Strings strings;
  for (size_t i = 0; i < rows.size(); ++i) {
    uint8_t* row = &out[20 + rowSize * i];
    base::StoreU32LE(row, uint32_t(rows[i].key));
    base::StoreU64LE(row + 4, strings.Add(rows[i].stage));
    base::StoreU64LE(row + 12, strings.Add(rows[i].effect));
  }
  base::StoreU32LE(&out[16], uint32_t(out.size()));
  out.insert(out.end(), strings.bytes.begin(), strings.bytes.end());
  return out;
}

// The header lists where each column starts within a row, so values are written through column[]
// and the physical order may change. reversedColumns produces such a changed order with the same
// content.
Bytes WriteEfSet(const std::vector<EfRow>& rows, uint32_t patternCount, bool reversedColumns) {
  // Column widths in header order: number, name, four flags, degeneration
  // colour, speed, vector 2, base vector, patterns, three floats, mode.
  const uint32_t widths[15] = {4, 4, 4, 4, 4, 4, 12, 4, 12, 12, 12 * patternCount, 4, 4, 4, 4};
  uint32_t column[15];
  uint32_t rowSize = 0;
  for (int k = 0; k < 15; ++k) {
    // With two patterns a row is 80 + 24 = 104 bytes. In normal order the number is at 0;
    // reversed, the mode is at 0 and the number at 100.
    const int c = reversedColumns ? 14 - k : k;
    column[c] = rowSize;
    rowSize += widths[c];
  }
  // The 15 column offsets start at 28 and take 60 bytes, so the rows begin at 88.
  const uint32_t first = 88;
  Bytes out(first + rowSize * rows.size(), 0);
  std::memcpy(out.data(), "Z5BTEFF ", 8);
  base::StoreU32LE(&out[8], uint32_t(rows.size()));
  base::StoreU32LE(&out[12], rowSize);
  base::StoreU32LE(&out[16], first);
  for (int c = 0; c < 15; ++c) base::StoreU32LE(&out[28 + 4 * c], column[c]);
  Strings strings;
  auto vec = [](uint8_t* p, const std::array<float, 3>& v) {
    for (int i = 0; i < 3; ++i) base::StoreF32LE(p + 4 * i, v[size_t(i)]);
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const EfRow& r = rows[i];
    uint8_t* row = &out[first + rowSize * i];
    base::StoreU32LE(row + column[0], r.number);
    // The name offset is 32-bit here, as its column is 4 bytes wide; a 64-bit store would run into
    // the next column.
    base::StoreU32LE(row + column[1], strings.Add(r.name));
    base::StoreU32LE(row + column[2], r.resident);
    base::StoreU32LE(row + column[3], r.flag2);
    base::StoreU32LE(row + column[4], r.flag3);
    base::StoreU32LE(row + column[5], r.camera);
    vec(row + column[6], r.degeneration);
    base::StoreF32LE(row + column[7], r.speed);
    vec(row + column[8], r.vector2);
    vec(row + column[9], r.base);
    // Patterns beyond patternCount are dropped, and missing ones stay zero.
    for (size_t p = 0; p < r.patterns.size() && p < patternCount; ++p) vec(row + column[10] + 12 * p, r.patterns[p]);
    base::StoreF32LE(row + column[11], r.float1);
    base::StoreF32LE(row + column[12], r.float2);
    base::StoreF32LE(row + column[13], r.float3);
    base::StoreU32LE(row + column[14], r.mode);
  }
  base::StoreU32LE(&out[20], uint32_t(out.size()));
  out.insert(out.end(), strings.bytes.begin(), strings.bytes.end());
  return out;
}

// The window count at +28 must match the 28-byte windows that start at +32. Two windows make 88
// bytes, the second starting at 60.
BtlRec SlRecord(uint32_t id, int32_t nodeKey, const std::vector<SlWindow>& windows) {
  BtlRec r(uint32_t(32 + 28 * windows.size()));
  r.U32(4, id).I32(8, nodeKey).U32(28, uint32_t(windows.size()));
  for (size_t i = 0; i < windows.size(); ++i) {
    const SlWindow& w = windows[i];
    const uint32_t at = uint32_t(32 + 28 * i);
    r.F32(at, w.length).F32(at + 4, w.start).F32(at + 8, w.fullStart).F32(at + 12, w.fullEnd);
    r.F32(at + 16, w.end).F32(at + 20, w.cut).I32(at + 24, w.subdivisions);
  }
  return r;
}

// Each map name takes an 8-byte offset from +24 on, so three maps make a 48-byte record.
BtlRec XtmAreaRecord(uint32_t id, const std::string& name, const std::vector<std::string>& maps) {
  BtlRec r(uint32_t(24 + 8 * maps.size()));
  r.U32(8, id).Text(12, name).U32(20, uint32_t(maps.size()));
  for (size_t i = 0; i < maps.size(); ++i) r.Text(uint32_t(24 + 8 * i), maps[i]);
  return r;
}

BtlRec XtmMapRecord(uint32_t id, int32_t width, int32_t height, const std::vector<std::array<uint32_t, 10>>& cells) {
  // Widening before multiplying avoids int overflow, and a zero or negative side gives an empty
  // grid.
  const size_t grid = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
  // Room is made for the larger of grid and cell list: a 2 x 3 grid with four cells takes 24 + 240
  // = 264 bytes, while eight cells take 344. The stated width and height are written unchanged
  // either way.
  BtlRec r(uint32_t(24 + 40 * (grid > cells.size() ? grid : cells.size())));
  r.U32(8, id).I32(12, width).I32(16, height);
  for (size_t i = 0; i < cells.size(); ++i)
    for (size_t w = 0; w < 10; ++w) r.U32(uint32_t(24 + 40 * i + 4 * w), cells[i][w]);
  return r;
}

// Values are grouped by field, not by entry: four values, four firsts, four seconds, then the a
// and b triples. Entry 2 has its value at 28, its a triple at 92 and its b triple at 140, and the
// last b ends at 164.
BtlRec XtmTreasureRecord(uint32_t id, const std::string& name, const std::array<XtmTreasureEntry, 4>& entries) {
  BtlRec r(164);
  r.U32(8, id).Text(12, name);
  for (uint32_t g = 0; g < 4; ++g) {
    const XtmTreasureEntry& e = entries[g];
    r.I32(20 + 4 * g, e.value).F32(36 + 4 * g, e.first).F32(52 + 4 * g, e.second);
    for (uint32_t k = 0; k < 3; ++k) r.I32(68 + 12 * g + 4 * k, e.a[k]).I32(116 + 12 * g + 4 * k, e.b[k]);
  }
  return r;
}

// The fields run from +4 to the end at 40; the length word at 0 is left to Append.
BtlRec MoSphereRecord(const MoSphere& s) {
  BtlRec r(40);
  r.U32(4, s.id).I32(8, s.bone).F32(12, s.x).F32(16, s.y).F32(20, s.z).F32(24, s.radius);
  r.U32(28, s.hurt).U32(32, s.push).U32(36, s.weak);
  return r;
}

// Windows of 12 bytes follow the 48-byte head, with their count at +44, so one window gives 60
// bytes. Nothing is set here between +32 and +44.
BtlRec AtRecord(const AtSphere& s) {
  BtlRec r(uint32_t(48 + 12 * s.windows.size()));
  r.U32(4, s.id).I32(8, s.bone).F32(12, s.x).F32(16, s.y).F32(20, s.z).F32(24, s.radius).U32(28, s.form);
  r.U32(44, uint32_t(s.windows.size()));
  for (size_t i = 0; i < s.windows.size(); ++i) {
    const uint32_t at = uint32_t(48 + 12 * i);
    r.F32(at, s.windows[i].first).F32(at + 4, s.windows[i].last).I32(at + 8, s.windows[i].hitId);
  }
  return r;
}

}  // namespace tools
