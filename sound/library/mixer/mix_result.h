// Result codes the mixer's readers, decoders and channels answer with.
#pragma once
#include <cstdint>

namespace sound::library::mixer {

// A chunk longer than the bytes left; a decoder tag that is not registered.
constexpr uint32_t kMixOverrun = 0x80000001u;
constexpr uint32_t kMixNotRegistered = 0x80000001u;
// Fewer than 4 bytes left for a chunk header.
constexpr uint32_t kMixNoChunk = 0x80000002u;
// A chunk header cut short (4..7 bytes left); a sample image or format the
// decoders refuse.
constexpr uint32_t kMixBadFormat = 0x80000003u;

// A decoder's buffers could not be allocated.
constexpr uint32_t kMixNoMemory = 0x80000004u;

// The same codes as the negative values decoder opens return.
constexpr int32_t AsOpenCode(uint32_t code) { return static_cast<int32_t>(code); }

}  // namespace sound::library::mixer
