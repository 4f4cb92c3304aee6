// The map environment's fog, light and sky uploads: what the draw
// environment hands to the renderer's fog blocks, lights and sky state each
// frame. Without a map every record is none, and the uploads switch the
// fogs and the sky's parts off and give the lights their defaults.
#include "base/bytes.h"
#include "engine/math.h"
#include "engine/sysflag.h"
#include "field/map/field_system.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/water_records.h"
#include "gfx/render/passes/scene_lights.h"
#include "gfx/render/render_system.h"
#include "script/game_commands/game_commands.h"

namespace {
bool gSkyOn = false;
const MapEnvironment gNoMap{};
const MapEnvironment* gMapEnvironment = &gNoMap;
Vec3 gLightDirectionPoint{0.0f, 0.0f, 0.0f};

// Direction block: the two lights' intensities, then their directions, then
// the camera byte.
constexpr size_t kIntensity0 = 0, kIntensity1 = 4, kDirection0 = 8, kDirection1 = 20, kCameraRelative = 32;
// The shadow size: the current block's sixth value.
constexpr size_t kShadowSize = 20;
constexpr uint32_t kLightFlags = 3;  // casts shadows and shades

Vec3 LoadVec3(const uint8_t* p) { return {base::LoadF32LE(p), base::LoadF32LE(p + 4), base::LoadF32LE(p + 8)}; }

SkyState& Sky() { return RenderSystem::Get().GetSkyParams()->current; }
FeatureBlocks* Blocks() { return &RenderSystem::Get().GetSceneRecord().featureBlocks; }

// Clears the enabled byte of the record of type T in each of the blocks.
template <class T, class Block, size_t N>
void SwitchOff(Block (&blocks)[N]) {
  for (Block& block : blocks) UpdateFeatureRecord<T>(block, [](T& record) { record.enabled = 0; });
}
}  // namespace

const MapEnvironment& MapEnvironmentRecords() { return *gMapEnvironment; }

void SetMapEnvironmentRecords(const MapEnvironment* env) { gMapEnvironment = env ? env : &gNoMap; }

void UploadAmbientLight(const void* block) {
  float v[4] = {3.0f, 2.0f, 1.0f, 6.0f};
  if (block)
    for (int k = 0; k < 4; ++k) v[k] = base::LoadF32LE(static_cast<const uint8_t*>(block) + 4 * k);
  SceneLights::Get().SetModelLightScales(v[0], v[1], v[2], v[3]);
}

void UploadLightDirection(const void* block) {
  SceneLights& lights = SceneLights::Get();
  if (!block) {
    const float down[3] = {0.0f, -0.8f, 0.0f}, slant[3] = {0.6f, -1.0f, 0.6f};
    lights.SetDirectionalLight(0, down, 0.7f, 0.0f, kLightFlags);
    lights.SetDirectionalLight(1, slant, 0.0f, 0.7f, kLightFlags);
    return;
  }
  const auto* b = static_cast<const uint8_t*>(block);
  const Vec3 d0 = LoadVec3(b + kDirection0);
  const float first[3] = {d0.x, d0.y, d0.z};
  lights.SetDirectionalLight(0, first, base::LoadF32LE(b + kIntensity0), 0.0f, kLightFlags);
  Vec3 d1 = LoadVec3(b + kDirection1);
  if (b[kCameraRelative]) {
    // Into the world from the camera's frame: the inverse view without its
    // translation.
    Matrix4 view, inverse;
    CameraGetViewMatrix(gCurrentFieldCamera, &view);
    MtxInverse(&inverse, &view);
    inverse.m[3][0] = inverse.m[3][1] = inverse.m[3][2] = 0.0f;
    const Vec3 local = d1;
    Vec3TransformPoint(&d1, &local, &inverse);
    gLightDirectionPoint = d1;
  }
  const float second[3] = {d1.x, d1.y, d1.z};
  lights.SetDirectionalLight(1, second, 0.0f, base::LoadF32LE(b + kIntensity1), kLightFlags);
}

Vec3 GetLightDirectionPoint() { return gLightDirectionPoint; }

