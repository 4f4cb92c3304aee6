// Screen filter passes: a capture texture drawn back over the current
// target through a kernel of 4, 8 or 16 taps with per-channel weights,
// blended in by the pass's level (the blend factor). `ApplyFilter` chains
// one or two passes into the filter types 0..5; `BrightPass` keeps the
// brightest parts of a picture. The setup is computed apart from the draw
// so that its constants can be checked on their own.
#pragma once
#include <cstdint>

namespace KW {
class CCaptureTexture;
}

// Constants and states of one filter pass.
struct FilterPassSetup {
  int32_t programId = 57000;
  int tapRegisters = 0;  // PS c128 onward, two taps (x1, y1, x2, y2) each
  float taps[8][4] = {};
  int weightRegisters = 0;  // PS c136 onward
  float weights[8][4] = {};
  float level[4] = {};  // PS c144 and the blend factor
  // Direct3D 9 blend values: colour source, operation, destination, then
  // alpha.
  uint32_t blend[6] = {};
};

// The setup of pass `passType` for steps x, y (in texels) over a texture of
// width x height. Pass types outside 0..21 use program 57000 and set no taps
// or weights.
FilterPassSetup ComputeFilterPass(float stepX, float stepY, int32_t passType, const float weight[4], float width,
                                  float height);

// One pass over the current target (nothing without a texture).
void FilterPassXY(KW::CCaptureTexture* texture, float stepX, float stepY, int32_t passType, float c0, float c1,
                  float c2, float c3);
void FilterPass(KW::CCaptureTexture* texture, float step, int32_t passType, float c0, float c1, float c2, float c3);

// Bright-pass constants: c128 = (1 / (1 - t), -t / (1 - t), 0, 0).
struct BrightPassSetup {
  float c128[4];
  float c129[4];
  uint32_t blend[6];
};
BrightPassSetup ComputeBrightPass(float threshold, float r, float g, float b, bool additive);
void BrightPass(KW::CCaptureTexture* texture, float threshold, float r, float g, float b, bool additive);

// The passes of filter type `type` (0..5; others none) for `kind` (1 and 2
// pick the alpha-max families, anything else the plain one). Fills up to two
// pass types and returns how many.
int FilterTypePasses(int32_t type, int32_t kind, int32_t passes[2]);

// Filters the current picture through `texture`: captures it, then runs the
// type's passes with the step scaled by render width / 1280. Types compared
// unsigned: anything outside 0..5 does nothing.
void ApplyFilter(KW::CCaptureTexture* texture, int32_t type, float step, int32_t kind, float c0, float c1, float c2,
                 float c3);
