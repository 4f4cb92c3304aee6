// The unit searches:
// - BM_AStarCutOff / BM_AStarMaze: worst-case A* on the 30 x 30 grid of a
//   large stage (a goal walled off, found unreachable after a full flood;
//   a maze of walls with alternating gaps, corner to corner), each against
//   BM_PlainCutOff / BM_PlainMaze, a plain std::priority_queue search over
//   the same free cells and neighbours in the same run (goal: under 1 ms);
// - BM_ComputeApproach against BM_PlainSegmentLoop, the smallest distance
//   over all 16 edge pairs of the two footprints;
// - BM_SpacesRebuild20: both unit spaces reset and given 20 units.
// "allocations" counts operator new calls and battle heap blocks taken
// inside the timed loop (both must stay 0 after Setup).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>
#include <vector>

#include "battle/core/battle_math.h"
#include "battle/unit/approach.h"
#include "battle/unit/astar.h"
#include "battle/unit/unit_space.h"
#include "bench/battle_allocations.h"

namespace {

constexpr float kWidth = 2.0f * 1400.0f * 1.1f;
constexpr int32_t kN = 30;

// The goal (row 15, column 15) walled off by a ring of blocked cells.
void CutOff(BTL::CAStar* a) {
  for (int32_t r = 13; r <= 17; ++r)
    for (int32_t c = 13; c <= 17; ++c)
      if (r == 13 || r == 17 || c == 13 || c == 17) a->SetBlock(r * kN + c);
}

// Walls every third row with the gap at alternating ends.
void Maze(BTL::CAStar* a) {
  for (int32_t r = 2; r < kN - 1; r += 3)
    for (int32_t c = 0; c < kN; ++c)
      if ((r / 3) % 2 == 0 ? c != kN - 1 : c != 0) a->SetBlock(r * kN + c);
}

// A plain grid A*: a binary heap of (f, cell), the same neighbours and
// straight-line costs, no turn penalty.
struct Plain {
  std::vector<uint8_t> blocked = std::vector<uint8_t>(kN * kN, 0);
  std::vector<float> g = std::vector<float>(kN * kN);
  std::vector<uint8_t> closed = std::vector<uint8_t>(kN * kN);
  float size = kWidth / kN;
  void From(const BTL::CAStar& a) {
    for (int32_t i = 0; i < kN * kN; ++i) blocked[size_t(i)] = a.IsBlocked(i);
  }
  float H(int32_t a, int32_t b) const { return std::hypot(float(a % kN - b % kN), float(a / kN - b / kN)) * size; }
  bool Search(int32_t start, int32_t goal) {
    std::fill(g.begin(), g.end(), INFINITY);
    std::fill(closed.begin(), closed.end(), 0);
    using Entry = std::pair<float, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    g[size_t(start)] = 0.0f;
    open.push({H(start, goal), start});
    while (!open.empty()) {
      const int32_t cell = open.top().second;
      open.pop();
      if (cell == goal) return true;
      if (closed[size_t(cell)]) continue;
      closed[size_t(cell)] = 1;
      const int32_t r = cell / kN, c = cell % kN;
      for (int32_t dr = -1; dr <= 1; ++dr)
        for (int32_t dc = -1; dc <= 1; ++dc) {
          const int32_t rr = r + dr, cc = c + dc;
          if ((dr == 0 && dc == 0) || rr < 0 || rr >= kN || cc < 0 || cc >= kN || blocked[size_t(rr * kN + cc)])
            continue;
          const int32_t n = rr * kN + cc;
          const float ng = g[size_t(cell)] + (dr && dc ? 1.41421356f : 1.0f) * size;
          if (ng < g[size_t(n)]) {
            g[size_t(n)] = ng;
            open.push({ng + H(n, goal), n});
          }
        }
    }
    return false;
  }
};

void RunAStar(benchmark::State& state, void (*layout)(BTL::CAStar*), int32_t start, int32_t goal, bool found) {
  BTL::CAStar a;
  a.Setup(kWidth, kWidth, kN, kN);
  layout(&a);
  BattleAllocations before;
  for (auto _ : state) {
    const bool ok = a.Search(start, goal);
    if (ok != found) state.SkipWithError("unexpected search result");
    benchmark::DoNotOptimize(ok);
  }
  state.counters["allocations"] = before.Taken();
  state.counters["path"] = double(a.GetPathCount());
  a.Release();
}

void RunPlain(benchmark::State& state, void (*layout)(BTL::CAStar*), int32_t start, int32_t goal, bool found) {
  BTL::CAStar a;
  a.Setup(kWidth, kWidth, kN, kN);
  layout(&a);
  Plain p;
  p.From(a);
  a.Release();
  for (auto _ : state) {
    const bool ok = p.Search(start, goal);
    if (ok != found) state.SkipWithError("unexpected search result");
    benchmark::DoNotOptimize(ok);
  }
}

void BM_AStarCutOff(benchmark::State& state) { RunAStar(state, CutOff, 0, 15 * kN + 15, false); }
void BM_PlainCutOff(benchmark::State& state) { RunPlain(state, CutOff, 0, 15 * kN + 15, false); }
void BM_AStarMaze(benchmark::State& state) { RunAStar(state, Maze, 0, kN * kN - 1, true); }
void BM_PlainMaze(benchmark::State& state) { RunPlain(state, Maze, 0, kN * kN - 1, true); }
BENCHMARK(BM_AStarCutOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCutOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AStarMaze)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMaze)->Unit(benchmark::kMicrosecond);

