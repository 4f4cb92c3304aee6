// The map environment's fog and sky uploads: what the draw environment hands
// to the renderer's fog blocks and sky state each frame. Without a map every
// record is none, and the uploads switch the fogs and the sky's parts off.
#include "engine/sysflag.h"
#include "field/map/field_system.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/water_records.h"
#include "gfx/render/render_system.h"

namespace {
bool gSkyOn = false;
MapEnvironment gNoMap;

SkyState& Sky() { return RenderSystem::Get().GetSkyParams()->current; }
FeatureBlocks* Blocks() { return &RenderSystem::Get().GetSceneRecord().featureBlocks; }

// Clears the enabled byte of the record of type T in each of the blocks.
template <class T, class Block, size_t N>
void SwitchOff(Block (&blocks)[N]) {
  for (Block& block : blocks) UpdateFeatureRecord<T>(block, [](T& record) { record.enabled = 0; });
}
}  // namespace

const MapEnvironment& MapEnvironmentRecords() { return gNoMap; }

bool IsSkyOn() { return gSkyOn; }

// The fog data's format comes with the map files; until a map keeps it,
// every record is taken as switched off.
void UploadFogEntryA(const void*) {}
void UploadFogEntryB(const void*) {}
void UploadFogEntryC(const void*) { gfx::render::frame::SetAlphaFogEnabled(Blocks(), false); }
void UploadFogEntryD(const void*) { gfx::render::frame::SetSoftFogEnabled(Blocks(), false); }
void UploadFogEntryE(const void*) {
  gfx::render::frame::SetHsvFogEnabledA(Blocks(), false);
  gfx::render::frame::SetHsvFogEnabledB(Blocks(), false);
}
void UploadFogEntryF(const void*) { gfx::render::frame::SetPostFogEnabled(Blocks(), false); }

// The record formats come with the map files; until a map keeps records,
// none reaches these uploads, and a record is taken as switched off.
void UploadPostEffectA(const void*) {}
void UploadPostEffectB(const void*) {}
// The screen and light-shaft entries have no effect to feed here yet.
void UploadPostEffectC(const void*) {}
void UploadPostEffectD(const void*) {}

void PostEffectPartsOff() {
  SwitchOff<PostFilterEntry>(Blocks()->postEffectA);
  SwitchOff<GlowEntry>(Blocks()->postEffectB);
}

void UploadWaterFog(const void*) {
  UpdateFeatureRecord<ReflectionRecord>(Blocks()->waterFog, [](ReflectionRecord& r) {
    r.SetA(1.0f, 1.0f, 1.0f, 0.0f, 1.0f, -1, 1.0f, 0, 0);
    r.SetB(1.0f, 1.0f, 1.0f, 0.0f, 0.0f, -1, 1.0f, 0, 0);
  });
}

void UploadWaterSurface(const void*, float) {}

void WaterPartsOff() {
  FeatureBlocks* b = Blocks();
  SwitchOff<WaterRecord>(b->waterSurfaceA);
  SwitchOff<WaterSideRecord>(b->waterSurfaceB);
  SwitchOff<WaterParticleRecord>(b->waterSurfaceC);
}

void UploadSky(const void*) { gSkyOn = false; }

void UploadSkyColors(const void*) { Sky().domeEnabled = 0; }

void UploadSkyGradient(const void*) { Sky().flareEnabled = 0; }

void UploadSkyExtra(const void*, const void*) {
  Sky().sun.enabled = 0;
  Sky().moon.enabled = 0;
}

void UploadSky2DLayerA(const void*) {}
void UploadSky2DLayerB(const void*) {}
void UploadSky2DLayerC(const void*) {}
void UploadSky2DLayerD(const void*) {}

void SkyPartsOff() {
  SkyState& s = Sky();
  for (SkyCloudLayer& l : s.cloud) l.enabled = 0;
  for (SkySideLayer& l : s.side) l.enabled = 0;
  for (WeatherLayer& l : s.weather) l.enabled = 0;
  for (SkyObjectLayer& l : s.object) l.enabled = 0;
}

void UpdateSky2D() {
  if (GetSystemFlag(kFlagSaveInfoBusy)) return;
}
