// Water surface layers and side strips.
#include "gfx/render/features/water.h"

#include <algorithm>
#include <cmath>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/depth_only.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"

namespace d3d = gfx::render::d3d;

namespace {

// Entry of the feature start-up list holding the water programs.
constexpr int kWaterEntry = 6;
// These values pick a program inside entry 6, so renumbering one draws its layer with another
// shader. The surface uses 2 to 5 depending on which of reflection and refraction are on.
enum Program { kAdd = 0, kModulate = 1, kPlain = 2, kReflect = 3, kRefract = 4, kBoth = 5, kHeight = 6, kSide = 8 };

constexpr uint32_t kSurfaceGroup = 32, kSideGroup = 64, kSideMeshPasses = 1660;
// Each wave's period is the layer's base plus its step times the record's period factor, which
// keeps the four waves from repeating together. With base 100 and factor 1 the x periods are 120,
// 130, 100 and 120, and the y periods 85, 95, 110 and 105.
constexpr int kStepX[4] = {20, 30, 0, 20}, kStepY[4] = {-15, -5, 10, 5};

// The integer part of 10000 / c as a float; 0 when it has none in range.
float PeriodBase(float c) {
  const double q = 10000.0 / double(c);
  // Written as a negated comparison so that NaN fails it too. A c of 0 gives infinity and also
  // returns 0, which keeps the cast below within int32_t; a c of 3 gives 3333.
  if (!(std::fabs(q) < 2147483648.0)) return 0.0f;
  return float(int32_t(q));
}

// fmod(t * 60, period) / period; 0 for a period of 0 (or not a number).
float WaveOffset(double time, float period) {
  if (!(period != 0.0f) || std::isnan(period)) return 0.0f;
  // The remainder is taken in double, so a long running time does not lose the fraction. Time 2.5
  // with period 100 gives 150 mod 100 = 50, so 0.5.
  const double r = std::fmod(time * 60.0, double(period)) / double(period);
  return std::isfinite(r) ? float(r) : 0.0f;
}

// Without a draw callback nothing is drawn, but the callers still set and reset their device
// state.
void Draw(const WaterDrawInputs& in, const KW::CRenderModelManager::DrawRequest& r) {
  if (in.drawModels) in.drawModels(r, in.context);
}
// The water number becomes one bit of a mask, so n must already be range checked. The surface
// passes layer key 1; the blended layers and the depth draw pass 0.
KW::CRenderModelManager::DrawRequest SurfaceRequest(int32_t n, uint32_t layerKey) {
  return {0xFFFFFFFFu, kSurfaceGroup, 1u << n, 0, 0, 0, layerKey};
}

void SetSampler(int stage, KW::CTextureBase* t, uint32_t address) {
  GfxSetTexture(stage, t);
  GfxApplySamplerAddress(uint32_t(stage), address, address, address);
}

// The five vertex rows go up in one call as c128 to c132, so vs must stay contiguous with the
// value pair last. The single pixel row is repeated into c140 to c143, once per wave.
void SetWaveConstants(const WaterWaveConstants& c) {
  GfxSetVertexShaderConstantF(128, &c.vs[0][0], 5);
  for (int k = 0; k < 4; ++k) GfxSetPixelShaderConstantF(140 + k, c.ps, 1);
}

// The alpha factors zero and one keep the target's alpha unchanged; only the colour blend varies
// by layer. This overwrites render state, so callers take their copy of the state cache first.
void SetLayerBlend(uint32_t src, uint32_t dest) {
  GfxSetMaterialBlendEnable(false);
  GfxSetAlphaTestEnable(false);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(src, d3d::kAdd, dest, d3d::kZero, d3d::kAdd, d3d::kOne);
}

// The add and modulate layers: the layer's texture on 8, the normal map on
// 9, wave constants, blend and program; the pixel constants are the
// caller's. Returns false when the layer's texture is missing.
bool BeginBlendLayer(const WaterTextureBlock& b, float scroll, const WaterDrawInputs& in) {
  KW::CTextureBase* t = GetSysWaterTexture(int(b.surfaceTexture));
  // Leaves before any texture or constant is set, so the caller only has to restore its saved
  // state.
  if (!t) return false;
  SetSampler(8, t, d3d::kWrap);
  SetSampler(9, GetSysWaterNormalTexture(), d3d::kClamp);
  // Passing false leaves c132.x at 0, since only the surface uses the x value. Blend and program
  // are set by the caller after this returns.
  SetWaveConstants(ComputeWaterWaveConstants(b, scroll, in.time, false));
  return true;
}

}  // namespace

