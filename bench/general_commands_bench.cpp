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

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "base/bytes.h"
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

constexpr int kCalls = 50000;
constexpr int kRounds = kCalls / 8;  // eight calls a round

std::string Repeat(const char* text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

const char* const kLua = R"(
  local n = ...
  local sum = 0
  local i = 0
  while i < n do
    sum = sum + native(i)
    sum = sum + native(i)
    sum = sum + native(i)
    sum = sum + native(i)
    sum = sum + native(i)
    sum = sum + native(i)
    sum = sum + native(i)
    sum = sum + native(i)
    i = i + 1
  end
  return sum
)";

int LuaAbs(lua_State* L) {
  lua_pushinteger(L, std::llabs(luaL_checkinteger(L, 1)));
  return 1;
}

class Lua {
 public:
  Lua() {
    luaL_openlibs(L_);
    lua_register(L_, "native", LuaAbs);
    luaL_loadstring(L_, kLua);
    chunk_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  }
  ~Lua() { lua_close(L_); }
  Lua(const Lua&) = delete;
  Lua& operator=(const Lua&) = delete;
  int64_t Run() {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, chunk_);
    lua_pushinteger(L_, kRounds);
    lua_call(L_, 1, 1);
    const int64_t r = lua_tointeger(L_, -1);
    lua_pop(L_, 1);
    return r;
  }

 private:
  lua_State* L_ = luaL_newstate();
  int chunk_ = LUA_NOREF;
};

const char* const kCScriptCall = R"(
    global 7 0 sum       ; sum += abs(i)
    local 7 0 8
    calc pop
    push
    native 1 abs
    drop 8
    calc +=
    calc pop
)";

const std::string kCScript = R"(
    reserve 8
    local 7 0 8          ; i = 0
    const 7 0
    calc =
    calc pop
  top:
    local 7 0 8          ; while i < n
    global 7 0 n
    calc <
    calc pop
    brz done
)" + Repeat(kCScriptCall, 8) +
                             R"(
    local 7 0 8          ; ++i
    calc pre++
    calc pop
    br top
  done:
    end
  .data
  n: .word 6250
  sum: .word 0
)";

struct Cs {
  tools::CScriptImage image = *tools::AssembleCScript(kCScript);
  std::vector<uint8_t> bytes;
  CScript script;
  int64_t Run() {
    bytes = image.bytes;
    script.SetStepLimit(0);
    (void)script.Load(bytes.data(), bytes.size(), AIScriptNativeHost, "bench", 1, true);
    int32_t sum;
    std::memcpy(&sum, script.data() + image.Data("sum"), 4);
    return sum;
  }
};

const char* const kDremaCall = R"(
  pushaddr 1 4        ; sum += abs(i)
  push 166
  pushreg 1
  native 1
  adjust 16
  pushreg 0
  op 25 12 0
  adjust 8
)";

const std::string kDrema = R"(
.big
.entry 0 main
main:
  push 0
  pop 1               ; i = 0
top:
  pushreg 1           ; while i < n
  pushaddr 1 0
  load 12
  op 22 0 0
  bz done
)" + Repeat(kDremaCall, 8) +
                           R"(
  pushreg 1           ; ++i
  push 1
  op 0 0 0
  pop 1
  jmp top
done:
  ret
.data
n: .be32 6250
sum: .be32 0
)";

struct Drema {
  DremaHandle program;
  Drema() {
    TaskSystemInit();
    DremaInit();
    const std::vector<uint8_t> image = tools::AssembleDrema(kDrema)->bytes;
    DremaLoadProgram(&program, image.data(), image.size(), false);
    DremaSetProgramFlags(program, 1, false);  // kept when its instances end
  }
  ~Drema() { script::drema::DremaShutdown(); }
  int64_t Run() {
    DremaHandle instance;
    if (!DremaCreateInstance(&instance, program, 0, 0, nullptr)) return -1;
    uint8_t* data = static_cast<DremaInstance*>(instance.record)->context.dataStart;
    base::StoreU32BE(data + 4, 0);
    DremaUpdateInstance(instance, 1, 1, true);
    const int64_t sum = int32_t(base::LoadU32BE(data + 4));
    if (DremaInstanceIsValid(instance)) DremaReleaseInstance(&instance);
    return sum;
  }
};

void Register() {
  script::ClearCommands();
  script::commands::RegisterGeneralCommands();
}

void BM_CScriptNativeCalls(benchmark::State& state) {
  Register();
  Cs cs;
  Lua lua;
  if (cs.Run() != lua.Run()) state.SkipWithError("CScript and Lua disagree");
  for (auto _ : state) benchmark::DoNotOptimize(cs.Run());
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_CScriptNativeCalls)->Unit(benchmark::kMicrosecond);

void BM_DremaNativeCalls(benchmark::State& state) {
  Register();
  Drema drema;
  Lua lua;
  if (drema.Run() != lua.Run()) state.SkipWithError("DREMA and Lua disagree");
  for (auto _ : state)
    if (drema.Run() < 0) state.SkipWithError("no instance");
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DremaNativeCalls)->Unit(benchmark::kMicrosecond);

void BM_LuaNativeCalls(benchmark::State& state) {
  Lua lua;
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
