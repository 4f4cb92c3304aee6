// Shape world queries on a 50,000-triangle "TRSH" terrain: RayCast against a
// brute-force loop over every triangle (goal: at least 20 times faster),
// FindFloor and SweepCylinder per query.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "gfx/model/collision/geometry.h"
#include "gfx/model/collision/shape_world.h"
#include "tools/trsh_writer.h"

namespace {

// Builds one wavy terrain, held both as a mesh in a shape world and as a plain list of triangles,
// and times ray, floor and cylinder queries on it. Get makes the terrain on first use, and every
// benchmark then steps through its 256 segments in the same order. The brute-force ray cast tests
// each segment against the whole list, as the baseline for RayCast.
constexpr int kQuadsX = 159, kQuadsZ = 158;  // 50,244 triangles
constexpr float kQuad = 4.0f;

// Heights stay between -5 and 5, so the segments, which run from 15 down to -15, start above and
// end below the terrain.
float Height(float x, float z) { return 3.0f * std::sin(x * 0.05f) + 2.0f * std::cos(z * 0.07f); }

struct Terrain {
  tools::Bytes block;
  std::unique_ptr<KW::trMeshShape> shape;
  CollisionObject object;
  ShapeWorld world;
  std::vector<CollisionTriangle> all;
  std::vector<std::pair<Vec3, Vec3>> segments;

  Terrain() {
    std::vector<tools::TrshTriangle> tris;
    for (int i = 0; i < kQuadsX; ++i)
      for (int k = 0; k < kQuadsZ; ++k) {
        const float x0 = i * kQuad, z0 = k * kQuad, x1 = x0 + kQuad, z1 = z0 + kQuad;
        tris.push_back({{x0, Height(x0, z0), z0}, {x0, Height(x0, z1), z1}, {x1, Height(x1, z1), z1}, 0, 0, {}});
        tris.push_back({{x0, Height(x0, z0), z0}, {x1, Height(x1, z1), z1}, {x1, Height(x1, z0), z0}, 0, 0, {}});
      }
    tools::TrshOptions o;
    // A cell is 16 / 4 = 4 quads wide, an area of 4 * 4 * 2 = 32 triangles.
    o.cellSizeX = o.cellSizeZ = 16;
    block = tools::WriteTrsh(tris, o);
    shape = std::make_unique<KW::trMeshShape>(block.data(), block.size());
    CollisionObjectDesc d;
    d.shape = shape.get();
    CollisionObject::Init(&object, d);
    ShapeWorld::Create(&world);
    ShapeWorld::Add(&world, &object);
    for (const tools::TrshTriangle& t : tris) {
      CollisionTriangle c;
      c.a = {t.a[0], t.a[1], t.a[2]};
      c.b = {t.b[0], t.b[1], t.b[2]};
      c.c = {t.c[0], t.c[1], t.c[2]};
      all.push_back(c);
    }
    // The fixed seed gives the same segments on every run.
    std::mt19937 rng(3);
    // The margin of 10 keeps the slanted segments over the terrain: the largest x, 626 + 6, is
    // below 636, and the smallest z, 10 - 4, is above 0.
    std::uniform_real_distribution<float> px(10.0f, kQuadsX * kQuad - 10.0f), pz(10.0f, kQuadsZ * kQuad - 10.0f);
    for (int i = 0; i < 256; ++i) {
      const float x = px(rng), z = pz(rng);
      segments.push_back({{x, 15.0f, z}, {x + 6.0f, -15.0f, z - 4.0f}});
    }
  }
};

Terrain& Get() {
  static Terrain t;
  return t;
}

void BM_RayCast(benchmark::State& state) {
  Terrain& t = Get();
  size_t i = 0;
  for (auto _ : state) {
    const auto& s = t.segments[i++ % t.segments.size()];
    CollisionHit hit;
    ShapeWorld::RayCast(&t.world, SegmentQuery{s.first, s.second}, &hit);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_RayCast);

void BM_RayCastBruteForce(benchmark::State& state) {
  Terrain& t = Get();
  size_t i = 0;
  for (auto _ : state) {
    const auto& s = t.segments[i++ % t.segments.size()];
    float best = 1e30f;
    const CollisionTriangle* found = nullptr;
    for (const CollisionTriangle& tri : t.all) {
      Vec3 x;
      if (!IntersectSegmentTriangle(&x, &s.first, &s.second, &tri.a, &tri.b, &tri.c)) continue;
      const Vec3 d{x.x - s.first.x, x.y - s.first.y, x.z - s.first.z};
      const float len = Vec3Length(&d);
      // The hit nearest the segment's start wins; the strict comparison keeps the first triangle
      // when two are hit at the same distance, as on a shared edge.
      if (len < best) best = len, found = &tri;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_RayCastBruteForce);

void BM_FindFloor(benchmark::State& state) {
  Terrain& t = Get();
  size_t i = 0;
  for (auto _ : state) {
    const auto& s = t.segments[i++ % t.segments.size()];
    CollisionHit hit;
    ShapeWorld::FindFloor(&t.world, FloorQuery{s.first}, &hit);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_FindFloor);

void BM_SweepCylinder(benchmark::State& state) {
  Terrain& t = Get();
  size_t i = 0;
  for (auto _ : state) {
    const auto& s = t.segments[i++ % t.segments.size()];
    const Vec3 start{s.first.x, Height(s.first.x, s.first.z), s.first.z};
    // The end keeps the start's height although the ground rises and falls, so a sweep may run
    // into a slope or pass above it. It covers about 8.5 units, some two quads.
    const Vec3 end{start.x + 8.0f, start.y, start.z + 3.0f};
    CollisionHit hit;
    ShapeWorld::SweepCylinder(&t.world, CylinderQuery{start, end, 0, 0, 2.0f, 5.0f}, &hit);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_SweepCylinder);

}  // namespace