WaterWaveConstants ComputeWaterWaveConstants(const WaterTextureBlock& b, float f, double time, bool passValueX) {
  // Read in pairs, the signs send the four waves along the four different diagonals.
  static constexpr float kDirX[4] = {1, -1, -1, 1}, kDirY[4] = {1, -1, 1, -1};
  static constexpr float kSpreadX[4] = {0, 0.29f, 0.87f, 1.25f}, kSpreadY[4] = {0, 0.27f, 0.91f, 1.21f};
  WaterWaveConstants c{};
  const float base = PeriodBase(b.periodBase);
  for (int k = 0; k < 4; ++k) {
    // The factor multiplies the period here and divides the texture scale below. Base 100, step 2
    // and factorX 4 give wave 0 an x period of (20 * 2 + 100) * 4 = 560.
    const float px = (float(kStepX[k]) * b.periodStep + base) * b.factorX;
    const float py = (float(kStepY[k]) * b.periodStep + base) * b.factorY;
    // Wave 0 has spread 0 and keeps the plain scale; the others grow with the record's spread.
    // Scale 2, spread 1 and factorX 4 give wave 1 an x scale of 1.29 * 2 / 4 = 0.645.
    c.vs[k][0] = (b.spread * kSpreadX[k] + 1.0f) * b.waveScale / b.factorX;
    c.vs[k][1] = (b.spread * kSpreadY[k] + 1.0f) * b.waveScale / b.factorY;
    c.vs[k][2] = WaveOffset(time, px) * kDirX[k];
    c.vs[k][3] = WaveOffset(time, py) * kDirY[k];
  }
  c.vs[4][0] = passValueX ? float(b.valueX) : 0.0f;
  c.vs[4][1] = float(b.valueY);
  // The second value is minus half the first: f = 0.8 gives 0.2 and -0.1. The other two stay 0
  // from the initialiser.
  c.ps[0] = f * 0.25f;
  c.ps[1] = f * -0.5f * 0.25f;
  return c;
}

void ComputeWaterSideWaves(const WaterSideRecord& s, double time, float out[4][4]) {
  // All four y directions are equal, so the waves share one vertical direction and differ only
  // sideways.
  static constexpr float kDirX[4] = {-2, -1, 1, 2}, kDirY[4] = {-2, -2, -2, -2};
  static constexpr float kSpread[4] = {0, 0.27f, 0.91f, 1.21f};
  const float base = PeriodBase(s.periodBase);
  for (int k = 0; k < 4; ++k) {
    const float px = float(kStepX[k]) * s.periodFactor + base;
    const float py = float(kStepY[k]) * s.periodFactor + base;
    out[k][0] = float(s.waveScale);
    // Unlike in the surface layers, the spread shifts the wave here and does not scale it; all
    // four waves share one scale.
    out[k][1] = s.spread * kSpread[k] + s.waveOffset;
    out[k][2] = WaveOffset(time, px) * kDirX[k] * float(s.scrollX);
    out[k][3] = WaveOffset(time, py) * kDirY[k] * float(s.scrollY);
  }
}

WaterHeightRamp MixWaterHeightRamp(const WaterRecord& w, float viewPitchTerm) {
  // With viewFactor 2 and a pitch term of 0.25 the weight is 0.5, halfway between the level and
  // the downward values. std::clamp lets NaN through because its comparisons are false, so NaN is
  // tested after it.
  const float o = std::clamp(w.viewFactor * viewPitchTerm, 0.0f, 1.0f);
  // NaN products (unset factors) take the level ramp.
  const float m = std::isnan(o) ? 0.0f : o;
  return {(1 - m) * w.rampStartLevel + m * w.rampStartDown, (1 - m) * w.rampEndLevel + m * w.rampEndDown,
          (1 - m) * w.alphaLevel + m * w.alphaDown};
}

