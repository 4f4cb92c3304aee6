// Defaults and setters of the water records.
#include "gfx/render/frame/water_records.h"

#include "gfx/render/frame/record_values.h"

// Value-initialising the record zeroes every field first, and the setters then fill in the
// defaults that are not zero. No setter writes `enabled` or the `...On` bytes, so after a reset
// the water and its optional layers are off. SetHeightLayer is not called here, which leaves the
// height layer's own values, from `viewFactor` to `alphaLevel`, at 0.
void WaterRecord::Reset() {
  *this = WaterRecord{};
  SetLayerTextures(0, 0, 0.25f, 3.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1, 1);
  SetBase(1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  SetReflection(2.0f, 2.0f, 1.0f, 1.0f, 1.0f);
  SetRefraction(2.0f, 2.0f);
  SetAddLayer(1, 1, 1, 1, 1);
  // Scroll 1, ramp row 16 with no row offset, then white for both the low and the high color.
  SetModulateLayer(1.0f, 16, 0.0f, 1, 1, 1, 1, 1, 1);
}

// Gives all four layers the same textures and wave values. A layer that needs its own must have
// its block written after this call, since the next call overwrites it.
void WaterRecord::SetLayerTextures(uint32_t surface, uint32_t height, float waveScale, float periodBase, float spread,
                                   float periodStep, float factorX, float factorY, float mipBias, uint32_t valueX,
                                   uint32_t valueY) {
  // The values are matched to the fields by position, so this order must follow the declaration of
  // WaterTextureBlock. Two swapped floats would still compile.
  const WaterTextureBlock b{surface, height,  waveScale, periodBase, spread, periodStep,
                            factorX, factorY, mipBias,   valueX,     valueY};
  surfaceBlock = addBlock = modulateBlock = heightBlock = b;
}

// `ar` to `aa` fill `colorA` and `br` to `ba` fill `colorB`, each in r, g, b, a order.
void WaterRecord::SetBase(float value, float ar, float ag, float ab, float aa, float br, float bg, float bb, float ba,
                          float scroll) {
  surfaceValue = value;
  PutFloats(colorA, {ar, ag, ab, aa});
  PutFloats(colorB, {br, bg, bb, ba});
  surfaceScroll = scroll;
}

void WaterRecord::SetReflection(float offsetX, float offsetY, float param1, float param2, float param3) {
  PutFloats(reflectionOffset, {offsetX, offsetY});
  PutFloats(reflectionParams, {param1, param2, param3});
}

void WaterRecord::SetRefraction(float scaleX, float scaleY) { PutFloats(refractionScale, {scaleX, scaleY}); }

void WaterRecord::SetAddLayer(float scroll, float r, float g, float b, float intensity) {
  addScroll = scroll;
  PutFloats(addColor, {r, g, b});
  addIntensity = intensity;
}

void WaterRecord::SetModulateLayer(float scroll, uint32_t row, float rowOffset, float lowR, float lowG, float lowB,
                                   float highR, float highG, float highB) {
  modulateScroll = scroll;
  rampRow = row;
  rampRowOffset = rowOffset;
  PutFloats(colorLow, {lowR, lowG, lowB});
  PutFloats(colorHigh, {highR, highG, highB});
}

// Writes the height layer's own values only. Its textures and waves come from SetLayerTextures,
// and `heightLayerOn` is left as it was.
void WaterRecord::SetHeightLayer(float factor, float startDown, float endDown, float startLevel, float endLevel,
                                 float param, float r, float g, float b, float alphaDownValue, float alphaLevelValue) {
  viewFactor = factor;
  rampStartDown = startDown;
  rampEndDown = endDown;
  rampStartLevel = startLevel;
  rampEndLevel = endLevel;
  heightParam = param;
  PutFloats(heightColor, {r, g, b});
  alphaDown = alphaDownValue;
  alphaLevel = alphaLevelValue;
}

void WaterSideRecord::Reset() {
  *this = WaterSideRecord{};
  Set(0, 1, 1.0f, 1.0f, 1, 1, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1, 1, 1, 1, 1.0f, 1.0f, 0);
}

void WaterSideRecord::Set(uint32_t textureNumber, uint32_t scale, float offset, float base, uint32_t sx, uint32_t sy,
                          float spreadValue, float factor, float bias, float start, float end, float param, float r,
                          float g, float b, float a, float fade, float fadeLen, uint8_t additiveBlend) {
  texture = textureNumber;
  waveScale = scale;
  waveOffset = offset;
  periodBase = base;
  scrollX = sx;
  scrollY = sy;
  spread = spreadValue;
  periodFactor = factor;
  mipBias = bias;
  rampStart = start;
  rampEnd = end;
  rampParam = param;
  PutFloats(color, {r, g, b, a});
  fadeValue = fade;
  fadeLength = fadeLen;
  additive = additiveBlend;
}

void WaterParticleRecord::Reset() {
  *this = WaterParticleRecord{};
  Set(0, 0.0f, 0.0f, 10000.0f, 20000.0f, 1000.0f, 10.0f, 10.0f, 10.0f, 10.0f, 1, 1, 1, 1);
}

// Stores the values unconverted, so the angle must already be in radians. `enabled` keeps its
// value.
void WaterParticleRecord::Set(uint32_t textureNumber, float angleRadians, float heightValue, float nearValue,
                              float farValue, float speedValue, float lifeValue, float rateValue, float base,
                              float range, float r, float g, float b, float a) {
  texture = textureNumber;
  angle = angleRadians;
  height = heightValue;
  nearDistance = nearValue;
  farDistance = farValue;
  speed = speedValue;
  life = lifeValue;
  rate = rateValue;
  sizeBase = base;
  sizeRange = range;
  PutFloats(color, {r, g, b, a});
}
