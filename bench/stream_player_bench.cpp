// Stream player speed, side by side with what it must keep up with:
//  - eight players streaming at once from files that stall once: the
//    longest stall each ring size survives without an underrun (mixing
//    paced at real time), as a share of the ring's own playing time
//    (goal: at least 0.75);
//  - the per-tick update of eight playing players (gain, pan, pitch, ring
//    check) against the 5.333 ms block (goal: at most 0.05).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "sound/library/mixer/engine.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/sound_library.h"
#include "sound/library/stream_player.h"
#include "sound/library/stream_test_files.h"
#include "tools/sound_setup_writer.h"
#include "tools/stream_bank_writer.h"

namespace {

using namespace sound::library;
using Clock = std::chrono::steady_clock;
constexpr double kBlock = 256.0 / 48000.0;

struct Library {
  std::shared_ptr<platform::xaudio2::TestDevice> device;
  tools::Bytes setup = tools::WriteMixerSetup(tools::DemoMixerSetup());

  Library(uint32_t blockBytes, uint32_t blocks) {
    device = mixer::test::NextTestDevice(8);
    void* window = mixer::test::TestWindow();
    woSoundInit(setup.data(), setup.size(), &window);
    mixer::test::WaitForFill(*mixer::MixEngine());
    test::MemoryStreamFiles::Install();
    woStreamInit(8);
    for (int32_t i = 0; i < 8; ++i) woStreamSetBufferSizes(i, blockBytes, 0, 0, 0, blocks);
    woStreamAllocBuffers();
    std::vector<tools::StreamBankEntry> entries;
    for (int i = 0; i < 8; ++i)
      entries.push_back(tools::StreamPcmEntry(std::vector<int16_t>(48000 * 8, int16_t(100 + i)), 1, 48000));
    test::MemoryStreamFiles::Get().Put("bank", tools::WriteStreamBank(entries));
  }
  ~Library() {
    woStreamTerm();
    woSoundTerm();
    test::MemoryStreamFiles::Get().Clear();
    woStreamSetOpenFunc(nullptr);
  }
  bool Pump() { return mixer::test::ConsumeOne(*mixer::MixEngine(), *device); }
  static bool AllReady() {
    for (int32_t p = 0; p < 8; ++p)
      if (!woStreamIsReady(p)) return false;
    return true;
  }
  void StartAll() {
    for (int32_t p = 0; p < 8; ++p) woStreamPrepare(p, "bank", 0, p);
    while (!AllReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Full rings before the start.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    woStreamStart(-1);
  }
  void StopAll() {
    woStreamStop(-1);
    for (int i = 0; i < 2000; ++i) {
      bool idle = true;
      for (int32_t p = 0; p < 8; ++p) idle = idle && woStreamGetState(p) == 0;
      if (idle) return;
      Pump();
    }
  }
};

// Plays `seconds` paced at real time with one stall of `stallMs` on every
// file after the first block; true when no player fell behind.
bool Survives(Library& lib, double stallMs, double seconds) {
  lib.StartAll();
  int blocks = int(seconds / kBlock);
  auto next = Clock::now();
  for (int b = 0; b < blocks; ++b) {
    if (b == 1) test::MemoryStreamFiles::Get().StallOnce(uint32_t(stallMs * 1000.0));
    next += std::chrono::microseconds(int64_t(kBlock * 1e6));
    std::this_thread::sleep_until(next);
    lib.Pump();
  }
  bool ok = true;
  for (int32_t p = 0; p < 8; ++p) ok = ok && woStreamGetPosition(p) >= uint32_t(blocks - 1) * 256u;
  lib.StopAll();
  return ok;
}

// args: bytes per block, block count.
void BM_StallSurvivedShareOfRing(benchmark::State& state) {
  uint32_t blockBytes = uint32_t(state.range(0)), blocks = uint32_t(state.range(1));
  Library lib(blockBytes, blocks);
  double ringMs = 1000.0 * double(blockBytes) * blocks / 2.0 / 48000.0;  // mono 16-bit
  double best = 0;
  for (auto _ : state) {
    best = 0;
    for (double share = 0.5; share <= 1.0001; share += 0.05) {
      if (!Survives(lib, share * ringMs, (share * ringMs + 2 * ringMs) / 1000.0)) break;
      best = share;
    }
  }
  state.counters["ring_ms"] = ringMs;
  state.counters["stall_share_of_ring"] = best;
}
BENCHMARK(BM_StallSurvivedShareOfRing)->Args({8192, 2})->Args({32768, 4})->Iterations(1)->Unit(benchmark::kSecond);

// The per-tick update of eight playing players, called as the mixer calls it.
void BM_TickOfEightPlayers(benchmark::State& state) {
  Library lib(8192, 2);
  lib.StartAll();
  for (int i = 0; i < 4; ++i) lib.Pump();
  std::vector<std::pair<mixer::ChannelCallback, void*>> ticks;
  for (int32_t c = 0; c < int32_t(woMixGetChannelCount()); ++c) {
    mixer::ChannelCallback fn = nullptr;
    void* user = nullptr;
    woMixGetUpdateCallback(c, &fn, &user);
    if (fn) ticks.push_back({fn, user});
  }
  for (int32_t p = 0; p < 8; ++p) woStreamSetPan(p, float(p * 10));
  int n = 0;
  for (auto _ : state) {
    // A pan change on every tick: the update also computes every row.
    woStreamSetPan(n % 8, float(n % 90));
    for (auto& t : ticks) t.first(t.second, 0, 0);
    ++n;
  }
  state.counters["players"] = double(ticks.size());
  state.counters["share_of_block"] =
      benchmark::Counter(kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  lib.StopAll();
}
BENCHMARK(BM_TickOfEightPlayers);

}  // namespace
