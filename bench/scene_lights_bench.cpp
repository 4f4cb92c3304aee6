// The scene lights' per-frame work at full load: SceneLights::Gather with
// 128 gathered lights (2 directional map lights, 126 point lights carried
// by models spread over the scene) and 1024 light sets, through the model
// manager, side by side with what it is measured against:
// - a plain loop writing the same 1024 lighting records from plain arrays
//   of the same lights and light-set values (goal: Gather at most 2x);
// - a loop writing records of constant values, the floor that only moving
//   the records' bytes costs (for reference).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/passes/scene_lights.h"

namespace {

using Manager = KW::CRenderModelManager;
constexpr int kLightSets = 1024;
constexpr int kModelLights = 126;

// A model's light: the index of the model in the light grid, or -1 for a
// model without lights.
struct LightModel {
  int index;
};
std::vector<LightModel> gModels(kLightSets);
std::vector<Manager::Handle> gSets;

ModelDrawHooks LightHooks() {
  ModelDrawHooks h;
  h.lightCount = [](void* model) { return static_cast<LightModel*>(model)->index >= 0 ? 1u : 0u; };
  h.light = [](void* model, uint32_t, ModelLight* out) {
    const int i = static_cast<LightModel*>(model)->index;
    *out = ModelLight{{float(i % 16) * 10.0f, 5.0f, float(i / 16) * 10.0f}, {1, 1, 1}, 12.0f, 7};
  };
  return h;
}

// The manager and the scene lights in single-buffered mode (the drawn
// values are the written ones), filled once.
void Fill() {
  static bool done = false;
  if (done) return;
  done = true;
  Manager* m = Manager::Get();
  m->Init(FrameTripleBuffer::kSingle, kLightSets, kLightSets);
  SetModelDrawHooks(LightHooks());
  SceneLights& lights = SceneLights::Get();
  lights.Init(nullptr, FrameTripleBuffer::kSingle);
  lights.SetModelLightScales(1, 1, 1, 1);
  const float sun[3] = {0.3f, -0.9f, 0.3f}, sky[3] = {-0.2f, -1.0f, 0.1f};
  lights.SetDirectionalLight(0, sun, 1.0f, 1.0f, 7);
  lights.SetDirectionalLight(1, sky, 0.5f, 0.5f, 7);
  for (int i = 0; i < kLightSets; ++i) {
    gModels[size_t(i)].index = i < kModelLights ? i : -1;
    const Manager::Handle ls = m->CreateLightSet(0);
    m->SetLightSetPosition(ls, float(i % 32) * 5.0f, 0.0f, float(i / 32) * 5.0f);
    m->SetLightSetRange(ls, 1.5f);
    m->SetLight(ls, Manager::MainLight{i % 3 == 0 ? 0 : 1, {2.0f, 1.0f, 2.0f}, {1, 1, 1}, 4});
    m->AttachToLightSet(ls, m->CreateModelInstance(&gModels[size_t(i)], 0, i));
    gSets.push_back(ls);
  }
  m->EndFrame();
}

void BM_SceneLightsGather(benchmark::State& state) {
  Fill();
  SceneLights& lights = SceneLights::Get();
  for (auto _ : state) {
    lights.Gather();
    benchmark::DoNotOptimize(lights.GetLighting(gSets.back()));
  }
  state.counters["lights"] = lights.GetGatheredCount();
  state.counters["records"] = lights.GetLighting(gSets.back()) ? kLightSets : 0;
}
BENCHMARK(BM_SceneLightsGather)->Unit(benchmark::kMicrosecond);

// The same lights and light-set values copied out of the manager into
// plain arrays once.
struct PlainInput {
  std::vector<SceneLight> lights;
  std::vector<LightSetLightingInput> sets;
};
PlainInput Plain() {
  Fill();
  SceneLights& lights = SceneLights::Get();
  lights.Gather();
  PlainInput p;
  p.lights.assign(lights.GetGathered(), lights.GetGathered() + lights.GetGatheredCount());
  Manager* m = Manager::Get();
  for (Manager::Handle ls : gSets) {
    const Manager::LightSetData* d = m->GetDrawnLightSetData(ls);
    LightSetLightingInput in{};
    for (int k = 0; k < 3; ++k) in.position[k] = d->position[k];
    in.range = d->range;
    in.handle = ls;
    in.mainKind = d->main.kind;
    for (int k = 0; k < 3; ++k) in.mainValues[k] = d->main.values[k];
    in.mainMode = d->main.mode;
    p.sets.push_back(in);
  }
  return p;
}

void BM_PlainLightingLoop(benchmark::State& state) {
  const PlainInput p = Plain();
  std::vector<LightSetLighting> out(p.sets.size());
  for (auto _ : state) {
    for (size_t i = 0; i < p.sets.size(); ++i)
      ComputeLightSetLighting(p.lights.data(), uint32_t(p.lights.size()), p.sets[i], kDefaultShadowParams, &out[i]);
    benchmark::DoNotOptimize(out.data());
  }
  // The records match Gather's.
  const LightSetLighting* g = SceneLights::Get().GetLighting(gSets.back());
  state.counters["same"] = g && g->shadowLightCount == out.back().shadowLightCount &&
                                   g->vertexLightCount == out.back().vertexLightCount &&
                                   std::memcmp(&g->shadowMatrix, &out.back().shadowMatrix, sizeof(Matrix4)) == 0
                               ? 1
                               : 0;
}
BENCHMARK(BM_PlainLightingLoop)->Unit(benchmark::kMicrosecond);

void BM_ConstantRecordLoop(benchmark::State& state) {
  const PlainInput p = Plain();
  std::vector<LightSetLighting> out(p.sets.size());
  for (auto _ : state) {
    for (size_t i = 0; i < p.sets.size(); ++i) {
      LightSetLighting& r = out[i];
      std::memset(&r, 0, sizeof r);
      r.mainDirection[1] = -1.0f;
      r.shadowWidth = p.sets[i].mainValues[0];
      r.shadowLength = p.sets[i].mainValues[2];
      r.vertexLightCount = 1;
      r.vertexLights[0] = LightSetLighting::VertexLight{&p.lights[i % p.lights.size()], 1.0f};
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ConstantRecordLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
