// The writer of a map's gadget placement file ("KZ5GDTD"): a header, the
// 136-byte placements and a string area of keys and names (placements with
// the same key share its string, so their key offsets are equal).
#pragma once
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct GadgetPlacementRow {
  std::string key;  // empty: not shared
  std::string name;
  float position[3] = {};
  float rotation[3] = {};  // degrees
  float scale[3] = {1, 1, 1};
  float colour[4] = {255, 255, 255, 255};
  uint32_t flags = 0;
  float instance[4] = {};
  float instance2[4] = {};
  float extra[2] = {};
};

Bytes WriteGadgetPlacements(const std::vector<GadgetPlacementRow>& rows);

}  // namespace tools
