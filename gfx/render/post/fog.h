// The fog set: five full-screen effects that change the picture by
// distance after the opaque scene: the colour fog, the two
// hue-saturation-value fogs, the soft fog (an edge-keeping blur and a median
// filter blended in with distance) and the alpha fog (the picture captured
// after the sky blended back over the scene). Each draws its quad at the
// depth where the fog starts, depth test on, and leaves pixels with stencil
// bit 64 untouched.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/post/screen_blends.h"

namespace KW {
class CTextureBase;
}

namespace gfx::render::post {

// FogStartDepth and FogRampCoordinate (screen_blends.h) place the quads and
// pick the ramp row.
// Program id of a fog pass (0 colour, 1 HSV A, 2 HSV B) by ramp and radial.
int32_t FogProgramId(int pass, bool hasRamp, bool radial);

}  // namespace gfx::render::post

void RenderPostFog(const PostFogParams& params, KW::CTextureBase* depth);
void RenderHsvFogA(const HsvFogParams& params, KW::CTextureBase* colorCapture, KW::CTextureBase* depth);
void RenderHsvFogB(const HsvFogParams& params, KW::CTextureBase* colorCapture, KW::CTextureBase* depth);
void RenderSoftFog(const SoftFogParams& params, KW::CTextureBase* firstCapture, KW::CTextureBase* secondCapture,
                   KW::CTextureBase* depth);
void RenderAlphaFog(const AlphaFogParams& params, KW::CTextureBase* skyCapture, KW::CTextureBase* depth);

// The full-screen passes the effects run.
void PostFogPass(KW::CTextureBase* depth, float nearDistance, float farDistance, const float color[3],
                 KW::CTextureBase* ramp, int32_t rampRow, float rampOffset, bool radial);
void HsvFogPassA(KW::CTextureBase* colorCapture, KW::CTextureBase* depth, const HsvFogParams& params,
                 KW::CTextureBase* ramp);
void HsvFogPassB(KW::CTextureBase* colorCapture, KW::CTextureBase* depth, const HsvFogParams& params,
                 KW::CTextureBase* ramp);
void KeepEdgeSoftPass(KW::CTextureBase* source, float radius, float weight, float z);
void MedianFilterPass(KW::CTextureBase* source, float radius, float z);
