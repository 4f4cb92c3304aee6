// Game-sound speed: one "SoundSystemWorkTask" frame with 48 pool slots
// playing (half 3D) and four reverbs set, and one with 48 script sound
// requests (2D, point, cone, direction and line loops; the direction ones
// follow the listener each frame), against the 16.7 ms frame (goal: at most
// 0.02 of it); and a play by label through an SE pool against
// woSoundPlay of the same sound by bank slot and index (goal: at most 1.5x).
#include <benchmark/benchmark.h>

#include "sound/game/game_sound.h"
#include "sound/game/se_bank.h"
#include "sound/game/se_heap.h"
#include "sound/game/se_pool.h"
#include "sound/game/sound_listener.h"
#include "sound/game/script_se.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/sound_library.h"
#include "sound/library/voices.h"
#include "tools/se3_writer.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_setup_writer.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The library on a test device with the game's SE labels registered.
struct GameSound {
  tools::Bytes setup;
  tools::Bytes bank;
  tools::Bytes config3d = tools::WriteSound3DConfig(tools::DemoSound3DConfig());
  std::shared_ptr<platform::xaudio2::TestDevice> device;
  Se3Attachment attachment;
  explicit GameSound(bool output) {
    tools::MixerSetupDesc d = tools::DemoMixerSetup();
    d.effects.resize(30, 2);
    d.groups = {{200, 0}};
    setup = tools::WriteMixerSetup(d);
    bank = tools::WriteSe3(tools::ToneSe3({"SE_A", "SE_B", "SE_C", "SE_A_AL", "SE_A_6M"}, 9, 1000, true));
    InitSeHeap();
    SoundInit(setup.data(), setup.size(), config3d.data(), config3d.size(), 60);
    if (output) {
      device = sound::library::mixer::test::NextTestDevice(8);
      void* window = sound::library::mixer::test::TestWindow();
      woSoundStartOutput(&window);
      sound::library::mixer::test::WaitForFill(*sound::library::mixer::MixEngine());
    }
    AttachSe3Image(&attachment, bank.data(), bank.size());
    InitScriptSe();
  }
  ~GameSound() {
    TermScriptSe();
    DetachSe3Image(&attachment);
    SoundTerm();
  }
};

void BM_SoundTaskFrame(benchmark::State& state) {
  GameSound g(true);
  for (uint32_t bus = 0; bus < 4; ++bus) SetReverbIfChanged(bus, int32_t(bus) + 1, 60.0f);
  SePool* pool = GetMainSePool();
  const float zero[3] = {};
  for (int i = 0; i < 48; ++i) {
    const float p[3] = {float(i % 13) - 6.0f, 0.0f, float(i % 17)};
    if (i % 2)
      pool->Play3D("SE_A", p, zero, zero, 0, 100.0f, 0, 0, 0);
    else
      pool->Play("SE_B", 0, 80.0f, float(i), 0, 0, 0);
  }
  for (auto _ : state) SoundSystemWorkTask(0);
  state.counters["slots"] = double(pool->GetPlayingCount());
  state.counters["frame_share"] =
      benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoundTaskFrame);

void BM_SoundTaskFrameScriptRequests(benchmark::State& state) {
  GameSound g(true);
  for (uint32_t bus = 0; bus < 4; ++bus) SetReverbIfChanged(bus, int32_t(bus) + 1, 60.0f);
  const float dir[3] = {0.0f, 0.0f, 1.0f};
  for (int i = 0; i < kSeRequests; ++i) {
    const float p[3] = {float(i % 13) - 6.0f, 0.0f, float(i % 17)};
    const float e[3] = {p[0] + 50.0f, 0.0f, p[2]};
    const int32_t id = i + 1;
    switch (i % 5) {
      case 0: PlaySeLoop2D(id, "SE_B", 80.0f, 0.0f, 1); break;
      case 1: PlaySeLoopPoint(id, "SE_A", p, 0, 0); break;
      case 2: PlaySeLoopCone(id, "SE_A", p, dir, 1, 1, 0); break;
      case 3: PlaySeLoopDir(id, "SE_B", dir, 0); break;
      default: PlaySeLoopLine(id, "SE_A", p, e, 0, 0); break;
    }
  }
  BeginSeAttenuation(0);
  int started = 0;
  for (int i = 0; i < kSeRequests; ++i) started += GetSeRequest(i)->started;
  for (auto _ : state) SoundSystemWorkTask(0);
  state.counters["requests"] = double(started);
  state.counters["frame_share"] =
      benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoundTaskFrameScriptRequests);

// Plays without an output, as the voice benchmarks do: the channel start
// fails after the slot is chosen and the mix values are computed, the same
// for both; the pool adds the label lookup, its slot and the track.
void BM_PlayByLabel(benchmark::State& state) {
  GameSound g(false);
  SePool pool;
  pool.Init(48);
  for (auto _ : state) benchmark::DoNotOptimize(pool.Play("SE_C", 0, 100.0f, 0.0f, 0, 0, 0));
}
BENCHMARK(BM_PlayByLabel);

void BM_PlayById(benchmark::State& state) {
  GameSound g(false);
  const SeLabelEntry* e = GetSeLabelDictionary()->Find("SE_C");
  for (auto _ : state) {
    uint32_t id = 0;
    benchmark::DoNotOptimize(woSoundPlay(e->bank, e->sound, 1.0f, 0.0f, 0, &id));
  }
}
BENCHMARK(BM_PlayById);

}  // namespace
