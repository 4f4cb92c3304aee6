// The map environment of one frame and the map preloader's list:
// - every apply step (fog with a field camera, light, post effect, water,
//   sky, 2D sky, ground effects) on a map with records of every kind, while
//   the fog, light, water and post-effect views cross-fade from the previous
//   weather, against the same steps with no fade running; "ratio" is the
//   first over the second, "allocations" those of the faded steps per frame
//   (goal: 0.5 ms for the faded steps; no allocation);
// - MapApplyEnvironment on a map of 130 environment records;
// - the preloader's field list over a visibility file whose map has 30
//   areas of four maps each (20 entries kept), against copying a full list;
//   "ratio" as above.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/environment_slots.h"
#include "field/map/game_main.h"
#include "field/map/map_loader.h"
#include "field/map/map_pool.h"
#include "field/map/part_visibility.h"
#include "field/map/weather.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/render_system.h"
#include "tools/env_data_writer.h"
#include "tools/field_view_writer.h"
#include "tools/map_pack_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
uint64_t gStage = 0;

tools::Bytes Fog(float v) {
  tools::FogDataDesc d;
  for (const char* name : {"", "CAM"}) {
    tools::FogADesc a;
    a.name = name;
    a.value1 = v;
    d.a.push_back(a);
    tools::FogBDesc b;
    b.name = name;
    d.b.push_back(b);
    tools::FogCDesc c;
    c.name = name;
    d.c.push_back(c);
    tools::FogDDesc dd;
    dd.name = name;
    d.d.push_back(dd);
    for (uint8_t i = 0; i < 5; ++i) {
      tools::FogEDesc e;
      e.name = name;
      e.index = i;
      d.e.push_back(e);
    }
    for (uint8_t i = 0; i < 2; ++i) {
      tools::FogFDesc f;
      f.name = name;
      d.f.push_back(f);
      d.f.back().value3 = int8_t(i);
    }
  }
  return tools::WriteFogData(d);
}

tools::Bytes Post(float v) {
  tools::PostEffectDataDesc d;
  for (int id = 0; id < 5; ++id) {
    tools::PostADesc a;
    a.id = id;
    a.value3 = v;
    d.a.push_back(a);
  }
  d.b.resize(1);
  d.d.resize(1);
  d.f.resize(1);
  return tools::WritePostEffectData(d);
}

tools::Bytes Water(float v) {
  tools::WaterDataDesc d;
  d.fog.height = v;
  for (int k = 0; k < 3; ++k) {
    tools::WaterSurfaceDesc s;
    s.key = k;
    s.fields.F(132, v);
    d.surfaces.push_back(s);
  }
  return tools::WriteWaterData(d);
}

tools::Bytes Light(float v) {
  tools::LightDataDesc d;
  d.ambient[0] = v;
  d.intensity[0] = v;
  return tools::WriteLightData(d);
}

tools::Bytes Sky() {
  tools::SkyDataDesc d;
  for (int i = 0; i < 16; ++i) d.keys.push_back({float(i) / 16.0f, {1, 2, 3}});
  for (int f = 0; f < 4; ++f)
    for (uint8_t k = 0; k < 4; ++k) d.parts[f].push_back({k, 1, {}});
  return tools::WriteSkyData(d);
}

tools::Bytes Pack() {
  std::map<uint32_t, tools::MapPackEntry> e;
  tools::EtrDataDesc etr;
  etr.entries.resize(20);
  e[11] = {"ETR", "", tools::WriteEtrData(etr)};
  const char* weathers[2] = {"default", "rain"};
  for (uint32_t w = 0; w < 2; ++w) {
    const std::string tag = std::string(" weather=") + weathers[w];
    const float v = float(w + 1);
    e[20 + 6 * w] = {"FOG" + std::to_string(w), "fog" + tag, Fog(v)};
    e[21 + 6 * w] = {"LIT" + std::to_string(w), "light" + tag, Light(v)};
    e[22 + 6 * w] = {"PST" + std::to_string(w), "posteffect" + tag, Post(v)};
    e[23 + 6 * w] = {"WTR" + std::to_string(w), "water" + tag, Water(v)};
    e[24 + 6 * w] = {"SKY" + std::to_string(w), "sky" + tag, Sky()};
  }
  return tools::WriteMapPack("bench", e);
}

