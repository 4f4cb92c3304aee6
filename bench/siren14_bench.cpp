// Siren14 decoding speed against real time: the speech reference stream at
// each bit rate, decoded frame after frame by one channel. "realtime" is
// seconds of 32 kHz audio decoded per second of one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/siren14/reference_vectors.h"
#include "platform/siren14/siren14.h"

using namespace platform::siren14;

namespace {

void BM_Siren14Decode(benchmark::State& state) {
  const int rate = int(state.range(0));
  std::string error;
  std::vector<uint8_t> frames =
      reference::Load(KW_IS14_REFERENCE_DIR, "speech_" + std::to_string(rate) + ".bit", &error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  reference::SwapWords(frames);
  const size_t bytes = size_t(rate / 400);
  ChannelState channel;
  Siren14ResetChannel(&channel);
  Scratch a, b;
  int16_t out[kFrameSamples];
  size_t off = 0;
  for (auto _ : state) {
    Siren14DecodeFrame(rate, frames.data() + off, bytes, &channel, &a, &b, out);
    benchmark::DoNotOptimize(out);
    off += bytes;
    if (off + bytes > frames.size()) off = 0;
  }
  state.SetItemsProcessed(state.iterations());
  // Each frame is 20 ms of audio.
  state.counters["realtime"] = benchmark::Counter(double(state.iterations()) * 0.020, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Siren14Decode)->Arg(24000)->Arg(32000)->Arg(48000)->Unit(benchmark::kMicrosecond);

}  // namespace
