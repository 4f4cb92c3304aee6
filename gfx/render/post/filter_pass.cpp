/*
 * Draws a capture texture back over the current target as a blur or bright-pass quad. The Compute
 * functions turn pass type, steps and texture size into registers and blend values without
 * touching the device; the draw functions save the render state, upload that setup, draw and
 * restore. ApplyFilter picks one or two passes for a filter type and captures the target again
 * before each, so a second pass works on the first one's result.
 */
#include "gfx/render/post/filter_pass.h"

#include <cmath>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/feature_programs.h"

namespace {

namespace d3d = gfx::render::d3d;

// Start-up entries holding the filter and bright-pass programs.
constexpr int kFilterProgramEntry = 26;
constexpr int kBrightProgramEntry = 28;
// Three groups of three: the group follows the blend family, the place within it the tap count of
// 4, 8 or 16.
constexpr int32_t kFilterProgramIds[9] = {57000, 57010, 57020, 57100, 57110, 57120, 57200, 57210, 57220};

// Index into kFilterProgramIds by pass type 0..21.
constexpr int kProgramOfPass[22] = {0, 0, 0, 1, 1, 2, 2, 1, 0, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8};

// Fixed weights of pass 9, one value per register.
constexpr float kPass9Weights[8] = {0.03472f, 0.08328f, 0.1556f, 0.2264f, 0.03472f, 0.08328f, 0.1556f, 0.2264f};
constexpr float kPass9Level = 0.88631f;

// Taps along one axis: for n taps, pairs at -(n/2 - i)/(n/2) and +.
void AxisTaps(FilterPassSetup* s, int n, float d, bool vertical, int firstRegister) {
  const int half = n / 2;
  // The outermost pair comes first: n = 8 gives d, 0.75d, 0.5d and 0.25d. The other axis keeps the
  // zeros the setup starts with.
  for (int i = 0; i < half; ++i) {
    const float f = static_cast<float>(half - i) / static_cast<float>(half) * d;
    float* r = s->taps[firstRegister + i];
    r[vertical ? 1 : 0] = -f;
    r[vertical ? 3 : 2] = f;
  }
}

// Each channel has its own bell, exp(-1.82 x² / weight), over the same distances as AxisTaps, so
// weights[i] belongs to the tap pair in taps[i]. Channels from unnormalisedFrom on keep the raw
// values.
void GaussianWeights(FilterPassSetup* s, int n, const float weight[4], int unnormalisedFrom) {
  const int half = n / 2;
  for (int c = 0; c < 4; ++c) {
    double w[8];
    double sum = 0.0;
    for (int i = 0; i < half; ++i) {
      const double x = static_cast<double>(half - i) / half;
      w[i] = std::exp(-1.82 * x * x / weight[c]);
      sum += w[i];
    }
    // One weight serves both taps of a pair, hence twice the sum. For n = 4 and weight 2.5 the raw
    // values are 0.4829 and 0.8336, total is 2.633, and the results are 0.1834 and 0.3166.
    const double total = c >= unnormalisedFrom ? 1.0 : 2.0 * sum;
    for (int i = 0; i < half; ++i) s->weights[i][c] = static_cast<float>(w[i] / total);
    // This equals total / (1 + total). Blended by factor and inverse factor, the target keeps 1 /
    // (1 + total), the share of a centre tap of weight exp(0) = 1. An unnormalised channel gets
    // 0.5.
    s->level[c] = static_cast<float>(1.0 - 1.0 / (1.0 + total));
  }
  s->weightRegisters = half;
}

void SetBlend(uint32_t* b, uint32_t src, uint32_t op, uint32_t dest, uint32_t srcA, uint32_t opA, uint32_t destA) {
  b[0] = src;
  b[1] = op;
  b[2] = dest;
  b[3] = srcA;
  b[4] = opA;
  b[5] = destA;
}

// Must choose the same index as ComputeFilterPass does for programId. The unsigned compare sends
// negative types to index 0 as well.
uint32_t FilterProgram(int32_t passType) {
  const uint32_t p = static_cast<uint32_t>(passType);
  return GetFeatureProgram(kFilterProgramEntry, p < 22 ? kProgramOfPass[p] : 0);
}

// Changes cull, depth and alpha-test state without restoring it; the callers save the state block
// beforehand.
void ScreenQuad() {
  GfxSetCullMode(d3d::kCullNone);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxSetAlphaTestEnable(false);
  GfxRenderScreen(0.0f);
}

}  // namespace

