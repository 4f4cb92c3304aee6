// The fog set's parameter blocks in the scene record: the colour fog, the
// two hue-saturation-value fogs, the soft fog and the alpha fog. Each lives
// in one fog-entry block (colour F, HSV A in E and B in E2, soft D, alpha
// C, as the map's fog uploads F to C feed them); the setters store their arguments after the enabled byte, which the
// map layer sets itself, and the getters copy a block out.
#pragma once
#include <cstdint>

#include "gfx/render/frame/feature_blocks.h"

struct PostFogParams {
  uint8_t enabled = 0;  // own word
  float color[3] = {1.0f, 1.0f, 1.0f};
  float nearDistance = 100.0f;
  float farDistance = 10000.0f;
  int32_t rampRow = 0;
  float rampOffset = 1.0f;
  uint8_t radial = 0;  // own word: distances along the view ray
};

struct HsvFogParams {
  uint8_t enabled = 0;
  float hue = 0.0f;  // turns
  float saturation = 1.0f;
  float value = 1.0f;
  float nearDistance = 100.0f;
  float farDistance = 10000.0f;
  int32_t rampRow = 0;
  float rampOffset = 1.0f;
  uint8_t radial = 0;
};

struct SoftFogParams {
  uint8_t enabled = 0;
  uint8_t keepEdgeSoft = 1;  // shares the first word with enabled
  float keepEdgeRadius = 2.5f;
  uint8_t median = 1;
  float medianRadius = 1.5f;
  float nearDistance = 100.0f;
  float farDistance = 10000.0f;
  int32_t rampRow = 0;
  float rampOffset = 1.0f;
  uint8_t radial = 0;
};

struct AlphaFogParams {
  uint8_t enabled = 0;
  float nearDistance = 100.0f;
  float farDistance = 10000.0f;
  int32_t rampRow = 0;
  float rampOffset = 1.0f;
  uint8_t radial = 0;
};

namespace gfx::render::frame {

// Every fog block to its defaults (scene-record set-up).
void ResetFogBlocks(FeatureBlocks* blocks);

PostFogParams GetPostFog(const FeatureBlocks& b);
HsvFogParams GetHsvFogA(const FeatureBlocks& b);
HsvFogParams GetHsvFogB(const FeatureBlocks& b);
SoftFogParams GetSoftFog(const FeatureBlocks& b);
AlphaFogParams GetAlphaFog(const FeatureBlocks& b);

// The enabled bytes, as the map layer sets them.
void SetPostFogEnabled(FeatureBlocks* b, bool on);
void SetHsvFogEnabledA(FeatureBlocks* b, bool on);
void SetHsvFogEnabledB(FeatureBlocks* b, bool on);
void SetSoftFogEnabled(FeatureBlocks* b, bool on);
void SetAlphaFogEnabled(FeatureBlocks* b, bool on);

}  // namespace gfx::render::frame

// The setters: arguments in field order after enabled.
void SetPostFogParams(FeatureBlocks* b, float r, float g, float bl, float nearDistance, float farDistance,
                      int32_t rampRow, float rampOffset, bool radial);
void SetHsvFogParamsA(FeatureBlocks* b, float hue, float saturation, float value, float nearDistance, float farDistance,
                      int32_t rampRow, float rampOffset, bool radial);
void SetHsvFogParamsB(FeatureBlocks* b, float hue, float saturation, float value, float nearDistance, float farDistance,
                      int32_t rampRow, float rampOffset, bool radial);
void SetSoftFogParams(FeatureBlocks* b, bool keepEdgeSoft, float keepEdgeRadius, bool median, float medianRadius,
                      float nearDistance, float farDistance, int32_t rampRow, float rampOffset, bool radial);
void SetAlphaFogParams(FeatureBlocks* b, float nearDistance, float farDistance, int32_t rampRow, float rampOffset,
                       bool radial);
