// Writers of the "ALL" sets of the two battle tables the game state reads:
// EMST (records of 328 bytes or more with the id at +28 and the
// monster-book flag at +256) and TA (main records of 388 bytes with the id
// at +4, the default-name text id at +16, the default parameters from +24
// and the formation points from +316 and +352), as the battle data pack
// holds them.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct EmstRow {
  uint32_t id = 0;
  bool listed = false;
  uint32_t length = 328;  // the record's length word (above 64 KiB: past the bytes written)
};
Bytes WriteEmstSet(const std::vector<EmstRow>& rows, int32_t countDelta = 0);

struct TaRow {
  uint32_t id = 0;
  uint32_t nameText = 0;
  // presets[j][k - 1]: setting j of member k.
  int32_t presets[8][9] = {};
  // Formation position of character c + 1 (+316 + 4c and +352 + 4c).
  float x[9] = {}, z[9] = {};
};
// An option of a behaviour kind (the secondary records: key, id, number
// within the key, name and help text ids, character mask).
struct TaOptionRow {
  uint32_t key = 0, id = 0, number = 0, nameText = 0, helpText = 0, mask = 0x1FF;
};
// The main records are numbered by their place in the set.
Bytes WriteTaSet(const std::vector<TaRow>& rows, const std::vector<TaOptionRow>& options = {});

}  // namespace tools
