// The map list: reading, checking and looking up its rows.
#include "field/map/map_list.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "field/map/field_data_view.h"

namespace {
// Loads the map list, checks its rows and answers lookups by name, program or index. LoadMapList
// passes the file's bytes to LoadMapListFromBytes, which copies them into gList.file and has
// ParseMapList build the rows and the name index. Row strings are pointers into those bytes, so
// they are valid until ReleaseMapList or the next load. Lookups hand rows out through
// FillMapListRow, which may point a row at two shared buffers that a later call overwrites.
struct ListedRow {
  MapListRow row;
  bool entered = false;
};

struct MapListState {
  std::vector<uint8_t> file;
  std::vector<ListedRow> rows;
  std::map<std::string, int32_t> byName;
};
MapListState gList;

// The world-map block name and the derived texture-dictionary name.
char gBlockName[128];
char gDerivedName[128];

// A string of the string area at `offset` that ends inside the file; null
// for offset 0, and `bad` set when it does not end inside.
const char* StringAt(const uint8_t* data, size_t size, uint64_t area, uint64_t offset, bool* bad) {
  if (offset == 0) return nullptr;
  const uint64_t at = area + offset;
  // The first test catches a sum that wrapped: area 0x40 plus offset 0xFFFFFFFFFFFFFFF0 gives
  // 0x30, which is below area although it lies inside the file.
  if (at < area || at >= size) {
    *bad = true;
    return nullptr;
  }
  const void* end = std::memchr(data + at, 0, size - size_t(at));
  if (end == nullptr) {
    *bad = true;
    return nullptr;
  }
  return reinterpret_cast<const char*>(data + at);
}
}  // namespace

bool IsDataName(const char* name, size_t room) {
  if (name == nullptr || name[0] == '\0') return false;
  const size_t len = strnlen(name, room);
  // The terminator needs a byte too: with room 64, 63 characters pass and 64 do not.
  if (len >= room) return false;
  if (std::strpbrk(name, "/\\:") != nullptr) return false;
  return std::strstr(name, "..") == nullptr;
}

base::Result<MapListLoad> ParseMapList(const uint8_t* data, size_t size) {
  gList.rows.clear();
  gList.byName.clear();
  if (data == nullptr || size < 24) return base::Error::At("map list header cut short", 0);
  const uint32_t table = base::LoadU32LE(data + 12);
  const uint32_t count = base::LoadU32LE(data + 16);
  const uint32_t area = base::LoadU32LE(data + 20);
  // The table offset is checked first so that size - table cannot wrap, and dividing avoids a
  // product that could overflow. A 1000-byte file with its table at 24 has room for 976 / 48 = 20
  // rows.
  if (!base::InBounds(size, table, 0) || count > (size - table) / kMapListRowSize)
    return base::Error::At("row table (" + std::to_string(count) + " rows) outside the file", 12);
  if (area >= size) return base::Error::At("string area outside the file", 20);
  MapListLoad load;
  load.rows = int32_t(count);
  // Refused rows keep their place, since a row's position is the index handed to callers.
  gList.rows.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* r = data + table + size_t(i) * kMapListRowSize;
    bool bad = false;
    MapListRow row;
    row.name = StringAt(data, size, area, base::LoadU64LE(r), &bad);
    row.pack = StringAt(data, size, area, base::LoadU64LE(r + 8), &bad);
    row.program = StringAt(data, size, area, base::LoadU64LE(r + 16), &bad);
    row.textureDictionary = StringAt(data, size, area, base::LoadU64LE(r + 28), &bad);
    row.area = int16_t(base::LoadU16LE(r + 36));
    const char* reason = nullptr;
    if (bad)
      reason = "a string does not end inside the file";
    else if (!IsDataName(row.name, kMapNameSize))
      reason = "no usable map name";
    else if (row.pack && !IsDataName(row.pack, kPackNameSize))
      reason = "unusable pack name";
    else if (row.program && !IsDataName(row.program, kProgramNameSize))
      reason = "unusable program name";
    else if (row.textureDictionary && !IsDataName(row.textureDictionary, kMapNameSize))
      reason = "unusable texture dictionary name";
    gList.rows[i].row = row;
    if (reason != nullptr) {
      if (load.refused++ == 0) load.firstRefusal = "row " + std::to_string(i) + ": " + reason;
      continue;
    }
    gList.rows[i].entered = true;
    // A later row with the same name still counts as entered and can be reached by index or
    // program, but not by name.
    gList.byName.emplace(row.name, int32_t(i));  // the first row of a name wins
    ++load.entered;
  }
  return load;
}

