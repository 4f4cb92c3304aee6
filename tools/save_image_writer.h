// Writer of "KZ5SAVE" save images (blocks by name, bytes and priority, laid
// out highest priority first, equal priorities in the given order) with the
// damaged forms the reader must refuse, and of "PARTY_DATA" blocks with
// chosen fields.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct SaveImageBlock {
  std::string name;
  Bytes data;  // empty: a size-0 block, not stored
  int32_t priority = 128;
};

enum class SaveImageDamage {
  kNone,
  kCut,               // the last byte is missing
  kWrongMagic,        // "KZ5SAVF"
  kTotalBeyond,       // total size one past the bytes
  kCountBeyond,       // N larger than the directory room
  kDataOutOfRange,    // the last block's data offset past the data area
  kSizeOutOfRange,    // the last block's size reaches past the data area
  kOverlap,           // the last block starts inside the one before it
  kNameOutOfRange,    // the first name offset past the names area
  kUnterminatedName,  // the names area ends without a NUL
};

Bytes WriteSaveImage(const std::vector<SaveImageBlock>& blocks, SaveImageDamage damage = SaveImageDamage::kNone);

// A "PARTY_DATA" block (18904 bytes): revision 100, the leader, the party
// order, money and the cleared value, then every (offset, word) of `words`.
struct PartyDataFields {
  uint32_t leader = 1;
  std::vector<uint32_t> party{1};
  int32_t money = 0;
  int32_t cleared = 0;
  std::vector<std::pair<uint32_t, uint32_t>> words;
  uint32_t size = 18904;  // a shorter block is cut there
};
Bytes WritePartyData(const PartyDataFields& fields);

}  // namespace tools
