// The refraction bracket: models of draw group 512 drawn over a copy of the
// picture behind them, their program shifting the background by an offset
// scaled in texels. The full pass captures the picture, opens the bracket
// with the capture, draws the group-512 models and closes it.
#pragma once
#include <cstdint>

#include "gfx/render/frame/feature_records.h"

namespace KW {
class CTextureBase;
}

void SetRefractionScale(RefractionParams* params, float scale);

// The constants for a capture of width x height: VS c128 = (-s / W, s / H,
// 0, 0), PS c128 = (1 / W, 1 / H, 0.5 / W, 0.5 / H).
struct RefractionConstants {
  float vs128[4];
  float ps128[4];
};
RefractionConstants ComputeRefractionConstants(float scale, float width, float height);

// Saves the render states, sets the constants, binds the capture to stage 8
// (clamped), turns the materials' own blending and the alpha test off,
// blends by source alpha and selects program 45000.
void BeginRefraction(const RefractionParams& params, KW::CTextureBase* capture);
// Restores the states and unbinds stage 8.
void EndRefraction(const RefractionParams& params);