FilterPassSetup ComputeFilterPass(float stepX, float stepY, int32_t passType, const float weight[4], float width,
                                  float height) {
  FilterPassSetup s;
  const uint32_t p = static_cast<uint32_t>(passType);
  s.programId = kFilterProgramIds[p < 22 ? kProgramOfPass[p] : 0];
  // Types 10..15 blend colour by the level but take the maximum in alpha; 16..21 take the maximum
  // in all channels. Max ignores the blend factors, so the level does not scale those channels.
  if (p >= 10 && p <= 15) {
    SetBlend(s.blend, d3d::kBlendFactor, d3d::kAdd, d3d::kInvBlendFactor, d3d::kOne, d3d::kMax, d3d::kOne);
  } else if (p >= 16 && p <= 21) {
    SetBlend(s.blend, d3d::kOne, d3d::kMax, d3d::kOne, d3d::kOne, d3d::kMax, d3d::kOne);
  } else {
    SetBlend(s.blend, d3d::kBlendFactor, d3d::kAdd, d3d::kInvBlendFactor, d3d::kBlendFactor, d3d::kAdd,
             d3d::kInvBlendFactor);
  }
  const float x = stepX / width, y = stepY / height;
  // Tap count and axis of the Gaussian families: 1/2, 3/4, 5/6 and the same
  // again from 10 and from 16.
  if ((p >= 1 && p <= 6) || (p >= 10 && p <= 21)) {
    // Even k is horizontal, odd k vertical, and each pair doubles the taps. Pass 13 gives k = 3,
    // so 8 vertical taps; pass 20 gives k = 4, so 16 horizontal ones.
    const uint32_t k = p <= 6 ? p - 1 : (p >= 16 ? p - 16 : p - 10);  // 0..5
    const int n = 4 << (k / 2);
    const bool vertical = (k % 2) == 1;
    AxisTaps(&s, n, vertical ? y : x, vertical, 0);
    s.tapRegisters = n / 2;
    // The first unnormalised channel matches the blend chosen above: 4 means none, 3 alpha alone,
    // 0 all four.
    GaussianWeights(&s, n, weight, p <= 6 ? 4 : (p <= 15 ? 3 : 0));
    return s;
  }
  if (p == 0 || p == 8) {
    if (p == 0) {
      const float t[2][4] = {{x, y, -x, -y}, {-x, y, x, -y}};
      for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 4; ++c) s.taps[i][c] = t[i][c];
    } else {
      // Both arms divide by the height, so they span equal distances in texture coordinates even
      // when the texture is not square.
      const float cx = stepX / height, cy = stepY / height;
      const float t[2][4] = {{-cx, 0, cx, 0}, {0, -cy, 0, cy}};
      for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 4; ++c) s.taps[i][c] = t[i][c];
    }
    s.tapRegisters = 2;
    s.weightRegisters = 2;
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 4; ++c) s.weights[i][c] = 0.25f;
    // 0.8 times 0.25 gives each of the four taps 0.2, and the target keeps the remaining 0.2.
    for (float& l : s.level) l = 0.8f;
    return s;
  }
  if (p == 9) {
    AxisTaps(&s, 8, x, false, 0);
    AxisTaps(&s, 8, y, true, 4);
    s.tapRegisters = 8;
    s.weightRegisters = 8;
    for (int i = 0; i < 8; ++i)
      for (int c = 0; c < 4; ++c) s.weights[i][c] = kPass9Weights[i];
    for (float& l : s.level) l = kPass9Level;
  }
  return s;  // pass 7 and types outside 0..21: the program and blend only
}

