// The outline: a full-screen pass that reads the frame's depth captures,
// finds edges with two thresholded measures and subtracts the result from
// the picture, only where stencil bit 128 is set. The map layer rewrites the
// parameters every update frame; the full pass draws it between its two
// model sets.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "gfx/render/frame/feature_records.h"

namespace KW {
class CTextureBase;
}

// Stores the nine values; the caller writes the mode itself.
void SetOutlineParams(OutlineParams* params, float width, float depthNear, float depthFar, float edgeStart1,
                      float edgeRange1, float strength1, float edgeStart2, float edgeRange2, float strength2);

// Constants of one outline pass over a first texture of texWidth x texHeight
// under projection P (row vectors: view depth = P[3][2] / (d - P[2][2])).
// Edge ranges below 0.01 count as 0.01.
struct OutlineConstants {
  float vs128[4];
  float ps128[4];
  float ps129[4];
  float ps130[4];
};
OutlineConstants ComputeOutlineConstants(const OutlineParams& params, float texWidth, float texHeight,
                                         const Matrix4& projection);

// One full-screen pass (program 50110 with a second texture, else 50100),
// subtracting its output from the picture.
void DrawOutlinePass(const OutlineParams& params, KW::CTextureBase* first, KW::CTextureBase* second);

// The outline over the pixels with stencil bit 128: mode 2 runs one pass
// per multisample slot (masks 0x1111 then 0x2222, each with its own
// texture) and leaves the mask at all samples; mode 1 one pass with both
// textures; any other mode one pass with the first texture.
void RenderOutline(const OutlineParams& params, KW::CTextureBase* first, KW::CTextureBase* second);
