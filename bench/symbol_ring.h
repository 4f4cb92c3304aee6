// 128 encounter symbols for the benchmarks (characters and gadgets
// alternating) on a ring of radius 1000 round a player that circles inside
// it, 600 units from it: no contact reaches. With `init` the heap, the tasks
// and the system flags start afresh.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/symbol_encounter.h"

namespace bench {

inline Vec3 gSymbolAt[kMaxEncounterSymbols + 1];  // symbol i at handle i + 1
inline Vec3 gSymbolPlayer{0, 0, 0};

struct SymbolRing {
  explicit SymbolRing(bool init = true) {
    if (init) {
      MainHeapInit();
      TaskSystemInit();
      ResetSystemFlags();
    }
    SymbolEncounterHooks h;
    h.isAlive = [](int32_t, uint64_t) { return true; };
    h.mayRegister = [](uint64_t) { return true; };
    h.position = [](int32_t, uint64_t o, Vec3* out) {
      *out = gSymbolAt[o];
      return true;
    };
    h.player = [](Vec3* at, float* radius, float* heading) {
      *at = gSymbolPlayer, *radius = 15.0f, *heading = 0.0f;
      return true;
    };
    SetSymbolEncounterHooks(h);
    SymbolEncounterInit();
    for (int i = 1; i <= kMaxEncounterSymbols; ++i) {
      const float a = float(i) * 0.049087385f;
      gSymbolAt[i] = Vec3{1000.0f * std::sin(a), 0.0f, 1000.0f * std::cos(a)};
      RegisterEncounterSymbol(uint64_t(i), i % 2 ? kSymbolChara : kSymbolGadget, i, 0);
    }
  }
  // The player circles inside the ring of symbols, 600 units from it.
  void Frame(int frame) {
    const float a = float(frame) * 0.01f;
    gSymbolPlayer = Vec3{400.0f * std::sin(a), 0.0f, 400.0f * std::cos(a)};
    SymbolEncounterStep();
  }
};

}  // namespace bench
