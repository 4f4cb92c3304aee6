// The empty stages of the feature renderers, each named for the stage it
// stands in for and the feature that draws there once it is installed.
#include "gfx/render/passes/pass_features.h"

namespace gfx::render::passes {
namespace {

// Screen effect groups: the model effect passes posted into "CB: Post Water".
void PostModelEffectPassesStage(RenderSystem*) {}
// Water surfaces: any enabled water record with reflection / refraction on.
bool WaterReflectionOnSwitch() { return false; }
bool WaterRefractionOnSwitch() { return false; }
// Water reflections: the reflected view and the under-surface view.
void RenderReflectWorldStage(RenderSystem*) {}
void RenderUnderSurfaceStage(RenderSystem*) {}
// Fog post effects: the alpha fog's enabled byte (moves the Z pass).
bool AlphaFogEnabledSwitch() { return false; }
// Planar mirror: "Render mirror".
void RenderMirrorStage(RenderSystem*) {}
// Sky drawing: "Render sky", once per entry.
void RenderSkyStage(RenderSystem*, int32_t) {}
// Outline: its mode (0 = no second depth capture) and "Render Outline".
int32_t OutlineModeSwitch() { return 0; }
void RenderOutlineStage(RenderSystem*, KW::CTextureBase*, KW::CTextureBase*) {}
// Model ramp shading: the model-set shading bracket and the two-pass hooks.
void BeginModelSetShadingStage() {}
void EndModelSetShadingStage() {}
void InstallTwoPassMeshHooksStage() {}
void RestoreMeshHooksStage() {}
// Water surfaces: enabled records, their surface and layers, the sides and
// the water depth of the Z pass.
bool WaterEnabledSwitch(int32_t) { return false; }
void RenderWaterRecordStage(RenderSystem*, int32_t) {}
void RenderWaterSideStage(RenderSystem*, int32_t) {}
void RenderWaterDepthStage(RenderSystem*, int32_t) {}
// Screen effect groups: screenModels (the capture before "CB: Post Water").
bool ScreenModelsSwitch() { return false; }
// Projected textures: "Render Projection".
void RenderProjectionStage(RenderSystem*, KW::CTextureBase*) {}
// Fog post effects: the fog set.
void RenderSoftFogStage(KW::CTextureBase*, KW::CTextureBase*, KW::CTextureBase*) {}
void RenderHsvFogAStage(KW::CTextureBase*, KW::CTextureBase*) {}
void RenderHsvFogBStage(KW::CTextureBase*, KW::CTextureBase*) {}
bool PostFogEnabledSwitch() { return false; }
void RenderPostFogStage(KW::CTextureBase*) {}
void RenderAlphaFogStage(KW::CTextureBase*, KW::CTextureBase*) {}
// Refraction pass: its enabled byte and the bracket around the models.
bool RefractionEnabledSwitch() { return false; }
void BeginRefractionStage(KW::CTextureBase*) {}
void EndRefractionStage() {}
// Screen effect groups: "Render Extra Post Fog".
void RenderExtraPostFogNegativeStage() {}
// Fresnel pass: the bracket around the group-0x1000 models.
void BeginFresnelStage() {}
void EndFresnelStage() {}
// Particle worker: the scene worker's batches of the frame.
void DrawParticlesStage(uint32_t) {}
// Weather particles: "Render Weather" (and again in the post effects).
void RenderWeatherStage(RenderSystem*, KW::CTextureBase*) {}
// Screen effect groups: focus groups, gradations, screen effects, filter.
void RenderFocusGroupsStage(RenderSystem*) {}
// Water particles: the three streams.
void RenderWaterParticlesStage(RenderSystem*, int32_t) {}
// Lens flare.
void RenderLensFlaresStage(RenderSystem*) {}
void RenderGradationStage(int32_t) {}
// Map post-effect entries: the glow entries' bright pass, the glow entries
// and the post-filter entries.
bool GlowBrightPassSwitch(int32_t) { return false; }
void RenderGlowEntryStage(RenderSystem*, int32_t) {}
void RenderPostFilterEntryStage(RenderSystem*, int32_t) {}
void RenderScreenEffectsStage(RenderSystem*) {}
void RenderScreenFilterStage(RenderSystem*) {}

FeatureEntries gEntries = EmptyFeatureEntries();

}  // namespace

FeatureEntries EmptyFeatureEntries() {
  return FeatureEntries{
      PostModelEffectPassesStage,
      WaterReflectionOnSwitch,
      WaterRefractionOnSwitch,
      RenderReflectWorldStage,
      RenderUnderSurfaceStage,
      AlphaFogEnabledSwitch,
      RenderMirrorStage,
      RenderSkyStage,
      OutlineModeSwitch,
      RenderOutlineStage,
      BeginModelSetShadingStage,
      EndModelSetShadingStage,
      InstallTwoPassMeshHooksStage,
      RestoreMeshHooksStage,
      WaterEnabledSwitch,
      RenderWaterRecordStage,
      RenderWaterSideStage,
      RenderWaterDepthStage,
      ScreenModelsSwitch,
      RenderProjectionStage,
      RenderSoftFogStage,
      RenderHsvFogAStage,
      RenderHsvFogBStage,
      PostFogEnabledSwitch,
      RenderPostFogStage,
      RenderAlphaFogStage,
      RefractionEnabledSwitch,
      BeginRefractionStage,
      EndRefractionStage,
      RenderExtraPostFogNegativeStage,
      BeginFresnelStage,
      EndFresnelStage,
      DrawParticlesStage,
      RenderWeatherStage,
      RenderFocusGroupsStage,
      RenderWaterParticlesStage,
      RenderLensFlaresStage,
      RenderGradationStage,
      GlowBrightPassSwitch,
      RenderGlowEntryStage,
      RenderPostFilterEntryStage,
      RenderScreenEffectsStage,
      RenderScreenFilterStage,
  };
}

void SetFeatureEntries(const FeatureEntries& entries) { gEntries = entries; }
const FeatureEntries& GetFeatureEntries() { return gEntries; }

}  // namespace gfx::render::passes
