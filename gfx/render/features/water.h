// Water surfaces: the three waters of a map drawn in up to four layers
// (surface, modulate, height, add) with their programs, textures, scrolling
// wave constants and blend states, the six side strips, and the depth-only
// draw of a refracting water in the Z pass. Every value comes from the
// water records of the scene record being drawn.
#pragma once
#include <cstdint>

#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/water_records.h"

namespace KW {
class CTextureBase;
}

// What the water layers draw with: the frame time, the drawn projection's
// y scale and downward look, the two reflection targets' textures, and the
// model draw (the model manager's Draw; tests record the requests).
struct WaterDrawInputs {
  double time = 0.0;
  float projectionYScale = 1.0f;
  float viewPitchTerm = 0.0f;  // minus the view matrix's row 1, column 2
  KW::CTextureBase* reflection = nullptr;
  KW::CTextureBase* refraction = nullptr;
  void (*drawModels)(const KW::CRenderModelManager::DrawRequest& request, void* context) = nullptr;
  void* context = nullptr;
};

// The four scrolling waves of a layer, VS c128..c131, VS c132 = (value x,
// value y) and PS c140..c143 from the scroll value f. A period base whose
// 10000 / c has no integer value, or a period of 0, gives offset 0.
struct WaterWaveConstants {
  float vs[5][4];
  float ps[4];
};
WaterWaveConstants ComputeWaterWaveConstants(const WaterTextureBlock& b, float scroll, double time, bool passValueX);
// The side strips' four waves (VS c128..c131).
void ComputeWaterSideWaves(const WaterSideRecord& s, double time, float out[4][4]);

// Heights of the height layer's ramp and its alpha, mixed by the view.
struct WaterHeightRamp {
  float start, end, alpha;
};
WaterHeightRamp MixWaterHeightRamp(const WaterRecord& w, float viewPitchTerm);

void RenderWaterSurface(const WaterRecord& w, int32_t n, const WaterDrawInputs& in);
void RenderWaterAddLayer(const WaterRecord& w, int32_t n, const WaterDrawInputs& in);
void RenderWaterModulateLayer(const WaterRecord& w, int32_t n, const WaterDrawInputs& in);
void RenderWaterHeightLayer(const WaterRecord& w, int32_t n, const WaterDrawInputs& in);
// Surface, modulate, height and add layers of an enabled water.
void RenderWaterRecord(const WaterRecord& w, int32_t n, const WaterDrawInputs& in);
void RenderWaterSide(const WaterSideRecord& s, int32_t n, const WaterDrawInputs& in);
// A water with refraction on, depth-only (the Z pass).
void RenderWaterDepth(const WaterRecord& w, int32_t n, const WaterDrawInputs& in);
