#include "gfx/render/frame/feature_records.h"

namespace {

void Copy(float* out, const float* in, int n) {
  for (int i = 0; i < n; ++i) out[i] = in[i];
}

}  // namespace

void ProjectionRecord::Reset() {
  *this = ProjectionRecord{};
  light.size[0] = 1.0f;
  light.size[1] = 100.0f;
  light.size[2] = 100.0f;
  for (auto& l : light.layers)
    for (float& f : l) f = 0.1f;
  for (auto& l : animated.layers)
    for (float& f : l) f = 0.1f;
  for (int i = 0; i < 4; ++i) {
    light.pixel[i] = light.color[i] = 1.0f;
    animated.pixel[i] = animated.color[i] = 1.0f;
  }
}

void ProjectionRecord::SetVolume(float r, float g, float b, float a, int32_t blendType, int32_t stencilBits) {
  const float c[4] = {r, g, b, a};
  Copy(volume.color, c, 4);
  volume.blendType = blendType;
  volume.stencilBits = stencilBits;
}

void ProjectionRecord::SetLight(uint32_t textureNumber, const float origin[3], const float up[3], const float depth[3],
                                float sizeX, float sizeY, float sizeZ, const float layers[8][3], float a, float b,
                                float c, float d, float fadeNear, float fadeFar, const float pixel[4], float r, float g,
                                float bl, float al, int32_t blendType, int32_t stencilBits, uint8_t axisBoxes) {
  light.textureNumber = textureNumber;
  Copy(light.origin, origin, 3);
  Copy(light.up, up, 3);
  Copy(light.depth, depth, 3);
  light.size[0] = sizeX;
  light.size[1] = sizeY;
  light.size[2] = sizeZ;
  for (int j = 0; j < 8; ++j) Copy(light.layers[j], layers[j], 3);
  const float wave[4] = {a, b, c, d};
  Copy(light.wave, wave, 4);
  light.fadeNear = fadeNear;
  light.fadeFar = fadeFar;
  Copy(light.pixel, pixel, 4);
  const float color[4] = {r, g, bl, al};
  Copy(light.color, color, 4);
  light.blendType = blendType;
  light.stencilBits = stencilBits;
  light.axisBoxes = axisBoxes;
}

void ProjectionRecord::SetAnimatedVolume(const float layers[6][3], float a, float b, float c, float d, float fadeNear,
                                         float fadeFar, const float pixel[4], float r, float g, float bl, float al,
                                         int32_t blendType, int32_t stencilBits) {
  for (int j = 0; j < 6; ++j) Copy(animated.layers[j], layers[j], 3);
  const float wave[4] = {a, b, c, d};
  Copy(animated.wave, wave, 4);
  animated.fadeNear = fadeNear;
  animated.fadeFar = fadeFar;
  Copy(animated.pixel, pixel, 4);
  const float color[4] = {r, g, bl, al};
  Copy(animated.color, color, 4);
  animated.blendType = blendType;
  animated.stencilBits = stencilBits;
}

void PostFilterEntry::Set(uint8_t alternate, int32_t type, float strength, int32_t blend, float r, float g, float b,
                          float a, uint8_t quarter) {
  alternateCopy = alternate;
  filterType = type;
  filterStrength = strength;
  blendMode = blend;
  color[0] = r, color[1] = g, color[2] = b, color[3] = a;
  quarterSize = quarter;
}

void GlowEntry::Set(int32_t type, float strength, float r, float g, float b, uint8_t model, uint8_t bright,
                    uint8_t additive, float threshold, float brightR, float brightG, float brightB, float weightR,
                    float weightG, float weightB) {
  filterType = type;
  filterStrength = strength;
  color[0] = r, color[1] = g, color[2] = b;
  modelPass = model;
  brightPass = bright;
  brightAdditive = additive;
  brightThreshold = threshold;
  brightColor[0] = brightR, brightColor[1] = brightG, brightColor[2] = brightB;
  filterWeights[0] = weightR, filterWeights[1] = weightG, filterWeights[2] = weightB;
}