struct Footprints {
  std::vector<Matrix4> own, other;
  Footprints() {
    uint32_t s = 7;
    auto next = [&] {
      s = s * 1103515245u + 12345u;
      return float((s >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 256; ++i) {
      Matrix4 a, b;
      MtxRotationY(&a, next() * 6.28f);
      MtxRotationY(&b, next() * 6.28f);
      a.m[3][0] = next() * 400.0f;
      a.m[3][2] = next() * 400.0f;
      b.m[3][0] = a.m[3][0] + 300.0f + next() * 200.0f;
      b.m[3][2] = a.m[3][2] + next() * 200.0f;
      own.push_back(a);
      other.push_back(b);
    }
  }
};

void BM_ComputeApproach(benchmark::State& state) {
  Footprints f;
  size_t i = 0;
  BattleAllocations before;
  for (auto _ : state) {
    Vec2 a, b;
    const size_t k = i++ & 255;
    benchmark::DoNotOptimize(
        BTL::ComputeApproach(&a, &b, {-50, -30}, {50, 30}, f.own[k], {-40, -40}, {40, 40}, f.other[k]));
  }
  state.counters["allocations"] = before.Taken();
}
BENCHMARK(BM_ComputeApproach);

void BM_PlainSegmentLoop(benchmark::State& state) {
  Footprints f;
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 255;
    const Vec3 ma[4] = {{-50, 0, -30}, {-50, 0, 30}, {50, 0, 30}, {50, 0, -30}};
    const Vec3 mb[4] = {{-40, 0, -40}, {-40, 0, 40}, {40, 0, 40}, {40, 0, -40}};
    Vec3 wa[4], wb[4];
    for (int j = 0; j < 4; ++j) {
      Vec3TransformPoint(&wa[j], &ma[j], &f.own[k]);
      Vec3TransformPoint(&wb[j], &mb[j], &f.other[k]);
    }
    float best = INFINITY;
    for (int p = 0; p < 4; ++p)
      for (int q = 0; q < 4; ++q) {
        Vec3 x, y;
        BTL::SegmentClosestPoints(&x, &y, &wa[p], &wa[(p + 1) % 4], &wb[q], &wb[(q + 1) % 4]);
        best = std::min(best, BTL::Vec3Distance(&x, &y));
      }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_PlainSegmentLoop);

void BM_SpacesRebuild20(benchmark::State& state) {
  BTL::CBtlUnitSpace party, enemies;
  party.SetRadius(1400.0f);
  enemies.SetRadius(1400.0f);
  std::vector<Vec3> positions;
  for (int i = 0; i < 20; ++i)
    positions.push_back({std::cos(float(i)) * 900.0f, 0.0f, std::sin(float(i) * 1.7f) * 900.0f});
  BattleAllocations before;
  for (auto _ : state) {
    party.Reset();
    enemies.Reset();
    for (int i = 0; i < 20; ++i) {
      const bool partySide = i < 4;
      party.AddUnit(positions[size_t(i)], partySide ? 1 : 2);
      enemies.AddUnit(positions[size_t(i)], partySide ? 2 : 1);
    }
    benchmark::DoNotOptimize(party.GetCost(7, 7));
  }
  state.counters["allocations"] = before.Taken();
}
BENCHMARK(BM_SpacesRebuild20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
