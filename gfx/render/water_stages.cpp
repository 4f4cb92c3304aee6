// The water stages of the render passes.
#include "gfx/render/water_stages.h"

#include "gfx/render/features/water.h"
#include "gfx/render/features/water_particles.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/render_system.h"

namespace {

const FeatureBlocks& DrawnBlocks() { return RenderSystem::Get().GetDrawnSceneRecord().featureBlocks; }
WaterRecord Water(int32_t n) { return ReadFeatureRecord<WaterRecord>(DrawnBlocks().waterSurfaceA[n]); }
bool InRange(int32_t n, int32_t count) { return n >= 0 && n < count; }

bool AnyWater(uint8_t WaterRecord::*on) {
  for (int32_t n = 0; n < FeatureBlocks::kWaterSurfaceACount; ++n) {
    const WaterRecord w = Water(n);
    if (w.enabled && w.*on) return true;
  }
  return false;
}
bool ReflectionOn() { return AnyWater(&WaterRecord::reflectionOn); }
bool RefractionOn() { return AnyWater(&WaterRecord::refractionOn); }
bool Enabled(int32_t n) { return InRange(n, FeatureBlocks::kWaterSurfaceACount) && Water(n).enabled; }

void DrawModels(const KW::CRenderModelManager::DrawRequest& r, void*) {
  if (KW::CRenderModelManager* m = KW::CRenderModelManager::Get()) m->Draw(r);
}

WaterDrawInputs Inputs(RenderSystem* rs) {
  const SceneRecord& r = rs->GetDrawnSceneRecord();
  WaterDrawInputs in;
  in.time = r.time;
  in.projectionYScale = r.projectionYScale;
  in.viewPitchTerm = r.viewPitchTerm;
  in.reflection = &GetScreenTargets().reflectionTargetA.texture;
  in.refraction = &GetScreenTargets().reflectionTargetB.texture;
  in.drawModels = DrawModels;
  return in;
}

void RecordStage(RenderSystem* rs, int32_t n) {
  if (InRange(n, FeatureBlocks::kWaterSurfaceACount)) RenderWaterRecord(Water(n), n, Inputs(rs));
}
void SideStage(RenderSystem* rs, int32_t n) {
  if (!InRange(n, FeatureBlocks::kWaterSurfaceBCount)) return;
  RenderWaterSide(ReadFeatureRecord<WaterSideRecord>(DrawnBlocks().waterSurfaceB[n]), n, Inputs(rs));
}
void DepthStage(RenderSystem* rs, int32_t n) {
  if (InRange(n, FeatureBlocks::kWaterSurfaceACount)) RenderWaterDepth(Water(n), n, Inputs(rs));
}

void ParticlesStage(RenderSystem* rs, int32_t n) {
  if (!InRange(n, FeatureBlocks::kWaterSurfaceCCount)) return;
  const SceneRecord& r = rs->GetDrawnSceneRecord();
  RenderWaterParticles(ReadFeatureRecord<WaterParticleRecord>(r.featureBlocks.waterSurfaceC[n]), r.time,
                       &GetScreenTargets().screenDepthCapture, r.cameraPosition[0], r.cameraPosition[2]);
}

}  // namespace

void InstallWaterStages() {
  gfx::render::passes::FeatureEntries entries = gfx::render::passes::GetFeatureEntries();
  entries.waterReflectionOn = ReflectionOn;
  entries.waterRefractionOn = RefractionOn;
  entries.waterEnabled = Enabled;
  entries.renderWaterRecord = RecordStage;
  entries.renderWaterSide = SideStage;
  entries.renderWaterDepth = DepthStage;
  entries.renderWaterParticles = ParticlesStage;
  gfx::render::passes::SetFeatureEntries(entries);
}
