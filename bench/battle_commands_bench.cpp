// A battle command through the command table from both interpreters:
// 50000 native calls (eight a round) of `btl_get_param` (unit 9000,
// selector 54, its HP) from a CScript script (through the AI host) and from
// a DREMA instance (through the DREMA host), against `abs` called with the
// same two arguments through the same table and the same loop, as the
// general commands' benchmark measures its native calls; Lua 5.4 calling a
// C function of two arguments in the same loop for scale. "ratio" is the
// battle command's time over the trivial command's, the trivial loop timed
// again inside each benchmark. The unit stands on the unit benchmarks'
// stage, the battle-running flag set.
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle/action/battle_commands.h"
#include "bench/script_call_loop.h"
#include "bench/unit_bench_stage.h"
#include "engine/sysflag.h"
#include "script/command_table.h"
#include "script/commands/general_commands.h"

namespace {

using bench::kCalls;
using Clock = std::chrono::steady_clock;

constexpr int32_t kUnit = 9000;
constexpr int32_t kHpSelector = 54;
constexpr int32_t kHp = 1000;
constexpr bench::CallArgument kArgs{kHpSelector, kUnit};

int LuaTrivial(lua_State* L) {
  luaL_checkinteger(L, 2);
  lua_pushinteger(L, luaL_checkinteger(L, 1));
  return 1;
}

// The stage with its units once, the battle running, both command families
// in the table.
void SetUp() {
  static bool made = false;
  unit_bench::Stage& s = unit_bench::GetStage();
  if (!made) {
    s.MakeUnits();
    made = true;
  }
  SetSystemFlag(2, 1);
  script::ClearCommands();
  script::commands::RegisterGeneralCommands();
  BTL::RegisterBattleCommands();
}

template <class Loop>
double MsPerRun(Loop& loop, int runs) {
  const Clock::time_point t0 = Clock::now();
  for (int i = 0; i < runs; ++i) benchmark::DoNotOptimize(loop.Run());
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / runs;
}

// The trivial loop's time per run (20 runs), -1 when it sums another value.
template <class Loop>
double TrivialMs(Loop& trivial) {
  if (trivial.Run() != int64_t(kUnit) * kCalls) return -1.0;
  return MsPerRun(trivial, 20);
}

template <class Loop>
void Measure(benchmark::State& state, Loop& param, double trivialMs) {
  if (trivialMs < 0) state.SkipWithError("abs read another argument");
  if (param.Run() != int64_t(kHp) * kCalls) state.SkipWithError("btl_get_param read another HP");
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(param.Run());
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(state.iterations());
  state.counters["ratio"] = ms / trivialMs;
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_CScriptGetParam(benchmark::State& state) {
  SetUp();
  bench::CScriptLoop trivial(bench::CScriptCallLoop("abs", kArgs));
  bench::CScriptLoop param(bench::CScriptCallLoop("btl_get_param", kArgs));
  Measure(state, param, TrivialMs(trivial));
}
BENCHMARK(BM_CScriptGetParam)->Unit(benchmark::kMicrosecond);

// One DREMA machine at a time: the trivial loop's machine ends before the
// battle command's starts.
void BM_DremaGetParam(benchmark::State& state) {
  SetUp();
  double trivialMs;
  {
    bench::DremaLoop trivial(bench::DremaCallLoop(script::CommandId("abs"), kArgs));
    trivialMs = TrivialMs(trivial);
  }
  bench::DremaLoop param(bench::DremaCallLoop(script::CommandId("btl_get_param"), kArgs));
  Measure(state, param, trivialMs);
}
BENCHMARK(BM_DremaGetParam)->Unit(benchmark::kMicrosecond);

void BM_CScriptTrivial(benchmark::State& state) {
  SetUp();
  bench::CScriptLoop trivial(bench::CScriptCallLoop("abs", kArgs));
  for (auto _ : state) benchmark::DoNotOptimize(trivial.Run());
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_CScriptTrivial)->Unit(benchmark::kMicrosecond);

void BM_DremaTrivial(benchmark::State& state) {
  SetUp();
  bench::DremaLoop trivial(bench::DremaCallLoop(script::CommandId("abs"), kArgs));
  for (auto _ : state) benchmark::DoNotOptimize(trivial.Run());
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DremaTrivial)->Unit(benchmark::kMicrosecond);

void BM_LuaTrivialCalls(benchmark::State& state) {
  bench::LuaCallLoop lua(LuaTrivial, kArgs);
  for (auto _ : state) benchmark::DoNotOptimize(lua.Run());
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_LuaTrivialCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
