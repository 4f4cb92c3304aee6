// One frame of the talk-target task with 1023 talk targets (their scopes
// kept on them) and one of the scripted-move task with 1023 characters
// walking long paths, each against the 16.7 ms frame (goal: under 0.5 ms
// together), with the heap allocations of a frame (goal: none; the moves
// allocate only for moves that finished).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_count.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/chara_moves.h"
#include "field/event/talk_targets.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_object.h"

namespace {

constexpr int kOthers = 1023;

struct Field {
  std::vector<CharaHandle> people;
  CharaHandle player = 0;

  Field() {
    MainHeapInit();
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    CreateChara(&player, 1);
    SetPlayerCharaHandle(player);
    InitTalkTargets();
    for (int i = 0; i < kOthers; ++i) {
      CharaHandle h = 0;
      if (!CreateChara(&h, 100 + i)) break;
      GetCharaObject(&h)->position = {float(i % 32) * 40.0f, 0, float(i / 32) * 40.0f};
      RegisterTalkTarget(h, 0, 0, 0, 0);
      people.push_back(h);
    }
  }
};

Field& GetField() {
  static Field field;
  return field;
}

void BM_TalkTargets1023(benchmark::State& state) {
  Field& f = GetField();
  uint64_t allocations = 0;
  benchmark::DoNotOptimize(f.people.size());
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    benchmark::DoNotOptimize(TalkTargetsFrame());
    bench::gCounting = false;
    allocations += bench::gAllocations.load();
  }
  state.counters["frame_budget_ms"] = 16.7;
  state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_TalkTargets1023)->Unit(benchmark::kMicrosecond);

void BM_CharaMoves1023Walking(benchmark::State& state) {
  Field& f = GetField();
  const Vec3 points[3] = {{0, 0, 1.0e6f}, {1.0e6f, 0, 1.0e6f}, {1.0e6f, 0, 0}};
  for (const CharaHandle& h : f.people) StartCharaMove(h, points, 3, 300, true, nullptr, 0);
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    CharaMovesFrame();
    bench::gCounting = false;
    allocations += bench::gAllocations.load();
  }
  ResetCharaMoves();
  state.counters["frame_budget_ms"] = 16.7;
  state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_CharaMoves1023Walking)->Unit(benchmark::kMicrosecond);

}  // namespace
