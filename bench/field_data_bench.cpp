// The field data files:
// - Create (checks and indexes) of an NPC data file and an enemy data file
//   of 10,000 entries with two variants each;
// - FindById and FindByName over all 10,000 keys against a plain std::map
//   lookup of the same keys to the same rows; each iteration times both and
//   "ratio" is the first over the second;
// - a map change's NPC-pack step: LoadMapNpcPack of two maps in turn, whose
//   packs hold 200 people, 200 enemies and their messages, read from a data
//   folder in the background while frames are run at 60 a second as the
//   game runs them, until IsNpcPackLoading ends: "frames" is the frames
//   it takes, "work_ms" the time the frames spent working (without the
//   pacing).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "field/object/enemy_files.h"
#include "field/object/field_data_manager.h"
#include "field/object/npc_files.h"
#include "tools/field_data_writer.h"
#include "tools/packed_writer.h"

namespace {

// Builds field data files in memory and measures indexing them, looking up their keys and loading
// them through the engine's file tasks. NpcFile and EnemyFile feed Create, and NpcFile also feeds
// the lookup comparison. The map-change benchmark instead writes packs from MapNpcPack to a
// temporary folder, mounts it as "sim:" and runs task queues until each load ends. That last
// benchmark must start the file system before the field data and shut them down in the opposite
// order.
constexpr int kEntries = 10000;

const tools::Bytes& NpcFile() {
  static const tools::Bytes b = [] {
    std::vector<tools::NpcEntryDesc> entries;
    tools::NpcVariantDesc v;
    v.model = "MAN01";
    v.paramSet = "walk";
    v.turnBase = "MAN";
    // The ids run from -30000 to 39993 in steps of 7, so they are distinct, have gaps and include
    // negative values.
    for (int i = 0; i < kEntries; ++i) entries.push_back({i * 7 - 30000, "person_" + std::to_string(i), {v, v}});
    return tools::WriteNpcData(entries, {{"walk", 1, 2, 3}});
  }();
  return b;
}

const tools::Bytes& EnemyFile() {
  static const tools::Bytes b = [] {
    std::vector<tools::EnemyEntryDesc> entries;
    tools::EnemyVariantDesc v;
    v.model = "WOLF";
    // The third field puts 100 enemies on each value: entries 0 to 99 get 0, and 9900 to 9999 get
    // 99.
    for (int i = 0; i < kEntries; ++i) entries.push_back({i, "enemy_" + std::to_string(i), i / 100, {v, v}});
    return tools::WriteEnemyData(entries, {}, {});
  }();
  return b;
}

template <typename File>
void Create(benchmark::State& state, const tools::Bytes& bytes) {
  File f;
  for (auto _ : state) {
    // Each pass gives Create a block of its own and does not free it here. Allocation, copy and
    // Release are therefore timed along with the indexing, while building the source bytes is not,
    // since the caller does that before the loop.
    void* block = MemAlloc(bytes.size(), 16);
    std::memcpy(block, bytes.data(), bytes.size());
    if (!f.Create(block, bytes.size(), false)) state.SkipWithError("refused");
    f.Release();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
void BM_CreateNpcData(benchmark::State& s) { Create<NpcDataFile>(s, NpcFile()); }
void BM_CreateEnemyData(benchmark::State& s) { Create<EnemyDataFile>(s, EnemyFile()); }
BENCHMARK(BM_CreateNpcData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateEnemyData)->Unit(benchmark::kMillisecond);

void BM_FindAgainstStdMap(benchmark::State& state) {
  const tools::Bytes& bytes = NpcFile();
  NpcDataFile f;
  void* block = MemAlloc(bytes.size(), 16);
  std::memcpy(block, bytes.data(), bytes.size());
  if (!f.Create(block, bytes.size(), false)) {
    state.SkipWithError("refused");
    return;
  }
  std::map<int32_t, const uint8_t*> byId;
  // std::less<> lets find take a const char* directly. With the default comparison every lookup
  // would first build a std::string, and that cost would count against the map.
  std::map<std::string, const uint8_t*, std::less<>> byName;
  std::vector<int32_t> ids;
  std::vector<std::string> names;
  for (int i = 0; i < kEntries; ++i) {
    // An entry holds its id at offset 0 and, at offset 4, the 64-bit value that GetString turns
    // into the name. The maps keep pointers to the rows, so f has to outlive them.
    const FieldRow e = f.GetEntry(i);
    ids.push_back(e.I32(0));
    names.push_back(f.GetString(e.U64(4)));
    byId[e.I32(0)] = e.bytes();
    byName[names.back()] = e.bytes();
  }
  using Clock = std::chrono::steady_clock;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    size_t hits = 0;
    for (int i = 0; i < kEntries; ++i) {
      hits += bool(f.FindById(ids[size_t(i)]));
      hits += bool(f.FindByName(names[size_t(i)].c_str()));
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kEntries; ++i) {
      hits += byId.find(ids[size_t(i)]) != byId.end();
      hits += byName.find(names[size_t(i)].c_str()) != byName.end();
    }
    const auto t2 = Clock::now();
    // Keeps the compiler from dropping the lookups. With every key found, hits is 40000: two
    // lookups for each of 10000 entries, on both sides.
    benchmark::DoNotOptimize(hits);
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    // Only the file's own lookups become the reported time; the map's show up in "ratio" and
    // "std_map_us", which is the time for a whole pass of 20000 lookups.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["ratio"] = plain > 0 ? ours / plain : 0;
  state.counters["std_map_us"] = plain * 1e6 / double(state.iterations());
}
BENCHMARK(BM_FindAgainstStdMap)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The tag keeps the two maps' names apart, while their ids, 0 to 199, are the same. Each person
// has a list of two messages, and the enemies share their third field in tens.
tools::Bytes MapNpcPack(const std::string& tag) {
  std::vector<tools::NpcEntryDesc> people;
  std::vector<tools::EnemyEntryDesc> enemies;
  std::vector<tools::NpcMessageListDesc> lists;
  tools::NpcVariantDesc v;
  v.model = "MAN01";
  v.turnBase = "MAN";
  tools::EnemyVariantDesc e;
  e.model = "WOLF";
  for (int i = 0; i < 200; ++i) {
    people.push_back({i, tag + "_person_" + std::to_string(i), {v, v}});
    enemies.push_back({i, tag + "_enemy_" + std::to_string(i), i / 10, {e}});
    lists.push_back({i, {{0, 100, 500, 0x0C, "", ""}, {0, 100, 501, 0x0C, "", ""}}});
  }
  return tools::WriteKwzcZlib(
      tools::WriteNpcPack({tools::WriteNpcData(people, {{"walk", 1, 2, 3}}), tools::WriteNpcMessages(lists),
                           tools::WriteEnemyData(enemies, {}, {}), tools::WriteMapObjects({{"gate", 20, {}, {}, 0}})}));
}

void BM_MapNpcPackStep(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "kwnpcbenchXXXXXX").string();
  // mkdtemp replaces the six X's in place and needs them at the end of the string, so the slash is
  // added only afterwards.
  if (!mkdtemp(dir.data())) std::abort();
  dir += "/";
  std::filesystem::create_directories(dir + "npc");
  const bool written =
      tools::WriteFileBytes(
          dir + "npc/npc.dat",
          tools::WriteNpcPack({tools::WriteNpcList({{"west01", "west.dat"}, {"east01", "east.dat"}})})) &&
      tools::WriteFileBytes(dir + "npc/west.dat", MapNpcPack("west")) &&
      tools::WriteFileBytes(dir + "npc/east.dat", MapNpcPack("east"));
  if (!written) std::abort();
  TaskSystemInit();
  VX::File::Initialize();
  if (VX::File::Mount("sim:", dir.c_str()) != 0) std::abort();
  FileHandlePoolInit();
  engine::file::FileHandleStartPollTask();
  FieldDataFilesInit();
  using Clock = std::chrono::steady_clock;
  const char* const maps[] = {"west01", "east01"};
  double frames = 0, work = 0;
  int which = 0;
  for (auto _ : state) {
    // Flips before use, so the first pass loads "east01", the next "west01", and no pass asks for
    // the same map as the one before.
    which ^= 1;
    const auto start = Clock::now();
    if (!LoadMapNpcPack(maps[which])) {
      state.SkipWithError("the pack was not started");
      break;
    }
    auto next = start;
    int n = 0;
    while (IsNpcPackLoading()) {
      const auto t0 = Clock::now();
      TaskRunQueue(1);
      TaskRunQueue(2);
      work += std::chrono::duration<double>(Clock::now() - t0).count();
      // The deadline advances by a fixed step from the start, so working time does not lengthen a
      // frame: 3 ms of work leaves about 13.7 ms of sleep. After a late frame the next sleeps are
      // shorter until the schedule is met again.
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      // Gives up after about 100 seconds of frames (6000 x 16.667 ms), so a load that never ends
      // cannot hang the benchmark.
      if (++n > 6000) {
        state.SkipWithError("the pack did not load");
        break;
      }
    }
    // The end of loading does not say whether it worked, so the result is checked separately.
    if (!IsNpcDataFileReady()) state.SkipWithError("the map's people did not load");
    frames += n;
  }
  state.counters["frames"] = frames / double(state.iterations());
  state.counters["work_ms"] = work * 1000 / double(state.iterations());
  FieldDataFilesTerm();
  // Handles can still be open after the term call, and the queues are run until none is left; only
  // then are the file system finalized and the folder removed.
  while (FileHandleCount() != 0) {
    TaskRunQueue(1);
    TaskRunQueue(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  VX::File::Finalize();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
// The count is fixed because each pass waits in real time; 20 passes load each map ten times.
BENCHMARK(BM_MapNpcPackStep)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
