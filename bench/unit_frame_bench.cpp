// A battle frame's unit work for 4 party units and 16 enemies:
// - BM_CharaTasks20: the baseline, queue 1 with the character tasks of 20
//   characters (model, one walking motion) and no units;
// - BM_UnitFrame20: the same 20 characters, each behind a unit: the unit
//   root's prepare, update and draw, then queue 1 with the character tasks
//   and the units' five tasks.
// Goal: BM_UnitFrame20 at most 1.5 times the baseline ("ratio": the
// baseline's frames are timed again inside BM_UnitFrame20, before the units
// are made) and under 5% of the 16.7 ms frame ("frame_share_pct").
// "allocations" counts operator new calls and battle heap blocks taken in
// the timed loop after the units are made (must stay 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/battle_allocations.h"
#include "bench/unit_bench_stage.h"
#include "engine/task.h"

namespace {

using unit_bench::GetStage;
using unit_bench::kCharas;
using unit_bench::kFrameMs;
using unit_bench::Stage;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0, int64_t frames) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(frames);
}

void BM_CharaTasks20(benchmark::State& state) {
  GetStage();
  TaskRunQueue(1);
  const BattleAllocations before;
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) TaskRunQueue(1);
  const double ms = MsSince(t0, state.iterations());
  const double taken = before.Taken();
  state.counters["allocations"] = taken;
  state.counters["frame_share_pct"] = 100.0 * ms / kFrameMs;
  state.SetItemsProcessed(state.iterations() * kCharas);
}
BENCHMARK(BM_CharaTasks20)->Unit(benchmark::kMicrosecond);

void BM_UnitFrame20(benchmark::State& state) {
  Stage& s = GetStage();
  constexpr int64_t kBaselineFrames = 2000;
  TaskRunQueue(1);
  const Clock::time_point b0 = Clock::now();
  for (int64_t i = 0; i < kBaselineFrames; ++i) TaskRunQueue(1);
  const double baselineMs = MsSince(b0, kBaselineFrames);
  s.MakeUnits();
  state.counters["units"] = double(BTL::GetUnitCount());
  for (int warm = 0; warm < 2; ++warm) {
    s.root->Prepare();
    s.root->Update();
    s.root->Draw();
    TaskRunQueue(1);
  }
  const BattleAllocations before;
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) {
    s.root->Prepare();
    s.root->Update();
    s.root->Draw();
    TaskRunQueue(1);
  }
  const double ms = MsSince(t0, state.iterations());
  const double taken = before.Taken();
  state.counters["allocations"] = taken;
  state.counters["frame_share_pct"] = 100.0 * ms / kFrameMs;
  state.counters["ratio"] = ms / baselineMs;
  state.SetItemsProcessed(state.iterations() * kCharas);
  s.DropUnits();
}
BENCHMARK(BM_UnitFrame20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
