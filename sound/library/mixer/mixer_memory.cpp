/*
 * Routes allocations and releases to one process-wide callback pair, or to the C heap when none is
 * set; a block must be freed under the setting that allocated it.
 */
#include "sound/library/mixer/mixer_memory.h"

#include <cstdlib>

namespace sound::library::mixer {
namespace {
MixerAllocator gAllocator;
}

void SetMixerAllocator(const MixerAllocator& allocator) {
  // A lone callback would pair one heap's alloc with another's free, so half a pair selects the C
  // heap.
  gAllocator = (allocator.alloc && allocator.free) ? allocator : MixerAllocator{};
}

void* MixerAlloc(size_t size) { return gAllocator.alloc ? gAllocator.alloc(size, gAllocator.user) : std::malloc(size); }

void MixerFree(void* block) {
  if (!block) return;
  if (gAllocator.free)
    gAllocator.free(block, gAllocator.user);
  else
    std::free(block);
}

}  // namespace sound::library::mixer