void UploadShadowParams(const void* block) {
  const float size = block ? base::LoadF32LE(static_cast<const uint8_t*>(block) + kShadowSize) : 3.0f;
  SetShadowParams(size, 1, 1.0f, 1);
}

bool IsSkyOn() { return gSkyOn; }

// The fog uploads hand a fog data entry (68 bytes, in the machine's order
// once its view bound it) to the fog blocks. The fog switches and the
// environment colour scale are the script's (set_env 9-13, set_color 0);
// the scale has no alpha, which stays 1.
namespace {
float FogF32(const uint8_t* e, size_t at) { return base::LoadF32LE(e + at); }
bool FogSwitch(int k) { return script::game_commands::Environment().fogParts[k] != 0; }
float FogColour(const uint8_t* e, size_t at, int component) {
  return FogF32(e, at) / 255.0f * script::game_commands::Environment().environmentColor[component];
}
}  // namespace

// Entry B of a fog step (the two HSV fogs): mode 0 feeds the first, mode 1
// the second; other modes change nothing.
void UploadFogEntryE(const void* record) {
  namespace frame = gfx::render::frame;
  FeatureBlocks* b = Blocks();
  if (!record) {
    frame::SetHsvFogEnabledA(b, false);
    frame::SetHsvFogEnabledB(b, false);
    return;
  }
  const auto* e = static_cast<const uint8_t*>(record);
  const uint8_t mode = e[33];
  if (mode > 1) return;
  const float hue = FogF32(e, 16) / 360.0f, saturation = FogF32(e, 20) / 100.0f, value = FogF32(e, 24) / 100.0f;
  if (mode == 0) {
    frame::SetHsvFogEnabledB(b, false);
    SetHsvFogParamsA(b, hue, saturation, value, FogF32(e, 8), FogF32(e, 12), e[32], FogF32(e, 28), FogSwitch(2));
    frame::SetHsvFogEnabledA(b, true);
  } else {
    frame::SetHsvFogEnabledA(b, false);
    SetHsvFogParamsB(b, hue, saturation, value, FogF32(e, 8), FogF32(e, 12), e[32], FogF32(e, 28), FogSwitch(3));
    frame::SetHsvFogEnabledB(b, true);
  }
}

// Entry A of a fog step: the colour fog.
void UploadFogEntryF(const void* record) {
  FeatureBlocks* b = Blocks();
  if (!record) {
    gfx::render::frame::SetPostFogEnabled(b, false);
    return;
  }
  const auto* e = static_cast<const uint8_t*>(record);
  SetPostFogParams(b, FogColour(e, 16, 0), FogColour(e, 20, 1), FogColour(e, 24, 2), FogF32(e, 8), FogF32(e, 12), e[32],
                   FogF32(e, 28), FogSwitch(0));
  gfx::render::frame::SetPostFogEnabled(b, true);
}

// Entry C of a fog step: the soft fog, on only when one of the entry's two
// switches is set.
void UploadFogEntryD(const void* record) {
  FeatureBlocks* b = Blocks();
  const auto* e = static_cast<const uint8_t*>(record);
  if (!e || (e[28] == 0 && e[29] == 0)) {
    gfx::render::frame::SetSoftFogEnabled(b, false);
    return;
  }
  SetSoftFogParams(b, e[29] != 0, FogF32(e, 24), e[28] != 0, FogF32(e, 20), FogF32(e, 8), FogF32(e, 12), e[30],
                   FogF32(e, 32), FogSwitch(4));
  gfx::render::frame::SetSoftFogEnabled(b, true);
}

// Entry D of a fog step: the alpha fog.
void UploadFogEntryC(const void* record) {
  FeatureBlocks* b = Blocks();
  if (!record) {
    gfx::render::frame::SetAlphaFogEnabled(b, false);
    return;
  }
  const auto* e = static_cast<const uint8_t*>(record);
  SetAlphaFogParams(b, FogF32(e, 8), FogF32(e, 12), e[16], FogF32(e, 20), FogSwitch(1));
  gfx::render::frame::SetAlphaFogEnabled(b, true);
}

// The fog step's indexed entries E and F feed blocks no pass reads yet.
void UploadFogEntryA(const void*) {}
void UploadFogEntryB(const void*) {}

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
