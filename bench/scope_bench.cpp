// The scope task with 512 scopes (goal: 0.5 ms a frame; "allocations" per
// steady frame: goal 0): half of them circles, half octagons, spread over a
// field that 128 characters walk; every scope watches the player, and every
// fourth also a person id that eight of the characters share
// (bench/scope_field.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/scope_field.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/scope.h"
#include "gfx/model/chara_object.h"

namespace {

using Field = bench::ScopeField;

void BM_ScopeTask(benchmark::State& state) {
  Field f;
  int frame = 0;
  f.Frame(frame++);  // the first frame is not a steady one
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    f.Frame(frame++);
    bench::gCounting = false;
    allocations += bench::gAllocations;
  }
  state.counters["allocations"] = double(allocations) / double(state.iterations());
  state.counters["scopes"] = double(GetScopeCount());
}
BENCHMARK(BM_ScopeTask)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
