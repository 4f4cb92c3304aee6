// Seeds for sky_fuzz: the default sky environment with the dome, sun, moon,
// a cloud and a side layer, the flare and one weather layer switched on.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "gfx/render/frame/sky_state.h"

static fuzz::Register r("sky_fuzz", [](const fuzz::Emit& emit) {
  static SkyEnvironment env;
  SkyState::Init(&env);
  auto bytes = [] {
    std::vector<uint8_t> out(sizeof env);
    std::memcpy(out.data(), &env, sizeof env);
    return out;
  };
  emit("defaults", bytes());
  SkyState& s = env.current;
  SkyDomeKey keys[2] = {{0.0f, {0, 0, 1}}, {1.0f, {1, 1, 1}}};
  s.SetDomeGradient(keys, 2, 40000.0f);
  s.domeEnabled = s.sun.enabled = s.moon.enabled = s.flareEnabled = 1;
  s.cloud[0].enabled = s.side[0].enabled = 1;
  LensFlareElement e[1] = {{0.5f, 32.0f, {1, 1, 1}, 1.0f, 0}};
  s.SetLensFlare(1, 1, 0, 0, 1, e);
  s.weather[0].enabled = 1;
  s.weather[0].cellsXZ = 2;
  s.weather[0].type = 1;
  env.BeginCrossFade();
  env.crossFade = 0.5f;
  emit("all_on", bytes());
});
