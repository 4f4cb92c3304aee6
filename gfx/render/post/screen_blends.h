// Full-screen passes that draw a captured picture back over the screen with
// a program of the post slot table, its constants and a blend: the post
// copy, the texture blends, the depth blend and the post effects. Each pass
// saves the render states first and applies them again at the end, and
// unbinds the texture stages it bound.
#pragma once
#include <cstdint>

#include "engine/math.h"

namespace KW {
class CTextureBase;
}

// Draws `texture` over the screen (slot 7); blending off unless keepBlend.
void RenderPostCopy(KW::CTextureBase* texture, bool keepBlend);
// `texture` times constant c128 = (c0..c3) over the screen (slot 8; the Ex
// form slot 20); the blend function is the caller's.
void RenderTextureBlend(KW::CTextureBase* texture, float c0, float c1, float c2, float c3, bool keepBlend);
void RenderTextureBlendEx(KW::CTextureBase* texture, float c0, float c1, float c2, float c3, bool keepBlend);

namespace gfx::render::post {

// Stored depth where a blend by distance begins for projection p (row
// vectors): 0 when far <= near or the (radial) near distance is 0 or
// below; never below 0. The depth blend and the fog set draw their quads
// there.
float FogStartDepth(const Matrix4& p, float nearDistance, float farDistance, bool radial);
// The ramp row's texture coordinate: (2 row + offset + 0.5) / height; 0
// without a ramp (height 0).
float FogRampCoordinate(float rampRow, float rampOffset, float rampHeight);

}  // namespace gfx::render::post

// The depth blend's constants and quad depth for projection P.
struct PostZBlendSetup {
  int slot;         // post program slot
  float c128[4];    // stored depth -> view distance, ramp row
  float c129[4];    // distance -> weight
  float c130[4];    // screen position -> view ray (radial only)
  float quadDepth;  // where the quad is drawn
};
PostZBlendSetup ComputePostZBlend(const Matrix4& projection, float nearDistance, float farDistance, bool hasRamp,
                                  float rampRow, float rampOffset, float rampHeight, bool radial);
// Blends `source` over the screen by scene depth (program slots 9-12).
void RenderPostZBlend(KW::CTextureBase* source, KW::CTextureBase* depth, float nearDistance, float farDistance,
                      KW::CTextureBase* ramp, int32_t rampRow, float rampOffset, int32_t blendType, bool zTest,
                      bool radial);

// Post effect program slot and colour blend of a type.
struct PostEffectBlend {
  int slot;
  uint32_t src, op, dest;
};
PostEffectBlend PostEffectBlendOf(int32_t type);
// Sets the effect up without drawing; the Quad form draws it over the
// whole screen.
void RunPostEffect(KW::CTextureBase* source, int32_t type, float c0, float c1, float c2, float c3,
                   KW::CTextureBase* second);
void RenderPostEffectQuad(KW::CTextureBase* source, int32_t type, float c0, float c1, float c2, float c3,
                          KW::CTextureBase* second);

// The rotated quad of a post effect: four vertices of four floats (a
// triangle strip) for a display of width x height, a source picture of
// `sourceHeight`, rotation `angle` (radians) and the shape values b..e.
struct RotatedQuad {
  float v[4][4];
};
RotatedQuad ComputeRotatedQuad(float width, float height, float sourceHeight, float angle, float b, float c, float d,
                               float e);
// The effect (c3 halved) through the rotated quad, under the screen-space
// transform.
void RenderPostEffectRotatedQuad(KW::CTextureBase* source, int32_t type, float angle, float b, float c, float d,
                                 float e, float c0, float c1, float c2, float c3, KW::CTextureBase* second);
