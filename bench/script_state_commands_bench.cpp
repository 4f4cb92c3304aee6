// Game-state and window commands through the command table: 50000 native
// calls (eight a round) of `get_party_data` (selector 1, the money) and of
// `is_window` (the loop counter as the id, no window held) from a CScript
// script and from a DREMA instance, against Lua 5.4 calling a trivial C
// function as many times in the same loop (goal: at most Lua's time).
#include <benchmark/benchmark.h>

#include "bench/script_call_loop.h"
#include "game/state/game_data.h"
#include "game/state/state_commands.h"
#include "script/command_table.h"
#include "ui/window/window_commands.h"

namespace {

using bench::kCalls;

int LuaTrivial(lua_State* L) {
  lua_pushinteger(L, luaL_checkinteger(L, 1) & 1);
  return 1;
}

void Register() {
  script::ClearCommands();
  game::state::RegisterStateCommands();
  ui::window::RegisterWindowCommands();
  GetGameData().SetDolm(3);
}

constexpr bench::CallArgument kMoney{1};

void BM_CScriptGetPartyData(benchmark::State& state) {
  Register();
  bench::CScriptLoop cs(bench::CScriptCallLoop("get_party_data", kMoney));
  bench::DremaLoop drema(bench::DremaCallLoop(script::CommandId("get_party_data"), kMoney));
  if (cs.Run() != 3 * kCalls || drema.Run() != 3 * kCalls) state.SkipWithError("a caller read other money");
  for (auto _ : state) benchmark::DoNotOptimize(cs.Run());
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_CScriptGetPartyData)->Unit(benchmark::kMicrosecond);

void BM_DremaGetPartyData(benchmark::State& state) {
  Register();
  bench::DremaLoop drema(bench::DremaCallLoop(script::CommandId("get_party_data"), kMoney));
  for (auto _ : state)
    if (drema.Run() < 0) state.SkipWithError("no instance");
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DremaGetPartyData)->Unit(benchmark::kMicrosecond);

void BM_CScriptIsWindow(benchmark::State& state) {
  Register();
  bench::CScriptLoop cs(bench::CScriptCallLoop("is_window"));
  for (auto _ : state) benchmark::DoNotOptimize(cs.Run());
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_CScriptIsWindow)->Unit(benchmark::kMicrosecond);

void BM_DremaIsWindow(benchmark::State& state) {
  Register();
  bench::DremaLoop drema(bench::DremaCallLoop(script::CommandId("is_window")));
  for (auto _ : state)
    if (drema.Run() < 0) state.SkipWithError("no instance");
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DremaIsWindow)->Unit(benchmark::kMicrosecond);

void BM_LuaTrivialCalls(benchmark::State& state) {
  bench::LuaCallLoop lua(LuaTrivial);
  for (auto _ : state) benchmark::DoNotOptimize(lua.Run());
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_LuaTrivialCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
