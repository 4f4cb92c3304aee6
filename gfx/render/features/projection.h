// Projected textures: textures laid over the already drawn scene in screen
// space from the main pass's depth. Kind 0 confines a texture to box
// volumes (model instances of group 2048), kind 1 throws an animated light
// pattern over the whole view from an origin, kind 2 animates the volume
// textures by time alone. The full pass runs them in the order 0, 1, 2,
// each only when enabled.
#pragma once
#include <cstdint>
#include <span>

#include "engine/math.h"
#include "gfx/render/frame/feature_records.h"

namespace KW {
class CTextureBase;
}

// One volume to project into: the mesh node's world matrix (its bone matrix
// of the previous frame times the instance matrix) and the texture of its
// material track (key record 0).
struct ProjectionVolume {
  Matrix4 world;
  KW::CTextureBase* texture;
};

// The colour blend (source, operation, destination) of types 0..5; false
// for other types, which keep the blend in force.
bool ProjectionBlendOf(int32_t type, uint32_t out[3]);
// Alpha test off, Z test on, Z write off, blending on, then the type's
// blend (alpha ZERO, ADD, ONE).
void SetProjectionBlend(int32_t type);

// The light projection of kind 1 from the up and depth directions, the
// origin and the sizes (row vectors).
Matrix4 ProjectionLightMatrix(const float up[3], const float depth[3], const float origin[3], const float size[3]);
// The texture bias matrix.
Matrix4 ProjectionBiasMatrix();

// PS c132..c134 of the three layers at time t (seconds) with anchor (cu,
// cv): `layers` holds 8 (kind 1) or 6 (kind 2, no speed) value triples.
struct ProjectionWaveConstants {
  float c132[3][4];
  float c138[4];
};
ProjectionWaveConstants ComputeProjectionWave(const float (*layers)[3], int valueCount, const float wave[4],
                                              float fadeNear, float fadeFar, double t, double cu, double cv);

// Whether the near plane cuts the unit box under `worldViewProjection`.
bool ProjectionBoxCutsNearPlane(const Matrix4& worldViewProjection);

// The full-pass entry: the enabled kinds in the order 0, 1, 2 over `depth`
// (the first depth capture of capture set 0); (u, v, w) are the scene's
// projection-pass parameters, `volumes` the meshes of the group-2048
// instances.
void RenderProjection(const ProjectionRecord& record, double time, KW::CTextureBase* depth, double u, double v,
                      double w, std::span<const ProjectionVolume> volumes);
void RenderProjectionVolumes(const ProjectionRecord& record, KW::CTextureBase* depth,
                             std::span<const ProjectionVolume> volumes);
void RenderProjectionLight(const ProjectionRecord& record, double time, KW::CTextureBase* depth, double u, double v,
                           double w);
void RenderProjectionAnimatedVolumes(const ProjectionRecord& record, double time, KW::CTextureBase* depth,
                                     std::span<const ProjectionVolume> volumes);
