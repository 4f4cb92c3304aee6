// The screen-wide effects of the post-effect phase: two focus
// (depth-of-field) layers blurred in a half-size target and blended back by
// scene depth, the five rotated gradation overlays, the colour negative,
// the coloured overlay, the horizontal wave distortion, the afterimage
// blend and the final screen filter. Each reads its block of the drawn
// scene record; a block that is off draws nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/render/frame/screen_effect_params.h"

struct RenderTarget;
namespace KW {
class CCaptureTexture;
class CTextureBase;
}  // namespace KW

// Layer B, then layer A (debug label "FocusGroup Render").
void RenderFocusGroups(const FocusParams& params, RenderTarget* halfTarget, KW::CCaptureTexture* halfCapture,
                       KW::CCaptureTexture* screenColor, KW::CTextureBase* screenDepth);
// Gradation block `index` when enabled: kinds 4 and above capture the
// picture into `screenColor` first and read it. A texture number without
// a "_SYS_GRADATION%d" slot skips the overlay.
void RenderGradation(const GradationParams& params, KW::CCaptureTexture* screenColor);
// Negative, overlay, wave and afterimage in that order, then the stencil
// test switched on.
void RenderScreenEffects(const ScreenEffectParams& params, KW::CCaptureTexture* screenColor,
                         KW::CTextureBase* customCapture, double time);
// The negative inside the full pass (after the fog set).
void RenderExtraPostFogNegative(const ScreenEffectParams& params);
void RenderScreenFilter(const ScreenFilterParams& params, KW::CCaptureTexture* screenColor);

// The colour negative: every pixel becomes 1 - pixel.
void RenderScreenNegative();

// The wave mesh: 2 x rows + 2 vertices {x, y, u, v} of a triangle strip,
// row j at h = j / rows shifted by cos((h x count + g) x 2 pi) x amplitude /
// displayWidth with g = fmod(speed x time, 1). Empty for 0 rows.
std::vector<float> ComputeWaveMesh(const ScreenEffectParams& params, double time, float displayWidth);
// The most rows the frame scratch memory holds; more skip the wave.
constexpr uint32_t kMaxWaveRows = 4096;
