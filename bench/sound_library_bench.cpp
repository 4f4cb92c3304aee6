// Sound library speed, each beside its yardstick: one mixing-thread pass
// (ring copy, submit, block mix of 192 PCM channels, after-block pass) on the
// test device with its p99 against the 5.333 ms block (goal at most a
// quarter of it); the submit-to-device path against SDL's own
// SDL_MixAudioFormat of the same 8-channel float blocks (goal at most 1.5x);
// a metered update with 64 buses and 16 compressors against the 16.7 ms
// frame (goal at most 2 % of it); one pan against six gains from sinf/cosf
// (goal at most 2x).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "sound/library/buses.h"
#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/engine.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/panner.h"
#include "sound/library/sound_library.h"
#include "tools/sound_setup_writer.h"
#include "tools/sound_writer.h"

using namespace sound::library::mixer;
using namespace sound::library::mixer::test;

namespace {

constexpr double kBlockBudget = 256.0 / 48000.0;
constexpr double kFrameBudget = 1.0 / 60.0;

void BM_MixingThreadPass(benchmark::State& state) {
  Mixer m;
  std::vector<int16_t> tone(48000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(6000 * std::sin(double(i) * 0.03));
  for (int i = 0; i < 192; ++i) {
    int32_t ch = m.Play(tone, 1, 48000, 0, 48000);
    if (ch >= 0) m.Ch(ch).node.volume = 0.01f;
  }
  // From the completion to the end of the pass (wake-up included), and the
  // mixing thread's own work (mix and after-block pass).
  std::vector<double> times, work;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!ConsumeOne(m.engine, *m.device)) state.SkipWithError("no pass");
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    work.push_back(m.engine.LastTickTime());
  }
  std::sort(times.begin(), times.end());
  std::sort(work.begin(), work.end());
  double p99 = times[times.size() * 99 / 100];
  state.counters["p99_ms"] = p99 * 1e3;
  state.counters["p99_of_block"] = p99 / kBlockBudget;
  state.counters["work_p99_of_block"] = work[work.size() * 99 / 100] / kBlockBudget;
}
BENCHMARK(BM_MixingThreadPass)->UseRealTime()->MinTime(2.0);

struct NullCallback final : IXAudio2VoiceCallback {
  void OnVoiceProcessingPassStart(UINT32) override {}
  void OnVoiceProcessingPassEnd() override {}
  void OnStreamEnd() override {}
  void OnBufferStart(void*) override {}
  void OnBufferEnd(void*) override {}
  void OnLoopEnd(void*) override {}
  void OnVoiceError(void*, HRESULT) override {}
};

std::vector<float> Block8() {
  std::vector<float> b(256 * 8);
  for (size_t i = 0; i < b.size(); ++i) b[i] = float(std::sin(double(i) * 0.01) * 0.25);
  return b;
}

// Submit one 8-channel block and let the device play it (8 device channels,
// with the 7.1 matrix).
void BM_SubmitToDevice(benchmark::State& state) {
  auto device = std::make_shared<platform::xaudio2::TestDevice>(8);
  platform::xaudio2::UseDeviceOnce(device);
  IXAudio2* engine = nullptr;
  XAudio2Create(&engine);
  engine->StartEngine();
  IXAudio2MasteringVoice* master = nullptr;
  engine->CreateMasteringVoice(&master);
  WAVEFORMATEXTENSIBLE f{};
  f.Format = {WAVE_FORMAT_EXTENSIBLE, 8, 48000, 48000 * 32, 32, 32, 22};
  f.wValidBitsPerSample = 32;
  f.dwChannelMask = 0x63F;
  f.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
  NullCallback cb;
  IXAudio2SourceVoice* voice = nullptr;
  engine->CreateSourceVoice(&voice, &f.Format, XAUDIO2_VOICE_NOPITCH, 1.0f, &cb);
  float matrix[64];
  OutputMatrix(8, matrix);
  voice->SetOutputMatrix(master, 8, 8, matrix);
  voice->Start();
  std::vector<float> block = Block8();
  XAUDIO2_BUFFER b{};
  b.AudioBytes = 8192;
  b.pAudioData = reinterpret_cast<const BYTE*>(block.data());
  for (auto _ : state) {
    voice->SubmitSourceBuffer(&b);
    device->Consume(1);
    if (device->played().size() > 256 * 8 * 64) {
      state.PauseTiming();
      device->ClearPlayed();
      state.ResumeTiming();
    }
  }
  voice->DestroyVoice();
  master->DestroyVoice();
  engine->Release();
}
BENCHMARK(BM_SubmitToDevice);

// SDL's mixer on the same block into an 8-channel float buffer.
void BM_SdlMixAudioFormat(benchmark::State& state) {
  std::vector<float> block = Block8(), out(256 * 8);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(block.data()), AUDIO_F32SYS,
                       8192, SDL_MIX_MAXVOLUME);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SdlMixAudioFormat);

// A metered update: 64 buses in chains, 16 compressors, every bus metered.
void BM_MeteredUpdate(benchmark::State& state) {
  tools::MixerSetupDesc d = tools::DemoMixerSetup();
  d.buses.resize(64);
  for (int i = 1; i < 64; ++i) d.buses[size_t(i)] = {i < 8 ? 0 : i / 8, -1.0f, 0, 0};
  d.compressors.clear();
  for (int i = 0; i < 16; ++i) d.compressors.push_back({i + 8, i % 8, -40.0f, 0.01f, 0.2f, -6.0f});
  tools::Bytes block = tools::WriteMixerSetup(d);
  woSoundInitNoWindow(block.data(), block.size());
  std::vector<double> times;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    woSoundUpdate(16);
    sound::library::StartBusMeter();
    for (uint32_t b = 0; b < 64; ++b) sound::library::MeterBusLevel(b, -20.0f);
    sound::library::FinishBusMeter(16, true);
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  woSoundTerm();
  double mean = 0;
  for (double t : times) mean += t;
  mean /= double(times.size());
  state.counters["of_frame"] = mean / kFrameBudget;
}
BENCHMARK(BM_MeteredUpdate);

void BM_Pan(benchmark::State& state) {
  float out[6];
  float azimuth = 0;
  for (auto _ : state) {
    woSoundPan(azimuth, 0.8f, 0.3f, out);
    benchmark::DoNotOptimize(out);
    azimuth += 7.3f;
    if (azimuth > 360.0f) azimuth -= 360.0f;
  }
}
BENCHMARK(BM_Pan);

void BM_PlainSixGains(benchmark::State& state) {
  float out[6];
  float azimuth = 0;
  for (auto _ : state) {
    float a = azimuth * float(M_PI) / 180.0f;
    for (int i = 0; i < 6; ++i) out[i] = sinf(a + float(i)) * cosf(a - float(i));
    benchmark::DoNotOptimize(out);
    azimuth += 7.3f;
    if (azimuth > 360.0f) azimuth -= 360.0f;
  }
}
BENCHMARK(BM_PlainSixGains);

}  // namespace
