/*
 * Hands out ids from spans that move between two lists: free_ holds untouched ranges, used_ holds
 * blocks with at least one id out. Allocate fills gaps in used blocks before carving a new one,
 * and Release moves an emptied block back and merges it. Init must run before ids can be had.
 */
#include "battle/core/fsm/id_manager.h"

#include <algorithm>
#include <bit>

namespace BTL {

void CIDManager::Init(uint64_t first, uint64_t last) {
  used_.clear();
  free_.clear();
  used_.reserve(32);
  free_.reserve(32);
  if (first == 0) first = 1;
  first_ = first;
  last_ = last;
  if (last >= first) free_.push_back(Block{first, last, {}});
}

uint64_t CIDManager::Allocate() {
  for (Block& b : used_) {
    // Comparing with last - first avoids a + 1 that could overflow: block 1..32 gives 31, so it is
    // skipped at 32 ids. Skipping also keeps the shift below under 32, since a full mask would
    // give k = 32.
    if (b.ids.size() > b.last - b.first) continue;           // every value of the span is out
    const uint32_t k = uint32_t(std::countr_zero(~b.held));  // the lowest value not held
    b.held |= 1u << k;
    b.ids.push_back(b.first + k);
    return b.first + k;
  }
  if (free_.empty()) return 0;
  Block& range = free_.front();
  // The block takes up to 32 values, every one of which it hands out.
  const uint64_t span = range.last - range.first;  // values - 1
  // For the range 33..100 the span is 67, so the block ends at 33 + 31 = 64 and the range then
  // starts at 65.
  const uint64_t blockLast = range.first + std::min<uint64_t>(span, kBlockIds - 1);
  Block block{range.first, blockLast, {}};
  block.ids.reserve(kBlockIds);
  block.ids.push_back(block.first);
  block.held = 1;
  if (blockLast == range.last)
    free_.erase(free_.begin());
  else
    range.first = blockLast + 1;
  used_.push_back(std::move(block));
  return used_.back().first;
}

void CIDManager::Release(uint64_t id) {
  for (size_t i = 0; i < used_.size(); ++i) {
    Block& b = used_[i];
    // The bounds tests come first, so the shift is at most 31.
    if (id < b.first || id > b.last || !(b.held & (1u << (id - b.first)))) continue;
    b.held &= ~(1u << (id - b.first));
    b.ids.erase(std::find(b.ids.begin(), b.ids.end(), id));
    if (b.ids.empty()) {
      // The span is copied before the erase, which ends the life of the block that b refers to.
      free_.push_back(Block{b.first, b.last, {}});
      used_.erase(used_.begin() + ptrdiff_t(i));
      MergeFree();
    }
    return;
  }
}

void CIDManager::MergeFree() {
  for (size_t p = 0; p < free_.size(); ++p) {
    for (size_t q = p + 1; q < free_.size();) {
      // The tests against 0 and UINT64_MAX keep the - 1 and + 1 from wrapping round.
      if (free_[p].first != 0 && free_[q].last == free_[p].first - 1) {
        free_[p].first = free_[q].first;
        free_.erase(free_.begin() + ptrdiff_t(q));
      } else if (free_[p].last != UINT64_MAX && free_[q].first == free_[p].last + 1) {
        free_[p].last = free_[q].last;
        free_.erase(free_.begin() + ptrdiff_t(q));
      } else {
        ++q;
      }
    }
  }
}

void CIDManager::Destroy() {
  // Swapping with an empty temporary gives the storage back; clear() would keep the capacity.
  std::vector<Block>().swap(used_);
  std::vector<Block>().swap(free_);
}

}  // namespace BTL
