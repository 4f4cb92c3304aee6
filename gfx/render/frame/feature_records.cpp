/*
 * Gives the larger parameter records their start-up defaults and their setters. A setter only
 * changes the record object it is called on; the scene record sees the change once the record is
 * written back to its block, as UpdateFeatureRecord does. The setters store values as given,
 * without clamping, and leave the enabled bytes alone, so parameters can be set while a feature is
 * off.
 */
#include "gfx/render/frame/feature_records.h"

#include <algorithm>

#include "gfx/render/frame/record_values.h"

// The assignment zeroes everything, enabled bytes included, so it has to precede the non-zero
// defaults. The colour of the plain volume is not set below and stays 0.
void ProjectionRecord::Reset() {
  *this = ProjectionRecord{};
  light.size[0] = 1.0f;
  light.size[1] = 100.0f;
  light.size[2] = 100.0f;
  for (auto& l : light.layers)
    for (float& f : l) f = 0.1f;
  for (auto& l : animated.layers)
    for (float& f : l) f = 0.1f;
  // One loop serves all four arrays because each has four floats.
  for (int i = 0; i < 4; ++i) {
    light.pixel[i] = light.color[i] = 1.0f;
    animated.pixel[i] = animated.color[i] = 1.0f;
  }
}

void ProjectionRecord::SetVolume(float r, float g, float b, float a, int32_t blendType, int32_t stencilBits) {
  PutFloats(volume.color, {r, g, b, a});
  volume.blendType = blendType;
  volume.stencilBits = stencilBits;
}

// The arrays are copied, so the caller need not keep them afterwards. Nothing is normalised here:
// up and depth must arrive at unit length.
void ProjectionRecord::SetLight(uint32_t textureNumber, const float origin[3], const float up[3], const float depth[3],
                                float sizeX, float sizeY, float sizeZ, const float layers[8][3], float a, float b,
                                float c, float d, float fadeNear, float fadeFar, const float pixel[4], float r, float g,
                                float bl, float al, int32_t blendType, int32_t stencilBits, uint8_t axisBoxes) {
  light.textureNumber = textureNumber;
  std::copy_n(origin, 3, light.origin);
  std::copy_n(up, 3, light.up);
  std::copy_n(depth, 3, light.depth);
  PutFloats(light.size, {sizeX, sizeY, sizeZ});
  // The 8 in the parameter type is not enforced by the language, so the caller must really supply
  // eight rows of three. Rows follow the Wave order: layers[kSpeedU][2] is the speed u of layer 2.
  for (int j = 0; j < 8; ++j) std::copy_n(layers[j], 3, light.layers[j]);
  PutFloats(light.wave, {a, b, c, d});
  light.fadeNear = fadeNear;
  light.fadeFar = fadeFar;
  std::copy_n(pixel, 4, light.pixel);
  PutFloats(light.color, {r, g, bl, al});
  light.blendType = blendType;
  light.stencilBits = stencilBits;
  light.axisBoxes = axisBoxes;
}

void ProjectionRecord::SetAnimatedVolume(const float layers[6][3], float a, float b, float c, float d, float fadeNear,
                                         float fadeFar, const float pixel[4], float r, float g, float bl, float al,
                                         int32_t blendType, int32_t stencilBits) {
  // Six rows here against the light's eight; the row counts must match the record's arrays or the
  // copy runs past them.
  for (int j = 0; j < 6; ++j) std::copy_n(layers[j], 3, animated.layers[j]);
  PutFloats(animated.wave, {a, b, c, d});
  animated.fadeNear = fadeNear;
  animated.fadeFar = fadeFar;
  std::copy_n(pixel, 4, animated.pixel);
  PutFloats(animated.color, {r, g, bl, al});
  animated.blendType = blendType;
  animated.stencilBits = stencilBits;
}

void PostFilterEntry::Set(uint8_t alternate, int32_t type, float strength, int32_t blend, float r, float g, float b,
                          float a, uint8_t quarter) {
  alternateCopy = alternate;
  filterType = type;
  filterStrength = strength;
  blendMode = blend;
  PutFloats(color, {r, g, b, a});
  quarterSize = quarter;
}

// The bright-pass values are stored even when bright is 0.
void GlowEntry::Set(int32_t type, float strength, float r, float g, float b, uint8_t model, uint8_t bright,
                    uint8_t additive, float threshold, float brightR, float brightG, float brightB, float weightR,
                    float weightG, float weightB) {
  filterType = type;
  filterStrength = strength;
  PutFloats(color, {r, g, b});
  modelPass = model;
  brightPass = bright;
  brightAdditive = additive;
  brightThreshold = threshold;
  PutFloats(brightColor, {brightR, brightG, brightB});
  PutFloats(filterWeights, {weightR, weightG, weightB});
}