// Times the steps of one frame.
double StepsSeconds() {
  const auto t0 = Clock::now();
  ApplyMapEnvironmentSteps(true, true, true, true);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_EnvironmentFrameWithFades(benchmark::State& state) {
  TaskSystemInit();
  CameraPoolInit();
  MapPoolReset();
  MapInstancesInit();
  RenderSystem::Get().ResetForTest();
  ResetWeather();
  SetSystemFlag(kFlagBattle, 1);  // the environment map: the stage's
  GameMainHooks h;
  h.battleStageMap = [] { return gStage; };
  SetGameMainHooks(h);
  const tools::Bytes pack = Pack();
  if (!CreateMap(&gStage, pack.data(), pack.size(), true)) state.SkipWithError("refused");
  uint64_t camera = 0;
  AcquireCamera(&camera, "CAM");
  gCurrentFieldCamera = camera;
  double faded = 0, plain = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CrossFadeWeather("default", 0.0f);
    plain += StepsSeconds();
    CrossFadeWeather("rain", 100.0f);  // runs for the whole measurement
    StepsSeconds();                    // the first faded frame settles its scratch copies
    bench::gAllocations = 0;
    bench::gCounting = true;
    state.ResumeTiming();
    const double s = StepsSeconds();
    state.PauseTiming();
    bench::gCounting = false;
    allocations += bench::gAllocations;
    faded += s;
    state.SetIterationTime(s);
    state.ResumeTiming();
  }
  state.counters["ratio"] = plain > 0 ? faded / plain : 0;
  state.counters["plain_us"] = plain * 1e6 / double(state.iterations());
  state.counters["allocations"] = double(allocations) / double(state.iterations());
  gCurrentFieldCamera = 0;
  ResetWeather();
  MapPoolReset();
  SetGameMainHooks(GameMainHooks{});
  SetSystemFlag(kFlagBattle, 0);
}
BENCHMARK(BM_EnvironmentFrameWithFades)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A map of 130 environment records: the six defaults, then records of 124
// other weathers, the records of "storm" last, so that a lookup of that
// weather walks them all.
tools::Bytes Pack130() {
  std::map<uint32_t, tools::MapPackEntry> e;
  const tools::Bytes fog = Fog(1), light = Light(1), post = Post(1), water = Water(1), sky = Sky();
  const char* kinds[6] = {"fog", "light", "posteffect", "water", "sky", "sk2"};
  const tools::Bytes* files[6] = {&fog, &light, &post, &water, &sky, &fog};
  const uint32_t defaults[6] = {2, 3, 4, 6, 8, 10};
  for (int k = 0; k < 6; ++k) e[defaults[k]] = {std::string(kinds[k]), "", *files[k]};
  std::vector<uint32_t> slots;
  for (uint32_t i = 20; i < 50; ++i) slots.push_back(i);
  for (uint32_t i = 1100; i < 1194; ++i) slots.push_back(i);
  for (size_t i = 0; i < slots.size(); ++i) {
    const int k = int(i % 6);
    const std::string weather = i + 6 >= slots.size() ? "storm" : "w" + std::to_string(i);
    e[slots[i]] = {"E" + std::to_string(i), std::string(kinds[k]) + " weather=" + weather, *files[k]};
  }
  return tools::WriteMapPack("bench130", e);
}

// MapApplyEnvironment on a map of 130 records, the weather alternating
// between the last records and the defaults, with a one-second fade.
void BM_MapApplyEnvironment130(benchmark::State& state) {
  TaskSystemInit();
  MapPoolReset();
  MapInstancesInit();
  RenderSystem::Get().ResetForTest();
  ResetWeather();
  const tools::Bytes pack = Pack130();
  uint64_t map = 0;
  if (!CreateMap(&map, pack.data(), pack.size(), true)) state.SkipWithError("refused");
  if (MapGetEnvironmentCount(map) != 130) state.SkipWithError("not 130 records");
  bool storm = false;
  uint64_t allocations = 0;
  for (auto _ : state) {
    storm = !storm;
    bench::gAllocations = 0;
    bench::gCounting = true;
    MapApplyEnvironment(map, storm ? "storm" : "default", 0, 1.0f);
    bench::gCounting = false;
    allocations += bench::gAllocations;
  }
  state.counters["allocations"] = double(allocations) / double(state.iterations());
  ResetWeather();
  MapPoolReset();
}
BENCHMARK(BM_MapApplyEnvironment130)->Unit(benchmark::kMicrosecond);

void BM_MapLoaderFieldList(benchmark::State& state) {
  tools::MpvMapDesc map{"mysd34", {}};
  for (int a = 0; a < 30; ++a) {
    tools::MpvPolygonDesc p;
    const float x = float(a % 6) * 200.0f, z = float(a / 6) * 200.0f;
    p.points = {{x, 0, z}, {x, 0, z + 150}, {x + 150, 0, z + 150}, {x + 150, 0, z}};
    for (int k = 0; k < 4; ++k) p.parts.push_back("m" + std::to_string(a * 4 + k));
    map.polygons.push_back(p);
  }
  const tools::Bytes file = tools::WriteMpvData({map});
  MpvDataView mpv;
  if (!mpv.Bind(file.data(), file.size())) state.SkipWithError("refused");
  MapLoaderList list, copy;
  BuildFieldLoaderList(&copy, mpv, "mysd34", Vec3{610, 0, 410}, nullptr, Vec3{});
  double ours = 0, plain = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(BuildFieldLoaderList(&list, mpv, "mysd34", Vec3{610, 0, 410}, nullptr, Vec3{}));
    const auto t1 = Clock::now();
    bench::gCounting = false;
    allocations += bench::gAllocations;
    std::memcpy(&list, &copy, sizeof list);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["entries"] = list.Count();
  state.counters["ratio"] = plain > 0 ? ours / plain : 0;
  state.counters["allocations"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_MapLoaderFieldList)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
