// The water records of the scene record's feature blocks: three waters
// (surface with its add, modulate and height layers), six side strips and
// three particle streams. Each has the defaults its Reset gives at
// start-up and the setters the map's per-frame water upload calls on the
// write copy; the map writes the enabled bytes directly.
#pragma once
#include <cstdint>

// The texture and wave values of one water layer.
struct WaterTextureBlock {
  uint32_t surfaceTexture;  // "_SYS_WATER%d"
  uint32_t heightTexture;   // "_SYS_WATER%d_H"
  float waveScale;
  float periodBase;
  float spread;
  float periodStep;
  float factorX, factorY;
  float mipBias;
  uint32_t valueX, valueY;
};
static_assert(sizeof(WaterTextureBlock) == 44);

struct WaterRecord {
  // Layer blocks.
  enum { kSurface, kAdd, kModulate, kHeight };

  uint8_t enabled;
  float surfaceValue;
  float colorA[4];
  float colorB[4];
  float surfaceScroll;
  WaterTextureBlock surfaceBlock;
  uint8_t reflectionOn;
  float reflectionOffset[2];  // pixels
  float reflectionParams[3];
  uint8_t refractionOn;
  float refractionScale[2];
  uint8_t addLayerOn;
  WaterTextureBlock addBlock;
  float addScroll;
  float addColor[3];
  float addIntensity;
  uint8_t modulateLayerOn;
  WaterTextureBlock modulateBlock;
  float modulateScroll;
  uint32_t rampRow;
  float rampRowOffset;
  float colorLow[3];
  float colorHigh[3];
  uint8_t heightLayerOn;
  WaterTextureBlock heightBlock;
  float viewFactor;
  float rampStartDown, rampEndDown;
  float rampStartLevel, rampEndLevel;
  float heightParam;
  float heightColor[3];
  float alphaDown, alphaLevel;

  void Reset();
  void SetLayerTextures(uint32_t surfaceTexture, uint32_t heightTexture, float waveScale, float periodBase,
                        float spread, float periodStep, float factorX, float factorY, float mipBias, uint32_t valueX,
                        uint32_t valueY);
  void SetBase(float value, float ar, float ag, float ab, float aa, float br, float bg, float bb, float ba,
               float scroll);
  void SetReflection(float offsetX, float offsetY, float param1, float param2, float param3);
  void SetRefraction(float scaleX, float scaleY);
  void SetAddLayer(float scroll, float r, float g, float b, float intensity);
  void SetModulateLayer(float scroll, uint32_t row, float rowOffset, float lowR, float lowG, float lowB, float highR,
                        float highG, float highB);
  void SetHeightLayer(float factor, float startDown, float endDown, float startLevel, float endLevel, float param,
                      float r, float g, float b, float alphaDownValue, float alphaLevelValue);
};
static_assert(sizeof(WaterRecord) == 368);

struct WaterSideRecord {
  uint8_t enabled;
  uint32_t texture;  // "_SYS_WATER_SIDE%d"
  uint32_t waveScale;
  float waveOffset;
  float periodBase;
  uint32_t scrollX, scrollY;
  float spread;
  float periodFactor;
  float mipBias;
  float rampStart, rampEnd, rampParam;
  float color[4];
  float fadeValue, fadeLength;
  uint8_t additive;

  void Reset();
  void Set(uint32_t textureNumber, uint32_t scale, float offset, float base, uint32_t sx, uint32_t sy,
           float spreadValue, float factor, float bias, float start, float end, float param, float r, float g, float b,
           float a, float fade, float fadeLen, uint8_t additiveBlend);
};
static_assert(sizeof(WaterSideRecord) == 80);

struct WaterParticleRecord {
  uint8_t enabled;
  uint32_t texture;  // "_SYS_WATER_PARTICLE%d"
  float angle;       // radians
  float height;
  float nearDistance, farDistance;
  float speed;
  float life;
  float rate;  // particles per frame
  float sizeBase, sizeRange;
  float color[4];

  void Reset();
  void Set(uint32_t textureNumber, float angleRadians, float heightValue, float nearValue, float farValue,
           float speedValue, float lifeValue, float rateValue, float base, float range, float r, float g, float b,
           float a);
};
