// The field data files:
// - Create (checks and indexes) of an NPC data file and an enemy data file
//   of 10,000 entries with two variants each;
// - FindById and FindByName over all 10,000 keys against a plain std::map
//   lookup of the same keys to the same rows; each iteration times both and
//   "ratio" is the first over the second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "field/object/enemy_files.h"
#include "field/object/npc_files.h"
#include "tools/field_data_writer.h"

namespace {

constexpr int kEntries = 10000;

const tools::Bytes& NpcFile() {
  static const tools::Bytes b = [] {
    std::vector<tools::NpcEntryDesc> entries;
    tools::NpcVariantDesc v;
    v.model = "MAN01";
    v.paramSet = "walk";
    v.turnBase = "MAN";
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
    for (int i = 0; i < kEntries; ++i) entries.push_back({i, "enemy_" + std::to_string(i), i / 100, {v, v}});
    return tools::WriteEnemyData(entries, {}, {});
  }();
  return b;
}

template <typename File>
void Create(benchmark::State& state, const tools::Bytes& bytes) {
  File f;
  for (auto _ : state) {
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
  std::map<std::string, const uint8_t*, std::less<>> byName;
  std::vector<int32_t> ids;
  std::vector<std::string> names;
  for (int i = 0; i < kEntries; ++i) {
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
    benchmark::DoNotOptimize(hits);
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["ratio"] = plain > 0 ? ours / plain : 0;
  state.counters["std_map_us"] = plain * 1e6 / double(state.iterations());
}
BENCHMARK(BM_FindAgainstStdMap)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