// Sets no blend state of its own, so it draws with what the caller left. The mip bias is global
// device state and has to return to 0 on every way out.
void RenderWaterSurface(const WaterRecord& w, int32_t n, const WaterDrawInputs& in) {
  const WaterTextureBlock& b = w.surfaceBlock;
  GfxSetMipLodBias(b.mipBias);
  const bool reflect = w.reflectionOn != 0, refract = w.refractionOn != 0;
  // With both effects off, the plain program is drawn without the layer texture or the wave rows,
  // so a missing texture does not stop it.
  if (!reflect && !refract) {
    const float c140[4] = {w.surfaceValue, 0, 0, 0};
    const float c132[4] = {float(b.valueX), 0, 0, 0};
    GfxSetVertexShaderConstantF(140, c140, 1);
    GfxSetVertexShaderConstantF(141, w.colorA, 1);
    GfxSetVertexShaderConstantF(142, w.colorB, 1);
    GfxSetVertexShaderConstantF(132, c132, 1);
    SetShaderProgram(GetFeatureProgram(kWaterEntry, kPlain));
    Draw(in, SurfaceRequest(n, 1));
    GfxSetMipLodBias(0.0f);
    return;
  }
  KW::CTextureBase* surface = GetSysWaterTexture(int(b.surfaceTexture));
  if (!surface) {
    GfxSetMipLodBias(0.0f);
    return;
  }
  SetSampler(8, surface, d3d::kWrap);
  SetSampler(9, GetSysWaterNormalTexture(), d3d::kClamp);
  if (reflect) SetSampler(10, in.reflection, d3d::kClamp);
  if (refract) SetSampler(11, in.refraction, d3d::kClamp);
  SetWaveConstants(ComputeWaterWaveConstants(b, w.surfaceScroll, in.time, true));
  const float c140[4] = {w.surfaceValue, reflect ? w.reflectionParams[0] : 0.0f, reflect ? w.reflectionParams[1] : 0.0f,
                         reflect ? w.reflectionParams[2] : 0.0f};
  GfxSetVertexShaderConstantF(140, c140, 1);
  GfxSetVertexShaderConstantF(141, w.colorA, 1);
  GfxSetVertexShaderConstantF(142, w.colorB, 1);
  if (reflect) {
    // Dividing by the display size turns the offset into a fraction of the screen: 12.8 at width
    // 1280 becomes 0.01.
    const float c128[4] = {w.reflectionOffset[0] / GetDisplayWidth(), w.reflectionOffset[1] / GetDisplayHeight(), 0, 0};
    GfxSetPixelShaderConstantF(128, c128, 1);
  }
  if (refract) {
    const float py = in.projectionYScale;
    // The projection's y scale makes the distortion follow the zoom, and the aspect division
    // corrects the second axis. Scales of 0.1 with py 2 and aspect 1.6 give 0.2 and 0.125.
    const float c129[4] = {w.refractionScale[0] * py, w.refractionScale[1] * py / GetDisplayAspect(), 0, 0};
    GfxSetPixelShaderConstantF(129, c129, 1);
  }
  // The last choice can only mean refraction alone, because the case with neither has already
  // returned.
  SetShaderProgram(GetFeatureProgram(kWaterEntry, reflect && refract ? kBoth : reflect ? kReflect : kRefract));
  Draw(in, SurfaceRequest(n, 1));
  // Clears all four stages, bound or not, so the reflection and refraction targets do not stay
  // bound as textures.
  for (int stage = 8; stage <= 11; ++stage) GfxSetTexture(stage, nullptr);
  GfxSetMipLodBias(0.0f);
}