base::Result<MapListLoad> LoadMapListFromBytes(const uint8_t* data, size_t size) {
  ReleaseMapList();
  // Copied before parsing, because the rows point into these bytes and must outlast the caller's
  // buffer. Null data leaves the copy empty, and the header check then fails.
  if (data != nullptr) gList.file.assign(data, data + size);
  auto load = ParseMapList(gList.file.data(), gList.file.size());
  if (!load) ReleaseMapList();
  return load;
}

bool LoadMapList() {
  ReleaseMapList();
  uint32_t size = 0;
  auto file = LoadFileWithReason("map/maplist.dat", &size, false, false);
  if (!file) {
    DebugPrintf("map/maplist.dat: %s\n", file.error().ToString().c_str());
    return false;
  }
  auto load = LoadMapListFromBytes(static_cast<const uint8_t*>(*file), size);
  // The list has its own copy by now, so the file buffer is freed whether or not parsing
  // succeeded.
  MemFree(*file);
  if (!load) {
    DebugPrintf("%s\n", load.error().In("map/maplist.dat").ToString().c_str());
    return false;
  }
  if (load->refused > 0)
    DebugPrintf("map/maplist.dat: %d of %d rows refused (%s)\n", int(load->refused), int(load->rows),
                load->firstRefusal.c_str());
  return true;
}

void ReleaseMapList() {
  gList.file.clear();
  gList.file.shrink_to_fit();
  gList.rows.clear();
  gList.byName.clear();
}

// Counts refused rows as well, so an index below this number may still be turned down by
// FillMapListRow.
int32_t GetMapListRowCount() { return int32_t(gList.rows.size()); }

bool FindMapListEntry(MapListRow* row, int32_t* index, const char* name, const float* position) {
  if (name == nullptr) return false;
  const auto it = gList.byName.find(name);
  if (it == gList.byName.end()) return false;
  if (index) *index = it->second;
  if (row) FillMapListRow(row, it->second, position);
  return true;
}

bool FindMapListEntryByProgram(MapListRow* row, int32_t* index, const char* program, const float* position) {
  if (program == nullptr) return false;
  for (size_t i = 0; i < gList.rows.size(); ++i) {
    const ListedRow& r = gList.rows[i];
    // Refused rows stay in the vector, so they have to be skipped here; the name index does not
    // hold them.
    if (!r.entered || r.row.program == nullptr || std::strcmp(r.row.program, program) != 0) continue;
    if (index) *index = int32_t(i);
    if (row) FillMapListRow(row, int32_t(i), position);
    return true;
  }
  return false;
}

bool FillMapListRow(MapListRow* out, int32_t index, const float* position) {
  if (out == nullptr || index < 0 || size_t(index) >= gList.rows.size() || !gList.rows[size_t(index)].entered)
    return false;
  *out = gList.rows[size_t(index)].row;
  // Case is ignored here, unlike in the name lookup, so a row named "Field" is treated as the
  // world map too.
  const bool field = engine::_stricmp(out->name, "field") == 0;
  if (field) {
    // The default block, kept when there is no position, no field data or no usable block size.
    std::snprintf(gBlockName, sizeof gBlockName, "fieldnormalfld_a_5_4");
    const auto header = GetFieldDataView().GetHeader();
    if (position != nullptr && header && header->blockWidth > 0.0f && header->blockDepth > 0.0f) {
      // The world's centre is position 0, so half the world's size is added first. With a width of
      // 8000 and blocks of 1000, x = 0 gives 4000 / 1000 = block 4.
      const double x = std::trunc((double(header->worldWidth) * 0.5 + position[0]) / header->blockWidth);
      const double z = std::trunc((double(header->worldDepth) * 0.5 + position[2]) / header->blockDepth);
      // Keeps the conversion to int in range; a NaN fails the comparison as well and leaves the
      // default block.
      if (std::fabs(x) < 1.0e6 && std::fabs(z) < 1.0e6)
        std::snprintf(gBlockName, sizeof gBlockName, "fieldnormalfld_a_%d_%d", int(x), int(z));
    }
    out->name = gBlockName;
  }
  if (out->textureDictionary == nullptr) {
    gDerivedName[0] = '\0';
    if (field) {
      // Works on the block name set above: "fieldnormalfld_a_4_3" is cut before "fld_" and becomes
      // "fieldnormaltex".
      const char* cut = std::strstr(out->name, "fld_");
      const size_t keep = cut ? size_t(cut - out->name) : std::strlen(out->name);
      std::snprintf(gDerivedName, sizeof gDerivedName, "%.*stex", int(keep), out->name);
    } else if (engine::_strnicmp(out->name, "title", 5) != 0) {
      // The first three characters plus "tex": "mysd34" gives "mystex".
      std::snprintf(gDerivedName, sizeof gDerivedName, "%.3stex", out->name);
    }
    out->textureDictionary = gDerivedName[0] != '\0' ? gDerivedName : nullptr;
  }
  return true;
}
