// The demo scene's built-in sky values.
#include "app/demo_sky.h"

#include "gfx/render/frame/sky_state.h"
#include "gfx/render/render_system.h"

namespace {
constexpr float kDegrees = 0.017453292f;
// Where the sun and the moon stand, in degrees (app/screenshot_pixels.py
// finds them on the screen from the same values).
constexpr float kSunAzimuth = 54.0f, kSunElevation = 15.0f;
constexpr float kMoonAzimuth = 125.0f, kMoonElevation = 15.0f;

// The dome serial the demo sky's values were last set with: a reset of the
// sky state (or another gradient) gives the dome a new serial.
bool gBuilt = false;
uint32_t gBuiltDomeSerial = 0;

// The parts the demo sky shows, switched on.
void SwitchDemoSkyOn(SkyState* s) {
  s->domeEnabled = 1;
  s->cloud[0].enabled = 1;
  s->side[0].enabled = 1;
  s->sun.enabled = 1;
  s->moon.enabled = 1;
  s->flareEnabled = 1;
  s->weather[0].enabled = 1;
}

}  // namespace

void BuildDemoSky(SkyState* s) {
  s->SetHeight(0.0f, 0.0f);
  s->SetTint(0, 1.0f, 1.0f, 1.0f);
  const SkyDomeKey keys[4] = {{0.0f, {0.10f, 0.25f, 0.60f}},
                              {0.45f, {0.55f, 0.75f, 0.95f}},
                              {0.55f, {0.80f, 0.85f, 0.90f}},
                              {1.0f, {0.30f, 0.30f, 0.30f}}};
  s->SetDomeGradient(keys, 4, 40000.0f);

  SkyCloudLayer cloud = s->cloud[0];
  cloud.texture = 0;
  cloud.alphaMap = 0;
  cloud.mesh = 1;
  cloud.height = 2000.0f;
  cloud.radius = 20000.0f;
  cloud.capHeight = 3000.0f;
  cloud.cover = 0.05f;
  cloud.repeatU = cloud.repeatV = 4.0f;
  cloud.scrollPeriodU = 120;
  // The layer does not turn, so that the clouds lie in the same place in
  // every screenshot.
  cloud.rotationPeriod = 0;
  s->SetCloudLayer(0, cloud);

  SkySideLayer side = s->side[0];
  side.texture = 0;
  side.mesh = 0;
  side.radius = 30000.0f;
  side.bandHeight = 4000.0f;
  side.repeatU = 3.0f;
  side.scrollPeriodU = 300;
  s->SetSideLayer(0, side);

  // The sun high on the right and the moon high on the left of the demo
  // camera's view (it looks along +z), away from the model's particles.
  s->SetSun(0, kSunAzimuth * kDegrees, kSunElevation * kDegrees, 40000.0f, 3000.0f, 1.0f, 0.95f, 0.8f, 1.0f, 0.0f,
            0.0f);
  s->SetMoon(0, kMoonAzimuth * kDegrees, kMoonElevation * kDegrees, 40000.0f, 2500.0f, 0.9f, 0.9f, 1.0f, 0.9f);

  // A glow on the sun, a ring on the line towards the screen's centre and
  // a hexagon on the far side of the sun.
  const LensFlareElement flare[3] = {{0.0f, 200.0f, {1.0f, 0.9f, 0.7f}, 0.9f, 0},
                                     {0.2f, 72.0f, {0.6f, 0.8f, 1.0f}, 0.6f, 1},
                                     {-0.15f, 56.0f, {1.0f, 0.6f, 0.4f}, 0.5f, 2}};
  s->SetLensFlare(0.25f, 0.25f, 0.0f, 0.0f, 3, flare);

  WeatherLayer rain = s->weather[0];
  rain.type = 1;
  rain.volumeWidth = 40.0f;
  rain.volumeHeight = 20.0f;
  rain.cellsXZ = 4;
  rain.cellsY = 2;
  rain.particleCount = 256;
  rain.lifetime = 0.0f;
  rain.wind[0] = 0.5f;
  rain.wind[1] = -20.0f;
  rain.wind[2] = 0.0f;
  rain.swayAmplitude = 0.0f;
  rain.baseWidth = 0.01f;
  rain.baseLength = 0.3f;
  rain.texture = 0;
  rain.fadeNear = 10.0f;
  rain.fadeFar = 30.0f;
  s->SetWeatherLayer(0, rain);
  SwitchDemoSkyOn(s);
}

void SetDemoSky() {
  // The values stay in the sky state from frame to frame (setting the
  // gradient again would rebuild the dome each frame); without a map the
  // draw environment's uploads switch the parts off every frame, so they
  // are switched on again here.
  SkyState* s = &RenderSystem::Get().GetSkyParams()->current;
  if (gBuilt && s->domeSerial == gBuiltDomeSerial) {
    SwitchDemoSkyOn(s);
    return;
  }
  BuildDemoSky(s);
  gBuilt = true;
  gBuiltDomeSerial = s->domeSerial;
}
