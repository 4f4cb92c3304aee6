// Arbitrary bytes as the sky environment of a frame: the bytes overwrite
// the whole record (both sky states and the cross-fade weight, so every
// index, count and flag takes any value), then setter calls with values
// from the rest of the input, then a frame of the sky, the weather in both
// phases and the lens flares on the headless device.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/bytes.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/features/lens_flare.h"
#include "gfx/render/features/sky.h"
#include "gfx/render/features/weather.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"
#include "platform/d3d11/standin.h"
#include "tools/shader_pack_writer.h"
#include "tools/sys_pack_writer.h"

namespace {

// Reads floats and words from the input after the record; zero when used up.
struct Values {
  const uint8_t* p;
  size_t left;
  uint32_t Word() {
    if (left < 4) return 0;
    const uint32_t v = base::LoadU32LE(p);
    p += 4;
    left -= 4;
    return v;
  }
  float Float() {
    const uint32_t w = Word();
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  }
  int32_t Int() { return static_cast<int32_t>(Word()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    platform::d3d11::GetConfig().backEnd = platform::d3d11::BackEnd::kHeadless;
    gfx::device::d3d9on11::SetD3DDebugOutput([](const char*) {});
    GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(1)));
    platform::d3d11::SetDrawRecording(GfxGetDevice()->context, false);
    const tools::Bytes pack =
        tools::WritePlainShaderPack({16000, 12000, 12100, 13000, 2000, 14000, 15000, 15010, 15100, 15110, 63000});
    LoadShaderPackFromMemory(pack.data(), pack.size());
    InitFeaturePrograms();
    tools::SysPackDesc desc;
    desc.textures = tools::AllSysPackTextures();
    const tools::SysPackFiles f = tools::WriteSysPack(desc);
    (void)LoadSysPackFrom({f.dat.begin(), f.dat.end()}, {f.dav.begin(), f.dav.end()});
    SkyGeometry::Init(&GetSkyGeometry());
    return true;
  }();
  (void)ready;
  static auto env = std::make_unique<SkyEnvironment>();
  SkyState::Init(env.get());
  const size_t raw = size < sizeof(SkyEnvironment) ? size : sizeof(SkyEnvironment);
  std::memcpy(env.get(), data, raw);
  Values v{data + raw, size - raw};
  SkyState& s = env->current;
  const int index = v.Int();
  SkyCloudLayer cloud;
  std::memset(&cloud, 0, sizeof cloud);
  cloud.texture = v.Int();
  cloud.mesh = v.Word();
  cloud.alphaMap = v.Int();
  cloud.gradient[0] = v.Float();
  s.SetCloudLayer(index, cloud);
  WeatherLayer weather = s.weather[0];
  weather.particleCount = v.Word();
  weather.cellsXZ = v.Word() & 7;
  weather.cellsY = v.Word() & 3;
  weather.type = v.Word();
  s.SetWeatherLayer(index & 3, weather);
  SkyDomeKey keys[SkyState::kDomeKeys] = {};
  for (SkyDomeKey& k : keys) k.position = v.Float();
  s.SetDomeGradient(keys, v.Int(), v.Float());
  LensFlareElement elements[SkyState::kFlareElements] = {};
  for (LensFlareElement& e : elements) e.texture = v.Int();
  s.SetLensFlare(v.Float(), v.Float(), v.Float(), v.Float(), v.Int(), elements);
  SkyState::Advance(&s, v.Float());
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
  const float camera[3] = {v.Float(), v.Float(), v.Float()};
  const float dir[3] = {0, 0, 1};
  const double time = v.Float();
  SkyGeometry& geometry = GetSkyGeometry();
  RenderSky(*env, camera, nullptr, time, &geometry, static_cast<int>(v.Word() & 1));
  RenderWeather(*env, camera, dir, time, &geometry, nullptr);
  RenderWeather(*env, camera, dir, time, &geometry, GetSysWeatherTexture(0));
  RenderLensFlares(*env, camera, view, projection, projection.m[1][1], GetSysWeatherTexture(0), time);
  return 0;
}
