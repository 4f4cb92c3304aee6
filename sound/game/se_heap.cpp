/*
 * Builds one block heap from two separate allocations, the buffer and its block records, and
 * publishes it through gSeHeap; while that is null, allocation yields null and the free count is
 * 0.
 */
#include "sound/game/se_heap.h"

#include <cstdlib>

#include "engine/memory.h"

namespace {
BlockHeap* gSeHeap = nullptr;
}  // namespace

void InitSeHeap() {
  if (gSeHeap != nullptr) return;
  void* buffer = std::malloc(kSeHeapBytes);
  const uint32_t recordBytes = uint32_t(FixedPool::BytesNeeded(sizeof(BlockHeapNode), kSeHeapRecords, 4));
  void* records = MemAlloc(recordBytes, 16);
  if (buffer == nullptr || records == nullptr) {
    std::free(buffer);
    if (records) MemFree(records);
    return;
  }
  static BlockHeap heap;
  BlockHeap::Init(&heap, BlockHeapDesc{buffer, kSeHeapBytes, records, kSeHeapRecords, recordBytes});
  BlockHeap::SetAlignment(&heap, 4096);
  // Set last, so a failed attempt leaves it null and a later call tries again.
  gSeHeap = &heap;
}

void* SeHeapAlloc(uint32_t size) { return gSeHeap ? BlockHeap::Alloc(gSeHeap, size, 0) : nullptr; }

void SeHeapFree(void* block) {
  if (gSeHeap && block) BlockHeap::Free(gSeHeap, block);
}

uint32_t SeHeapFreeBytes() { return gSeHeap ? BlockHeap::GetFreeTotal(gSeHeap) : 0; }
