// The field's flow:
// - the scenario layer's frame with both contexts holding programs that wait
//   on frame counts (polls, one tick of each interpreter, the event
//   counters): the counter "frame_share" is the time of one frame's
//   TaskWorkScenario as a share of a 1/60 s frame (goal: 0.01);
// - a map change from change_map to the new map's program running, frames
//   paced at 60 a second as the game's are (the file reads run beside
//   them): "frames" is the frames it takes, "work_ms" the time the frames
//   spent working (without the pacing);
// - showing a cached map (the decode on the busy queue, then the map
//   instance) against zlib's uncompress and LzmaDecode of the same packed
//   bytes; each iteration times both and "ratio" is the first over the
//   second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "bench/raw_unpack.h"
#include "engine/file/file_handle.h"
#include "engine/file/sim_file.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "engine/task.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_waits.h"
#include "field/map/map_cache.h"
#include "field/map/map_change.h"
#include "field/map/map_pool.h"
#include "field/map/map_list.h"
#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "script/drema/drema_runtime.h"
#include "tools/chara_pack_writer.h"
#include "tools/map_list_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/packed_writer.h"
#include "tools/scenario_file_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_ScenarioFrameBothContexts(benchmark::State& state) {
  InstallFieldScriptHooks();
  RegisterScenarioCommands();
  script::drema::SetWaitPoll(1, ScenarioWaitFrames);
  const tools::Bytes program = tools::DemoWaitProgram(1000000000);
  for (int c = 0; c < 2; ++c)
    if (!InstallScenarioProgram(&gScenarioContexts[c], c ? "event" : "main", program.data(), program.size())) {
      state.SkipWithError("the program was refused");
      return;
    }
  for (auto _ : state) ScenarioFrame();
  state.counters["frame_share"] =
      benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ScenarioContextReset(&gScenarioContexts[1]);
  ScenarioContextReset(&gScenarioContexts[0]);
}
BENCHMARK(BM_ScenarioFrameBothContexts);

// Map data: a map pack whose one named entry holds 2 MiB of moderately
// compressible bytes (words and noise).
constexpr size_t kMapSize = size_t{2} << 20;

tools::Bytes MapBytes(uint32_t seed) {
  static const char* const kWords[] = {"ground ", "wall ", "door ", "tree ", "\0\0\0\1", "rock ", "water ", "\n"};
  std::mt19937 rng(seed);
  tools::Bytes out;
  out.reserve(kMapSize);
  while (out.size() < kMapSize) {
    if (rng() % 8 == 0) {
      out.push_back(uint8_t(rng()));
      continue;
    }
    const char* w = kWords[rng() % 8];
    for (size_t i = 0; i < std::max<size_t>(1, std::strlen(w)) && out.size() < kMapSize; ++i)
      out.push_back(uint8_t(w[i]));
  }
  return tools::WriteMapPack("BENCHMAP", {{50, {"BLOB", "", std::move(out)}}});
}

tools::Bytes PackFile(const std::string& member) {
  tools::CharaPackDesc d;
  d.members = {{"name=" + member, tools::Bytes(4096, 7)}};
  return tools::WriteKwzcZlib(tools::WriteCharaPack(d));
}

