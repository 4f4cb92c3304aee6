// Setters of the screen-effect blocks.
#include "gfx/render/frame/screen_effect_params.h"

#include "gfx/render/frame/record_values.h"

namespace {

// Assigns by name because the parameters take far before near while FocusLayer declares near
// first. tintColor is not a parameter and keeps its value.
void SetLayer(FocusLayer* l, int32_t type, int32_t filterType, float filterSize, float farDistance, float nearDistance,
              uint8_t tint) {
  l->type = type;
  l->filterType = filterType;
  l->filterSize = filterSize;
  l->farDistance = farDistance;
  l->nearDistance = nearDistance;
  l->tint = tint;
}

}  // namespace

// Leaves enabledA as it was, so storing values does not switch the layer on.
void ScreenEffectBlocks::SetFocusLayerA(int32_t type, int32_t filterType, float filterSize, float farDistance,
                                        float nearDistance, uint8_t tint) {
  SetLayer(&focus.a, type, filterType, filterSize, farDistance, nearDistance, tint);
}

void ScreenEffectBlocks::SetFocusLayerB(int32_t type, int32_t filterType, float filterSize, float farDistance,
                                        float nearDistance, uint8_t tint) {
  SetLayer(&focus.b, type, filterType, filterSize, farDistance, nearDistance, tint);
}

void ScreenEffectBlocks::SetGradation(int32_t block, int32_t texture, int32_t kind, float angle, float p0, float p1,
                                      float p2, float p3, float r, float g, float b, float a) {
  // Guards the array write: 0 to 4 pass, while -1 and 5 return with nothing changed.
  if (block < 0 || block >= kGradations) return;
  GradationParams& e = gradation[block];
  // No setter here clears this again; Reset does, by assigning a default-built object.
  e.enabled = 1;
  e.texture = texture;
  e.kind = kind;
  e.angle = angle;
  PutFloats(e.p, {p0, p1, p2, p3});
  PutFloats(e.color, {r, g, b, a});
}

// Changes the four values only; the overlay switch in the same block stays as it is.
void ScreenEffectBlocks::SetScreenOverlayValues(float v0, float v1, float v2, float v3) {
  PutFloats(screen.overlayValues, {v0, v1, v2, v3});
}

// The wave switch is separate and is not touched, so the values can be set while the effect is
// off.
void ScreenEffectBlocks::SetScreenWave(float count, float speed, float amplitude, uint32_t rows, float blend) {
  screen.waveCount = count;
  screen.waveSpeed = speed;
  screen.waveAmplitude = amplitude;
  screen.waveRows = rows;
  screen.waveBlend = blend;
}

void ScreenEffectBlocks::SetAfterimageBlend(float weight) { screen.afterimageBlend = weight; }

void ScreenEffectBlocks::SetScreenFilterSize(float size) { filter.size = size; }
