// Model shadows: every shadow-casting light set gets one colour channel of
// a shadow capture (four light sets per capture; eight small and two large
// captures), its members drawn into it along each of its shadow lights,
// blurred and multiplied by a soft circle. In the full pass each light set
// then draws a box around the ground under it that darkens the receiving
// pixels by its channel, and each of its foot points a small round shadow.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "gfx/render/passes/scene_lights.h"

class RenderSystem;
struct RenderTarget;
namespace KW {
class CCaptureTexture;
class CTextureBase;
}  // namespace KW

namespace gfx::render::passes {

// The programs of the shadow start-up entry: caster 1000, circle 30400,
// receivers 62000 + channel.
uint32_t GetShadowCasterProgram();
uint32_t GetShadowCircleProgram();
uint32_t GetShadowReceiverProgram(int channel);

// The eye-space view of a shadow light (shear towards the light), and its
// projection. False when the light shines from below the shadow plane.
bool DirectionalShadowView(const Matrix4& shadowInverse, const float direction[3], float width, Matrix4* view,
                           Matrix4* projection);
bool PointShadowView(const Matrix4& shadowInverse, const float lightPosition[3], float width, Matrix4* view,
                     Matrix4* projection);

// The receiver box's world matrix of a light set, and a foot point's.
Matrix4 ShadowBoxWorld(const LightSetLighting& l, float boxHeight);
Matrix4 FootShadowWorld(const float position[3], const float direction[3], float radiusA, float radiusB, float depth);
// True when the unit box (x, y in +-0.5, z in -0.5 .. zFar) under
// world-view-projection `wvp` reaches the camera's near plane.
bool ShadowBoxCutsNearPlane(const Matrix4& wvp, float zFar);

// The circle pass's vertex grid for one channel: 9 vertices of 24 bytes
// (x, y, z, colour, u, v) and the 19-index strip.
struct CircleVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
void ShadowCircleGrid(int channel, float offsetX, float offsetZ, CircleVertex out[9]);
extern const uint16_t kShadowCircleIndices[19];
// The receiver box's 8 corners as one triangle strip.
extern const uint16_t kShadowBoxIndices[14];

}  // namespace gfx::render::passes

void RenderShadowMaps(const ShadowParams& params, RenderSystem* rs, RenderTarget* smallTarget,
                      KW::CCaptureTexture* smallCaptures, RenderTarget* largeTarget,
                      KW::CCaptureTexture* largeCaptures);
void RenderShadowReceivers(const ShadowParams& params, RenderSystem* rs, KW::CTextureBase* depthCapture,
                           KW::CCaptureTexture* smallCaptures, KW::CCaptureTexture* largeCaptures);
