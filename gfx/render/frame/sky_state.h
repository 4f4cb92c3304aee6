// The sky environment of the scene record: two complete sky states (the one
// the map layer writes every update frame and the frozen one that fades out
// during a weather cross-fade) with the gradient dome, cloud caps, side
// bands, sky-model layers, sun, moon, lens flare and weather layers. This
// file holds the records, their defaults, the setters and the animation
// clock; the sky, weather and lens-flare renderers read it and draw.
#pragma once
#include <cstdint>

struct SkyDomeKey {
  float position;  // 0 at the zenith, 1 at the nadir, along the dome profile
  float color[3];
};

struct SkyCloudLayer {
  uint8_t enabled;
  int32_t texture;  // "_SYS_SKY_CLOUD_TOP%d"
  float height;
  float radius;
  float capHeight;
  uint32_t mesh;  // cloud grid 0..3
  float repeatU, repeatV;
  float offsetU, offsetV;
  float rotationOffset;
  int32_t alphaMap;  // "_SYS_SKY_CLOUD_ALPHA_MAP%d"
  float alphaRepeatU, alphaRepeatV;
  float alphaOffsetU, alphaOffsetV;
  float cover;
  int32_t scrollPeriodU, scrollPeriodV;  // seconds per cycle; 0 = still
  int32_t rotationPeriod;                // seconds per turn; 0 = still
  float gradient[3];
  float colorA[3], colorB[3], colorC[3];
  float alpha;
  // Animation state.
  float scrollU, scrollV;
  float alphaScrollU, alphaScrollV;
  float rotation;
};

struct SkySideLayer {
  uint8_t enabled;
  int32_t texture;  // "_SYS_SKY_CLOUD_SIDE%d"
  float height;
  float radius;
  float bandHeight;
  uint32_t mesh;  // side cylinder 0..3
  float repeatU;
  float offsetU;
  int32_t scrollPeriodU;
  float gradient[3];
  float colorA[3], colorB[3], colorC[3];
  float alpha;
  float scrollU;  // animation state
};

struct SkyObjectLayer {
  uint8_t enabled;
  float height;
  int32_t rotationPeriod;
  float gradient[3];
  float colorA[3], colorB[3], colorC[3];
  float alpha;
  float rotation;  // animation state
};

struct SkyBody {
  uint8_t enabled;
  int32_t texture;  // "_SYS_SKY_SUN%d" or "_SYS_SKY_MOON%d"
  float azimuth;
  float elevation;
  float distance;
  float size;
  float color[3];
  float alpha;
  float flickerSpeed;
  float flickerAmount;
};

struct LensFlareElement {
  float position;  // 0 at the sun, 0.5 the screen centre, 1 the mirrored point
  float size;      // display pixels
  float color[3];
  float alpha;
  int32_t texture;  // "_SYS_SKY_LENS_FLARE%d"
};

struct WeatherLayer {
  static constexpr uint32_t kMaxParticles = 1024;
  static constexpr uint32_t kMaxCells = 255;

  uint8_t enabled;
  uint32_t type;  // 0 point sprites, 1 streaks along the wind, 2 turning quads
  float volumeWidth;
  float volumeHeight;
  uint32_t cellsXZ;
  uint32_t cellsY;
  uint8_t absoluteHeight;
  float height;
  uint32_t particleCount;
  float lifetime;
  float wind[3];
  float swayAmplitude;
  uint32_t swayFrequencyX;
  uint32_t swayFrequencyZ;
  float rotationRange;
  float spinSpeed;
  float baseWidth;
  float baseLength;
  float widthRange;
  float lengthRange;
  int32_t texture;  // "_SYS_WEATHER%d"
  float fadeNear;
  float fadeFar;
  float colorA[4];
  float colorB[4];
  float fadeInTime;
  float fadeOutTime;
  uint32_t drawMode;
  uint8_t soft;
  uint8_t noVerticalWrap;
  uint8_t sortByDepth;
  uint32_t serial;
};

struct SkyEnvironment;

struct SkyState {
  static constexpr int kDomeKeys = 16;
  static constexpr int kCloudLayers = 4;
  static constexpr int kSideLayers = 4;
  static constexpr int kObjectLayers = 7;
  static constexpr int kFlareElements = 16;
  static constexpr int kWeatherLayers = 4;

  float baseHeight;
  float mirrorHeight;
  float tint[2][3];  // view mode 0 and 1
  uint8_t domeEnabled;
  SkyDomeKey domeKeys[kDomeKeys];
  uint32_t domeKeyCount;
  float domeRadius;
  uint32_t domeSerial;
  SkyCloudLayer cloud[kCloudLayers];
  SkySideLayer side[kSideLayers];
  SkyObjectLayer object[kObjectLayers];
  uint8_t modelLayerEnabled;
  float modelLayerHeight;
  float modelLayerRotation;
  SkyBody sun;
  SkyBody moon;
  uint8_t flareEnabled;
  float flareEdgePowerX;
  float flareEdgePowerY;
  float flareFlickerSpeed;
  float flareFlickerAmount;
  uint32_t flareElementCount;
  LensFlareElement flareElements[kFlareElements];
  WeatherLayer weather[kWeatherLayers];

  // Defaults into env->current with a new dome serial and all animation
  // state 0; previous = a copy of current; no cross-fade.
  static void Init(SkyEnvironment* env);
  // Advances the running scrolls and rotations by dt seconds.
  static void Advance(SkyState* state, float dt);

  void SetHeight(float base, float mirror);
  // Mode 0 or 1; other modes are ignored.
  void SetTint(int mode, float r, float g, float b);
  // Copies count keys (at most 16; a negative count is 0), stores the
  // radius and takes a new dome serial.
  void SetDomeGradient(const SkyDomeKey* keys, int count, float radius);
  // Each layer setter copies the fields from texture (height for the
  // object layers, type for the weather) to the end of the set-up values;
  // the enabled flag and the running animation state are kept. An index
  // out of range is ignored.
  void SetCloudLayer(int index, const SkyCloudLayer& values);
  void SetSideLayer(int index, const SkySideLayer& values);
  void SetObjectLayer(int index, const SkyObjectLayer& values);
  // The weather setter also keeps the serial, limits particleCount to 1024
  // and the cell counts to 1..255.
  void SetWeatherLayer(int index, const WeatherLayer& values);
  void SetSun(int32_t texture, float azimuth, float elevation, float distance, float size, float r, float g, float b,
              float a, float flickerSpeed, float flickerAmount);
  // The moon never flickers: flickerSpeed becomes 0.
  void SetMoon(int32_t texture, float azimuth, float elevation, float distance, float size, float r, float g, float b,
               float a);
  // At most 16 elements are copied.
  void SetLensFlare(float edgePowerX, float edgePowerY, float flickerSpeed, float flickerAmount, int count,
                    const LensFlareElement* elements);
  // A new serial for weather layer `index` (0 for an index out of range).
  uint32_t NewLayerSerial(int index);
  // Every running scroll and rotation of the cloud, side and object layers
  // back to 0.
  void ResetAnimation();
};

struct SkyEnvironment {
  SkyState current;
  SkyState previous;
  float crossFade;  // weight of previous: 1 when a fade starts, 0 when none runs

  // previous = the whole current state, animation state included.
  void BeginCrossFade() { previous = current; }
};

// The process-wide serial counter: each serial handed out is its value,
// after which it counts up.
uint32_t NewSkySerial();
// The dome keys a sky's key list gives: up to 16, ending before the first
// key whose position is above 1.
int CountDomeKeys(const SkyDomeKey* keys, int count);
