// Test aid for the stream players: the library set up on a test output
// device that mixes a block only when the test consumes one, the players
// created over files in memory, and the capture read back per output.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/sound_library.h"
#include "sound/library/stream_player.h"
#include "sound/library/stream_test_files.h"
#include "tools/sound_setup_writer.h"

namespace sound::library::test {

constexpr uint32_t kTestBlockBytes = 4096;
constexpr uint32_t kTestRingBlocks = 4;

struct StreamPlayers : ::testing::Test {
  tools::Bytes setup = tools::WriteMixerSetup(tools::DemoMixerSetup());
  std::shared_ptr<platform::xaudio2::TestDevice> device;

  void SetUp() override {
    // The output attaches once the set-up is applied, so that the mixing
    // thread starts after the library has written its FX buses.
    ASSERT_EQ(woSoundInit(setup.data(), setup.size(), nullptr), 0u);
    device = mixer::test::NextTestDevice(8);
    void* window = mixer::test::TestWindow();
    ASSERT_EQ(woSoundStartOutput(&window), 0u);
    ASSERT_TRUE(mixer::test::WaitForFill(*mixer::MixEngine()));
    MemoryStreamFiles::Install();
    MemoryStreamFiles::Get().SetMaxDelay(0);
    ASSERT_EQ(woStreamInit(8), 0u);
    for (int32_t i = 0; i < 8; ++i) woStreamSetBufferSizes(i, kTestBlockBytes, 0, 0, 0, kTestRingBlocks);
    ASSERT_EQ(woStreamAllocBuffers(), 0u);
    device->ClearPlayed();
  }
  void TearDown() override {
    woStreamTerm();
    woSoundTerm();
    MemoryStreamFiles::Get().Clear();
    woStreamSetOpenFunc(nullptr);
  }

  // Mixes one block; false when the mixing thread did not follow.
  bool Pump() { return mixer::test::ConsumeOne(*mixer::MixEngine(), *device); }
  // Mixes blocks until `done` (at most `blocks`); false when it never held.
  bool PumpUntil(const std::function<bool()>& done, int blocks = 4000) {
    for (int i = 0; i < blocks; ++i) {
      if (done()) return true;
      if (!Pump()) return false;
    }
    return done();
  }
  // Waits without mixing (the reader threads run on their own).
  static bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // The shortest block player i's reader submits: a block, or less for a
  // looping sound whose loop is shorter than a block (one lap a submit).
  uint32_t submitBytes[8] = {kTestBlockBytes, kTestBlockBytes, kTestBlockBytes, kTestBlockBytes,
                             kTestBlockBytes, kTestBlockBytes, kTestBlockBytes, kTestBlockBytes};
  // A player whose ring is as full as it gets (or that has no more to give):
  // the next block will not underrun. The reader submits once a whole block
  // fits, so the ring is full only when less than its shortest block is free.
  // (The channel's ring can be shorter than the player's: a looping sound's
  // ring ends at its loop end; the queued bytes count against the player's.)
  bool Fed(int32_t i) const {
    int32_t s = woStreamGetState(i);
    if (s == kWoStreamStateIdle || s == kWoStreamStateStopping) return true;
    if (!woStreamIsReady(i)) return false;
    return woStreamGetQueuedBytes(i) > kTestBlockBytes * kTestRingBlocks - submitBytes[i];
  }
  // Mixes on demand: each block only once every player is fed. Once `done`
  // holds, the blocks still in the output's ring are played out too.
  bool PumpFed(const std::function<bool()>& done, int blocks = 4000) {
    for (int i = 0; i < blocks; ++i) {
      if (done()) {
        for (uint32_t k = 0; k <= mixer::kRingBlocks; ++k) Pump();
        return true;
      }
      if (!WaitFor([this] {
            for (int32_t p = 0; p < 8; ++p)
              if (!Fed(p)) return false;
            return true;
          }))
        return false;
      if (!Pump()) return false;
    }
    return done();
  }
  // Output `column` of everything played, as 16-bit sample values.
  std::vector<int32_t> Column(uint32_t column) const {
    std::vector<int32_t> v;
    const std::vector<float>& p = device->played();
    for (size_t i = column; i < p.size(); i += 8) v.push_back(int32_t(std::lround(p[i] * 32768.0f)));
    return v;
  }
  // Routes player i's mono source to one output at unity gain.
  static void Route(int32_t i, uint32_t column) {
    float row[6] = {};
    row[column] = 1.0f;
    woStreamSetSpeakerGains(i, row, 6);
    woStreamSetVolumeDb(i, woSoundGetHeadroom());
  }
};

// Where `source` runs unbroken in `got` once a lead-in of at most `leadIn`
// frames from its first sound is over: the index in `got` of the first
// frame of the run, or -1. The run must reach the source's end.
inline int64_t FindRun(const std::vector<int32_t>& got, const std::vector<int32_t>& source, size_t leadIn = 1024) {
  size_t t0 = 0;
  while (t0 < got.size() && got[t0] == 0) ++t0;
  for (size_t p = t0; p < t0 + leadIn && p < got.size(); ++p) {
    for (size_t j = 0; j < leadIn && j < source.size(); ++j) {
      size_t n = source.size() - j;
      if (got.size() - p < n) continue;
      size_t k = 0;
      while (k < n && got[p + k] == source[j + k]) ++k;
      if (k == n) return int64_t(p);
    }
  }
  return -1;
}

}  // namespace sound::library::test
