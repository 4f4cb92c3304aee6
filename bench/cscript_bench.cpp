// The CScript interpreter against Lua 5.4 on one program: integer
// arithmetic, compares, branches, a global store every iteration and a
// native call every 16 iterations. Both must reach the same sum.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/lua_loop.h"
#include "script/cscript/cscript.h"
#include "tools/cscript_writer.h"

namespace {

// Runs one loop program in the CScript interpreter and in Lua and times both. Cs assembles the
// script once, and each Run loads a new copy of the image and reads the sum back from its data.
// BM_CScriptLoop compares the two sums before timing. The iteration count here must equal the
// script's n, or the sums and the item rates no longer match.
constexpr int kIterations = 100000;

const char* const kScript = R"(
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
    global 7 0 sum       ; sum = (sum + i * 3) & 0xFFFFFF
    global 7 0 sum
    local 7 0 8
    const 7 3
    calc *
    calc +
    const 7 0xFFFFFF
    calc &
    calc =
    calc pop
    local 7 0 8          ; if ((i & 15) == 0) sum += native(i)
    const 7 15
    calc &
    calc pop
    brnz skip
    global 7 0 sum
    local 7 0 8
    calc pop
    push
    native 1 13
    drop 8
    calc +=
    calc pop
  skip:
    local 7 0 8          ; ++i
    calc pre++
    calc pop
    br top
  done:
    end
  .data
  n: .word 100000
  sum: .word 0
)";

// Called with i at multiples of 16, it returns 0, 1, 2, 3 in turn: 16 gives 1, 48 gives 3 and 64
// gives 0 again. No argument gives 0.
uint64_t Native(uint32_t, int32_t argc, const uint64_t* args, CScript*) { return argc > 0 ? (args[0] >> 4) & 3 : 0; }

struct Cs {
  tools::CScriptImage image = *tools::AssembleCScript(kScript);
  std::vector<uint8_t> bytes;
  CScript script;
  int64_t Run() {
    // The run changes sum, so each one starts from a new copy of the image with sum at 0.
    bytes = image.bytes;
    script.SetStepLimit(0);
    (void)script.Load(bytes.data(), bytes.size(), Native, "bench", 1, true);
    int32_t sum;
    std::memcpy(&sum, script.data() + image.Data("sum"), 4);
    return sum;
  }
};

void BM_CScriptLoop(benchmark::State& state) {
  Cs cs;
  bench::LuaLoop lua(kIterations);
  if (cs.Run() != lua.Run()) state.SkipWithError("CScript and Lua disagree");
  for (auto _ : state) benchmark::DoNotOptimize(cs.Run());
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_CScriptLoop)->Unit(benchmark::kMillisecond);

void BM_LuaLoop(benchmark::State& state) {
  bench::LuaLoop lua(kIterations);
  for (auto _ : state) benchmark::DoNotOptimize(lua.Run());
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond);

}  // namespace
