// The symbol task with 128 symbols (characters and gadgets) round a player
// that walks among them at a distance no contact reaches ("allocations" per
// steady frame: goal 0): every frame measures, sorts and tests them all.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/alloc_count.h"
#include "bench/symbol_ring.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/symbol_encounter.h"

namespace {

using Field = bench::SymbolRing;

void BM_SymbolTask(benchmark::State& state) {
  Field f;
  int frame = 0;
  f.Frame(frame++);
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    f.Frame(frame++);
    bench::gCounting = false;
    allocations += bench::gAllocations;
  }
  state.counters["allocations"] = double(allocations) / double(state.iterations());
  state.counters["symbols"] = double(GetEncounterSymbolCount());
}
BENCHMARK(BM_SymbolTask)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
