// The general commands through the command table. A loop of 50000 native
// calls of `abs` (eight a round) from a CScript script (through its host) and from a DREMA
// instance (through the DREMA host), against Lua 5.4 calling a C function as
// many times in the same loop; all three must reach the same sum. And
// `mtx_multiply` and `vec_transform_v3` called through the table by a
// CScript caller (operands in its data area), against MtxMultiply and
// Vec3TransformPoint called directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/script_call_loop.h"
#include "engine/math.h"
#include "engine/task.h"
#include "script/command_table.h"
#include "script/commands/general_commands.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema.h"
#include "script/script_hosts.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"

namespace {

using bench::kCalls;

int LuaAbs(lua_State* L) {
  lua_pushinteger(L, std::llabs(luaL_checkinteger(L, 1)));
  return 1;
}

void Register() {
  script::ClearCommands();
  script::commands::RegisterGeneralCommands();
}

void BM_CScriptNativeCalls(benchmark::State& state) {
  Register();
  bench::CScriptLoop cs(bench::CScriptCallLoop("abs"));
  bench::LuaCallLoop lua(LuaAbs);
  if (cs.Run() != lua.Run()) state.SkipWithError("CScript and Lua disagree");
  for (auto _ : state) benchmark::DoNotOptimize(cs.Run());
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_CScriptNativeCalls)->Unit(benchmark::kMicrosecond);

void BM_DremaNativeCalls(benchmark::State& state) {
  Register();
  bench::DremaLoop drema(bench::DremaCallLoop(script::CommandId("abs")));
  bench::LuaCallLoop lua(LuaAbs);
  if (drema.Run() != lua.Run()) state.SkipWithError("DREMA and Lua disagree");
  for (auto _ : state)
    if (drema.Run() < 0) state.SkipWithError("no instance");
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DremaNativeCalls)->Unit(benchmark::kMicrosecond);

void BM_LuaNativeCalls(benchmark::State& state) {
  bench::LuaCallLoop lua(LuaAbs);
  for (auto _ : state) benchmark::DoNotOptimize(lua.Run());
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_LuaNativeCalls)->Unit(benchmark::kMicrosecond);

// A CScript whose data area holds two matrices, a point and the outputs.
struct MatrixCaller {
  tools::CScriptImage image = *tools::AssembleCScript("end\n.data\na: .space 64\nb: .space 64\nout: .space 64\n");
  std::vector<uint8_t> bytes = image.bytes;
  CScript script;
  uint64_t slots[3] = {};
  ScriptCall call;
  MatrixCaller(const char* name, const char* second) {
    (void)script.Load(bytes.data(), bytes.size(), AIScriptNativeHost, "bench", 1, false);
    Matrix4 a, b;
    MtxRotationY(&a, 0.3f);
    MtxTranslation(&b, 1.0f, 2.0f, 3.0f);
    std::memcpy(At("a"), &a, 64);
    std::memcpy(At("b"), &b, 64);
    slots[0] = reinterpret_cast<uint64_t>(At("out"));
    slots[1] = reinterpret_cast<uint64_t>(At(second));
    slots[2] = reinterpret_cast<uint64_t>(At("b"));
    call.id = script::CommandId(name);
    call.argc = 3;
    call.args = slots;
    call.hostKind = script::kHostAI;
    call.script = &script;
  }
  uint8_t* At(const char* label) { return script.data() + image.Data(label); }
};

void BM_MtxMultiplyTable(benchmark::State& state) {
  Register();
  MatrixCaller m("mtx_multiply", "a");
  for (auto _ : state) {
    benchmark::DoNotOptimize(script::CallCommand(&m.call));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MtxMultiplyTable);

void BM_MtxMultiplyDirect(benchmark::State& state) {
  Matrix4 a, b, out;
  MtxRotationY(&a, 0.3f);
  MtxTranslation(&b, 1.0f, 2.0f, 3.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    benchmark::DoNotOptimize(&b);
    benchmark::DoNotOptimize(MtxMultiply(&out, &b, &a));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MtxMultiplyDirect);

void BM_TransformV3Table(benchmark::State& state) {
  Register();
  MatrixCaller m("vec_transform_v3", "a");  // the point is the first row of a
  for (auto _ : state) {
    benchmark::DoNotOptimize(script::CallCommand(&m.call));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TransformV3Table);

void BM_TransformV3Direct(benchmark::State& state) {
  Matrix4 m;
  MtxTranslation(&m, 1.0f, 2.0f, 3.0f);
  Vec3 v{0.5f, 0.25f, 2.0f}, out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&v);
    benchmark::DoNotOptimize(&m);
    benchmark::DoNotOptimize(Vec3TransformPoint(&out, &v, &m));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TransformV3Direct);

}  // namespace
