// The eight character tasks for 128 characters sharing 16 model sets,
// against the same poses made straight with the sampler and UpdateMatrices
// (goal: at most 1.5 times its time; the frame's work budget is 8 ms);
// PushCharaOut among 1024 characters against a plain pairwise overlap loop
// (goal: at most 2 times its time); and a movement sweep over a floor of
// 50,000 triangles (time per character).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/walking_rig.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_library.h"
#include "gfx/model/skeleton.h"
#include "tools/trsh_writer.h"

namespace {

// Times three parts of the character code: a frame of character tasks, pushing a character out of
// its neighbours, and moving over a triangle floor. The first two have a baseline that does
// comparable work by hand. Crowd makes 16 characters with their own model and 112 instances of
// them; TaskRunQueue(1) advances them, while the baseline poses one plain skeleton per model set.
// Grid and the floor benchmark set the character pool up anew, and the floor reaches the movement
// code through service hooks that answer for map 1.
constexpr int kBones = 60;
constexpr int kSets = 16;
constexpr int kCharas = 128;

constexpr WalkingRigShape kRig = {kBones, 0x2000, 0, 3.0f, 2000.0f, 60, 0.3f, 0.1f};

struct Crowd {
  WalkingRig rig;
  std::vector<CharaHandle> handles;
  std::vector<Skeleton> skeletons;
  const MotionClip* clip = nullptr;

