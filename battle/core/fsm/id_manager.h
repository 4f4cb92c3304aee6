// A pool of ids over an inclusive range. Ids are handed out from blocks of
// at most 32 values carved in turn from the low end of the first free range,
// so a fresh pool counts up from its first value; an id given back is handed
// out again before any new block is carved, and a block that empties returns
// its span to the free ranges, where neighbouring ranges merge.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/core/fsm/base.h"

namespace BTL {

class CIDManager : public CBase {
 public:
  static constexpr uint32_t kBlockIds = 32;

  struct Block {
    uint64_t first = 0;
    uint64_t last = 0;
    std::vector<uint64_t> ids;  // handed out, in the order they went
    uint32_t held = 0;          // bit k: first + k is handed out
  };

  CIDManager() = default;
  // One free range [first, last]; 0 is never an id, so a range starting at
  // 0 starts at 1. An empty range (last < first) hands out nothing.
  void Init(uint64_t first, uint64_t last);
  // A new id, or 0 when none is left.
  uint64_t Allocate();
  // Gives an id back; an id the pool does not hold is ignored.
  void Release(uint64_t id);
  void Destroy();

  const std::vector<Block>& UsedBlocks() const { return used_; }
  const std::vector<Block>& FreeRanges() const { return free_; }

 private:
  void MergeFree();

  std::vector<Block> used_;
  std::vector<Block> free_;
  uint64_t first_ = 0;
  uint64_t last_ = 0;
};

}  // namespace BTL
