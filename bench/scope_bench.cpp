// The scope task with 512 scopes (goal: 0.5 ms a frame; "allocations" per
// steady frame: goal 0): half of them circles, half octagons, spread over a
// field that 128 characters walk; every scope watches the player, and every
// fourth also a person id that eight of the characters share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/alloc_count.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/scope.h"
#include "gfx/model/chara_object.h"

namespace {

constexpr int kCharas = 128;

struct Field {
  std::vector<CharaHandle> charas;
  Field() {
    MainHeapInit();
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    StartScopeTask();
    for (int i = 0; i < kCharas; ++i) {
      CharaHandle h = 0;
      CreateChara(&h, 1 + i % 16);
      charas.push_back(h);
    }
    FocusCharaHandle = charas[0];
    for (int i = 0; i < kScopeCount; ++i) {
      ScopeHandle s = 0;
      ScopeCreate(&s, 1 + i % 8);
      const Vec3 centre{float(i % 32) * 100.0f, 0.0f, float(i / 32) * 100.0f};
      if (i % 2 == 0) {
        ScopeSetCircle(s, centre, 40.0f);
      } else {
        Vec3 pts[8];
        for (int k = 0; k < 8; ++k) {
          const float a = float(k) * 0.7853982f;
          pts[k] = Vec3{centre.x + 40.0f * std::sin(a), 0.0f, centre.z + 40.0f * std::cos(a)};
        }
        ScopeSetPolygon(s, pts, 8);
      }
      if (i % 4 == 0) ScopeAddWatch(s, 1 + i % 16);
      ScopeSetFlag(s, kScopeEnabled, true);
    }
  }
  // The characters walk round circles across the scopes.
  void Frame(int frame) {
    for (int i = 0; i < kCharas; ++i) {
      CharaObject* o = GetCharaObject(&charas[size_t(i)]);
      const float a = float(frame + i * 13) * 0.01f;
      o->position = Vec3{1600.0f + 1500.0f * std::sin(a + float(i)), 0.0f, 800.0f + 700.0f * std::cos(a)};
      o->yaw = a;
    }
    ScopeTaskStep();
  }
};

void BM_ScopeTask(benchmark::State& state) {
  Field f;
  int frame = 0;
  f.Frame(frame++);  // the first frame is not a steady one
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    f.Frame(frame++);
    bench::gCounting = false;
    allocations += bench::gAllocations;
  }
  state.counters["allocations"] = double(allocations) / double(state.iterations());
  state.counters["scopes"] = double(GetScopeCount());
}
BENCHMARK(BM_ScopeTask)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
