// Mixer speed: the reverb against the cmt Freeverb LADSPA plug-in on the same
// blocks; block mixes of many channels (mono and stereo PCM, VAG at a pitch
// other than 1, reverb on FX bus 0) with their p99 block time against the
// 5.333 ms block budget (channels started over four successive blocks); the
// most "IS14" speech channels, mono and stereo, inside that budget against
// mono PCM channels; and the share of one core that 192 channels take.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/siren14/reference_vectors.h"
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/effect.h"
#include "sound/library/mixer/engine.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/mixer/reverb.h"
#include "tools/sound_writer.h"

using namespace sound::library::mixer;

namespace {

constexpr double kBlockBudget = 256.0 / 48000.0;

std::vector<float> NoiseBlock() {
  std::vector<float> in(256 * 8);
  uint32_t x = 12345;
  for (float& v : in) {
    x = x * 1664525u + 1013904223u;
    v = float(int32_t(x >> 8) % 20000) / 32768.0f;
  }
  return in;
}

void BM_Reverb(benchmark::State& state) {
  std::unique_ptr<unsigned char[]> reverb(new unsigned char[woMixReverbSize()]);
  woMixReverbInit(reverb.get());
  const float params[6] = {0, 0.5f, 0.5f, 1.0f / 3, 0, 1};
  woMixReverbSetParams(reverb.get(), params);
  std::vector<float> in = NoiseBlock(), out(256 * 8);
  for (auto _ : state) {
    ReverbProcess(out.data(), in.data(), 256, reverb.get());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Reverb);

// The LADSPA descriptor, as far as it is used here.
struct LadspaDescriptor {
  unsigned long uniqueId;
  const char* label;
  int properties;
  const char *name, *maker, *copyright;
  unsigned long portCount;
  const void *portDescriptors, *portNames, *portRangeHints;
  void* implementationData;
  void* (*instantiate)(const LadspaDescriptor*, unsigned long);
  void (*connectPort)(void*, unsigned long, float*);
  void (*activate)(void*);
  void (*run)(void*, unsigned long);
  void *runAdding, *setRunAddingGain;
  void (*deactivate)(void*);
  void (*cleanup)(void*);
};

void BM_CmtFreeverb(benchmark::State& state) {
  void* lib = dlopen("/usr/lib/ladspa/cmt.so", RTLD_NOW);
  if (!lib) {
    state.SkipWithError("cmt LADSPA plug-ins not installed");
    return;
  }
  using DescriptorFn = const LadspaDescriptor* (*)(unsigned long);
  auto descriptor = reinterpret_cast<DescriptorFn>(dlsym(lib, "ladspa_descriptor"));
  const LadspaDescriptor* d = nullptr;
  for (unsigned long i = 0; descriptor && (d = descriptor(i)) != nullptr; ++i)
    if (d->uniqueId == 1123) break;
  if (!d) {
    state.SkipWithError("no Freeverb in cmt");
    dlclose(lib);
    return;
  }
  void* h = d->instantiate(d, 48000);
  std::vector<float> interleaved = NoiseBlock();
  std::vector<float> inL(256), inR(256), outL(256), outR(256);
  for (int k = 0; k < 256; ++k) {
    inL[k] = interleaved[k * 8];
    inR[k] = interleaved[k * 8 + 1];
  }
  float controls[6] = {0, 0.5f, 0.5f, 1.0f / 3, 0, 1};
  d->connectPort(h, 0, inL.data());
  d->connectPort(h, 1, inR.data());
  d->connectPort(h, 2, outL.data());
  d->connectPort(h, 3, outR.data());
  for (int p = 0; p < 6; ++p) d->connectPort(h, 4 + p, &controls[p]);
  if (d->activate) d->activate(h);
  for (auto _ : state) {
    d->run(h, 256);
    benchmark::DoNotOptimize(outL.data());
  }
  d->cleanup(h);
  dlclose(lib);
}
BENCHMARK(BM_CmtFreeverb);

// What the channels of a load play.
enum class Mix { Mixed, PcmMono, Is14Mono, Is14Stereo };

// A looping speech sound of the codec's reference stream at 32000 bit/s,
// one or two channels.
std::vector<uint8_t> Is14Speech(uint16_t channels) {
  std::string error;
  std::vector<uint8_t> frames = platform::siren14::reference::Load(KW_IS14_REFERENCE_DIR, "speech_32000.bit", &error);
  if (!error.empty()) return {};
  platform::siren14::reference::SwapWords(frames);
  tools::KrsfDesc d;
  d.channels = channels;
  d.blockSize = uint16_t(80 * channels);
  d.sampleCount = 75 * 640;
  d.loop = true;
  d.loopStart = 0;
  d.loopEnd = d.sampleCount - 1;
  for (size_t f = 0; f < 75; ++f)
    for (uint16_t c = 0; c < channels; ++c)
      d.data.insert(d.data.end(), frames.begin() + f * 80, frames.begin() + f * 80 + 80);
  return tools::WriteKrsf(d);
}

// An engine with `channels` channels playing a mix of sources.
struct Load {
  std::shared_ptr<platform::xaudio2::TestDevice> device = sound::library::mixer::test::NextTestDevice();
  // Sources and the reverb's state outlive the engine and its mixing thread.
  std::deque<std::vector<uint8_t>> keep;
  std::unique_ptr<unsigned char[]> reverb{new unsigned char[woMixReverbSize()]};
  VoiceCallback engine;

  explicit Load(uint32_t channels, Mix mix = Mix::Mixed) {
    // The mixing thread fills its ring and then waits for the device, which
    // is never consumed: the blocks below are mixed on this thread.
    engine.Init(channels, 8, 10, sound::library::mixer::test::TestWindow());
    sound::library::mixer::test::WaitForFill(engine);
    woMixReverbInit(reverb.get());
    engine.FxBus(0)->SetEffect(0, ChunkId("FRVB"), reverb.get());
    std::vector<int16_t> tone(48000 * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(8000 * std::sin(i * 0.01));
    keep.push_back(tools::PcmSamples(tone, tools::ChunkOrder::Little));
    const std::vector<uint8_t>& pcm = keep.back();
    keep.push_back(tools::PcmHeader(1, 48000, 96000, 0, 96000));
    const std::vector<uint8_t>& mono = keep.back();
    keep.push_back(tools::PcmHeader(2, 44100, 48000, 0, 48000));
    const std::vector<uint8_t>& stereo = keep.back();
    std::vector<int16_t> shortTone(tone.begin(), tone.begin() + 28 * 2000);
    keep.push_back(tools::WriteVagImage(44100, 0, 28 * 2000, tools::EncodeVag(shortTone)));
    const std::vector<uint8_t>& vag = keep.back();
    keep.push_back(mix == Mix::Is14Mono     ? Is14Speech(1)
                   : mix == Mix::Is14Stereo ? Is14Speech(2)
                                            : std::vector<uint8_t>{});
    const std::vector<uint8_t>& speech = keep.back();
    for (uint32_t i = 0; i < channels; ++i) {
      int32_t index = engine.AllocChannel();
      MixerChannel* ch = engine.Channel(uint32_t(index));
      const uint32_t kind = mix == Mix::Mixed ? i % 3 : mix == Mix::PcmMono ? 0 : 3;
      switch (kind) {
        case 3: ch->SetSource(ChunkId("IS14"), speech.data(), uint32_t(speech.size()), nullptr, 0, false); break;
        case 0:
          ch->SetSource(ChunkId("PCML"), mono.data(), 20, const_cast<uint8_t*>(pcm.data()), uint32_t(pcm.size()),
                        false);
          break;
        case 1:
          ch->SetSource(ChunkId("PCML"), stereo.data(), 20, const_cast<uint8_t*>(pcm.data()), uint32_t(pcm.size()),
                        false);
          break;
        default:
          ch->SetSource(ChunkId("VAG "), vag.data(), uint32_t(vag.size()), nullptr, 0, false);
          ch->SetRate(1.37f);
          break;
      }
      ch->node.volume = 0.01f;
      ch->node.sendLevel = 0.2f;
      started.push_back(ch);
    }
    // As sounds in a game do, the channels start at different times: a
    // quarter of them on each of four successive blocks, so that codecs
    // that decode whole frames (640 samples, 3.75 blocks at 32 kHz) do not
    // all decode in the same block.
    for (uint32_t group = 0; group < kStartBlocks; ++group) {
      for (size_t i = group; i < started.size(); i += kStartBlocks) started[i]->Play();
      engine.MixBlock();
      engine.AfterBlock();
    }
  }
  static constexpr uint32_t kStartBlocks = 4;
  std::vector<MixerChannel*> started;
  // Times `blocks` pumped blocks; answers them in seconds, sorted.
  std::vector<double> Time(int blocks) {
    std::vector<double> t;
    for (int b = 0; b < blocks; ++b) {
      auto start = std::chrono::steady_clock::now();
      engine.MixBlock();
      engine.AfterBlock();
      t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    return t;
  }
};

double P99(const std::vector<double>& sorted) { return sorted[sorted.size() * 99 / 100]; }

void BM_MixBlock(benchmark::State& state) {
  Load load(uint32_t(state.range(0)), Mix(state.range(1)));
  std::vector<double> times;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    load.engine.MixBlock();
    load.engine.AfterBlock();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  double mean = 0;
  for (double t : times) mean += t;
  mean /= double(times.size());
  state.counters["p99_ms"] = P99(times) * 1e3;
  state.counters["core_share_pct"] = 100.0 * mean / kBlockBudget;
}
BENCHMARK(BM_MixBlock)
    ->ArgNames({"channels", "mix"})
    ->Args({1, int(Mix::Mixed)})
    ->Args({48, int(Mix::Mixed)})
    ->Args({192, int(Mix::Mixed)})
    ->Args({64, int(Mix::PcmMono)})
    ->Args({64, int(Mix::Is14Mono)})
    ->Args({64, int(Mix::Is14Stereo)});

// The most channels whose p99 block time stays inside the block budget.
uint32_t MostChannels(Mix mix) {
  uint32_t best = 0, lo = 1, hi = 16384;
  while (lo <= hi) {
    uint32_t mid = (lo + hi) / 2;
    Load load(mid, mix);
    load.Time(20);  // warm up
    if (P99(load.Time(400)) < kBlockBudget) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

void BM_ChannelsPerCore(benchmark::State& state) {
  uint32_t best = 0;
  for (auto _ : state) best = MostChannels(Mix::Mixed);
  state.counters["channels"] = best;
}
BENCHMARK(BM_ChannelsPerCore)->Iterations(1)->Unit(benchmark::kSecond);

// Speech channels against mono PCM channels measured in the same run.
void BM_SpeechChannelsPerCore(benchmark::State& state) {
  if (Is14Speech(1).empty()) {
    state.SkipWithError("the codec's reference streams are missing");
    return;
  }
  uint32_t pcm = 0, mono = 0, stereo = 0;
  for (auto _ : state) {
    pcm = MostChannels(Mix::PcmMono);
    mono = MostChannels(Mix::Is14Mono);
    stereo = MostChannels(Mix::Is14Stereo);
  }
  state.counters["pcm_mono"] = pcm;
  state.counters["is14_mono"] = mono;
  state.counters["is14_stereo"] = stereo;
  state.counters["is14_mono_vs_pcm"] = pcm ? double(mono) / pcm : 0;
  state.counters["is14_stereo_vs_pcm"] = pcm ? double(stereo) / pcm : 0;
}
BENCHMARK(BM_SpeechChannelsPerCore)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
