// The units' state frame for 4 party units and 16 enemies:
// - BM_UnitTasksNoStates20: the baseline, the unit-task frame without the
//   units' ticks: the unit root's prepare and draw, then queue 1 with the
//   character tasks and the units' five tasks;
// - BM_UnitStateFrame20: the same, with every unit's tick (pre-update, the
//   state machine with its transition checks, the status update and the
//   post-tick work) and one A* route step a frame, the units taking the
//   search turn in turn.
// Goal: the state frame adds at most 1% of the 16.7 ms frame
// ("added_share_pct"); "ratio" is the state frame's time over the
// baseline's, timed inside the same benchmark before the ticks run;
// "frame_share_pct" is the whole frame's share. "allocations" counts
// operator new calls and battle heap blocks in the timed loop (must stay 0).
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle/core/main_state.h"
#include "bench/battle_allocations.h"
#include "bench/unit_bench_stage.h"
#include "engine/task.h"

namespace {

using Clock = std::chrono::steady_clock;
using unit_bench::kCharas;
using unit_bench::kFrameMs;

double MsSince(Clock::time_point t0, int64_t frames) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(frames);
}

void TaskFrame(unit_bench::Stage& s) {
  s.root->Prepare();
  s.root->Draw();
  TaskRunQueue(1);
}

// Every unit fighting, walking towards a point across the stage.
void Fight(unit_bench::Stage& s) {
  s.main->State().SetBattleState(3);
  s.root->GetAStar().Setup(2420, 2420, 24, 24);
  for (int32_t i = 0, n = BTL::GetUnitCount(); i < n; ++i) {
    BTL::CBtlUnitBase* u = BTL::GetUnitCharaByIndex(i)->AsUnit();
    u->SetBounds({-30, 0, -30}, {30, 150, 30});
    u->SetMovePoint({-u->GetPosition()->x, 0, -u->GetPosition()->z});
    u->RequestStateByIndex(2);
  }
}

void StateFrame(int32_t frame) {
  const int32_t n = BTL::GetUnitCount();
  for (int32_t i = 0; i < n; ++i) {
    BTL::CBtlUnitBase* u = BTL::GetUnitCharaByIndex(i)->AsUnit();
    u->SetRequestBits(BTL::req::kWalk);
    u->Tick();
  }
  BTL::CBtlUnitBase* router = BTL::GetUnitCharaByIndex(frame % n)->AsUnit();
  router->SetPathTurn(1);
  Vec3 goal{};
  benchmark::DoNotOptimize(router->PlanRouteStep(&goal, 0, true));
  benchmark::DoNotOptimize(goal);
}

void BM_UnitTasksNoStates20(benchmark::State& state) {
  unit_bench::Stage& s = unit_bench::GetStage();
  s.MakeUnits();
  for (int warm = 0; warm < 2; ++warm) TaskFrame(s);
  const BattleAllocations before;
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) TaskFrame(s);
  const double ms = MsSince(t0, state.iterations());
  state.counters["allocations"] = before.Taken();
  state.counters["frame_share_pct"] = 100.0 * ms / kFrameMs;
  state.SetItemsProcessed(state.iterations() * kCharas);
  s.DropUnits();
}
BENCHMARK(BM_UnitTasksNoStates20)->Unit(benchmark::kMicrosecond);

void BM_UnitStateFrame20(benchmark::State& state) {
  unit_bench::Stage& s = unit_bench::GetStage();
  s.MakeUnits();
  Fight(s);
  constexpr int64_t kBaselineFrames = 2000;
  for (int warm = 0; warm < 2; ++warm) TaskFrame(s);
  const Clock::time_point b0 = Clock::now();
  for (int64_t i = 0; i < kBaselineFrames; ++i) TaskFrame(s);
  const double baselineMs = MsSince(b0, kBaselineFrames);
  int32_t frame = 0;
  for (int warm = 0; warm < 2; ++warm) {
    StateFrame(frame++);
    TaskFrame(s);
  }
  const BattleAllocations before;
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) {
    StateFrame(frame++);
    TaskFrame(s);
  }
  const double ms = MsSince(t0, state.iterations());
  state.counters["allocations"] = before.Taken();
  state.counters["frame_share_pct"] = 100.0 * ms / kFrameMs;
  state.counters["added_share_pct"] = 100.0 * (ms - baselineMs) / kFrameMs;
  state.counters["ratio"] = ms / baselineMs;
  state.SetItemsProcessed(state.iterations() * kCharas);
  s.DropUnits();
}
BENCHMARK(BM_UnitStateFrame20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
