// The feature renderers' parameter records that live in the scene record's
// feature blocks: the model shading, the map's post-filter and glow
// entries, the mirror values, the projected textures, the outline and the
// refraction parameters. Each has the defaults its Reset gives at start-up
// and the setters the map layer calls on the work side. The blocks are
// byte areas: ReadFeatureRecord / WriteFeatureRecord copy a record out of
// and into one.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "gfx/render/frame/feature_blocks.h"

struct OutlineParams {
  float width = 1.0f;  // sampling offset in texels
  float depthNear = 100.0f;
  float depthFar = 300.0f;
  float edgeStart1 = 0.0f;
  float edgeRange1 = 20.0f;
  float strength1 = 1.0f;
  float edgeStart2 = 5.0f;
  float edgeRange2 = 5.0f;
  float strength2 = 0.25f;
  int32_t mode = 1;  // 0 one texture, 1 two textures in one pass, 2 one pass per multisample slot

  void Reset() { *this = OutlineParams{}; }
};

struct RefractionParams {
  uint8_t enabled = 0;
  float scale = 64.0f;  // offset scale in texels

  void Reset() { *this = RefractionParams{}; }
};

// The two mirror values of the scene record, passed to the mirrored full
// pass as its required and excluded masks.
struct MirrorRecord {
  int32_t values[2] = {0, 0};

  void Reset() { *this = MirrorRecord{}; }
};

struct ModelShadingRecord {
  uint8_t useTable = 1;  // 0: parametric ramp, else the ramp table
  float p[6] = {-0.0111f, 1.05f, 0.8f, 0.0f, 1.0f, 1.2f};

  void Reset() { *this = ModelShadingRecord{}; }
};

struct ProjectionRecord {
  // Values of the wave layers: offset u, offset v, frequency u, frequency v,
  // amplitude u, amplitude v, speed u, speed v; one value per layer 0..2.
  enum Wave { kOffsetU, kOffsetV, kFrequencyU, kFrequencyV, kAmplitudeU, kAmplitudeV, kSpeedU, kSpeedV };

  struct Volume {
    uint8_t enabled;
    float color[4];
    int32_t blendType;
    int32_t stencilBits;  // 16 or 0
  };
  struct Light {
    uint8_t enabled;
    uint32_t textureNumber;  // "_SYS_PROJECTION%d"
    float origin[3];
    float up[3];     // normalised by the map
    float depth[3];  // normalised by the map
    float size[3];   // x, y, z
    float layers[8][3];
    float wave[4];  // A, B, C, D
    float fadeNear, fadeFar;
    float pixel[4];
    float color[4];
    int32_t blendType;
    int32_t stencilBits;
    uint8_t axisBoxes;
  };
  struct AnimatedVolume {
    uint8_t enabled;
    float layers[6][3];
    float wave[4];
    float fadeNear, fadeFar;
    float pixel[4];
    float color[4];
    int32_t blendType;
    int32_t stencilBits;
  };
  Volume volume;
  Light light;
  AnimatedVolume animated;

  // Enabled bytes cleared; sizes 1, 100, 100, layer values 0.1, pixel
  // parameters and colours 1.0; everything else 0.
  void Reset();
  void SetVolume(float r, float g, float b, float a, int32_t blendType, int32_t stencilBits);
  void SetLight(uint32_t textureNumber, const float origin[3], const float up[3], const float depth[3], float sizeX,
                float sizeY, float sizeZ, const float layers[8][3], float a, float b, float c, float d, float fadeNear,
                float fadeFar, const float pixel[4], float r, float g, float bl, float al, int32_t blendType,
                int32_t stencilBits, uint8_t axisBoxes);
  void SetAnimatedVolume(const float layers[6][3], float a, float b, float c, float d, float fadeNear, float fadeFar,
                         const float pixel[4], float r, float g, float bl, float al, int32_t blendType,
                         int32_t stencilBits);
};

struct PostFilterEntry {
  uint8_t enabled = 0;
  uint8_t alternateCopy = 0;  // copy the screen with RenderTextureBlendEx
  int32_t filterType = 1;
  float filterStrength = 2.5f;
  int32_t blendMode = 0;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  uint8_t quarterSize = 0;

  void Reset() { *this = PostFilterEntry{}; }
  void Set(uint8_t alternate, int32_t type, float strength, int32_t blend, float r, float g, float b, float a,
           uint8_t quarter);
};
static_assert(sizeof(PostFilterEntry) == 36);

struct GlowEntry {
  uint8_t enabled = 0;
  int32_t filterType = 1;
  float filterStrength = 4.0f;
  float color[3] = {1.0f, 1.0f, 1.0f};
  uint8_t modelPass = 1;
  uint8_t brightPass = 0;
  uint8_t brightAdditive = 0;
  float brightThreshold = 0.0f;
  float brightColor[3] = {1.0f, 1.0f, 1.0f};
  float filterWeights[3] = {1.0f, 1.0f, 1.0f};

  void Reset() { *this = GlowEntry{}; }
  void Set(int32_t type, float strength, float r, float g, float b, uint8_t model, uint8_t bright, uint8_t additive,
           float threshold, float brightR, float brightG, float brightB, float weightR, float weightG, float weightB);
};
static_assert(sizeof(GlowEntry) == 56);

static_assert(sizeof(ProjectionRecord) <= FeatureBlocks::kProjectionBytes);

// A record's copy in a feature block (`block` holds at least the record).
template <class T>
T ReadFeatureRecord(const uint8_t* block) {
  static_assert(std::is_trivially_copyable_v<T>);
  T record;
  std::memcpy(&record, block, sizeof record);
  return record;
}
template <class T>
void WriteFeatureRecord(uint8_t* block, const T& record) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(block, &record, sizeof record);
}
// Reads the record, lets `change` edit it and writes it back.
template <class T, class F>
void UpdateFeatureRecord(uint8_t* block, F&& change) {
  T record = ReadFeatureRecord<T>(block);
  change(record);
  WriteFeatureRecord(block, record);
}