void FilterPassXY(KW::CCaptureTexture* texture, float stepX, float stepY, int32_t passType, float c0, float c1,
                  float c2, float c3) {
  if (!texture) return;
  const float weight[4] = {c0, c1, c2, c3};
  const FilterPassSetup s = ComputeFilterPass(stepX, stepY, passType, weight, static_cast<float>(texture->GetWidth()),
                                              static_cast<float>(texture->GetHeight()));
  // Copied before the first state change, so the restore below undoes everything this pass sets in
  // the block.
  const RenderStateCache saved = GfxGetRenderStateCache();
  SetShaderProgram(FilterProgram(passType));
  GfxSetTexture(0, texture);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  // At most eight tap registers fill c128..c135, ending just below the weights at c136. A count of
  // zero skips the upload.
  if (s.tapRegisters) GfxSetPixelShaderConstantF(128, &s.taps[0][0], s.tapRegisters);
  if (s.weightRegisters) GfxSetPixelShaderConstantF(136, &s.weights[0][0], s.weightRegisters);
  GfxSetPixelShaderConstantF(144, s.level, 1);
  GfxSetBlendFactor(s.level[0], s.level[1], s.level[2], s.level[3]);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(s.blend[0], s.blend[1], s.blend[2], s.blend[3], s.blend[4], s.blend[5]);
  ScreenQuad();
  GfxApplyRenderStateBlock(&saved);
  // Leaves stage 0 empty, because ApplyFilter captures into this same texture before its next
  // pass.
  GfxSetTexture(0, nullptr);
}

void FilterPass(KW::CCaptureTexture* texture, float step, int32_t passType, float c0, float c1, float c2, float c3) {
  FilterPassXY(texture, step, step, passType, c0, c1, c2, c3);
}

BrightPassSetup ComputeBrightPass(float threshold, float r, float g, float b, bool additive) {
  BrightPassSetup s{};
  // Scale and bias that map the threshold to 0 and 1 to 1: threshold 0.75 gives 4 and -3. The
  // threshold must stay below 1.
  s.c128[0] = 1.0f / (1.0f - threshold);
  s.c128[1] = -threshold / (1.0f - threshold);
  s.c129[0] = r;
  s.c129[1] = g;
  s.c129[2] = b;
  s.c129[3] = 1.0f;
  // Both choices add onto the target; the flag only decides whether the source colour is first
  // scaled by its alpha. Target alpha is kept.
  SetBlend(s.blend, additive ? d3d::kSrcAlpha : d3d::kOne, d3d::kAdd, d3d::kOne, d3d::kZero, d3d::kAdd, d3d::kOne);
  return s;
}

void BrightPass(KW::CCaptureTexture* texture, float threshold, float r, float g, float b, bool additive) {
  if (!texture) return;
  const BrightPassSetup s = ComputeBrightPass(threshold, r, g, b, additive);
  const RenderStateCache saved = GfxGetRenderStateCache();
  SetShaderProgram(GetFeatureProgram(kBrightProgramEntry, 0));
  GfxSetTexture(0, texture);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  GfxSetPixelShaderConstantF(128, s.c128, 1);
  GfxSetPixelShaderConstantF(129, s.c129, 1);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(s.blend[0], s.blend[1], s.blend[2], s.blend[3], s.blend[4], s.blend[5]);
  ScreenQuad();
  GfxApplyRenderStateBlock(&saved);
  GfxSetTexture(0, nullptr);
}

int FilterTypePasses(int32_t type, int32_t kind, int32_t passes[2]) {
  const uint32_t t = static_cast<uint32_t>(type);
  if (t > 5) return 0;
  if (t == 0) {
    passes[0] = 0;
    return 1;
  }
  if (t >= 4) {
    passes[0] = 8;
    passes[1] = 9;
    return 2;
  }
  // Type 2 of kind 1 gives 10 + 2 = 12 and then 13, a horizontal pass followed by its vertical
  // partner. Types 0, 4 and 5 ignore the kind.
  const int32_t base = kind == 1 ? 10 : (kind == 2 ? 16 : 1);
  passes[0] = base + 2 * static_cast<int32_t>(t - 1);
  passes[1] = passes[0] + 1;
  return 2;
}

void ApplyFilter(KW::CCaptureTexture* texture, int32_t type, float step, int32_t kind, float c0, float c1, float c2,
                 float c3) {
  int32_t passes[2];
  const int count = FilterTypePasses(type, kind, passes);
  if (count == 0 || !texture) return;
  // Keeps the blur's width in proportion to the picture: a step of 10 becomes 15 at a render width
  // of 1920, and pass 9 then uses 12. Pass 8 ignores the step and uses 1.5 texels.
  step *= GetRenderWidthF() / 1280.0f;
  for (int i = 0; i < count; ++i) {
    texture->Capture(0);
    if (passes[i] == 8) {
      FilterPassXY(texture, 1.5f, 1.5f, 8, c0, c1, c2, c3);
    } else {
      FilterPass(texture, passes[i] == 9 ? step * 0.8f : step, passes[i], c0, c1, c2, c3);
    }
  }
}
