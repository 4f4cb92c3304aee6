// Game-sound speed: one "SoundSystemWorkTask" frame with 48 pool slots
// playing (half 3D) and four reverbs set, one with 48 script sound requests
// (2D, point, cone, direction and line loops; the direction ones follow the
// listener each frame), and one with everything at once: music
// cross-fading, three voices read for lip sync, a battle unit's 32 sound
// entries moving and the 48 script requests, each against the 16.7 ms frame
// (goal: at most 0.02 of it); and a play by label through an SE pool
// against woSoundPlay of the same sound by bank slot and index (goal: at
// most 1.5x).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sound/game/game_sound.h"
#include "sound/game/music.h"
#include "sound/game/se_bank.h"
#include "sound/game/se_heap.h"
#include "sound/game/se_pool.h"
#include "sound/game/sound_listener.h"
#include "sound/game/script_se.h"
#include "sound/game/unit_sound.h"
#include "sound/game/voice_channel.h"
#include "sound/game/voice_pack.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/sound_library.h"
#include "sound/library/stream_player.h"
#include "sound/library/stream_test_files.h"
#include "sound/library/voices.h"
#include "tools/se3_writer.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_setup_writer.h"
#include "tools/stream_pack_writer.h"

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

// The 48 script requests: 2D, point, cone, direction and line loops, under
// event attenuation.
void StartScriptRequests() {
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
}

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
  StartScriptRequests();
  int started = 0;
  for (int i = 0; i < kSeRequests; ++i) started += GetSeRequest(i)->started;
  for (auto _ : state) SoundSystemWorkTask(0);
  state.counters["requests"] = double(started);
  state.counters["frame_share"] =
      benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoundTaskFrameScriptRequests);

// The game's stream packs over files in memory: pack 0 with two long music
// pieces on slot 0, a voice pack of three long lines with lip-sync cues on
// slot 1, opened as the game opens them.
struct GameStreams {
  tools::Bytes table;
  GameStreams() {
    using sound::library::test::MemoryStreamFiles;
    MemoryStreamFiles::Install();
    MemoryStreamFiles::Get().SetMaxDelay(0);
    InitStreamSystem(60);
    SetStreamRoot("sim:/stream/");
    constexpr uint32_t kFrames = 48000 * 20;
    tools::VoicePackFiles music = tools::WriteVoicePack("MUSIC00", {"MUS_A", "MUS_B"}, kFrames, false);
    tools::VoicePackFiles voices = tools::WriteVoicePack("VOSCE00", {"VS_1", "VS_2", "VS_3"}, kFrames, true, 600);
    MemoryStreamFiles::Get().Put("Data64/stream/MUSIC00.wob", music.bank);
    MemoryStreamFiles::Get().Put("Data64/stream/VOSCE00.wob", voices.bank);
    table = tools::WriteStreamPackTable({music.desc, voices.desc});
    LoadStreamPackTable(table.data(), uint32_t(table.size()));
    LoadVoicePack(0, 0, 2, false, nullptr, true);
    ChangeVoicePack(1, 1, 3, nullptr);
    MusicInit();
    InitVoiceChannels();
  }
  ~GameStreams() {
    StopAllVoices();
    MusicTerm();
    UnloadVoicePack(1);
    TermStreamSystem();
    LoadStreamPackTable(nullptr, 0);
    sound::library::test::MemoryStreamFiles::Get().Clear();
    woStreamSetOpenFunc(nullptr);
  }
};

void BM_SoundTaskFrameEverything(benchmark::State& state) {
  GameSound g(true);
  GameStreams streams;
  for (uint32_t bus = 0; bus < 4; ++bus) SetReverbIfChanged(bus, int32_t(bus) + 1, 60.0f);
  // Music: the first piece, then the second cross-fading over ten minutes.
  // The first piece sounds for half a second of mixed blocks before the
  // second comes; no block is mixed after that, so the fade stays midway.
  PlayMusic("MUS_A", 0, 100.0f);
  for (int f = 0; f < 30; ++f) {
    for (int b = 0; b < 3; ++b) sound::library::mixer::test::ConsumeOne(*sound::library::mixer::MixEngine(), *g.device);
    SoundSystemWorkTask(0);
  }
  PlayMusicFade("MUS_B", 600000, 100.0f);
  const char* const lines[] = {"VS_1", "VS_2", "VS_3"};
  for (uint32_t k = 0; k < 3; ++k) PlayVoiceById(k + 1, lines[k], 0);
  // A battle unit's table: every entry plays on its own key.
  UnitSoundTable unit;
  UnitSoundTable::Create(&unit, 32);
  for (uint32_t k = 1; k <= 32; ++k) {
    unit.entries[k - 1].key = k;
    UnitSoundTable::Play(&unit, k, k % 2 ? "SE_A" : "SE_C", 1, 0);
  }
  StartScriptRequests();
  uint32_t frame = 0;
  uint32_t mouth = 0;
  for (auto _ : state) {
    // The units move a little each frame.
    for (uint32_t k = 1; k <= 32; ++k) {
      const float p[3] = {float(k % 8) - 4.0f + float(frame % 16) * 0.1f, 0.0f, float(k / 8) + 2.0f};
      UnitSoundTable::SetPosition(&unit, k, p);
    }
    UnitSoundTable::Update(&unit);
    SoundSystemWorkTask(0);
    for (uint32_t k = 1; k <= 3; ++k) {
      uint8_t m = 0;
      mouth += GetVoiceMouthValue(k, &m) ? m : 0;
    }
    ++frame;
  }
  benchmark::DoNotOptimize(mouth);
  int started = 0;
  for (int i = 0; i < kSeRequests; ++i) started += GetSeRequest(i)->started;
  int voices = 0;
  for (uint32_t k = 1; k <= 3; ++k) voices += IsVoicePlaying(k);
  uint32_t units = 0;
  for (uint32_t k = 1; k <= 32; ++k) units += unit.entries[k - 1].stream.IsActive();
  state.counters["requests"] = double(started);
  state.counters["voices"] = double(voices);
  state.counters["unit_entries"] = double(units);
  // Streams still open: both music pieces (the old one fading out in its
  // player under the new one) and the three voices.
  int open = 0;
  for (int32_t p = 0; p < woStreamGetCount(); ++p) open += woStreamIsOpen(p) != 0;
  state.counters["music_playing"] = double(IsMusicLabel("MUS_B"));
  state.counters["streams_open"] = double(open);
  state.counters["frame_share"] =
      benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  UnitSoundTable::Reset(&unit);
  StopAllSe(0);
}
BENCHMARK(BM_SoundTaskFrameEverything);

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
