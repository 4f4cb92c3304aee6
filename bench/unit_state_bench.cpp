// A battle frame of 4 party units and 16 enemies with the unit states
// installed: the unit root's prepare, update (every unit's tick: the state
// machine with the states' own work, the status work) and draw, then queue
// 1 with the character tasks and the units' five tasks.
// - BM_UnitStatesIdle20: every unit standing (state 1) with no requests;
// - BM_UnitStatesMixed20: the units in mixed states, driven by a seeded
//   request stream (walk, run, walk back, guard, jump, steps, artes, hit
//   reactions), so the same states come in the same frames on every run.
//   "ratio" is its frame's time over the idle frame's, which it times
//   first on the same units.
// Goal: the mixed frame under 8 ms of the 16.7 ms frame ("frame_ms";
// "frame_share_pct" under 48). "allocations" counts operator new calls and
// battle heap blocks over 600 frames after 600 frames of warm-up (goal 0);
// "states_seen" how many of the 39 states the units were in over those.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/states/mixed_requests.h"
#include "battle/unit/states/unit_states.h"
#include "battle/unit/unit_test_support.h"
#include "bench/battle_allocations.h"
#include "bench/unit_bench_stage.h"
#include "engine/math.h"
#include "engine/task.h"
#include "tools/status_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
using unit_bench::kCharas;
using unit_bench::kFrameMs;
using unit_bench::Stage;

constexpr uint32_t kSeed = 0x5EED59u;
constexpr int64_t kWarmFrames = 600;
constexpr int64_t kCountedFrames = 600;
constexpr int64_t kBaselineFrames = 2000;
// A base arte, two spells and a special arte.
constexpr int32_t kArtes[] = {100, 101, 102, 104};

double MsSince(Clock::time_point t0, int64_t frames) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(frames);
}

void LoadTables() {
  static const bool loaded = [] {
    std::vector<tools::ArtsRow> artes;
    for (const int32_t id : kArtes) {
      tools::ArtsRow r;
      r.id = id;
      r.kind = id - 100;
      r.learners = {1, 2, 3, 4};
      r.rangeA = 300;
      artes.push_back(r);
    }
    return unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(artes)) &&
           unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({}));
  }();
  if (!loaded) std::abort();
}

// The stage's units fighting with the states installed, each standing.
void MakeFight(Stage& s) {
  LoadTables();
  BTL::InstallUnitStates();
  RandSeed(kSeed);
  s.MakeUnits();
  s.main->State().SetBattleState(3);
  for (int32_t i = 0, n = BTL::GetUnitCount(); i < n; ++i) {
    BTL::CBtlUnitBase* u = BTL::GetUnitCharaByIndex(i)->AsUnit();
    u->SetBounds({-30, 0, -30}, {30, 150, 30});
    u->SetSupported(1);
    u->RequestStateByIndex(1);
  }
}

void Frame(Stage& s) {
  s.main->State().AdvanceFrame(1);
  s.root->Prepare();
  s.root->Update();
  s.root->Draw();
  TaskRunQueue(1);
}

void MixedFrame(Stage& s, BTL::MixedRequests& requests) {
  for (int32_t i = 0, n = BTL::GetUnitCount(); i < n; ++i) requests.Drive(BTL::GetUnitCharaByIndex(i)->AsUnit(), i);
  Frame(s);
}

void BM_UnitStatesIdle20(benchmark::State& state) {
  Stage& s = unit_bench::GetStage();
  MakeFight(s);
  for (int64_t i = 0; i < kWarmFrames; ++i) Frame(s);
  const BattleAllocations before;
  for (int64_t i = 0; i < kCountedFrames; ++i) Frame(s);
  state.counters["allocations"] = before.Taken();
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) Frame(s);
  const double ms = MsSince(t0, state.iterations());
  state.counters["frame_ms"] = ms;
  state.counters["frame_share_pct"] = 100.0 * ms / kFrameMs;
  state.SetItemsProcessed(state.iterations() * kCharas);
  s.DropUnits();
}
BENCHMARK(BM_UnitStatesIdle20)->Unit(benchmark::kMicrosecond);

void BM_UnitStatesMixed20(benchmark::State& state) {
  Stage& s = unit_bench::GetStage();
  MakeFight(s);
  for (int64_t i = 0; i < kWarmFrames; ++i) Frame(s);
  const Clock::time_point b0 = Clock::now();
  for (int64_t i = 0; i < kBaselineFrames; ++i) Frame(s);
  const double baselineMs = MsSince(b0, kBaselineFrames);
  BTL::MixedRequests requests(kSeed, kArtes, int32_t(sizeof kArtes / sizeof kArtes[0]));
  for (int64_t i = 0; i < kWarmFrames; ++i) MixedFrame(s, requests);
  uint64_t seen = 0;
  const BattleAllocations before;
  for (int64_t i = 0; i < kCountedFrames; ++i) {
    MixedFrame(s, requests);
    for (int32_t u = 0, n = BTL::GetUnitCount(); u < n; ++u)
      seen |= uint64_t(1) << (BTL::GetUnitCharaByIndex(u)->AsUnit()->GetStateIndex() & 63);
  }
  state.counters["allocations"] = before.Taken();
  state.counters["states_seen"] = double(__builtin_popcountll(seen));
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) MixedFrame(s, requests);
  const double ms = MsSince(t0, state.iterations());
  state.counters["frame_ms"] = ms;
  state.counters["frame_share_pct"] = 100.0 * ms / kFrameMs;
  state.counters["ratio"] = ms / baselineMs;
  state.SetItemsProcessed(state.iterations() * kCharas);
  s.DropUnits();
}
BENCHMARK(BM_UnitStatesMixed20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
