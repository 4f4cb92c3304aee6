// The symbol task with 128 symbols (characters and gadgets) round a player
// that walks among them at a distance no contact reaches ("allocations" per
// steady frame: goal 0): every frame measures, sorts and tests them all.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/alloc_count.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/symbol_encounter.h"

namespace {

Vec3 gAt[kMaxEncounterSymbols + 1];  // symbol i at handle i + 1
Vec3 gPlayer{0, 0, 0};

struct Field {
  Field() {
    MainHeapInit();
    TaskSystemInit();
    ResetSystemFlags();
    SymbolEncounterHooks h;
    h.isAlive = [](int32_t, uint64_t) { return true; };
    h.mayRegister = [](uint64_t) { return true; };
    h.position = [](int32_t, uint64_t o, Vec3* out) {
      *out = gAt[o];
      return true;
    };
    h.player = [](Vec3* at, float* radius, float* heading) {
      *at = gPlayer, *radius = 15.0f, *heading = 0.0f;
      return true;
    };
    SetSymbolEncounterHooks(h);
    SymbolEncounterInit();
    for (int i = 1; i <= kMaxEncounterSymbols; ++i) {
      const float a = float(i) * 0.049087385f;
      gAt[i] = Vec3{1000.0f * std::sin(a), 0.0f, 1000.0f * std::cos(a)};
      RegisterEncounterSymbol(uint64_t(i), i % 2 ? kSymbolChara : kSymbolGadget, i, 0);
    }
  }
  // The player circles inside the ring of symbols, 600 units from it.
  void Frame(int frame) {
    const float a = float(frame) * 0.01f;
    gPlayer = Vec3{400.0f * std::sin(a), 0.0f, 400.0f * std::cos(a)};
    SymbolEncounterStep();
  }
};

void BM_SymbolTask(benchmark::State& state) {
  Field f;
  int frame = 0;
  f.Frame(frame++);
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    f.Frame(frame++);
    bench::gCounting = false;
    allocations += bench::gAllocations;
  }
  state.counters["allocations"] = double(allocations) / double(state.iterations());
  state.counters["symbols"] = double(GetEncounterSymbolCount());
}
BENCHMARK(BM_SymbolTask)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