void RenderWaterAddLayer(const WaterRecord& w, int32_t n, const WaterDrawInputs& in) {
  if (!w.addLayerOn) return;
  GfxSetMipLodBias(w.addBlock.mipBias);
  // Taken before SetLayerBlend changes the state. The restore below also runs when the layer is
  // skipped; textures and mip bias are reset by hand.
  const RenderStateCache saved = GfxGetRenderStateCache();
  if (BeginBlendLayer(w.addBlock, w.addScroll, in)) {
    const float c128[4] = {w.addIntensity, 0, 0, 0};
    const float c129[4] = {w.addColor[0], w.addColor[1], w.addColor[2], 1.0f};
    GfxSetPixelShaderConstantF(128, c128, 1);
    GfxSetPixelShaderConstantF(129, c129, 1);
    SetLayerBlend(d3d::kSrcAlpha, d3d::kOne);
    SetShaderProgram(GetFeatureProgram(kWaterEntry, kAdd));
    Draw(in, SurfaceRequest(n, 0));
    GfxSetTexture(8, nullptr);
    GfxSetTexture(9, nullptr);
  }
  GfxApplyRenderStateBlock(&saved);
  GfxSetMipLodBias(0.0f);
}

void RenderWaterModulateLayer(const WaterRecord& w, int32_t n, const WaterDrawInputs& in) {
  if (!w.modulateLayerOn) return;
  GfxSetMipLodBias(w.modulateBlock.mipBias);
  const RenderStateCache saved = GfxGetRenderStateCache();
  KW::CTextureBase* ramp = GetSysToonTexture();
  // The ramp is tested first, so without it BeginBlendLayer never runs and binds nothing.
  if (ramp && BeginBlendLayer(w.modulateBlock, w.modulateScroll, in)) {
    SetSampler(10, ramp, d3d::kClamp);
    float c128[4] = {0, 0, 0, 0}, c129[4] = {0, 0, 0, 1.0f};
    for (int i = 0; i < 3; ++i) {
      // The blend used below gives source * target + target * source, twice the product, so the
      // colours are halved to match. A colour of 1 is sent as 0.5 and leaves the target unchanged.
      c128[i] = (w.colorHigh[i] - w.colorLow[i]) / 2;
      c129[i] = w.colorLow[i] / 2;
    }
    const float height = float(std::max<uint32_t>(ramp->GetHeight(), 1));
    // Each ramp takes three texel rows, and 1.5 reaches the centre of the middle one. Row 2 with
    // offset 0 in a texture 32 high gives 7.5 / 32 = 0.234.
    const float c130[4] = {(float(w.rampRow) * 3 - w.rampRowOffset + 1.5f) / height, 0, 0, 0};
    GfxSetPixelShaderConstantF(128, c128, 1);
    GfxSetPixelShaderConstantF(129, c129, 1);
    GfxSetPixelShaderConstantF(130, c130, 1);
    SetLayerBlend(d3d::kDestColor, d3d::kSrcColor);
    SetShaderProgram(GetFeatureProgram(kWaterEntry, kModulate));
    Draw(in, SurfaceRequest(n, 0));
    for (int stage = 8; stage <= 10; ++stage) GfxSetTexture(stage, nullptr);
  }
  GfxApplyRenderStateBlock(&saved);
  GfxSetMipLodBias(0.0f);
}

