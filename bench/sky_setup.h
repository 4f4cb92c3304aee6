// What the environment benchmarks share: the shader pack of their programs
// and every system-pack texture loaded on the device, and the sky they draw:
// both sky states cross-fading at 0.25 with a four-key dome, sun, moon,
// eight lens-flare elements, four cloud and four side layers, and four
// weather layers of 1024 particles over 8 x 8 x 4 cells (two soft, one
// sorted by depth).
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sky_state.h"
#include "gfx/render/frame/sys_pack.h"
#include "tools/shader_pack_writer.h"
#include "tools/sys_pack_writer.h"

inline void LoadBenchPacks(const std::vector<int32_t>& programs) {
  const tools::Bytes pack = tools::WritePlainShaderPack(programs);
  LoadShaderPackFromMemory(pack.data(), pack.size());
  InitFeaturePrograms();
  tools::SysPackDesc desc;
  desc.textures = tools::AllSysPackTextures();
  const tools::SysPackFiles f = tools::WriteSysPack(desc);
  (void)LoadSysPackFrom({f.dat.begin(), f.dat.end()}, {f.dav.begin(), f.dav.end()});
}

inline void FillBenchSky(SkyEnvironment* e) {
  SkyState::Init(e);
  SkyState& s = e->current;
  SkyDomeKey keys[4] = {{0.0f, {0, 0, 1}}, {0.4f, {0.5f, 0.7f, 1}}, {0.6f, {1, 1, 1}}, {1.0f, {0.3f, 0.3f, 0.3f}}};
  s.SetDomeGradient(keys, 4, 40000.0f);
  s.domeEnabled = s.sun.enabled = s.moon.enabled = s.flareEnabled = 1;
  s.sun.elevation = 0.3f;
  s.sun.azimuth = 1.4f;
  s.sun.distance = 40000.0f;
  LensFlareElement flare[8];
  for (int i = 0; i < 8; ++i) flare[i] = {i / 8.0f, 64.0f, {1, 1, 1}, 0.5f, i};
  s.SetLensFlare(1, 1, 0, 0, 8, flare);
  for (int k = 0; k < 4; ++k) {
    s.cloud[k].enabled = s.side[k].enabled = 1;
    s.cloud[k].mesh = s.side[k].mesh = uint32_t(k);
    WeatherLayer w = s.weather[k];
    w.type = uint32_t(k % 3);
    w.cellsXZ = 8;
    w.cellsY = 4;
    w.particleCount = 1024;
    w.lifetime = 3.0f;
    w.soft = k >= 2;
    w.sortByDepth = k == 1;
    s.SetWeatherLayer(k, w);
    s.weather[k].enabled = 1;
  }
  e->BeginCrossFade();
  e->crossFade = 0.25f;
}
