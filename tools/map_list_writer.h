// Writer of the map list "map/maplist.dat": a 24-byte header (row table
// offset at 12, row count at 16, string area offset at 20), 48-byte rows and
// the string area, which starts with a zero byte so that offset 0 means
// none. The texture-dictionary offset is written unaligned at row byte 28.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct MapListEntry {
  std::string name;
  std::string pack;               // empty: none
  std::string program;            // empty: none
  std::string textureDictionary;  // empty: derived by the game
  int16_t area = -1;
};

Bytes WriteMapList(const std::vector<MapListEntry>& rows);

}  // namespace tools