void RenderWaterHeightLayer(const WaterRecord& w, int32_t n, const WaterDrawInputs& in) {
  if (!w.heightLayerOn) return;
  // Looked up before any device state changes, so a missing texture can simply return.
  KW::CTextureBase* t = GetSysWaterHeightTexture(int(w.heightBlock.heightTexture));
  if (!t) return;
  GfxSetMipLodBias(w.heightBlock.mipBias);
  const RenderStateCache saved = GfxGetRenderStateCache();
  const WaterHeightRamp r = MixWaterHeightRamp(w, in.viewPitchTerm);
  SetSampler(8, t, d3d::kWrap);
  SetWaveConstants(ComputeWaterWaveConstants(w.heightBlock, 0.0f, in.time, false));
  const float range = r.end - r.start;
  // Scale and bias that map start to 0 and end to 1. Start 2 and end 6 give 0.25 and -0.5, so
  // height 4 becomes 0.5.
  const float c128[4] = {1.0f / range, -r.start / range, w.heightParam, 0};
  const float c129[4] = {w.heightColor[0], w.heightColor[1], w.heightColor[2], r.alpha};
  const float quarter[4] = {0.25f, 0, 0, 0};
  GfxSetPixelShaderConstantF(128, c128, 1);
  GfxSetPixelShaderConstantF(129, c129, 1);
  for (int k = 0; k < 4; ++k) GfxSetPixelShaderConstantF(130 + k, quarter, 1);
  SetLayerBlend(d3d::kSrcAlpha, d3d::kInvSrcAlpha);
  SetShaderProgram(GetFeatureProgram(kWaterEntry, kHeight));
  Draw(in, SurfaceRequest(n, 0));
  GfxSetTexture(8, nullptr);
  GfxApplyRenderStateBlock(&saved);
  GfxSetMipLodBias(0.0f);
}

// The order matters: the later layers blend over the surface, and modulate comes before height and
// add so that it does not scale their colours. The layer functions do not check enabled or n
// themselves.
void RenderWaterRecord(const WaterRecord& w, int32_t n, const WaterDrawInputs& in) {
  if (!w.enabled || n < 0 || n > 2) return;
  RenderWaterSurface(w, n, in);
  RenderWaterModulateLayer(w, n, in);
  RenderWaterHeightLayer(w, n, in);
  RenderWaterAddLayer(w, n, in);
}

void RenderWaterSide(const WaterSideRecord& s, int32_t n, const WaterDrawInputs& in) {
  if (!s.enabled || n < 0 || n > 5) return;
  KW::CTextureBase* t = GetSysWaterSideTexture(int(s.texture));
  if (!t) return;
  GfxSetMipLodBias(s.mipBias);
  const RenderStateCache saved = GfxGetRenderStateCache();
  SetSampler(8, t, d3d::kWrap);
  float waves[4][4];
  ComputeWaterSideWaves(s, in.time, waves);
  GfxSetVertexShaderConstantF(128, &waves[0][0], 4);
  // Both ramp ends are taken four times. Start 1 and end 3 give d = 8 and constants 0.125 and
  // -0.5, so an input of 4 maps to 0 and 12 to 1.
  const float d = 4 * s.rampEnd - 4 * s.rampStart;
  const float c128[4] = {1.0f / d, -4 * s.rampStart / d, s.rampParam, 0};
  // A line that starts at four times fadeValue and reaches 0 at fadeLength: 0.5 and 10 give 2 and
  // -0.2.
  const float c130[4] = {4 * s.fadeValue, -4 * s.fadeValue / s.fadeLength, 0, 0};
  GfxSetPixelShaderConstantF(128, c128, 1);
  GfxSetPixelShaderConstantF(129, s.color, 1);
  GfxSetPixelShaderConstantF(130, c130, 1);
  SetLayerBlend(d3d::kSrcAlpha, s.additive ? d3d::kOne : d3d::kInvSrcAlpha);
  SetShaderProgram(GetFeatureProgram(kWaterEntry, kSide));
  Draw(in, {kSideMeshPasses, kSideGroup, 1u << n, 0, 0, 0, 0});
  GfxSetTexture(8, nullptr);
  GfxApplyRenderStateBlock(&saved);
  GfxSetMipLodBias(0.0f);
}

// Repeats the enabled and range checks because it is called apart from RenderWaterRecord.
// BeginDepthOnly and EndDepthOnly must stay paired around the draw.
void RenderWaterDepth(const WaterRecord& w, int32_t n, const WaterDrawInputs& in) {
  if (!w.enabled || !w.refractionOn || n < 0 || n > 2) return;
  BeginDepthOnly();
  Draw(in, SurfaceRequest(n, 0));
  EndDepthOnly();
}
