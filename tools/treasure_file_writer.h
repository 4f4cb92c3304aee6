// Writers of the treasure-box and search-point files and their management
// tables, on the field data file writer: boxes with their item pairs,
// points with their groups and the groups' item pairs, and the kinds' names
// with the ascending id lists. Ranges are laid out one after another; a
// description may override a written range or header total to make a
// malformed file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct TreasureItemDesc {
  int32_t itemId = 0;  // -2 money, -3 coins
  uint32_t amount = 1;
};

struct TreasureBoxDesc {
  int32_t id = 0;
  uint32_t from = 0, to = 0xFFFFFFFF;
  int32_t kind = -1;
  uint32_t bits = 0;
  int32_t x = 0, y = 0, z = 0;
  int32_t angle = 0;
  int32_t viewDistance = 3000;
  uint32_t weatherMask = 0;
  uint32_t trapGroup = 0, trapStage = 0;
  int32_t reported = 0;
  std::vector<TreasureItemDesc> items;
  // Overrides of the written item range (-1 keeps it).
  int64_t first = -1, count = -1;
};
// "KZRTREF"; `totalItems` overrides the header's item total.
Bytes WriteTreasureBoxes(const std::vector<TreasureBoxDesc>& boxes, int64_t totalItems = -1);

struct SearchGroupDesc {
  uint32_t weight = 1;
  std::vector<TreasureItemDesc> items;
  int64_t first = -1, count = -1;
};
struct SearchPointDesc {
  int32_t id = 0;
  uint32_t from = 0, to = 0xFFFFFFFF;
  int32_t kind = -1;
  uint32_t bits = 0;
  int32_t x = 0, y = 0, z = 0;
  int16_t angle = 0;
  int16_t chance = 100;
  int32_t viewDistance = 3000;
  uint32_t weatherMask = 0;
  uint32_t trapGroup = 0, trapStage = 0;
  int16_t maxUses = 1;
  int16_t scopeHeight = 100;
  std::vector<SearchGroupDesc> groups;
  int64_t first = -1, count = -1;
};
// "KZRSEAF"; the totals override the header's group and item totals.
Bytes WriteSearchPoints(const std::vector<SearchPointDesc>& points, int64_t totalGroups = -1, int64_t totalItems = -1);

// "KZRTREM": the kinds' names and the ids.
struct TreasureManageDesc {
  std::vector<std::string> names;
  std::vector<int32_t> ids;
  uint32_t valueA = 0, valueB = 0;
};
Bytes WriteTreasureManage(const TreasureManageDesc& d);

// "KZRSEAM": names, the per-item progress windows, and the ids.
struct SearchManageRowDesc {
  int32_t itemId = 0;
  int32_t from = 0, to = 0;
};
struct SearchManageDesc {
  std::vector<std::string> names;
  std::vector<SearchManageRowDesc> rows;
  std::vector<int32_t> ids;
  uint32_t value = 0;
};
Bytes WriteSearchManage(const SearchManageDesc& d);

}  // namespace tools
