// Writers of the menu tables the game state reads: the title table
// ("FameData.bin": 16-byte header with the count at 12, 48-byte records),
// the world table ("WorldData.bin": 16-byte header, 260-byte records), the
// synopsis table ("SynopsisData.bin": 32-byte header, 64-byte records) and
// the battle-book table ("BattleBookData.bin": 32-byte header, 16-byte
// records).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct FameRow {
  uint32_t id = 0;
  uint32_t nameText = 0;
  uint32_t helpText = 0;
  int32_t character = 0;
  std::string model;  // at most 15 characters
  int32_t points = 0;
};
// `countDelta` adds to the stored count (a damaged table claims more rows).
Bytes WriteFameData(const std::vector<FameRow>& rows, int32_t countDelta = 0);

struct WorldRow {
  uint32_t id = 0;
  uint32_t nameText = 0;
  int32_t region = 0;
  std::vector<int32_t> values;  // at most 16
  // The four story stages: description and name text ids, the scenario
  // counter each begins at, picture names (at most 32 bytes; 32 leave no
  // terminator).
  uint32_t descriptions[4] = {};
  int32_t thresholds[4] = {};
  std::string pictures[4] = {};
  uint32_t names[4] = {};
  // Odd files: the stored list-value count instead of the list's size.
  int32_t storedValueCount = -1;
};
Bytes WriteWorldData(const std::vector<WorldRow>& rows, int32_t countDelta = 0);

struct SynopsisRow {
  uint32_t id = 0;
  uint32_t spanStart = 0;
  uint32_t spanEnd = 0;
  uint32_t titleText = 0;
  uint32_t bodyText = 0;
  std::string image1, image2;  // at most 15 characters each
};
Bytes WriteSynopsisData(const std::vector<SynopsisRow>& rows, int32_t countDelta = 0);

struct BattleBookRow {
  uint32_t id = 0;
  uint32_t titleText = 0;
  uint32_t bodyText = 0;
};
Bytes WriteBattleBookData(const std::vector<BattleBookRow>& rows, int32_t countDelta = 0);

}  // namespace tools
