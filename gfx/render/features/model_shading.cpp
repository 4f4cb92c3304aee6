/*
 * Switches draw variants on and off through per-mesh hooks: a Begin call binds textures, picks the
 * program and installs a hook, and the matching End call undoes the bindings and the hook. Between
 * the two, the hook turns a mesh's material track and the current instance values into shader
 * constants. The hooks take no extra arguments, so the ramp height, table and instance values
 * reach them through file-level state. Ramp shading and the fresnel pass share sampler 8, the ramp
 * height and the hook slot, so one has to end before the other begins.
 */
#include "gfx/render/features/model_shading.h"

#include <algorithm>
#include <cmath>

#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"

namespace {

namespace d3d = gfx::render::d3d;

constexpr int kRampEntry = 2;      // program 3000
constexpr int kFresnelEntry = 14;  // program 46000
constexpr int kRampStage = 8;
constexpr int kVolumeStage = 9;
constexpr uint32_t kShadedConstants = static_cast<uint32_t>(-101);  // all but 0x04, 0x20, 0x40
constexpr uint32_t kAllConstants = 0xFFFFFFFFu;
constexpr int kRowValues = 6;
constexpr size_t kEntryValues = 18;

ModelShadingValues gValues;
float gRampHeight = 1.0f;
// Borrowed from the caller between Begin and End, not copied, so the vector must outlive the draws
// in between.
const std::vector<float>* gTable = nullptr;
ModelDrawPassFn gKeptHook = nullptr;

float TextureHeight(KW::CTextureBase* texture) { return texture ? static_cast<float>(texture->GetHeight()) : 0.0f; }

// The material track of the mesh's node.
const MaterialAnimSet* Track(ModelDescription* set, int mesh, int* track) {
  // Without a description or bound materials there is no track; the two readers below then answer
  // 0, so such a mesh still gets a valid row.
  if (!set || !set->materials()) return nullptr;
  *track = set->GetMeshMaterialIndex(mesh);
  return set->materials();
}

float TrackParamA(ModelDescription* set, int mesh) {
  int track = 0;
  const MaterialAnimSet* m = Track(set, mesh, &track);
  return m ? static_cast<float>(m->GetTrackParamA(track)) : 0.0f;
}

uint32_t TrackParamB(ModelDescription* set, int mesh) {
  int track = 0;
  const MaterialAnimSet* m = Track(set, mesh, &track);
  return m ? m->GetTrackParamB(track) : 0;
}

void SetRowConstant(float row) {
  const float c[4] = {row, 0.0f, 0.0f, 0.0f};
  GfxSetVertexShaderConstantF(128, c, 1);
}

// The kept hook runs first so that its constants are in place for the mesh. Colour writes are set
// after it because PassTwo may have left them at 0.
void PassOne(ModelDescription* set, int mesh) {
  if (gKeptHook) gKeptHook(set, mesh);
  GfxSetColorWriteEnable(15);
}

// Does not call the kept hook again, so that hook runs once per pair of passes.
void PassTwo(ModelDescription*, int) { GfxSetColorWriteEnable(0); }

}  // namespace

// The hooks read these values when they run, so a change between two instances takes effect
// without a new Begin.
void SetModelShadingValues(const ModelShadingValues& values) { gValues = values; }
const ModelShadingValues& GetModelShadingValues() { return gValues; }

ModelShadingTextures DefaultModelShadingTextures() {
  ModelShadingTextures t;
  t.ramp = GetSysToonTexture();
  t.colorVolume = GfxGetColorLookupTexture();
  t.table = &GetSysRampTable();
  return t;
}

// Each track value owns three ramp rows, and the result is a row centre when the shade is -1, 0 or
// 1. For a = 2, shade 0.5 and height 16 it is (6 - 0.5 + 1.5) / 16 = 7/16. The clamp keeps the row
// inside the track's own three: 3a + 0.5 at shade 1, 3a + 2.5 at shade -1.
float RampRow(float a, float shade, float height) {
  const float s = std::clamp(shade, -1.0f, 1.0f);
  return (3.0f * a - s + 1.5f) / height;
}

RampTableConstants ComputeRampTableConstants(const std::vector<float>& table, uint32_t b, const ModelShadingValues& v) {
  RampTableConstants c{};
  // Whole entries only: the division drops trailing floats that do not fill 18.
  const size_t entries = table.size() / kEntryValues;
  if (entries == 0) return c;
  const size_t e = b < entries ? b : 0;
  const float s = std::clamp(v.shade, -1.0f, 1.0f);
  // The integer part of 1 - s, clamped to 0..1 (a shade that is not a
  // number takes row 0 rather than an index from it).
  const float l = (1.0f - s) >= 1.0f ? 1.0f : 0.0f;
  // m is the weight of the second row. Shade -0.25 gives l = 1 and m = 0.25, so rows 1 and 2 mix
  // 75 to 25. Shade -1 gives l = 1 and m = 1, which is row 2 alone; with l at most 1, r1 never
  // leaves the entry.
  const float m = 1.0f - s - l;
  const float n = 1.0f - m;
  const float* r0 = table.data() + (3 * e + static_cast<size_t>(l)) * kRowValues;
  const float* r1 = r0 + kRowValues;
  const auto mix = [&](int i) { return n * r0[i] + m * r1[i]; };
  c.c128[0] = mix(0) + v.offset1;
  // A scale of 0 leaves the table value as it is. The final -1 stores the factor as its distance
  // from 1, as the parametric mode does too.
  c.c128[1] = mix(1) * (v.scale1 + 1.0f) - 1.0f;
  c.c128[2] = mix(2) * (v.scale2 + 1.0f) - 1.0f;
  c.c129[0] = mix(3) + v.offset2;
  c.c129[1] = mix(4) * (v.scale3 + 1.0f) - 1.0f;
  c.c129[2] = mix(5) * (v.scale4 + 1.0f) - 1.0f;
  return c;
}

