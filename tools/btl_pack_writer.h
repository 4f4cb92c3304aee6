// Writer of the battle data pack "btl/BTL_PACK.dat": sets of the "Z5BT"
// tables (both set-header shapes, the bodies' and strategies' secondary
// records, records of any length with their text fields in a string area),
// the stage and effect column tables (columns in any order), members as
// archives of named sets, and the pack of 24 members.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

// A record: its bytes (the length word is written for it), the text fields
// by offset, and optionally a length word other than its size (a damaged
// record).
struct BtlRec {
  Bytes bytes;
  std::vector<std::pair<uint32_t, std::string>> texts;
  uint32_t lengthWord = 0;  // 0: the size of `bytes`

  explicit BtlRec(uint32_t size = 8) : bytes(size, 0) {}
  BtlRec& U32(uint32_t at, uint32_t v);
  BtlRec& I32(uint32_t at, int32_t v) { return U32(at, uint32_t(v)); }
  BtlRec& F32(uint32_t at, float v);
  BtlRec& Text(uint32_t at, std::string s);
};

enum class BtlShape { kStrings, kPlain, kBodies, kStrategy };

// A set: the magic ("Z5BTEMST"), the header shape, the records and, for
// bodies and strategies, the secondary records after them.
// `countDelta` adds to the stored record count (a damaged set).
Bytes WriteBtlSet(const char* magic, BtlShape shape, const std::vector<BtlRec>& records,
                  const std::vector<BtlRec>& secondary = {}, int32_t countDelta = 0);

// A slash-trail (SL) record: the trail node key and its windows
// {length, start, full from, full until, end, cut, subdivisions}.
struct SlWindow {
  float length = 10, start = 0, fullStart = 0, fullEnd = 0, end = 0, cut = 0;
  int32_t subdivisions = 32;
};
BtlRec SlRecord(uint32_t id, int32_t nodeKey, const std::vector<SlWindow>& windows);

// A body sphere (MO secondary record) and an attack sphere (AT record) with
// its windows {first frame, last frame, hit id}.
struct MoSphere {
  uint32_t id = 0;
  int32_t bone = 0;
  float x = 0, y = 0, z = 0, radius = 0;
  uint32_t hurt = 1, push = 1, weak = 0;
};
BtlRec MoSphereRecord(const MoSphere& s);
struct AtWindow {
  float first = 0, last = 0;
  int32_t hitId = 0;
};
struct AtSphere {
  uint32_t id = 0;
  int32_t bone = 0;
  float x = 0, y = 0, z = 0, radius = 0;
  uint32_t form = 0;
  std::vector<AtWindow> windows;
};
BtlRec AtRecord(const AtSphere& s);

// Extra-map records: an area (id, name, its map names), a map's grid of
// width x height cells of ten words each (cell (x, y) at x + y x width;
// missing cells are zero) and a treasure with its four entries.
BtlRec XtmAreaRecord(uint32_t id, const std::string& name, const std::vector<std::string>& maps);
BtlRec XtmMapRecord(uint32_t id, int32_t width, int32_t height, const std::vector<std::array<uint32_t, 10>>& cells);
struct XtmTreasureEntry {
  int32_t value = 0;
  float first = 0, second = 0;
  std::array<int32_t, 3> a = {}, b = {};
};
BtlRec XtmTreasureRecord(uint32_t id, const std::string& name, const std::array<XtmTreasureEntry, 4>& entries);

struct BtlSet {
  std::string name;
  Bytes data;
};
// A member: an archive of named sets, in the order given (the names are
// kept as given, in any case).
Bytes WriteBtlMember(const std::vector<BtlSet>& sets);
// A member of named entries stored as given (the script and definition
// archives).
Bytes WriteBtlArchive(const std::vector<BtlSet>& entries);
// The pack: members 0 to 23 in order (fewer leaves the rest out).
Bytes WriteBtlPack(const std::vector<Bytes>& members);

// Stage rows (the "ALL" entry of member 14).
struct BgRow {
  int32_t key = 0;
  std::string stage;
  std::string effect;
};
Bytes WriteBgSet(const std::vector<BgRow>& rows);

// Effect rows (the "ALL" entry of member 13). Columns are laid out in the
// order of `columnOrder` (indices of the 15 columns, the effect number
// first by default); `patterns` colour vectors per row.
struct EfRow {
  uint32_t number = 0;
  std::string name;
  uint32_t resident = 0, flag2 = 0, flag3 = 0, camera = 0, mode = 0;
  std::array<float, 3> degeneration = {255, 255, 255};
  float speed = 1.0f;
  std::array<float, 3> vector2 = {}, base = {};
  std::vector<std::array<float, 3>> patterns;
  float float1 = 0, float2 = 0, float3 = 0;
};
Bytes WriteEfSet(const std::vector<EfRow>& rows, uint32_t patternCount = 4, bool reversedColumns = false);

}  // namespace tools
