// Test helper: an engine attached to a hidden window with a test output
// device (blocks mixed when the test consumes them), and sources in memory
// the channels play from.
#pragma once
#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "platform/window/window.h"

#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/engine.h"
#include "tools/sound_writer.h"

namespace sound::library::mixer::test {

// One hidden window for every test of the process.
inline void* TestWindow() {
  static HWND window = [] {
    platform::window::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = platform::window::DefWindowProcA;
    wc.lpszClassName = "MixerTestWindow";
    platform::window::RegisterClassExA(&wc);
    return platform::window::CreateWindowExA(0, "MixerTestWindow", "mixer", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                                             nullptr);
  }();
  return window;
}

// Waits (at most two seconds) until `done` holds.
template <typename F>
bool WaitFor(F done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

// Installs a test device for the next output attach and waits for the
// seven blocks that fill the ring.
inline std::shared_ptr<platform::xaudio2::TestDevice> NextTestDevice(uint32_t channels = 8) {
  auto device = std::make_shared<platform::xaudio2::TestDevice>(channels);
  platform::xaudio2::UseDeviceOnce(device);
  return device;
}
inline bool WaitForFill(const VoiceCallback& engine) {
  return WaitFor([&] { return engine.started() && engine.PassCount() >= kRingBlocks; });
}

// Plays one block on the device and waits for the mixing thread's pass;
// false when no pass followed.
inline bool ConsumeOne(VoiceCallback& engine, platform::xaudio2::TestDevice& device) {
  uint32_t before = engine.PassCount();
  device.Consume(1);
  return WaitFor([&] { return engine.PassCount() > before; });
}

struct Mixer {
  std::shared_ptr<platform::xaudio2::TestDevice> device;
  // Keeps every header and sample buffer alive while channels play them:
  // declared before the engine, so it goes only after the engine (and its
  // mixing thread) has stopped.
  std::deque<std::vector<uint8_t>> keep;
  VoiceCallback engine;

  explicit Mixer(void* window = TestWindow()) : device(NextTestDevice()) {
    engine.Init(192, 8, 10, window);
    if (engine.attached()) WaitForFill(engine);
  }
  // Re-attaches to the window on a fresh test device.
  bool Reattach(void* window = TestWindow(), uint32_t deviceChannels = 8) {
    device = NextTestDevice(deviceChannels);
    engine.ReattachOutput(window);
    return engine.attached() && WaitForFill(engine);
  }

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
  // Lets the mixing thread mix one block; answers its 256 x 8 floats
  // (nothing while detached).
  std::vector<float> Block() {
    if (!engine.attached() || !ConsumeOne(engine, *device)) return {};
    const float* b = engine.OutputBlock();
    return std::vector<float>(b, b + kBlockFrames * 8);
  }
};

inline std::vector<int16_t> Constant(size_t n, int16_t v) { return std::vector<int16_t>(n, v); }

}  // namespace sound::library::mixer::test
