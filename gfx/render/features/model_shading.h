// Three draw variants that the model-set draws switch on around the model
// manager's instance draw, all through per-mesh draw hooks: the ramp
// shading (toon ramp "_SYS_PACKTOON", a row per mesh from its material
// track, per-instance values selecting and tinting the ramp), the fresnel
// pass over the instances of group 4096, and the two-pass hooks that draw
// every mesh once in colour and once with colour writes off.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/render/frame/feature_records.h"

class ModelDescription;
namespace KW {
class CTextureBase;
}

// The shading values of the instance being drawn: shade, offset 1, scale 1,
// scale 2, offset 2, scale 3, scale 4. The model manager sets them before
// it draws an instance's meshes.
struct ModelShadingValues {
  float shade = 0.0f;
  float offset1 = 0.0f, scale1 = 0.0f, scale2 = 0.0f;
  float offset2 = 0.0f, scale3 = 0.0f, scale4 = 0.0f;
};
void SetModelShadingValues(const ModelShadingValues& values);
const ModelShadingValues& GetModelShadingValues();

// What the variants sample: the ramp, the colour volume and the ramp table
// (count x 18 floats: 3 rows of 6 per entry). By default the system pack's
// toon ramp and table and the device's colour volume.
struct ModelShadingTextures {
  KW::CTextureBase* ramp = nullptr;
  KW::CTextureBase* colorVolume = nullptr;
  const std::vector<float>* table = nullptr;
};
ModelShadingTextures DefaultModelShadingTextures();

// VS c128.x of a mesh with track value a for shade s (clamped to [-1, 1])
// on a ramp `height` texels high: (3a - s + 1.5) / height.
float RampRow(float a, float shade, float height);
// PS c128 and c129 from the ramp table: entry b (0 when b is not below the
// entry count), blended between the two rows around the shade.
struct RampTableConstants {
  float c128[4];
  float c129[4];
};
RampTableConstants ComputeRampTableConstants(const std::vector<float>& table, uint32_t b,
                                             const ModelShadingValues& values);
// The fresnel row: (a + 0.5) / height, times 0.9375 for a 15-texel ramp.
float FresnelRow(float a, float height);

// Per-mesh hooks (the model mesh set calls them before each mesh).
void RampRowHook(ModelDescription* set, int mesh);
void RampTableHook(ModelDescription* set, int mesh);
void FresnelRowHook(ModelDescription* set, int mesh);

// Around the shaded model-set draws: program 3000, the ramp on sampler 8,
// the colour volume on sampler 9, the hook of the record's mode and every
// standard constant but 0x04, 0x20 and 0x40. End unbinds, removes the hook
// and brings all standard constants back.
void BeginModelSetShading(const ModelShadingRecord& record);
void BeginModelSetShadingWith(const ModelShadingRecord& record, const ModelShadingTextures& textures);
void EndModelSetShading(const ModelShadingRecord& record);

// Around the full pass's draw of group 4096: "_SYS_FRESNEL" on sampler 8,
// program 46000 and the fresnel row hook.
void RenderFresnelBegin();
void RenderFresnelBeginWith(KW::CTextureBase* fresnel);
void RenderFresnelEnd();

// Around one instance's draw: keeps the installed hook and installs two
// passes (the kept hook then all colour writes; then no colour writes);
// RestoreMeshHooks reinstalls the kept hook alone with all colour writes.
void InstallTwoPassMeshHooks();
void RestoreMeshHooks();
// Renderer start-up: empties the kept hook.
void ClearKeptMeshHook();
