// The screen-effect parameter blocks of the scene record: the two focus
// (depth-of-field) layers, the five gradation overlays, the screen effects
// (negative, overlay, wave, afterimage, the post-fog negative and the model
// effect switches) and the final screen filter. The map layer, the camera
// and the field effects write them on the work side every update frame;
// the post effects read the drawn copy.
#pragma once
#include <cstdint>

struct FocusLayer {
  int32_t type = 0;  // 0, 1 or 2
  int32_t filterType = 0;
  float filterSize = 0.0f;
  float nearDistance = 100.0f;  // where the blurred picture starts to show
  float farDistance = 0.0f;     // where it has fully replaced the picture
  uint8_t tint = 0;
  float tintColor[3] = {0.0f, 0.0f, 1.0f};
};

struct FocusParams {
  uint8_t enabledA = 0;
  FocusLayer a;
  uint8_t enabledB = 0;
  FocusLayer b{0, 0, 0.0f, 200.0f, 300.0f, 0, {1.0f, 0.0f, 0.0f}};
};

struct GradationParams {
  uint8_t enabled = 0;
  int32_t texture = 0;  // "_SYS_GRADATION%d"
  int32_t kind = 0;     // post-effect type; 4 and above read a capture
  float angle = 0.0f;   // radians
  float p[4] = {0.0f, 100.0f, 1.0f, 0.0f};
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct ScreenEffectParams {
  uint8_t negative = 0;
  uint8_t overlay = 0;
  float overlayValues[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  uint8_t wave = 0;
  float waveCount = 2.0f;       // periods over the screen height
  float waveSpeed = 0.1f;       // cycles per second
  float waveAmplitude = 20.0f;  // display pixels
  uint32_t waveRows = 16;
  float waveBlend = 0.5f;
  uint8_t afterimage = 0;
  float afterimageBlend = 0.0f;
  uint8_t postFogNegative = 0;
  uint8_t negativeModels = 0;  // model effect pass 1 is posted
  uint8_t screenModels = 0;    // model effect pass 2 is posted
};

struct ScreenFilterParams {
  uint8_t enabled = 0;
  float size = 0.3f;
};

struct ScreenEffectBlocks {
  static constexpr int kGradations = 5;
  FocusParams focus;
  GradationParams gradation[kGradations];
  ScreenEffectParams screen;
  ScreenFilterParams filter;

  void Reset() { *this = ScreenEffectBlocks{}; }

  // Setters of the map layer (the layer enables itself; far before near).
  void SetFocusLayerA(int32_t type, int32_t filterType, float filterSize, float farDistance, float nearDistance,
                      uint8_t tint);
  void SetFocusLayerB(int32_t type, int32_t filterType, float filterSize, float farDistance, float nearDistance,
                      uint8_t tint);
  // Sets block 0..4 (and enables it); other blocks are ignored.
  void SetGradation(int32_t block, int32_t texture, int32_t kind, float angle, float p0, float p1, float p2, float p3,
                    float r, float g, float b, float a);
  void SetScreenOverlayValues(float v0, float v1, float v2, float v3);
  void SetScreenWave(float count, float speed, float amplitude, uint32_t rows, float blend);
  void SetAfterimageBlend(float weight);
  void SetScreenFilterSize(float size);
};
