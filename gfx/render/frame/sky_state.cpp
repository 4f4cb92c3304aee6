// Sky environment records: defaults, setters and the animation clock.
#include "gfx/render/frame/sky_state.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "gfx/render/frame/record_values.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

// One counter serves both the domes and the weather layers, so a number is not handed out twice
// until 32 bits wrap round. It is a plain variable without a lock.
uint32_t gSkySerial = 0;

// Three stops at 0, 0.5 and 1 running from black through mid grey to white.
void DefaultGradient(float gradient[3], float a[3], float b[3], float c[3]) {
  gradient[0] = 0.0f;
  gradient[1] = 0.5f;
  gradient[2] = 1.0f;
  for (int i = 0; i < 3; ++i) {
    a[i] = 0.0f;
    b[i] = 0.5f;
    c[i] = 1.0f;
  }
}

// Copies the bytes of `from` between two members, keeping the rest of `to`.
template <typename T>
void CopyRange(T* to, const T& from, size_t begin, size_t end) {
  // The end offset is exclusive. Copying raw bytes requires layer types that are plain data.
  std::memcpy(reinterpret_cast<char*>(to) + begin, reinterpret_cast<const char*>(&from) + begin, end - begin);
}

// Scroll by dt over a period in seconds, wrapped into one repeat.
void Scroll(float* value, float dt, int32_t period, float repeat) {
  *value += dt / static_cast<float>(period);
  // With repeat 4 the value wraps at 0.25, so 0.24 + 0.02 becomes 0.01. A repeat of 0 skips the
  // wrap, which would divide by it. The period is divided by unchecked above, so callers must rule
  // out 0.
  if (repeat != 0.0f) *value = std::fmod(*value, 1.0f / repeat);
}

// A period of 0 means no rotation and a negative one turns the other way. With period 60 and dt
// 0.5 the angle grows by about 0.052 radians.
void Turn(float* rotation, float dt, int32_t period) {
  if (period != 0) *rotation = std::fmod(*rotation + dt * kTwoPi / static_cast<float>(period), kTwoPi);
}

}  // namespace

uint32_t NewSkySerial() { return gSkySerial++; }

// Counts the leading keys up to the first position above 1, limited by count and kDomeKeys.
// Positions 0, 0.5, 1, 2 give 3: a key at exactly 1 still counts, and nothing after the 2 is
// looked at.
int CountDomeKeys(const SkyDomeKey* keys, int count) {
  int n = 0;
  while (n < count && n < SkyState::kDomeKeys && !(keys[n].position > 1.0f)) ++n;
  return n;
}

void SkyState::Init(SkyEnvironment* env) {
  SkyState& s = env->current;
  // Clears everything first, so each layer below sets only its non-zero defaults, and switches not
  // named below start off.
  std::memset(&s, 0, sizeof s);
  for (auto& t : s.tint)
    for (float& c : t) c = 1.0f;
  s.domeRadius = 5000.0f;
  // The memset has just zeroed the serial, so the reset dome takes a new one, as SetDomeGradient
  // does for new keys.
  s.domeSerial = NewSkySerial();
  for (SkyCloudLayer& c : s.cloud) {
    c.radius = c.capHeight = 100.0f;
    c.repeatU = c.repeatV = c.alphaRepeatU = c.alphaRepeatV = 1.0f;
    DefaultGradient(c.gradient, c.colorA, c.colorB, c.colorC);
    c.alpha = 1.0f;
  }
  for (SkySideLayer& c : s.side) {
    c.radius = c.bandHeight = 100.0f;
    c.repeatU = 1.0f;
    DefaultGradient(c.gradient, c.colorA, c.colorB, c.colorC);
    c.alpha = 1.0f;
  }
  for (SkyObjectLayer& o : s.object) {
    DefaultGradient(o.gradient, o.colorA, o.colorB, o.colorC);
    o.alpha = 1.0f;
  }
  s.modelLayerEnabled = 1;
  for (SkyBody* b : {&s.sun, &s.moon}) {
    b->distance = b->size = 100.0f;
    b->color[0] = b->color[1] = b->color[2] = 1.0f;
    b->alpha = 1.0f;
  }
  for (WeatherLayer& w : s.weather) {
    w.volumeWidth = w.volumeHeight = 1000.0f;
    w.cellsXZ = w.cellsY = 1;
    w.particleCount = 128;
    w.wind[1] = -100.0f;
    w.swayAmplitude = 10.0f;
    w.swayFrequencyX = w.swayFrequencyZ = 10;
    w.baseWidth = w.baseLength = 10.0f;
    w.fadeNear = 1000.0f;
    w.fadeFar = 10000.0f;
    for (int i = 0; i < 4; ++i) w.colorA[i] = w.colorB[i] = 1.0f;
  }
  // Must follow all the assignments above: previous then equals current, dome serial included, and
  // both sides of a cross-fade start as the same sky.
  env->previous = s;
  env->crossFade = 0.0f;
}

// Moves only the state it is given. A caller that shows both current and previous has to advance
// each of them.
void SkyState::Advance(SkyState* s, float dt) {
  for (SkyCloudLayer& c : s->cloud) {
    if (c.scrollPeriodU != 0) {
      Scroll(&c.scrollU, dt, c.scrollPeriodU, c.repeatU);
      // Shares the period of the colour scroll but wraps by its own repeat: with repeatU 1 and
      // alphaRepeatU 4 the two wrap at 1 and 0.25.
      Scroll(&c.alphaScrollU, dt, c.scrollPeriodU, c.alphaRepeatU);
    }
    if (c.scrollPeriodV != 0) {
      Scroll(&c.scrollV, dt, c.scrollPeriodV, c.repeatV);
      Scroll(&c.alphaScrollV, dt, c.scrollPeriodV, c.alphaRepeatV);
    }
    Turn(&c.rotation, dt, c.rotationPeriod);
  }
  for (SkySideLayer& c : s->side)
    if (c.scrollPeriodU != 0) Scroll(&c.scrollU, dt, c.scrollPeriodU, c.repeatU);
  for (SkyObjectLayer& o : s->object) Turn(&o.rotation, dt, o.rotationPeriod);
}

