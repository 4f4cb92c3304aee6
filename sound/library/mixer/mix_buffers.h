// The block mix's buffers: the decode buffer with its two history frames,
// the accumulators and the two alternating work buffers.
#pragma once
#include <cstdint>

#include "sound/library/mixer/engine.h"

namespace sound::library::mixer {

// 2 history frames, at most 1027 new frames at the highest rate the rate
// clamp lets through, and guard frames after them.
constexpr uint32_t kDecodeFrames = 1032;
constexpr uint32_t kMaxDecodeRequest = kDecodeFrames - 4;

struct MixBuffers {
  using Block = float[kBlockFrames * kOutputChannels];
  alignas(32) float decode[kDecodeFrames * kOutputChannels] = {};
  alignas(32) Block master = {};
  alignas(32) Block bus = {};
  alignas(32) Block work[2] = {};
  alignas(32) Block send[2] = {};
  int64_t sendId[2] = {-1, -1};
};

}  // namespace sound::library::mixer
