// Light-set lighting for 1024 light sets under 128 gathered lights (2
// directional, 126 point lights spread over the scene), against a plain loop
// writing the same 1024 records (goal: at most 2x).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/render/passes/scene_lights.h"

namespace {

constexpr int kLightSets = 1024;

std::vector<SceneLight> Lights() {
  std::vector<SceneLight> lights(SceneLights::kMaxGathered);
  for (size_t i = 0; i < lights.size(); ++i) {
    SceneLight& l = lights[i];
    l = SceneLight{};
    l.kind = i < 2 ? 1 : 2;
    l.position[0] = i < 2 ? 0.3f : float(i % 16) * 10.0f;
    l.position[1] = i < 2 ? -0.9f : 5.0f;
    l.position[2] = i < 2 ? 0.3f : float(i / 16) * 10.0f;
    l.shadeRadius = l.vertexRadius = 12.0f;
    l.shadowWeight = l.shadeWeight = 1.0f;
    l.flags = 7;
  }
  return lights;
}

std::vector<LightSetLightingInput> Inputs() {
  std::vector<LightSetLightingInput> in(kLightSets);
  for (int i = 0; i < kLightSets; ++i) {
    in[size_t(i)] = LightSetLightingInput{};
    in[size_t(i)].position[0] = float(i % 32) * 5.0f;
    in[size_t(i)].position[2] = float(i / 32) * 5.0f;
    in[size_t(i)].range = 1.5f;
    in[size_t(i)].mainKind = i % 3 == 0 ? 0 : 1;
    in[size_t(i)].mainValues[0] = in[size_t(i)].mainValues[2] = 2.0f;
    in[size_t(i)].mainValues[1] = 1.0f;
    in[size_t(i)].mainMode = 4;
  }
  return in;
}

void BM_LightSetLighting(benchmark::State& state) {
  const std::vector<SceneLight> lights = Lights();
  const std::vector<LightSetLightingInput> in = Inputs();
  std::vector<LightSetLighting> out(kLightSets);
  for (auto _ : state) {
    for (int i = 0; i < kLightSets; ++i)
      ComputeLightSetLighting(lights.data(), uint32_t(lights.size()), in[size_t(i)], kDefaultShadowParams,
                              &out[size_t(i)]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LightSetLighting);

void BM_PlainRecordLoop(benchmark::State& state) {
  const std::vector<SceneLight> lights = Lights();
  const std::vector<LightSetLightingInput> in = Inputs();
  std::vector<LightSetLighting> out(kLightSets);
  for (auto _ : state) {
    for (int i = 0; i < kLightSets; ++i) {
      LightSetLighting& r = out[size_t(i)];
      std::memset(&r, 0, sizeof r);
      r.mainDirection[1] = -1.0f;
      r.shadowWidth = in[size_t(i)].mainValues[0];
      r.shadowLength = in[size_t(i)].mainValues[2];
      r.vertexLightCount = 1;
      r.vertexLights[0] = LightSetLighting::VertexLight{&lights[size_t(i) % lights.size()], 1.0f};
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainRecordLoop);

}  // namespace
