// Where the mixer's decoders take their buffers: the sound library installs
// its allocation callbacks here at start-up; until then the C heap serves.
#pragma once
#include <cstddef>

namespace sound::library::mixer {

struct MixerAllocator {
  void* (*alloc)(size_t size, void* user) = nullptr;
  void (*free)(void* block, void* user) = nullptr;
  void* user = nullptr;
};

// Installs the callbacks (both, or neither for the C heap).
void SetMixerAllocator(const MixerAllocator& allocator);
// A block of `size` bytes, or null when the callback refuses.
void* MixerAlloc(size_t size);
// Gives back a block from MixerAlloc; null is ignored.
void MixerFree(void* block);

}  // namespace sound::library::mixer
