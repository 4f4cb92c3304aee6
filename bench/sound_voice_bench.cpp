// Voice layer speed: woSoundUpdate with 192 voices (half 3D, 32 filtered)
// against the 16.7 ms frame; woSound3DCalcChannels for 1 and 8 channels
// against a plain loop computing the same distance, azimuth and six gains;
// a play that steals against a play into a free slot; and 192 voices mixed
// per block against the 5.333 ms block and against a plain float loop
// summing 192 decoded sources into 8 outputs with their gains.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sound/library/mixer/engine.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/sound_3d.h"
#include "sound/library/sound_bank.h"
#include "sound/library/sound_library.h"
#include "sound/library/voices.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_setup_writer.h"
#include "tools/sound_writer.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kBlock = 256.0 / 48000.0;

// The counters: the share of the 16.7 ms frame or the 5.333 ms block one
// iteration takes (CPU time).

// Group 0 holds 200 voices, group 1 one (every play into it steals).
tools::Bytes Setup() {
  tools::MixerSetupDesc d = tools::DemoMixerSetup();
  d.groups = {{200, 0}, {1, 0}};
  return tools::WriteMixerSetup(d);
}

tools::SoundBankImage Bank() {
  tools::SoundBankDesc d;
  tools::SoundBankSound s;
  s.format = tools::PcmFormatBlock(1, 48000);
  std::vector<int16_t> samples(48000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(8000.0 * std::sin(double(i) * 0.05));
  s.wave = tools::PcmSamples(samples, tools::ChunkOrder::Big);
  s.looped = true;
  s.loopLength = uint32_t(s.wave.size());
  s.fxBus = 0;
  d.sounds = {s};
  s.group = 1;
  d.sounds.push_back(s);
  return tools::WriteSoundBank(d);
}

WoSound3DListener Listener() {
  WoSound3DListener l{};
  l.front[2] = 1.0f;
  l.up[1] = 1.0f;
  l.velocity[0] = 0.2f;
  l.micCurve = -1;
  return l;
}

// The library on a test device with 192 voices playing: half of them 3D,
// 32 with a low-pass filter.
struct Playing {
  tools::Bytes setup = Setup();
  tools::SoundBankImage bank = Bank();
  std::shared_ptr<platform::xaudio2::TestDevice> device;
  Playing() {
    device = sound::library::mixer::test::NextTestDevice(8);
    void* window = sound::library::mixer::test::TestWindow();
    woSoundInit(setup.data(), setup.size(), &window);
    sound::library::mixer::test::WaitForFill(*sound::library::mixer::MixEngine());
    woSound3DInit(nullptr, 0);
    woSoundLoadBank(bank.image.data(), bank.image.size(), nullptr);
    WoSound3DListener l = Listener();
    for (int i = 0; i < 192; ++i) {
      uint32_t id = 0;
      float lowPass = i < 32 ? 0.5f : 1.0f;
      if (i % 2) {
        WoSound3DSource s{{float(i % 13) - 6.0f, 0, float(i % 17)}, {0.1f, 0, 0}, float(i)};
        woSoundPlayFull(0, 0, -1, 1.0f, 0, 0, 0, lowPass, 1.0f, &l, &s, &id);
      } else {
        woSoundPlayFull(0, 0, -1, 0.8f, float(i), 0, 0, lowPass, 1.0f, nullptr, nullptr, &id);
      }
    }
    woSoundUpdate(16);
  }
  ~Playing() {
    woSound3DTerm();
    woSoundTerm();
  }
};

void BM_VoiceUpdate(benchmark::State& state) {
  Playing p;
  for (auto _ : state) woSoundUpdate(16);
  state.counters["frame_share"] =
      benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VoiceUpdate);

void BM_Calc3D(benchmark::State& state) {
  woSound3DInit(nullptr, 0);
  WoSound3DListener l = Listener();
  int32_t channels = int32_t(state.range(0));
  WoSound3DResult r;
  float x = 0;
  for (auto _ : state) {
    WoSound3DSource s{{x, 1.0f, 7.0f}, {0.5f, 0, 0}, 20.0f};
    woSound3DCalcChannels(channels, &l, &s, 0, 10.0f, 1.0f, 0.0f, &r);
    benchmark::DoNotOptimize(r);
    x = x > 50.0f ? -50.0f : x + 0.37f;
  }
  woSound3DTerm();
}
BENCHMARK(BM_Calc3D)->Arg(1)->Arg(8);

// The same distance, azimuth and six gains per row, written plainly.
void BM_Plain3DLoop(benchmark::State& state) {
  int32_t rows = state.range(0) == 1 ? 1 : 6;
  float out[6][6];
  float x = 0;
  for (auto _ : state) {
    float dx = x, dy = 1.0f, dz = 7.0f;
    float d = sqrtf(dx * dx + dy * dy + dz * dz);
    float az = atan2f(dx, dz) * 57.29578f;
    float g = d < 5.0f ? 1.0f : 5.0f / d;
    for (int32_t r = 0; r < rows; ++r) {
      float a = (az + float(r) * 30.0f) * 0.0174533f;
      for (int c = 0; c < 6; ++c) out[r][c] = g * (0.5f + 0.5f * cosf(a - float(c)));
    }
    benchmark::DoNotOptimize(out);
    x = x > 50.0f ? -50.0f : x + 0.37f;
  }
}
BENCHMARK(BM_Plain3DLoop)->Arg(1)->Arg(8);

// Plays without an output: the channel start fails after the slot is
// chosen and the mix values are computed, the same for both.
struct NoOutput {
  tools::Bytes setup = Setup();
  tools::SoundBankImage bank = Bank();
  NoOutput() {
    woSoundInitNoWindow(setup.data(), setup.size());
    woSoundLoadBank(bank.image.data(), bank.image.size(), nullptr);
  }
  ~NoOutput() { woSoundTerm(); }
};

void BM_PlayIntoFreeSlot(benchmark::State& state) {
  NoOutput o;
  int n = 0;
  for (auto _ : state) {
    uint32_t id = 0;
    woSoundPlaySimple(0, 0, &id);
    if (++n == 190) {
      state.PauseTiming();
      woSoundStopAllNow();
      n = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PlayIntoFreeSlot);

void BM_PlayThatSteals(benchmark::State& state) {
  NoOutput o;
  uint32_t id = 0;
  woSoundPlaySimple(0, 1, &id);
  for (auto _ : state) woSoundPlaySimple(0, 1, &id);
}
BENCHMARK(BM_PlayThatSteals);

void BM_MixBlock192Voices(benchmark::State& state) {
  Playing p;
  auto& engine = *sound::library::mixer::MixEngine();
  for (auto _ : state) engine.MixBlock();
  state.counters["block_share"] =
      benchmark::Counter(kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixBlock192Voices);

void BM_PlainSum192Sources(benchmark::State& state) {
  std::vector<float> sources(192 * 256), gains(192 * 8), out(256 * 8);
  for (size_t i = 0; i < sources.size(); ++i) sources[i] = float(i % 97) / 97.0f;
  for (size_t i = 0; i < gains.size(); ++i) gains[i] = float(i % 11) / 11.0f;
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (int s = 0; s < 192; ++s) {
      const float* src = &sources[size_t(s) * 256];
      const float* g = &gains[size_t(s) * 8];
      for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 8; ++c) out[size_t(k) * 8 + c] += g[c] * src[k];
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainSum192Sources);

}  // namespace