// A data folder with two maps of each packing, their packs, the map list
// and the scenario file; the file system and the field's loaders on it.
struct FieldFolder {
  std::string dir;
  tools::Bytes raw = MapBytes(1);
  tools::Bytes zlibMap = tools::WriteKwzcZlib(raw, 6);
  tools::Bytes lzmaMap = tools::WriteKwzcLzma(raw);
  void Put(const std::string& path, const tools::Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir + path).parent_path());
    if (!tools::WriteFileBytes(dir + path, bytes)) std::abort();
  }
  FieldFolder() {
    dir = (std::filesystem::temp_directory_path() / "kwfieldbenchXXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    dir += "/";
    Put("map/west01.dat", zlibMap);
    Put("map/east01.dat", tools::WriteKwzcZlib(MapBytes(2), 6));
    Put("map/zlib01.dat", zlibMap);
    Put("map/lzma01.dat", lzmaMap);
    Put("chara/west.dat", PackFile("WEST_MEMBER"));
    Put("chara/east.dat", PackFile("EAST_MEMBER"));
    Put("map/maplist.dat", tools::WriteMapList({{"west01", "west", "westprog", "", -1},
                                                {"east01", "east", "eastprog", "", -1},
                                                {"zlib01", "", "", "", -1},
                                                {"lzma01", "", "", "", -1}}));
    const tools::Bytes program = tools::DemoWaitProgram(1000000000);
    Put("language/scenario_ENG.dat", tools::WriteScenarioFile({program, program, program, program}));
    MemSystemReset();
    TaskSystemInit();
    VX::File::Initialize();
    if (VX::File::Mount("sim:", dir.c_str()) != 0) std::abort();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    if (!LoadMapList() || !LoadScenarioDirectory()) std::abort();
    MapCacheInit();
    FieldCharaPacksInit();
    InstallFieldScriptHooks();
    RegisterScenarioCommands();
    script::drema::SetWaitPoll(1, ScenarioWaitFrames);
  }
  ~FieldFolder() {
    // The packs leave the character registry before the program's statics go.
    ScenarioContextReset(&gScenarioContexts[1]);
    ScenarioContextReset(&gScenarioContexts[0]);
    ReleaseFieldCharaPacks();
    MapCacheShutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

FieldFolder& Folder() {
  static FieldFolder f;
  return f;
}

// One game frame of the field's flow: the file and per-frame tasks (the
// map change task among them), the scenario frame, the load step and the
// busy queue.
void FieldFrame() {
  TaskRunQueue(1);
  ScenarioFrame();
  ScenarioLoadStep();
  TaskRunQueue(2);
}

void BM_MapChangeToProgram(benchmark::State& state) {
  Folder();
  const char* const maps[] = {"west01", "east01"};
  const char* const programs[] = {"westprog", "eastprog"};
  double frames = 0, work = 0;
  int which = 0;
  for (auto _ : state) {
    which ^= 1;
    const auto start = Clock::now();
    if (!ChangeMap(maps[which], 0, 0, 0, 0)) {
      state.SkipWithError("change_map refused");
      return;
    }
    auto next = start;
    int n = 0;
    while (
        !(gScenarioContexts[0].HasProgram() && std::strcmp(gScenarioContexts[0].programName, programs[which]) == 0)) {
      const auto t0 = Clock::now();
      FieldFrame();
      work += Seconds(t0, Clock::now());
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      if (++n > 6000) {
        state.SkipWithError("the map change did not end");
        return;
      }
    }
    frames += n;
  }
  state.counters["frames"] = frames / double(state.iterations());
  state.counters["work_ms"] = work * 1000 / double(state.iterations());
}
BENCHMARK(BM_MapChangeToProgram)->Iterations(20)->Unit(benchmark::kMillisecond);

using bench::RawLzma;
using bench::RawZlib;

int SlotOf(const char* name) {
  for (int i = 0; i < kMapCacheSlots; ++i)
    if (std::strcmp(GetMapCacheSlotName(i), name) == 0) return i;
  return -1;
}

// The map's file is read into the cache once; each iteration shows the map
// (decode and instance) and drops the map again, keeping the file.
template <bool (*Raw)(const tools::Bytes&, tools::Bytes&)>
void MapDecode(benchmark::State& state, const char* name, const tools::Bytes& block) {
  FieldFolder& f = Folder();
  if (!LoadCachedMap(-1, name, false, false, nullptr)) {
    state.SkipWithError("the map was refused");
    return;
  }
  for (int i = 0; i < 100000 && IsMapCacheLoading(); ++i) {
    FieldFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  const int slot = SlotOf(name);
  if (slot < 0 || !MapCacheSlotHasFile(slot)) {
    state.SkipWithError("the map was not read");
    return;
  }
  tools::Bytes dst(f.raw.size());
  double ours = 0, raw = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!StartCachedMap(name)) state.SkipWithError("the map was not shown");
    while (!MapIsActive(GetMapCacheSlotMap(slot))) {
      TaskRunQueue(2);
      StepMapCache(slot);
    }
    const auto t1 = Clock::now();
    if (!Raw(block, dst) || dst != f.raw) state.SkipWithError("the library did not unpack");
    const auto t2 = Clock::now();
    ours += Seconds(t0, t1);
    raw += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
    UnloadCachedMap(name, false, true, false);
  }
  state.counters["ratio"] = raw > 0 ? ours / raw : 0;
  state.counters["raw_ms"] = raw * 1000 / double(state.iterations());
  UnloadCachedMap(name, true, true, false);
}

void BM_MapDecodeZlib(benchmark::State& s) { MapDecode<RawZlib>(s, "zlib01", Folder().zlibMap); }
void BM_MapDecodeLzma(benchmark::State& s) { MapDecode<RawLzma>(s, "lzma01", Folder().lzmaMap); }
BENCHMARK(BM_MapDecodeZlib)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MapDecodeLzma)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
