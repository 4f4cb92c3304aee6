// Test helper: an engine attached to a stand-in window, and sources in
// memory the channels play from.
#pragma once
#include <deque>
#include <vector>

#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/engine.h"
#include "tools/sound_writer.h"

namespace sound::library::mixer::test {

inline void* TestWindow() { return reinterpret_cast<void*>(uintptr_t(0x1000)); }

struct Mixer {
  VoiceCallback engine;
  // Keeps every header and sample buffer alive while channels play them.
  std::deque<std::vector<uint8_t>> keep;

  explicit Mixer(void* window = TestWindow()) { engine.Init(192, 8, 10, window); }

  // Claims a channel and sets a mono or multi-channel "PCML" source.
  int32_t Play(const std::vector<int16_t>& samples, uint32_t channels = 1, uint32_t rate = 48000,
               uint32_t loopStart = 0, uint32_t loopLength = 0, bool start = true) {
    int32_t ch = engine.AllocChannel();
    if (ch < 0) return ch;
    keep.push_back(tools::PcmHeader(channels, rate, uint32_t(samples.size() / channels), loopStart, loopLength));
    std::vector<uint8_t>& header = keep.back();
    keep.push_back(tools::PcmSamples(samples, tools::ChunkOrder::Little));
    std::vector<uint8_t>& data = keep.back();
    MixerChannel* c = engine.Channel(uint32_t(ch));
    if (c->SetSource(ChunkId("PCML"), header.data(), uint32_t(header.size()), data.data(), uint32_t(data.size()),
                     false) != 0)
      return -2;
    if (start) c->Play();
    return ch;
  }
  MixerChannel& Ch(int32_t index) { return *engine.Channel(uint32_t(index)); }
  // Pumps one block; answers its 256 x 8 floats.
  std::vector<float> Block() {
    const float* b = engine.PumpBlock();
    return b ? std::vector<float>(b, b + kBlockFrames * 8) : std::vector<float>();
  }
};

inline std::vector<int16_t> Constant(size_t n, int16_t v) { return std::vector<int16_t>(n, v); }

}  // namespace sound::library::mixer::test
