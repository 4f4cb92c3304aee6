// The sound theater's list and program: loading a list of 4096 tracks (the
// unpacking, the checks of every section and string, the sorted index)
// against unpacking the same image alone, goal at most 1.5x; looking tracks
// up by id against std::lower_bound on the same pairs, goal at most 1.2x;
// and building the 99-position program (TheaterProgram::LoadAll) as a share
// of the 16.7 ms frame, goal at most 0.05.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/memory.h"
#include "engine/packed.h"
#include "game/state/game_data.h"
#include "menu/book/sound_theater.h"
#include "menu/book/theater/theater_program.h"
#include "menu/facade/menu_if_system.h"
#include "tools/packed_writer.h"
#include "tools/sound_theater_writer.h"

namespace {

constexpr int32_t kTracks = 4096;

struct Lists {
  tools::Bytes image, packed, pack;
  std::vector<int32_t> ids;
  Lists() {
    MainHeapInit();
    tools::SoundTheaterListDesc d = tools::DemoSoundTheaterList();
    d.tracks.clear();
    std::mt19937 random(11);
    for (int32_t i = 0; i < kTracks; ++i) ids.push_back(2 * i + 1);
    std::shuffle(ids.begin(), ids.end(), random);
    for (int32_t i = 0; i < kTracks; ++i)
      d.tracks.push_back(
          {ids[size_t(i)], "TRACK_" + std::to_string(i), "MUS_DEMO_A", uint32_t(i % 5), 30627, 0, 0, 600, 0, 0, 0, 0});
    for (auto& e : d.entries) {
      e.firstTrack = 0;
      e.trackCount = 800;
    }
    image = tools::WriteSoundTheaterList(d);
    packed = tools::WriteKwzcZlib(image);
    pack = tools::WriteSoundTheaterPack(image, {});
  }
};

Lists& Get() {
  static Lists* lists = new Lists;
  return *lists;
}

void BM_LoadList(benchmark::State& state) {
  Lists& l = Get();
  for (auto _ : state) {
    base::Status s = SoundTheaterLoadPack(l.pack.data(), l.pack.size());
    benchmark::DoNotOptimize(s);
  }
  state.counters["tracks"] = SoundTheaterGetCount(3);
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMicrosecond);

void BM_UnpackAlone(benchmark::State& state) {
  Lists& l = Get();
  std::vector<uint8_t> out(l.image.size() + 1024);
  for (auto _ : state) {
    const int r = Decompress(out.data(), out.size(), l.packed.data(), l.packed.size());
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_UnpackAlone)->Unit(benchmark::kMicrosecond);

void BM_FindTrack(benchmark::State& state) {
  Lists& l = Get();
  (void)SoundTheaterLoadPack(l.pack.data(), l.pack.size());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SoundTheaterFindTrackIndex(l.ids[i]));
    i = (i + 1) % l.ids.size();
  }
}
BENCHMARK(BM_FindTrack);

void BM_LowerBound(benchmark::State& state) {
  Lists& l = Get();
  std::vector<std::pair<int32_t, uint32_t>> pairs;
  for (size_t i = 0; i < l.ids.size(); ++i) pairs.emplace_back(l.ids[i], uint32_t(i));
  std::sort(pairs.begin(), pairs.end());
  size_t i = 0;
  for (auto _ : state) {
    const auto at = std::lower_bound(pairs.begin(), pairs.end(), std::pair<int32_t, uint32_t>{l.ids[i], 0},
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(at);
    i = (i + 1) % l.ids.size();
  }
}
BENCHMARK(BM_LowerBound);

void BM_ProgramLoadAll(benchmark::State& state) {
  Lists& l = Get();
  (void)SoundTheaterLoadPack(l.pack.data(), l.pack.size());
  GameDataReset();
  for (int32_t p = 0; p < 99; ++p) MenuIF::SoundTheaterSetTitleInt(p, p % 9 == 8 ? -(p % 7 + 1) : l.ids[size_t(p)]);
  auto program = std::make_unique<TheaterProgram>();
  (void)program->Load();
  for (auto _ : state) program->LoadAll();
  state.counters["frame_share"] = benchmark::Counter(double(state.iterations()) * 0.0166667,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProgramLoadAll)->Unit(benchmark::kMicrosecond);

}  // namespace
