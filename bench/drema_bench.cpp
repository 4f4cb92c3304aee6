// The DREMA machine against Lua 5.4 on the CScript benchmark's program
// (integer arithmetic, compares, branches, a store into the image's data
// every iteration and a native call every 16 iterations; both must reach the
// same sum); and loading a 64 KiB big-endian image with 1000 pointer slots
// (check, copy, conversion, relocation) against a plain copy of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/lua_loop.h"
#include "base/bytes.h"
#include "engine/task.h"
#include "script/drema/drema.h"
#include "script/drema/drema_machine.h"
#include "tools/drema_writer.h"

namespace {

// Runs one integer loop on two script engines and measures what loading a program image costs.
// Drema assembles kProgram once and binds a new copy of it for each run, with Native as the
// callback. BM_DremaLoop checks its sum against the Lua loop's before timing, and BM_LuaLoop times
// the Lua side alone. BigImage supplies the image for BM_LoadImage and BM_CopyImage.
constexpr int kIterations = 100000;

// The n in the data must stay equal to kIterations: the assembled loop counts to n, while the Lua
// loop and the item counts use the constant. The code reaches n at data offset 0 and sum at offset
// 4, and Drema::Run reads offset 4 too, so the two words cannot be moved alone.
const char* const kProgram = R"(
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
  pushaddr 1 4        ; sum = (sum + i * 3) & 0xFFFFFF
  pushaddr 1 4
  load 12
  pushreg 1
  push 3
  op 2 0 0
  op 0 0 0
  push 0xFFFFFF
  op 5 0 0
  op 23 12 0
  adjust 8
  pushreg 1           ; if ((i & 15) == 0) sum += native(i)
  push 15
  op 5 0 0
  bnz skip
  pushaddr 1 4
  push 13
  pushreg 1
  native 1
  adjust 16
  pushreg 0
  op 25 12 0
  adjust 8
skip:
  pushreg 1           ; ++i
  push 1
  op 0 0 0
  pop 1
  jmp top
done:
  ret
.data
n: .be32 100000
sum: .be32 0
)";

// Returns bits 4 and 5 of the first 8-byte cell: i = 48 gives 3, i = 64 gives 0.
uint64_t Native(uint32_t, int32_t count, uint64_t* cells, int32_t*, DremaContext*) {
  uint64_t a;
  std::memcpy(&a, cells, 8);
  return count > 0 ? (a >> 4) & 3 : 0;
}

struct Drema {
  std::vector<uint8_t> image = tools::AssembleDrema(kProgram)->bytes;
  std::vector<uint8_t> bytes;
  alignas(16) uint8_t stack[2048];
  DremaContext context{};
  Drema() {
    TaskSystemInit();
    DremaInit();
  }
  ~Drema() { script::drema::DremaShutdown(); }
  int64_t Run() {
    // The program writes sum into its own image, so a run on used bytes would start from the last
    // result. This copy and the bind are part of the timed run.
    bytes = image;
    DremaBind(&context, bytes.data(), bytes.size(), true, 0, stack, sizeof stack, Native);
    DremaRun(&context, false);
    // The sum is masked to 24 bits before at most 3 is added, so it stays positive as an int32_t.
    return int32_t(base::LoadU32BE(context.dataStart + 4));
  }
};

void BM_DremaLoop(benchmark::State& state) {
  Drema drema;
  bench::LuaLoop lua(kIterations);
  // A mismatch marks the benchmark as failed, and the timed loop is then not entered.
  if (drema.Run() != lua.Run()) state.SkipWithError("DREMA and Lua disagree");
  for (auto _ : state) benchmark::DoNotOptimize(drema.Run());
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_DremaLoop)->Unit(benchmark::kMillisecond);

void BM_LuaLoop(benchmark::State& state) {
  bench::LuaLoop lua(kIterations);
  for (auto _ : state) benchmark::DoNotOptimize(lua.Run());
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond);

// A 64 KiB big-endian image: a little code, 1000 pointer slots and filler.
std::vector<uint8_t> BigImage() {
  std::string text = ".big\n.entry 0 main\n.entry 0xFFFF main\nmain: ret\n.data\nbase: .space 64\n";
  for (int i = 0; i < 1000; ++i) text += ".ptr base\n";
  // Assembled once without filler to learn its size, then again with the rest as .space: 5000 bare
  // bytes would get 60536. The bare size must stay below 65536, as the subtraction is unsigned.
  const size_t bare = tools::AssembleDrema(text)->bytes.size();
  return tools::AssembleDrema(text + ".space " + std::to_string(65536 - bare) + "\n")->bytes;
}

void BM_LoadImage(benchmark::State& state) {
  TaskSystemInit();
  DremaInit();
  const std::vector<uint8_t> image = BigImage();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    DremaHandle program;
    if (!DremaLoadProgram(&program, image.data(), image.size(), false)) state.SkipWithError("load refused");
    DremaReleaseProgram(&program);
  }
  const double load = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The same number of plain copies, for the ratio.
  std::vector<uint8_t> copy(image.size());
  const auto t1 = std::chrono::steady_clock::now();
  // Both totals cover the same number of passes, so their quotient needs no division by the count.
  // This loop runs after the benchmark's own and does not enter its reported time.
  for (int64_t i = 0; i < int64_t(state.iterations()); ++i) {
    std::memcpy(copy.data(), image.data(), image.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  const double plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
  state.counters["bytes"] = double(image.size());
  state.counters["ratio_to_memcpy"] = plain > 0 ? load / plain : 0;
  script::drema::DremaShutdown();
}
BENCHMARK(BM_LoadImage)->Unit(benchmark::kMicrosecond);

void BM_CopyImage(benchmark::State& state) {
  const std::vector<uint8_t> image = BigImage();
  std::vector<uint8_t> copy(image.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), image.data(), image.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyImage)->Unit(benchmark::kMicrosecond);

}  // namespace
