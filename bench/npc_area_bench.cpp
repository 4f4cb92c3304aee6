// AI area containment over 4096 points, each shape side by side with a plain
// loop computing the same answers over the same points (the figure is the
// ratio of the two times; each area test is a call through a handle, the
// plain loop is free to vectorise):
// - a circle of radius 100 (squared distance against the squared radius);
// - a 60-degree wedge (the circle plus the facing difference from atan2);
// - a convex octagon (the area's triangle fan against one pass of edge
//   signs).
// Each pair checks once that both sides count the same points inside.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/math.h"
#include "field/npc/ai_area.h"

namespace {

constexpr int kPoints = 4096;
constexpr float kRadius = 100.0f;
constexpr float kWedge = 1.0471976f;
constexpr float kFacing = 0.5f;

const std::vector<Vec3>& Points() {
  static const std::vector<Vec3> points = [] {
    std::vector<Vec3> p;
    srand(7);
    for (int i = 0; i < kPoints; ++i) {
      const float x = float(rand() % 3000) / 10.0f - 150.0f;
      const float z = float(rand() % 3000) / 10.0f - 150.0f;
      p.push_back({x, float(rand() % 30) - 15.0f, z});
    }
    return p;
  }();
  return points;
}

// A clockwise octagon (x right, z up) of radius 100.
std::vector<Vec3> Octagon() {
  std::vector<Vec3> p;
  for (int i = 0; i < 8; ++i) {
    const float a = float(i) * kTwoPi / 8.0f;
    p.push_back({100.0f * std::sin(a), 0.0f, 100.0f * std::cos(a)});
  }
  return p;
}

uint64_t MakeArea(int kind) {
  AiAreaPoolReset();
  uint64_t h = 0;
  AiAreaCreate(&h);
  const Vec3 centre{0, 0, 0};
  if (kind == 2) {
    const std::vector<Vec3> o = Octagon();
    AiAreaSetPolygon(h, o.data(), int32_t(o.size()));
  } else {
    AiAreaSetSector(h, &centre, kRadius, kind == 1 ? kWedge : 0.0f);
  }
  return h;
}

int AreaCount(uint64_t h) {
  int inside = 0;
  for (const Vec3& p : Points()) inside += AiAreaContains(h, &p, kFacing) == 1;
  return inside;
}

int PlainCount(int kind) {
  int inside = 0;
  if (kind == 2) {
    static const std::vector<Vec3> o = Octagon();
    for (const Vec3& p : Points()) {
      bool in = std::fabs(p.y) <= 20.0f;
      for (size_t i = 0; in && i < o.size(); ++i) {
        const Vec3& a = o[i];
        const Vec3& b = o[(i + 1) % o.size()];
        in = (b.x - a.x) * (p.z - a.z) <= (p.x - a.x) * (b.z - a.z);
      }
      inside += in;
    }
    return inside;
  }
  for (const Vec3& p : Points()) {
    if (std::fabs(p.y) > 20.0f || p.x * p.x + p.z * p.z > kRadius * kRadius) continue;
    if (kind == 1) {
      float d = kFacing - std::atan2(p.x, p.z);
      d = std::remainder(d, kTwoPi);
      if (std::fabs(d) > kWedge * 0.5f) continue;
    }
    ++inside;
  }
  return inside;
}

void CheckSame(int kind) {
  const int area = AreaCount(MakeArea(kind)), plain = PlainCount(kind);
  if (area != plain) {
    std::fprintf(stderr, "npc_area_bench: shape %d: the area finds %d points inside, the plain loop %d\n", kind, area,
                 plain);
    std::abort();
  }
}

void BM_AreaContains(benchmark::State& state) {
  const int kind = int(state.range(0));
  CheckSame(kind);
  const uint64_t h = MakeArea(kind);
  for (auto _ : state) benchmark::DoNotOptimize(AreaCount(h));
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_AreaContains)->Arg(0)->Arg(1)->Arg(2);

void BM_PlainLoop(benchmark::State& state) {
  const int kind = int(state.range(0));
  CheckSame(kind);
  for (auto _ : state) benchmark::DoNotOptimize(PlainCount(kind));
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_PlainLoop)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
