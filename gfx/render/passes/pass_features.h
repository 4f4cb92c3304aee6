// The feature renderers' entries that the render passes call: one entry per
// stage a feature draws (sky, mirror, outline, water, fogs, refraction,
// fresnel, particles, weather and the post effects) and the switches read
// from the features' scene-record blocks. Until a feature installs its
// entries, each one is an empty stage that draws nothing and each switch
// answers "off", so a frame runs with that stage empty.
#pragma once
#include <cstdint>

class RenderSystem;
namespace KW {
class CTextureBase;
}

namespace gfx::render::passes {

struct FeatureEntries {
  // Set-up before the main pass.
  void (*postModelEffectPasses)(RenderSystem* rs);
  bool (*waterReflectionOn)();
  bool (*waterRefractionOn)();
  void (*renderReflectWorld)(RenderSystem* rs);
  void (*renderUnderSurface)(RenderSystem* rs);
  // The full pass.
  bool (*alphaFogEnabled)();
  void (*renderMirror)(RenderSystem* rs);
  void (*renderSky)(RenderSystem* rs, int32_t skyView);
  int32_t (*outlineMode)();
  void (*renderOutline)(RenderSystem* rs, KW::CTextureBase* depth, KW::CTextureBase* secondDepth);
  void (*beginModelSetShading)();
  void (*endModelSetShading)();
  void (*installTwoPassMeshHooks)();
  void (*restoreMeshHooks)();
  bool (*waterEnabled)(int32_t n);
  void (*renderWaterRecord)(RenderSystem* rs, int32_t n);
  void (*renderWaterSide)(RenderSystem* rs, int32_t n);
  void (*renderWaterDepth)(RenderSystem* rs, int32_t n);
  bool (*screenModels)();
  void (*renderProjection)(RenderSystem* rs, KW::CTextureBase* depth);
  void (*renderSoftFog)(KW::CTextureBase* color0, KW::CTextureBase* color1, KW::CTextureBase* depth);
  void (*renderHsvFogA)(KW::CTextureBase* color, KW::CTextureBase* depth);
  void (*renderHsvFogB)(KW::CTextureBase* color, KW::CTextureBase* depth);
  bool (*postFogEnabled)();
  void (*renderPostFog)(KW::CTextureBase* depth);
  void (*renderAlphaFog)(KW::CTextureBase* color, KW::CTextureBase* depth);
  bool (*refractionEnabled)();
  void (*beginRefraction)(KW::CTextureBase* source);
  void (*endRefraction)();
  void (*renderExtraPostFogNegative)();
  void (*beginFresnel)();
  void (*endFresnel)();
  void (*drawParticles)(uint32_t frame);
  void (*renderWeather)(RenderSystem* rs, KW::CTextureBase* depth);
  // The post effects.
  void (*renderFocusGroups)(RenderSystem* rs);
  void (*renderWaterParticles)(RenderSystem* rs, int32_t n);
  void (*renderLensFlares)(RenderSystem* rs);
  void (*renderGradation)(int32_t i);
  bool (*glowBrightPass)(int32_t i);
  void (*renderGlowEntry)(RenderSystem* rs, int32_t i);
  void (*renderPostFilterEntry)(RenderSystem* rs, int32_t i);
  void (*renderScreenEffects)(RenderSystem* rs);
  void (*renderScreenFilter)(RenderSystem* rs);
};

// The empty stages (every switch off).
FeatureEntries EmptyFeatureEntries();
void SetFeatureEntries(const FeatureEntries& entries);
const FeatureEntries& GetFeatureEntries();

}  // namespace gfx::render::passes
