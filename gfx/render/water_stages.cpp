// The water stages of the render passes.
#include "gfx/render/water_stages.h"

#include "gfx/render/drawn_blocks.h"
#include "gfx/render/features/water.h"
#include "gfx/render/features/water_particles.h"
#include "gfx/render/frame/screen_targets.h"

namespace {

using gfx::render::DrawnBlocks;
using gfx::render::ReadEntry;

// Returns a copy of the record, or nothing when n is outside the array: with three waters, 3 and
// -1 give nothing.
std::optional<WaterRecord> Water(int32_t n) { return ReadEntry<WaterRecord>(DrawnBlocks().waterSurfaceA, n); }

// The switch comes in as a pointer to member, so reflection and refraction share one loop. A water
// whose switch is set but whose enabled byte is zero does not count.
bool AnyWater(uint8_t WaterRecord::*on) {
  for (const auto& block : DrawnBlocks().waterSurfaceA) {
    const WaterRecord w = gfx::render::ReadBlock<WaterRecord>(block);
    if (w.enabled && w.*on) return true;
  }
  return false;
}
bool ReflectionOn() { return AnyWater(&WaterRecord::reflectionOn); }
bool RefractionOn() { return AnyWater(&WaterRecord::refractionOn); }
bool Enabled(int32_t n) {
  const std::optional<WaterRecord> w = Water(n);
  return w && w->enabled;
}

// Callback for the water renderers. The manager is looked up on each call, and the request is
// dropped while there is none.
void DrawModels(const KW::CRenderModelManager::DrawRequest& r, void*) {
  if (KW::CRenderModelManager* m = KW::CRenderModelManager::Get()) m->Draw(r);
}

// Gathers what the surface, side and depth stages share. The two textures are pointers into the
// shared screen targets, not copies: target A holds the reflection and target B the refraction.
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

// A number without a record draws nothing. The enabled byte is not tested here, only passed on
// inside the record.
void RecordStage(RenderSystem* rs, int32_t n) {
  if (const std::optional<WaterRecord> w = Water(n)) RenderWaterRecord(*w, n, Inputs(rs));
}
void SideStage(RenderSystem* rs, int32_t n) {
  if (const auto side = ReadEntry<WaterSideRecord>(DrawnBlocks().waterSurfaceB, n))
    RenderWaterSide(*side, n, Inputs(rs));
}
void DepthStage(RenderSystem* rs, int32_t n) {
  if (const std::optional<WaterRecord> w = Water(n)) RenderWaterDepth(*w, n, Inputs(rs));
}

// Needs no Inputs: the particles take the time, the depth capture and just the first and third
// camera coordinates.
void ParticlesStage(RenderSystem* rs, int32_t n) {
  const SceneRecord& r = rs->GetDrawnSceneRecord();
  const auto stream = ReadEntry<WaterParticleRecord>(r.featureBlocks.waterSurfaceC, n);
  if (!stream) return;
  RenderWaterParticles(*stream, r.time, &GetScreenTargets().screenDepthCapture, r.cameraPosition[0],
                       r.cameraPosition[2]);
}

}  // namespace

void InstallWaterStages() {
  gfx::render::InstallStages([](gfx::render::passes::FeatureEntries& e) {
    e.waterReflectionOn = ReflectionOn;
    e.waterRefractionOn = RefractionOn;
    e.waterEnabled = Enabled;
    e.renderWaterRecord = RecordStage;
    e.renderWaterSide = SideStage;
    e.renderWaterDepth = DepthStage;
    e.renderWaterParticles = ParticlesStage;
  });
}
