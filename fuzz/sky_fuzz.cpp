// Arbitrary bytes as the sky environment of a frame: the bytes overwrite
// the whole record (both sky states and the cross-fade weight, so every
// index, count and flag takes any value), then setter calls with values
// from the rest of the input, then a frame of the sky, the weather in both
// phases and the lens flares on the headless device.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/feature_fuzz_env.h"
#include "gfx/render/features/lens_flare.h"
#include "gfx/render/features/sky.h"
#include "gfx/render/features/weather.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzz::StartFeatureDevice({16000, 12000, 12100, 13000, 2000, 14000, 15000, 15010, 15100, 15110, 63000});
    fuzz::LoadSysPack(fuzz::WriteFullSysPack());
    SkyGeometry::Init(&GetSkyGeometry());
    return true;
  }();
  (void)ready;
  static auto env = std::make_unique<SkyEnvironment>();
  SkyState::Init(env.get());
  const size_t raw = size < sizeof(SkyEnvironment) ? size : sizeof(SkyEnvironment);
  std::memcpy(env.get(), data, raw);
  fuzz::FuzzInput v{data + raw, size - raw};
  SkyState& s = env->current;
  const int index = v.Take<int32_t>();
  SkyCloudLayer cloud;
  std::memset(&cloud, 0, sizeof cloud);
  cloud.texture = v.Take<int32_t>();
  cloud.mesh = v.Take<uint32_t>();
  cloud.alphaMap = v.Take<int32_t>();
  cloud.gradient[0] = v.Take<float>();
  s.SetCloudLayer(index, cloud);
  WeatherLayer weather = s.weather[0];
  weather.particleCount = v.Take<uint32_t>();
  weather.cellsXZ = v.Take<uint32_t>() & 7;
  weather.cellsY = v.Take<uint32_t>() & 3;
  weather.type = v.Take<uint32_t>();
  s.SetWeatherLayer(index & 3, weather);
  SkyDomeKey keys[SkyState::kDomeKeys] = {};
  for (SkyDomeKey& k : keys) k.position = v.Take<float>();
  s.SetDomeGradient(keys, v.Take<int32_t>(), v.Take<float>());
  LensFlareElement elements[SkyState::kFlareElements] = {};
  for (LensFlareElement& e : elements) e.texture = v.Take<int32_t>();
  s.SetLensFlare(v.Take<float>(), v.Take<float>(), v.Take<float>(), v.Take<float>(), v.Take<int32_t>(), elements);
  SkyState::Advance(&s, v.Take<float>());
  // Large grids draw once per cell: keep a frame's draws bounded.
  for (SkyState* st : {&env->current, &env->previous})
    for (WeatherLayer& w : st->weather) {
      w.cellsXZ %= 9;
      w.cellsY %= 5;
    }

  Matrix4 view, projection;
  MtxIdentity(&view);
  MtxPerspectiveFov(&projection, 1.0f, 16.0f / 9.0f, 1.0f, 1000.0f);
  GfxSetProjectionMatrix(&projection);
  const float camera[3] = {v.Take<float>(), v.Take<float>(), v.Take<float>()};
  const float dir[3] = {0, 0, 1};
  const double time = v.Take<float>();
  SkyGeometry& geometry = GetSkyGeometry();
  RenderSky(*env, camera, nullptr, time, &geometry, static_cast<int>(v.Take<uint32_t>() & 1));
  RenderWeather(*env, camera, dir, time, &geometry, nullptr);
  RenderWeather(*env, camera, dir, time, &geometry, GetSysWeatherTexture(0));
  RenderLensFlares(*env, camera, view, projection, projection.m[1][1], GetSysWeatherTexture(0), time);
  return 0;
}
