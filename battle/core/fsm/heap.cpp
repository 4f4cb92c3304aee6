/*
 * Forwards battle allocations to the engine's allocator and keeps one atomic count, shared by all
 * callers, of the blocks still out.
 */
#include "battle/core/fsm/heap.h"

#include <atomic>

#include "engine/memory.h"

namespace {
std::atomic<int64_t> gLiveBlocks{0};
}

void* BTL::BtlHeapAlloc(const char*, size_t size, const char*, uint32_t alignment) {
  // A request for 8 is raised to 16, while 64 stays 64.
  void* block = MemAlloc(size, alignment < 16 ? 16 : alignment);
  if (block) gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void BTL::BtlHeapFree(void* block) {
  // The count falls only when MemFree returns true.
  if (block && MemFree(block)) gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
}

void BTL::BtlHeapFreeTagged(void* block, const char*, const char*, uint32_t) { BtlHeapFree(block); }
void BTL::BtlHeapFreeTagged2(void* block, const char*, const char*, uint32_t) { BtlHeapFree(block); }

int64_t BTL::BtlHeapLiveBlocks() { return gLiveBlocks.load(std::memory_order_relaxed); }
