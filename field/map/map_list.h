// The map list "map/maplist.dat": for every map name, the field character
// pack, the scenario program and the texture dictionary that belong to it,
// and the field area entered with it. A row's index is also its program's
// entry in the scenario file.
//
// The list is outside input. Its rows are checked when it is loaded: a row
// whose strings do not end inside the file, or whose names could not be
// used to build a data path (too long, holding a separator or ".."), is not
// entered, and the refusal is named once in the log.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/result.h"

// A row with its string offsets made pointers (null for none); the name and
// the texture dictionary may point at the block-name and derived-name
// buffers (FillMapListRow).
struct MapListRow {
  const char* name = nullptr;
  const char* pack = nullptr;
  const char* program = nullptr;
  const char* textureDictionary = nullptr;
  int16_t area = -1;  // negative: keep the current field area
};

constexpr size_t kMapListRowSize = 48;
// Room of the name fields that hold these names (the map change request,
// the field character packs, the scenario contexts), terminator included.
constexpr size_t kMapNameSize = 64;
constexpr size_t kPackNameSize = 64;
constexpr size_t kProgramNameSize = 96;

// A name that may be put into a data path ("map/%s.dat" and the like) and
// kept in a field of `room` bytes: not empty, shorter than room, and holding
// no '/', '\\', ':' and no "..".
bool IsDataName(const char* name, size_t room);

// Reads a map list from bytes the caller keeps alive; the rows entered and
// the number refused. Fails (with the reason) when the header or the row
// table does not lie inside the bytes.
struct MapListLoad {
  int32_t rows = 0;
  int32_t entered = 0;
  int32_t refused = 0;
  std::string firstRefusal;  // "row N: reason"
};
base::Result<MapListLoad> ParseMapList(const uint8_t* data, size_t size);

// Frees a previous list, loads "map/maplist.dat" and enters every good row;
// a missing or refused file leaves the list empty (named once in the log).
// False when no list is loaded.
bool LoadMapList();
// Installs a list from memory (tests, fuzzing); the bytes are copied.
base::Result<MapListLoad> LoadMapListFromBytes(const uint8_t* data, size_t size);
void ReleaseMapList();
int32_t GetMapListRowCount();

// Looks a map name up (exactly, case included); writes the row index and,
// when asked, the row (FillMapListRow with the position).
bool FindMapListEntry(MapListRow* row, int32_t* index, const char* name, const float* position);
// The first entered row whose program name equals `program` exactly.
bool FindMapListEntryByProgram(MapListRow* row, int32_t* index, const char* program, const float* position);
// The row of an index, with the world map's block name and the derived
// texture dictionary filled in; false for an index that is not entered.
bool FillMapListRow(MapListRow* row, int32_t index, const float* position);
