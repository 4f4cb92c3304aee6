// Maps and cameras: CreateMap of a pack of 32 parts with 130 environment
// records (goal: below one 16.7 ms frame), the map task over 24 shown maps
// of 32 parts, and the camera frame over 116 cameras (goal: 1 ms together;
// "allocations" per steady frame: goal 0); the warm-up of a fresh map's
// effects against a steady frame of them (ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "engine/task.h"
#include "field/map/map_models.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "gfx/model/model_description.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/particles/particle_emitter.h"
#include "gfx/render/particles/particle_pools.h"
#include "tools/demo_model.h"
#include "tools/map_pack_writer.h"
#include "tools/motion_clip_writer.h"

namespace {

tools::Bytes BigPack() {
  std::map<uint32_t, tools::MapPackEntry> e;
  tools::ClipImage clip;
  clip.length = 2000;
  const tools::Bytes motion = tools::WriteMotionClip(clip);
  uint32_t at = 100;
  for (int p = 0; p < 32; ++p) {
    if (p % 4 == 0) {
      e[at++] = {"MOT" + std::to_string(p), "motion", motion};
    } else {
      for (uint32_t i = 0; i < 10; ++i)
        e[at + i] = {"MDL" + std::to_string(p) + "_" + std::to_string(i), "water 8192", tools::Bytes(256, 1)};
      at += 10;
    }
  }
  for (uint32_t i : {2u, 3u, 4u, 6u, 8u, 10u}) e[i] = {"ENV" + std::to_string(i), "", tools::Bytes(512, 2)};
  for (uint32_t i = 20; i < 50; ++i)
    e[i] = {"E" + std::to_string(i), "fog weather=rain|snow weather2=ring", tools::Bytes(512, 3)};
  for (uint32_t i = 1100; i < 1194; ++i) e[i] = {"F" + std::to_string(i), "light", tools::Bytes(512, 4)};
  return tools::WriteMapPack("bench", e);
}

void Setup() {
  TaskSystemInit();
  CameraPoolInit();
  MapPoolReset();
  MapInstancesInit();
}

void BM_CreateMap(benchmark::State& state) {
  Setup();
  const tools::Bytes pack = BigPack();
  for (auto _ : state) {
    uint64_t h = 0;
    if (!CreateMap(&h, pack.data(), pack.size(), false)) state.SkipWithError("refused");
    ReleaseMap(&h, true);
  }
}
BENCHMARK(BM_CreateMap)->Unit(benchmark::kMillisecond);

void BM_MapAndCameraFrame(benchmark::State& state) {
  Setup();
  const tools::Bytes pack = BigPack();
  for (int i = 0; i < kMapCount; ++i) {
    uint64_t h = 0;
    CreateMap(&h, pack.data(), pack.size(), true);
  }
  for (int i = 0; i < kCameraCount; ++i) {
    uint64_t c = 0;
    AcquireCamera(&c, ("Cam" + std::to_string(i)).c_str());
    CameraSetTargetByName(c, i % 2 ? "myself" : "origin", nullptr);
  }
  MapWorkFrame();  // the first frame (a fresh map's warm-up) is not a steady one
  CameraPoolFrame(1.0f / 60.0f);
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    MapWorkFrame();
    CameraPoolFrame(1.0f / 60.0f);
    bench::gCounting = false;
    allocations += bench::gAllocations;
  }
  state.counters["allocations"] = double(allocations) / double(state.iterations());
  MapPoolReset();
  CameraPoolInit();
}
BENCHMARK(BM_MapAndCameraFrame)->Unit(benchmark::kMicrosecond);

// The warm-up of a fresh map's effects (8 parts of the demo model's
// sparks, the first frame of a map shown under a cover) against one steady
// frame of the same effects (each updated a frame, the worker advanced a
// frame), both timed in each iteration from no particles ("ratio": warm-up
// time over steady time; "steps": the warm-up's steps).
void BM_MapWarmUpAgainstSteadyFrame(benchmark::State& state) {
  gfx::render::particles::InstallParticleEmitterOps();
  if (GetRenderWorker()->Capacity() == 0) RenderWorkerInit(6000);
  const tools::ModelPackFiles pack = tools::DemoModelPack();
  std::vector<std::unique_ptr<CSysModelData>> data;
  std::vector<std::unique_ptr<CSysModelObj>> objs;
  MapWarmUpList list;
  for (int i = 0; i < 8; ++i) {
    data.push_back(std::make_unique<CSysModelData>());
    base::Status made = data.back()->Create(pack.model.data(), pack.model.size(), nullptr, 0, 0);
    objs.push_back(std::make_unique<CSysModelObj>());
    if (made) made = objs.back()->Create(data.back().get());
    if (!made) {
      state.SkipWithError(("the demo model: " + made.error().ToString()).c_str());
      return;
    }
    MtxTranslation(&list.entries[i].world, float(i) * 100.0f, 0.0f, 0.0f);
    list.entries[i].effects = &objs.back()->instance()->model;
  }
  list.count = 8;
  RenderWorker* worker = GetRenderWorker();
  double warm = 0.0, steady = 0.0;
  uint32_t frame = 0;
  for (auto _ : state) {
    // From no particles: every one retired and given back to the pool by a
    // build (as the draw side's frame does).
    for (auto& o : objs) o->instance()->model.StopAll();
    worker->KillByOwner(0);
    worker->BeginFrame(++frame);
    worker->WaitBuilt();
    const auto t0 = std::chrono::steady_clock::now();
    WarmUpMapEffects(list);
    const auto t1 = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < list.count; ++i) list.entries[i].effects->Update(1.0f / 60.0f, &list.entries[i].world, 0);
    worker->Advance(1.0f / 60.0f);
    const auto t2 = std::chrono::steady_clock::now();
    warm += std::chrono::duration<double>(t1 - t0).count();
    steady += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = steady > 0.0 ? warm / steady : 0.0;
  state.counters["particles"] = double(worker->LiveCount());  // after the last iteration's frames
  for (auto& o : objs) o->instance()->model.StopAll();
  for (auto& o : objs) o->ReleaseNow();
}
BENCHMARK(BM_MapWarmUpAgainstSteadyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