void SkyState::SetHeight(float base, float mirror) {
  baseHeight = base;
  mirrorHeight = mirror;
}

void SkyState::SetTint(int mode, float r, float g, float b) {
  // Only modes 0 and 1 have a tint; any other leaves both unchanged.
  if (mode < 0 || mode > 1) return;
  PutFloats(tint[mode], {r, g, b});
}

void SkyState::SetDomeGradient(const SkyDomeKey* keys, int count, float radius) {
  // Null keys or a negative count give 0, and the copy below then moves nothing. A count above
  // kDomeKeys is cut to it. Older keys past n stay in the array, so readers must stop at
  // domeKeyCount.
  const int n = keys ? std::clamp(count, 0, kDomeKeys) : 0;
  std::copy(keys, keys + n, domeKeys);
  domeKeyCount = static_cast<uint32_t>(n);
  domeRadius = radius;
  // Taken on every call, even when the keys are the same as before.
  domeSerial = NewSkySerial();
}

void SkyState::SetCloudLayer(int index, const SkyCloudLayer& v) {
  if (index < 0 || index >= kCloudLayers) return;
  // Copies from texture up to, but not including, scrollU, so a running scroll does not jump when
  // settings change. This relies on the member order of SkyCloudLayer: a setting declared outside
  // that range would not be copied.
  CopyRange(&cloud[index], v, offsetof(SkyCloudLayer, texture), offsetof(SkyCloudLayer, scrollU));
}

void SkyState::SetSideLayer(int index, const SkySideLayer& v) {
  if (index < 0 || index >= kSideLayers) return;
  CopyRange(&side[index], v, offsetof(SkySideLayer, texture), offsetof(SkySideLayer, scrollU));
}

void SkyState::SetObjectLayer(int index, const SkyObjectLayer& v) {
  if (index < 0 || index >= kObjectLayers) return;
  // Stops before rotation, so the current angle survives; the member order matters here as well.
  CopyRange(&object[index], v, offsetof(SkyObjectLayer, height), offsetof(SkyObjectLayer, rotation));
}

void SkyState::SetWeatherLayer(int index, const WeatherLayer& v) {
  if (index < 0 || index >= kWeatherLayers) return;
  WeatherLayer& w = weather[index];
  // The layer's serial lies outside the range and changes only through NewLayerSerial or Init.
  CopyRange(&w, v, offsetof(WeatherLayer, type), offsetof(WeatherLayer, serial));
  // The particle array holds 1024 per layer, and the draw keeps cell
  // indices in bytes; no cells at all would divide by zero.
  w.particleCount = std::min(w.particleCount, WeatherLayer::kMaxParticles);
  // Zero becomes 1 and larger values stop at kMaxCells.
  w.cellsXZ = std::clamp<uint32_t>(w.cellsXZ, 1, WeatherLayer::kMaxCells);
  w.cellsY = std::clamp<uint32_t>(w.cellsY, 1, WeatherLayer::kMaxCells);
}

// Leaves sun.enabled alone, so placing the sun does not switch it on.
void SkyState::SetSun(int32_t texture, float azimuth, float elevation, float distance, float size, float r, float g,
                      float b, float a, float flickerSpeed, float flickerAmount) {
  sun.texture = texture;
  sun.azimuth = azimuth;
  sun.elevation = elevation;
  sun.distance = distance;
  sun.size = size;
  PutFloats(sun.color, {r, g, b});
  sun.alpha = a;
  sun.flickerSpeed = flickerSpeed;
  sun.flickerAmount = flickerAmount;
}

void SkyState::SetMoon(int32_t texture, float azimuth, float elevation, float distance, float size, float r, float g,
                       float b, float a) {
  // The moon takes no flicker arguments: its amount is carried over while the speed becomes 0. The
  // enabled switch is kept too, as the whole body is replaced below.
  const float amount = moon.flickerAmount;
  SkyBody& m = moon;
  const uint8_t enabled = m.enabled;
  m = SkyBody{enabled, texture, azimuth, elevation, distance, size, {r, g, b}, a, 0.0f, amount};
}

void SkyState::SetLensFlare(float edgePowerX, float edgePowerY, float flickerSpeed, float flickerAmount, int count,
                            const LensFlareElement* elements) {
  flareEdgePowerX = edgePowerX;
  flareEdgePowerY = edgePowerY;
  flareFlickerSpeed = flickerSpeed;
  flareFlickerAmount = flickerAmount;
  // Null elements or a negative count leave an empty flare; entries beyond n keep old data that
  // flareElementCount hides.
  const int n = elements ? std::clamp(count, 0, kFlareElements) : 0;
  flareElementCount = static_cast<uint32_t>(n);
  std::copy(elements, elements + n, flareElements);
}

uint32_t SkyState::NewLayerSerial(int index) {
  // A bad index returns 0 without using up a serial.
  if (index < 0 || index >= kWeatherLayers) return 0;
  return weather[index].serial = NewSkySerial();
}

// Zeroes exactly the values that Advance moves; settings and serials stay as they are.
void SkyState::ResetAnimation() {
  for (SkyCloudLayer& c : cloud) c.scrollU = c.scrollV = c.alphaScrollU = c.alphaScrollV = c.rotation = 0.0f;
  for (SkySideLayer& c : side) c.scrollU = 0.0f;
  for (SkyObjectLayer& o : object) o.rotation = 0.0f;
}
