// The sky, weather and lens flare on the headless device, side by side with
// what they are measured against:
// - a frame of both sky states with the dome, sun, moon, clouds and sides,
//   four weather layers of 1024 particles over 8 x 8 x 4 cells (two drawn in
//   the full pass, two soft in the post-effect phase) and the lens flares
//   (counter: the share of a 16.7 ms frame);
// - SimulateWeather of one layer of 1024 particles against a plain loop
//   moving the same 1024 points (goal at most 3x);
// - the sort of 8 x 8 x 4 cells against std::stable_sort of the same keys
//   (goal at most 1.5x);
// - a dome rebuild (counter: the share of a 16.7 ms frame, goal at most 0.02).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/sky_setup.h"
#include "gfx/device/front/device.h"
#include "gfx/render/features/lens_flare.h"
#include "gfx/render/features/sky.h"
#include "gfx/render/features/weather.h"
#include "gfx/render/frame/feature_programs.h"
#include "platform/d3d11/standin.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
const float kDir[3] = {0.0f, 0.0f, 1.0f};

SkyEnvironment* Sky() {
  static std::unique_ptr<SkyEnvironment> env = [] {
    platform::d3d11::GetConfig().backEnd = platform::d3d11::BackEnd::kHeadless;
    GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(1)));
    platform::d3d11::SetDrawRecording(GfxGetDevice()->context, false);
    LoadBenchPacks({16000, 12000, 12100, 13000, 2000, 14000, 15000, 15010, 15100, 15110, 63000});
    SkyGeometry::Init(&GetSkyGeometry());
    auto e = std::make_unique<SkyEnvironment>();
    FillBenchSky(e.get());
    return e;
  }();
  return env.get();
}

void BM_SkyWeatherFlareFrame(benchmark::State& state) {
  SkyEnvironment* env = Sky();
  Matrix4 view, projection;
  MtxIdentity(&view);
  MtxPerspectiveFov(&projection, 1.0f, 16.0f / 9.0f, 1.0f, 1000.0f);
  GfxSetProjectionMatrix(&projection);
  const float camera[3] = {0, 0, 0};
  KW::CTextureBase* depth = GetSysWeatherTexture(0);
  double time = 0.0, seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    time += kFrameSeconds;
    RenderSky(*env, camera, nullptr, time, &GetSkyGeometry(), 0);
    RenderWeather(*env, camera, kDir, time, &GetSkyGeometry(), nullptr);
    RenderWeather(*env, camera, kDir, time, &GetSkyGeometry(), depth);
    RenderLensFlares(*env, camera, view, projection, projection.m[1][1], depth, time);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frame_share"] = seconds / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_SkyWeatherFlareFrame)->Unit(benchmark::kMillisecond);

void BM_SimulateWeather(benchmark::State& state) {
  const WeatherLayer& layer = Sky()->current.weather[0];
  auto ps = std::make_unique<WeatherParticles>();
  ResetWeatherParticles(ps.get());
  const float grid[3] = {0, 0, 0};
  SimulateWeather(ps.get(), grid, kDir, 0.0f, layer);
  for (auto _ : state) {
    SimulateWeather(ps.get(), grid, kDir, float(kFrameSeconds), layer);
    benchmark::DoNotOptimize(ps->particles[0].y);
  }
}
BENCHMARK(BM_SimulateWeather);

void BM_PlainPointLoop(benchmark::State& state) {
  std::vector<float> p(1024 * 3, 0.5f);
  for (auto _ : state) {
    for (size_t i = 0; i < 1024; ++i) {
      p[3 * i] += 0.001f;
      p[3 * i + 1] -= 0.01f;
      p[3 * i + 2] += 0.001f;
    }
    benchmark::DoNotOptimize(p.data());
  }
}
BENCHMARK(BM_PlainPointLoop);

void BM_SortWeatherCells(benchmark::State& state) {
  std::vector<WeatherCell> cells(8 * 8 * 4);
  const float dir[3] = {0.3f, -0.2f, 0.9f};
  for (auto _ : state) {
    SortWeatherCells(8, 4, 125.0f, 250.0f, dir, cells.data());
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(BM_SortWeatherCells);

void BM_StableSortKeys(benchmark::State& state) {
  std::vector<WeatherCell> cells(8 * 8 * 4);
  const float dir[3] = {0.3f, -0.2f, 0.9f};
  for (auto _ : state) {
    size_t n = 0;
    for (int iy = 0; iy < 4; ++iy)
      for (int iz = 0; iz < 8; ++iz)
        for (int ix = 0; ix < 8; ++ix)
          cells[n++] = {ix * 125.0f * dir[0] + iy * 250.0f * dir[1] + iz * 125.0f * dir[2], uint8_t(ix), uint8_t(iy),
                        uint8_t(iz)};
    std::stable_sort(cells.begin(), cells.end(),
                     [](const WeatherCell& a, const WeatherCell& b) { return a.key > b.key; });
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(BM_StableSortKeys);

void BM_DomeRebuild(benchmark::State& state) {
  const SkyState& s = Sky()->current;
  std::vector<SkyDomeVertex> v(SkyGeometry::kDomeVertexCapacity);
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BuildSkyDome(s.domeKeys, int(s.domeKeyCount), v.data()));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frame_share"] = seconds / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_DomeRebuild);

}  // namespace