// 0.9375 is 15/16, so a 15-texel ramp is addressed as if it had 16 rows: a = 2 gives 2.5 / 15 x
// 0.9375 = 2.5 / 16.
float FresnelRow(float a, float height) {
  const float v = (a + 0.5f) / height;
  return height == 15.0f ? v * 0.9375f : v;
}

void RampRowHook(ModelDescription* set, int mesh) {
  SetRowConstant(RampRow(TrackParamA(set, mesh), gValues.shade, gRampHeight));
}

// The row is set before the table check, so the vertex constant is right for the mesh even when
// there is no table.
void RampTableHook(ModelDescription* set, int mesh) {
  RampRowHook(set, mesh);
  if (!gTable) return;
  const RampTableConstants c = ComputeRampTableConstants(*gTable, TrackParamB(set, mesh), gValues);
  GfxSetPixelShaderConstantF(128, c.c128, 1);
  GfxSetPixelShaderConstantF(129, c.c129, 1);
}

void FresnelRowHook(ModelDescription* set, int mesh) {
  SetRowConstant(FresnelRow(TrackParamA(set, mesh), gRampHeight));
}

void BeginModelSetShading(const ModelShadingRecord& record) {
  BeginModelSetShadingWith(record, DefaultModelShadingTextures());
}

void BeginModelSetShadingWith(const ModelShadingRecord& record, const ModelShadingTextures& textures) {
  // Stages 8 and 9 are outside the state cache: their address modes go to
  // the device.
  GfxSetTexture(kRampStage, textures.ramp);
  GfxApplySamplerAddress(kRampStage, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  GfxSetTexture(kVolumeStage, textures.colorVolume);
  GfxApplySamplerAddress(kVolumeStage, d3d::kWrap, d3d::kClamp, d3d::kClamp);
  gRampHeight = TextureHeight(textures.ramp);
  SetShaderProgram(GetFeatureProgram(kRampEntry, 0));
  // In this mode the pixel constants are the same for every mesh and are set once here; of the
  // instance values only the shade still counts, through the row hook. A factor p[1] of 1.05 is
  // stored as 0.05.
  if (record.useTable == 0) {
    const float* p = record.p;
    const float c128[4] = {p[0], p[1] - 1.0f, p[2] - 1.0f, 0.0f};
    const float c129[4] = {p[3], p[4] - 1.0f, p[5] - 1.0f, 0.0f};
    GfxSetPixelShaderConstantF(128, c128, 1);
    GfxSetPixelShaderConstantF(129, c129, 1);
    SetModelDrawPass(RampRowHook);
  } else {
    gTable = textures.table;
    SetModelDrawPass(RampTableHook);
  }
  gShaderConstantFlags = kShadedConstants;
}

// Does not look at the record, so it closes both modes alike. It leaves an empty hook and all
// constant flags, not whatever was set before Begin.
void EndModelSetShading(const ModelShadingRecord&) {
  GfxSetTexture(kRampStage, nullptr);
  GfxSetTexture(kVolumeStage, nullptr);
  SetModelDrawPass(nullptr);
  gTable = nullptr;
  gShaderConstantFlags = kAllConstants;
}

void RenderFresnelBegin() { RenderFresnelBeginWith(GetSysFresnelTexture()); }

void RenderFresnelBeginWith(KW::CTextureBase* fresnel) {
  GfxSetTexture(kRampStage, fresnel);
  GfxApplySamplerAddress(kRampStage, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  // The height has to come from the texture now on sampler 8, because FresnelRowHook divides by
  // it.
  gRampHeight = TextureHeight(fresnel);
  SetShaderProgram(GetFeatureProgram(kFresnelEntry, 0));
  SetModelDrawPass(FresnelRowHook);
}

void RenderFresnelEnd() {
  GfxSetTexture(kRampStage, nullptr);
  SetModelDrawPass(nullptr);
}

// Only the hook in slot 0 is kept. Each call needs its RestoreMeshHooks before the next one,
// otherwise PassOne would be kept as the hook that PassOne calls.
void InstallTwoPassMeshHooks() {
  ModelDrawPassFn kept[kModelDrawPassSlots] = {};
  gKeptHook = SaveModelDrawPasses(kept) > 0 ? kept[0] : nullptr;
  const ModelDrawPassFn passes[2] = {PassOne, PassTwo};
  SetModelDrawPasses(2, passes);
}

// Colour writes go back to 15 because the last pass leaves them at 0, which would hide later
// colour draws.
void RestoreMeshHooks() {
  SetModelDrawPass(gKeptHook);
  GfxSetColorWriteEnable(15);
}

void ClearKeptMeshHook() { gKeptHook = nullptr; }