  Crowd() {
    TaskSystemInit();
    ResetSystemFlags();
    LoadWalkingRig(&rig, kRig, "CROWD");
    clip = FindMotionInLibraries("b/WALK");
    for (int s = 0; s < kSets; ++s) {
      CharaHandle h = 0;
      CreateChara(&h, 20);
      SetCharaModel(&h, "CROWD", true);
      SetCharaMotion(&h, "WALK", 0, 0.0f);
      handles.push_back(h);
    }
    for (int i = kSets; i < kCharas; ++i) {
      CharaHandle h = 0;
      // Character 35 is an instance of 35 % 16 = 3, so each of the 16 models serves 8 characters.
      // The new handle is appended after the call, because growing the vector moves the handle the
      // call points to.
      CreateCharaInstance(&handles[size_t(i % kSets)], &h, 20);
      handles.push_back(h);
    }
    for (size_t i = 0; i < handles.size(); ++i) {
      CharaObject* o = GetCharaObject(&handles[i]);
      // 16 to a row and 100 apart: character 35 stands at x 300, z 200.
      o->position = {float(i % 16) * 100.0f, 0, float(i / 16) * 100.0f};
      o->velocity = {50, 0, 0};
      o->acceleration = {0, 0, 0};
      o->flags |= 1u << 6;  // no map: move freely
    }
    for (int s = 0; s < kSets; ++s)
      skeletons.push_back(std::move(Skeleton::Init({base::ByteView(rig.bones.data(), rig.bones.size())}).value()));
  }
};

Crowd& GetCrowd() {
  static Crowd crowd;
  return crowd;
}

void BM_CharaTasks128Sharing16(benchmark::State& state) {
  GetCrowd();
  for (auto _ : state) TaskRunQueue(1);
  // A fixed figure shown beside the measured time, not a result.
  state.counters["budget_ms"] = 8.0;
  state.SetItemsProcessed(state.iterations() * kCharas);
}
BENCHMARK(BM_CharaTasks128Sharing16)->Unit(benchmark::kMicrosecond);

void BM_SamplerAndUpdateMatrices16(benchmark::State& state) {
  Crowd& c = GetCrowd();
  Matrix4 world;
  MtxIdentity(&world);
  float t = 0;
  for (auto _ : state) {
    t = WrapTime(t + 1.0f / 60, 0.0f, 2.0f);
    for (Skeleton& s : c.skeletons) {
      s.SampleMotion(c.clip, t * 1000.0f, 1.0f, kSampleBase, 0);
      float displacement = 0;
      s.UpdateMatrices(&world, 3, &displacement, 1.0f / 60);
    }
  }
  // Sixteen poses are counted as 128 items, as they stand for the poses that 128 characters share,
  // which keeps the rate comparable with the task benchmark.
  state.SetItemsProcessed(state.iterations() * kCharas);
}
BENCHMARK(BM_SamplerAndUpdateMatrices16)->Unit(benchmark::kMicrosecond);

// 1024 characters on a 32 x 32 grid 60 apart (radius 40: neighbours overlap).
struct Grid {
  std::vector<CharaHandle> handles;
  std::vector<Vec3> positions;
  Grid() {
    TaskSystemInit();
    InitCharaPool();
    for (int i = 0; i < 1024; ++i) {
      CharaHandle h = 0;
      CreateChara(&h, 20);
      CharaObject* o = GetCharaObject(&h);
      o->position = {float(i % 32) * 60.0f, 0, float(i / 32) * 60.0f};
      handles.push_back(h);
      positions.push_back(o->position);
    }
  }
};

void BM_PushCharaOut1024(benchmark::State& state) {
  static Grid grid;
  size_t i = 0;
  for (auto _ : state) {
    CharaIterator it;
    CharaIterator::Begin(&it, 0);
    Vec3 push;
    benchmark::DoNotOptimize(PushCharaOut(&push, &it, {5, 0, 0}, grid.handles[i]));
    // 97 is odd, so stepping by it modulo 1024 reaches every character before one repeats.
    i = (i + 97) & 1023;
  }
}
BENCHMARK(BM_PushCharaOut1024);

void BM_PairwiseOverlap1024(benchmark::State& state) {
  static Grid grid;
  size_t i = 0;
  for (auto _ : state) {
    // The character is tested 5 further along x, matching the {5, 0, 0} given to PushCharaOut.
    const Vec3 at{grid.positions[i].x + 5, grid.positions[i].y, grid.positions[i].z};
    Vec3 sum{0, 0, 0};
    bool any = false;
    for (size_t j = 0; j < grid.positions.size(); ++j) {
      if (j == i) continue;
      const Vec3 p{grid.positions[j].x - at.x, grid.positions[j].y - at.y, grid.positions[j].z - at.z};
      const float c = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      if (c > 80.0f) continue;
      // p points to the neighbour, so the negative factor pushes away by the overlap 80 - c. With
      // the right-hand neighbour at 55, s is -25 / 55 and the push is -25 on x; the left one at
      // -65 gives +15. Two centres at the same point have no direction, so the test avoids a
      // division by zero and adds nothing.
      const float s = c > 0 ? -(80.0f - c) / c : 0.0f;
      sum = {sum.x + p.x * s, sum.y + p.y * s, sum.z + p.z * s};
      any = true;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(any);
    i = (i + 97) & 1023;
  }
}
BENCHMARK(BM_PairwiseOverlap1024);

// The hooks below capture nothing, so they find the floor through this pointer. It is set before
// they are installed and cleared after they are removed.
ShapeWorld* gFloorWorld = nullptr;

void BM_MoveOnFloor50000(benchmark::State& state) {
  TaskSystemInit();
  ResetSystemFlags();
  InitCharaPool();
  std::vector<tools::TrshTriangle> tris;
  constexpr int kCells = 158;  // 158 x 158 quads: 49,928 triangles
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      const float x0 = float(x) * 50 - 3950, z0 = float(z) * 50 - 3950, x1 = x0 + 50, z1 = z0 + 50;
      // Each quad is flat and neighbours differ in height by at most about 0.6, so the walkers
      // cross small steps.
      const float y = 2.0f * std::sin(0.3f * float(x + z));
      tris.push_back({{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, 0, 0, {}});
      tris.push_back({{x0, y, z0}, {x1, y, z1}, {x1, y, z0}, 0, 0, {}});
    }
  tools::TrshOptions options;
  options.cellSizeX = options.cellSizeZ = 200;
  tools::Bytes block = tools::WriteTrsh(tris, options);
  KW::trMeshShape mesh(block.data(), block.size());
  CollisionObject object;
  CollisionObjectDesc desc;
  desc.shape = &mesh;
  CollisionObject::Init(&object, desc);
  ShapeWorld world;
  ShapeWorld::Create(&world);
  ShapeWorld::Add(&world, &object);
  gFloorWorld = &world;
  CharaServiceHooks hooks;
  hooks.mapIsActive = [](MapHandle m) { return m == 1; };
  hooks.findMapAtPosition = [](const Vec3&) -> MapHandle { return 1; };
  hooks.mapShapeWorld = [](MapHandle m) { return m == 1 ? gFloorWorld : nullptr; };
  hooks.mapOwnsGround = [](MapHandle m) { return m == 1; };
  hooks.queryGroundHit = [](MapHandle, const Vec3& p, float, float* height) {
    CollisionHit hit;
    ShapeWorld::FindFloor(gFloorWorld, FloorQuery{p, 0, 0}, &hit);
    // The height is written only on a hit; on a miss the caller's value stays and the result is
    // false.
    if (hit.found) *height = hit.origin.y + hit.move.y;
    return hit.found != 0;
  };
  SetCharaServiceHooks(hooks);
  std::vector<CharaObject*> walkers;
  for (int i = 0; i < 64; ++i) {
    CharaHandle h = 0;
    CreateChara(&h, 20);
    CharaObject* o = GetCharaObject(&h);
    o->position = {float(i % 8) * 400 - 1600, 10, float(i / 8) * 400 - 1600};
    o->map = 1;
    o->velocity = {120, 0, 60};
    walkers.push_back(o);
  }
  for (auto _ : state)
    for (CharaObject* o : walkers) {
      MoveChara(o->handle, o, 1.0f / 60);
      // Walkers wrap at 3000, inside the floor's edge at 3950, so a long run keeps them over
      // triangles.
      if (o->position.x > 3000) o->position.x = -3000;
      if (o->position.z > 3000) o->position.z = -3000;
    }
  state.SetItemsProcessed(state.iterations() * int64_t(walkers.size()));
  SetCharaServiceHooks({});
  InitCharaPool();
  ShapeWorld::Destroy(&world);
  gFloorWorld = nullptr;
}
BENCHMARK(BM_MoveOnFloor50000)->Unit(benchmark::kMicrosecond);

}  // namespace
