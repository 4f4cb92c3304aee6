// The map environment's fog, light and sky uploads: what the draw
// environment hands to the renderer's fog blocks, lights and sky state each
// frame. Without a map every record is none, and the uploads switch the
// fogs and the sky's parts off and give the lights their defaults.
#include "base/bytes.h"
#include "engine/math.h"
#include "engine/sysflag.h"
#include "field/map/environment_slots.h"
#include "field/map/field_data_view.h"
#include "field/map/field_system.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "field/map/post_effect_data.h"
#include "field/map/water_data.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/water_records.h"
#include "gfx/render/passes/scene_lights.h"
#include "gfx/render/render_system.h"
#include "script/game_commands/game_commands.h"

namespace {
bool gSkyOn = false;
const MapEnvironment* gMapEnvironment = nullptr;  // null: the environment slots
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

const MapEnvironment& MapEnvironmentRecords() { return gMapEnvironment ? *gMapEnvironment : GetEnvironmentSlots(); }

void SetMapEnvironmentRecords(const MapEnvironment* env) { gMapEnvironment = env; }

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

// The post-effect, water and sky uploads hand the entries of the map's
// post-effect, water and sky data views (in the machine's byte order once
// bound) to the renderer's blocks. "Scaled" colours are component / 255
// times the script's environment colour scale (set_color; the alpha scale
// is 1).
namespace {
float Scaled(const uint8_t* e, size_t at, int component) {
  const float scale = component < 3 ? script::game_commands::Environment().environmentColor[component] : 1.0f;
  return FogF32(e, at) / 255.0f * scale;
}
int32_t I32(const uint8_t* e, size_t at) { return int32_t(base::LoadU32LE(e + at)); }
// A float of the data handed where the renderer keeps an integer.
int32_t FloatToInt(const uint8_t* e, size_t at) { return SaturateToInt(FogF32(e, at)); }
Vec3 Normalised(const uint8_t* e, size_t at) {
  Vec3 v = LoadVec3(e + at), out;
  Vec3Normalize(&out, &v);
  return out;
}
constexpr float kDegreesToRadians = 0.017453292f;
}  // namespace

// Post-effect entry A: the screen filter of its id.
void UploadPostEffectA(const void* record) {
  const auto* e = static_cast<const uint8_t*>(record);
  if (!e) return;
  const int32_t id = I32(e, 0);
  if (id < 0 || id >= FeatureBlocks::kPostEffectACount) return;
  UpdateFeatureRecord<PostFilterEntry>(Blocks()->postEffectA[id], [e](PostFilterEntry& f) {
    f.enabled = e[4] != 0;
    if (!f.enabled) return;
    f.Set(e[6] != 0, e[5], FogF32(e, 8), e[7], Scaled(e, 12, 0), Scaled(e, 16, 1), Scaled(e, 20, 2), Scaled(e, 24, 3),
          e[28] != 0);
  });
}

// Post-effect entry B: the colour part (glow entry) of its key.
void UploadPostEffectB(const void* record) {
  const auto* e = static_cast<const uint8_t*>(record);
  if (!e) return;
  const int32_t key = I32(e, 0);
  if (key < 0 || key >= FeatureBlocks::kPostEffectBCount) return;
  UpdateFeatureRecord<GlowEntry>(Blocks()->postEffectB[key], [e](GlowEntry& g) {
    g.enabled = e[4] != 0;
    if (!g.enabled) return;
    g.Set(e[7], FogF32(e, 12), Scaled(e, 16, 0), Scaled(e, 20, 1), Scaled(e, 24, 2), e[5] != 0, e[6] != 0, e[8] != 0,
          FogF32(e, 40) / 255.0f, Scaled(e, 28, 0), Scaled(e, 32, 1), Scaled(e, 36, 2), 1.0f, 1.0f, 1.0f);
  });
}

// The screen part (post-effect section D) has no effect in the renderer to
// feed yet.
void UploadPostEffectC(const void*) {}

// Sets render flag 0x800 on (or clears it from) every part of kind
// stencilcustom of the live maps that are not excluded.
void MapSetStencilRefract(bool on) {
  MapIterator it;
  for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    MapRecord* map = MapGetRecord(MapIteratorHandle(&it));
    if (!map) continue;
    for (int32_t p = 0; p < map->partCount; ++p) {
      MapPart& part = map->parts[p];
      if (!(part.kind & kPartStencilCustom)) continue;
      part.renderFlags = on ? (part.renderFlags | 0x800u) : (part.renderFlags & ~0x800u);
    }
  }
}

// Post-effect entry F: the light shaft, by its mode a projected volume (0),
// a projected light (1) or an animated volume (2).
void UploadPostEffectD(const void* record) {
  uint8_t* block = Blocks()->projection;
  UpdateFeatureRecord<ProjectionRecord>(
      block, [](ProjectionRecord& p) { p.volume.enabled = p.light.enabled = p.animated.enabled = 0; });
  MapSetStencilRefract(false);
  const auto* e = static_cast<const uint8_t*>(record);
  if (!e || e[kPostShaftOn] == 0) return;
  auto field = [e](size_t k) { return FogF32(e, 4 * k); };
  const Vec3 a = Normalised(e, 4), b = Normalised(e, 4 * 29);
  float points[8][3];
  for (size_t k = 0; k < 8; ++k) {
    points[k][0] = field(65 + k);
    points[k][1] = field(81 + k);
    points[k][2] = field(97 + k);
  }
  const bool extra = e[kPostShaftExtraPass] != 0;
  if (extra) {
    RenderSystem::Get().SetPassFlags(80);
    KW::CRenderModelManager::Get()->SetPassMode(16);
    MapSetStencilRefract(true);
  }
  const int32_t stencil = extra ? 16 : 0;
  const int32_t blend = e[kPostShaftValue1];
  const float pixel[4] = {field(22), field(23), field(24), field(25)};
  const float r = Scaled(e, 4 * 18, 0), g = Scaled(e, 4 * 19, 1), bl = Scaled(e, 4 * 20, 2), al = Scaled(e, 4 * 21, 3);
  UpdateFeatureRecord<ProjectionRecord>(block, [&](ProjectionRecord& p) {
    switch (e[kPostShaftMode]) {
      case 0:
        p.volume.enabled = 1;
        p.SetVolume(r, g, bl, al, blend, stencil);
        break;
      case 1: {
        p.light.enabled = 1;
        const float origin[3] = {field(26), field(27), field(28)};
        const float up[3] = {a.x, a.y, a.z}, depth[3] = {b.x, b.y, b.z};
        p.SetLight(e[kPostShaftValue2], origin, up, depth, float(I32(e, 16)), field(5), field(6), points, 1.2f, 0.4f,
                   2.5f, 0.2f, field(16), field(17), pixel, r, g, bl, al, blend, stencil, 0);
        break;
      }
      case 2:
        p.animated.enabled = 1;
        p.SetAnimatedVolume(points, 1.2f, 0.4f, 2.5f, 0.2f, field(16), field(17), pixel, r, g, bl, al, blend, stencil);
        break;
      default: break;
    }
  });
}

void PostEffectPartsOff() {
  SwitchOff<PostFilterEntry>(Blocks()->postEffectA);
  SwitchOff<GlowEntry>(Blocks()->postEffectB);
}

// The water fog record: both halves of the reflection record, the maps'
// water value and the sky's second tint.
void UploadWaterFog(const void* record) {
  const auto* e = static_cast<const uint8_t*>(record);
  if (!e) {
    UpdateFeatureRecord<ReflectionRecord>(Blocks()->waterFog, [](ReflectionRecord& r) {
      r.SetA(1.0f, 1.0f, 1.0f, 0.0f, 1.0f, -1, 1.0f, 0, 0);
      r.SetB(1.0f, 1.0f, 1.0f, 0.0f, 0.0f, -1, 1.0f, 0, 0);
    });
    return;
  }
  MapIterator it;
  for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it))
    if (MapRecord* map = MapGetRecord(MapIteratorHandle(&it))) map->waterTimeScale = FogF32(e, kWaterFogValue);
  const float h = WaterHeightWithOffset(FogF32(e, kWaterFogHeight));
  UpdateFeatureRecord<ReflectionRecord>(Blocks()->waterFog, [e, h](ReflectionRecord& r) {
    r.SetA(Scaled(e, 128, 0), Scaled(e, 132, 1), Scaled(e, 136, 2), h, FogF32(e, 140), e[144] ? e[145] : -1,
           FogF32(e, 148), e[146], e[147]);
    r.SetB(Scaled(e, 252, 0), Scaled(e, 256, 1), Scaled(e, 260, 2), h, FogF32(e, 264), e[268] ? e[269] : -1,
           FogF32(e, 272), 1, e[147]);
  });
  Sky().SetTint(1, Scaled(e, 164, 0), Scaled(e, 168, 1), Scaled(e, 172, 2));
}

// A water surface: its water record (base, reflection, refraction, add,
// modulate and height layers), its two wave strips and its particles.
void UploadWaterSurface(const void* record, float waterHeight) {
  const auto* e = static_cast<const uint8_t*>(record);
  if (!e) return;
  const int32_t key = I32(e, 0);
  if (key < 0 || key >= FeatureBlocks::kWaterSurfaceACount) return;
  FeatureBlocks* blocks = Blocks();
  uint8_t* particles = blocks->waterSurfaceC[key];
  const bool on = e[kWaterSurfaceOn] != 0;
  UpdateFeatureRecord<WaterRecord>(blocks->waterSurfaceA[key], [e, on](WaterRecord& w) {
    w.enabled = on;
    if (!on) return;
    w.SetLayerTextures(e[128], e[129], FogF32(e, 132), FogF32(e, 136), FogF32(e, 140), FogF32(e, 144), FogF32(e, 148),
                       FogF32(e, 152), FogF32(e, 156), uint32_t(I32(e, 160)), uint32_t(I32(e, 164)));
    w.SetBase(FogF32(e, 256), Scaled(e, 260, 0), Scaled(e, 264, 1), Scaled(e, 268, 2), Scaled(e, 272, 3),
              Scaled(e, 276, 0), Scaled(e, 280, 1), Scaled(e, 284, 2), Scaled(e, 288, 3), FogF32(e, 292));
    w.reflectionOn = e[5] != 0;
    if (w.reflectionOn)
      w.SetReflection(FogF32(e, 384), FogF32(e, 388), FogF32(e, 392), Scaled(e, 396, 3), Scaled(e, 400, 3));
    w.refractionOn = e[6] != 0;
    if (w.refractionOn) w.SetRefraction(FogF32(e, 512), FogF32(e, 516));
    w.addLayerOn = e[7] != 0;
    if (w.addLayerOn)
      w.SetAddLayer(FogF32(e, 640), Scaled(e, 644, 0), Scaled(e, 648, 1), Scaled(e, 652, 2), FogF32(e, 656));
    w.modulateLayerOn = e[8] != 0;
    if (w.modulateLayerOn)
      w.SetModulateLayer(FogF32(e, 768), 16, 0.0f, Scaled(e, 772, 0), Scaled(e, 776, 1), Scaled(e, 780, 2),
                         Scaled(e, 784, 0), Scaled(e, 788, 1), Scaled(e, 792, 2));
    w.heightLayerOn = e[9] != 0;
    if (w.heightLayerOn)
      w.SetHeightLayer(FogF32(e, 896), FogF32(e, 900), FogF32(e, 904), FogF32(e, 908), FogF32(e, 912), FogF32(e, 916),
                       Scaled(e, 920, 0), Scaled(e, 924, 1), Scaled(e, 928, 2), Scaled(e, 932, 3), Scaled(e, 936, 3));
  });
  for (int w = 0; w < 2; ++w) {
    const uint8_t* wave = e + 1152 + 128 * w;
    UpdateFeatureRecord<WaterSideRecord>(blocks->waterSurfaceB[2 * key + w], [&](WaterSideRecord& s) {
      s.enabled = on && e[kWaterWaveSwitch] != 0 && wave[0] != 0;
      if (!s.enabled) return;
      s.Set(wave[1], uint32_t(I32(wave, 8)), FogF32(wave, 12), FogF32(wave, 16), uint32_t(I32(wave, 20)),
            uint32_t(I32(wave, 24)), FogF32(wave, 28), FogF32(wave, 32), FogF32(wave, 36), FogF32(wave, 40),
            FogF32(wave, 44), FogF32(wave, 48), Scaled(wave, 52, 0), Scaled(wave, 56, 1), Scaled(wave, 60, 2),
            Scaled(wave, 64, 3), FogF32(wave, 72), FogF32(wave, 68), wave[2]);
    });
  }
  UpdateFeatureRecord<WaterParticleRecord>(particles, [&](WaterParticleRecord& p) {
    p.enabled = on && e[kWaterLayer8Switch] != 0;
    if (!p.enabled) return;
    p.Set(e[1024], FogF32(e, 1028) * kDegreesToRadians, WaterHeightWithOffset(waterHeight) + FogF32(e, 1032),
          FogF32(e, 1036), FogF32(e, 1040), FogF32(e, 1044), FogF32(e, 1048), FogF32(e, 1052), FogF32(e, 1056),
          FogF32(e, 1060), Scaled(e, 1064, 0), Scaled(e, 1068, 1), Scaled(e, 1072, 2), Scaled(e, 1076, 3));
  });
}

void WaterPartsOff() {
  FeatureBlocks* b = Blocks();
  SwitchOff<WaterRecord>(b->waterSurfaceA);
  SwitchOff<WaterSideRecord>(b->waterSurfaceB);
  SwitchOff<WaterParticleRecord>(b->waterSurfaceC);
}

// The sky uploads. The main record switches the sky on; while it is off
// every other sky upload switches its part off (or leaves it off).
namespace {
const uint8_t* gSkyRecord = nullptr;
// The sixteen entries a list upload is given (null: none).
const uint8_t* ListEntry(const void* list, int i) {
  return list ? static_cast<const uint8_t* const*>(list)[i] : nullptr;
}
// A sky part's four colours (at 96, 108, 120, 132) and its alpha (164).
void PartColours(const uint8_t* e, float* gradient, float* a, float* b, float* c, float* alpha) {
  float* out[4] = {gradient, a, b, c};
  for (size_t k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) out[k][i] = Scaled(e, 96 + 12 * k + 4 * size_t(i), i);
  *alpha = Scaled(e, 164, 3);
}
// The moon's part number that the field data gives for the story's
// progress (-1: none).
int32_t StoryMoonPart() {
  const auto settings = GetFieldDataView().FindProgressSettings(uint32_t(GetStoryValue()));
  return settings ? settings->skyVariant : -1;
}
}  // namespace

void UploadSky(const void* record) {
  const auto* e = static_cast<const uint8_t*>(record);
  gSkyOn = e != nullptr && e[0] != 0;
  gSkyRecord = gSkyOn ? e : nullptr;
  if (gSkyOn) Sky().SetHeight(FogF32(e, 4), FogF32(e, 8));
}

void UploadSkyColors(const void* keys) {
  SkyState& sky = Sky();
  sky.domeEnabled = 0;
  if (!gSkyOn || !keys) return;
  SkyDomeKey taken[SkyState::kDomeKeys];
  int n = 0;
  for (int i = 0; i < SkyState::kDomeKeys; ++i) {
    const uint8_t* k = ListEntry(keys, i);
    if (!k) continue;
    if (FogF32(k, 0) > 1.0f) break;
    taken[n++] = SkyDomeKey{FogF32(k, 0), {Scaled(k, 4, 0), Scaled(k, 8, 1), Scaled(k, 12, 2)}};
  }
  sky.domeEnabled = n > 0;
  sky.SetDomeGradient(taken, n, 40000.0f);
  sky.SetTint(0, Scaled(gSkyRecord, 236, 0), Scaled(gSkyRecord, 240, 1), Scaled(gSkyRecord, 244, 2));
}

void UploadSkyGradient(const void* entries) {
  SkyState& sky = Sky();
  sky.flareEnabled = 0;
  if (!gSkyOn || gSkyRecord[104] == 0 || !entries) return;
  const uint8_t* m = gSkyRecord;
  LensFlareElement taken[SkyState::kFlareElements];
  int n = 0;
  for (int i = 0; i < SkyState::kFlareElements; ++i) {
    const uint8_t* g = ListEntry(entries, i);
    if (!g || g[1] == 0) continue;
    const float* mult = script::game_commands::Environment().environmentColor;
    taken[n++] = LensFlareElement{FogF32(g, 4),
                                  FogF32(g, 8),
                                  {FogF32(g, 12) / 255.0f * FogF32(m, 116) / 255.0f * mult[0],
                                   FogF32(g, 16) / 255.0f * FogF32(m, 120) / 255.0f * mult[1],
                                   FogF32(g, 20) / 255.0f * FogF32(m, 124) / 255.0f * mult[2]},
                                  FogF32(g, 24) / 255.0f * FogF32(m, 128) / 255.0f,
                                  g[2]};
  }
  sky.flareEnabled = n > 0;
  sky.SetLensFlare(FogF32(m, 108), FogF32(m, 112), FogF32(m, 132), FogF32(m, 136), n, taken);
}

void UploadSkyExtra(const void* record1, const void* record2) {
  SkyState& sky = Sky();
  sky.sun.enabled = 0;
  sky.moon.enabled = 0;
  if (!gSkyOn) return;
  if (const auto* e = static_cast<const uint8_t*>(record1); e && e[0]) {
    sky.sun.enabled = 1;
    sky.SetSun(e[1], FogF32(e, 4) * kDegreesToRadians, FogF32(e, 8) * kDegreesToRadians, 40000.0f, FogF32(e, 12),
               Scaled(e, 16, 0), Scaled(e, 20, 1), Scaled(e, 24, 2), Scaled(e, 28, 3), FogF32(e, 32), FogF32(e, 36));
  }
  if (const auto* e = static_cast<const uint8_t*>(record2); e && e[0]) {
    const int32_t number = e[1] == 4 ? StoryMoonPart() : e[1];
    if (number >= 0) {
      sky.moon.enabled = 1;
      sky.SetMoon(number, FogF32(e, 4) * kDegreesToRadians, FogF32(e, 8) * kDegreesToRadians, 40000.0f, FogF32(e, 12),
                  Scaled(e, 16, 0), Scaled(e, 20, 1), Scaled(e, 24, 2), Scaled(e, 28, 3));
    }
  }
}

// Sky part A: a cloud cap.
void UploadSky2DLayerA(const void* entry) {
  const auto* e = static_cast<const uint8_t*>(entry);
  if (!gSkyOn || !e || !e[1] || e[0] >= SkyState::kCloudLayers) return;
  SkyCloudLayer l{};
  l.texture = e[32];
  l.height = FogF32(e, 36);
  l.radius = FogF32(e, 40);
  l.capHeight = FogF32(e, 44);
  l.mesh = e[33];
  l.repeatU = FogF32(e, 48);
  l.repeatV = FogF32(e, 52);
  l.offsetU = FogF32(e, 56);
  l.offsetV = FogF32(e, 60);
  l.rotationOffset = FogF32(e, 64);
  l.alphaMap = e[160];
  l.alphaRepeatU = FogF32(e, 168);
  l.alphaRepeatV = FogF32(e, 172);
  l.alphaOffsetU = FogF32(e, 176);
  l.alphaOffsetV = FogF32(e, 180);
  l.cover = FogF32(e, 184);
  l.scrollPeriodU = FloatToInt(e, 224);
  l.scrollPeriodV = FloatToInt(e, 228);
  l.rotationPeriod = FloatToInt(e, 232);
  PartColours(e, l.gradient, l.colorA, l.colorB, l.colorC, &l.alpha);
  Sky().cloud[e[0]].enabled = 1;
  Sky().SetCloudLayer(e[0], l);
}

// Sky part B: a side band.
void UploadSky2DLayerB(const void* entry) {
  const auto* e = static_cast<const uint8_t*>(entry);
  if (!gSkyOn || !e || !e[1] || e[0] >= SkyState::kSideLayers) return;
  SkySideLayer l{};
  l.texture = e[32];
  l.height = FogF32(e, 36);
  l.radius = FogF32(e, 40);
  l.bandHeight = FogF32(e, 44);
  l.mesh = e[33];
  l.repeatU = FogF32(e, 48);
  l.offsetU = FogF32(e, 56);
  l.scrollPeriodU = FloatToInt(e, 224);
  PartColours(e, l.gradient, l.colorA, l.colorB, l.colorC, &l.alpha);
  Sky().side[e[0]].enabled = 1;
  Sky().SetSideLayer(e[0], l);
}

// Sky part C: a sky-model layer, at the main record's height and turn.
void UploadSky2DLayerC(const void* entry) {
  const auto* e = static_cast<const uint8_t*>(entry);
  if (!gSkyOn || !e || !e[1] || e[0] >= SkyState::kObjectLayers) return;
  SkyObjectLayer l{};
  l.height = FogF32(gSkyRecord, 172);
  l.rotationPeriod = FloatToInt(gSkyRecord, 176);
  PartColours(e, l.gradient, l.colorA, l.colorB, l.colorC, &l.alpha);
  Sky().object[e[0]].enabled = 1;
  Sky().SetObjectLayer(e[0], l);
}

// Sky part D: a weather layer. Its word at 40 and the counts are integers.
void UploadSky2DLayerD(const void* entry) {
  const auto* e = static_cast<const uint8_t*>(entry);
  if (!gSkyOn || !e || !e[1] || e[0] >= SkyState::kWeatherLayers) return;
  WeatherLayer l{};
  l.type = e[3];
  l.volumeWidth = FogF32(e, 32);
  l.volumeHeight = FogF32(e, 36);
  l.cellsXZ = uint32_t(I32(e, 40));
  l.cellsY = uint32_t(I32(e, 44));
  l.absoluteHeight = e[2] != 0;
  l.height = FogF32(e, 48);
  l.particleCount = uint32_t(I32(e, 52));
  l.lifetime = FogF32(e, 144);
  for (int k = 0; k < 3; ++k) l.wind[k] = FogF32(e, 116 + 4 * size_t(k));
  l.swayAmplitude = FogF32(e, 128);
  l.swayFrequencyX = uint32_t(I32(e, 132));
  l.swayFrequencyZ = uint32_t(I32(e, 136));
  l.rotationRange = FogF32(e, 112) * kDegreesToRadians;
  l.spinSpeed = FogF32(e, 140) * kDegreesToRadians;
  l.baseWidth = FogF32(e, 56);
  l.baseLength = FogF32(e, 60);
  l.widthRange = FogF32(e, 64);
  l.lengthRange = FogF32(e, 68);
  l.texture = e[4];
  l.fadeNear = FogF32(e, 72);
  l.fadeFar = FogF32(e, 76);
  for (int k = 0; k < 4; ++k) {
    l.colorA[k] = Scaled(e, 80 + 4 * size_t(k), k);
    l.colorB[k] = Scaled(e, 96 + 4 * size_t(k), k);
  }
  l.fadeInTime = FogF32(e, 148);
  l.fadeOutTime = FogF32(e, 152);
  l.drawMode = uint32_t(e[5]) + 2;
  l.soft = e[6] != 0;
  l.noVerticalWrap = e[7] == 0;
  l.sortByDepth = 0;
  Sky().weather[e[0]].enabled = 1;
  Sky().SetWeatherLayer(e[0], l);
}

void SkyPartsOff() {
  SkyState& s = Sky();
  for (SkyCloudLayer& l : s.cloud) l.enabled = 0;
  for (SkySideLayer& l : s.side) l.enabled = 0;
  for (WeatherLayer& l : s.weather) l.enabled = 0;
  for (SkyObjectLayer& l : s.object) l.enabled = 0;
}

// The 2D sky: parts 1-8 of the sky map from the first layer set (placed
// relative to the header's origin and scale), parts 9-16 from the second;
// a part whose layer is absent or off is hidden. Header: byte 0 on, words
// 68-76 the origin, 80 the scale. Layer: byte 1 on, words 4-12 position,
// 16-24 angles in degrees, 28 scale, 32-44 colour (0 to 255), 48 speed.
void UpdateSky2DFrom(const uint8_t* header, const uint8_t* const* first, const uint8_t* const* second) {
  if (GetSystemFlag(kFlagSaveInfoBusy)) return;
  const uint64_t map = GetSkyMap();
  if (!MapIsActive(map)) return;
  const bool on = header != nullptr && header[0] != 0;
  for (int32_t i = 0; i < 16; ++i) {
    const uint8_t* e = on ? (i < 8 ? first[i] : second[i - 8]) : nullptr;
    const int32_t part = i + 1;
    if (e == nullptr || e[1] == 0) {
      MapSetPartVisible(map, part, false);
      continue;
    }
    const bool placed = i < 8;
    if (!placed) MapSetPartVisible(map, part, true);
    float position[3], rotation[3], colour[4];
    float scale = FogF32(e, 28) * (placed ? FogF32(header, 80) : 1.0f);
    for (int k = 0; k < 3; ++k) {
      position[k] = FogF32(e, 4 + 4 * size_t(k)) + (placed ? FogF32(header, 68 + 4 * size_t(k)) : 0.0f);
      rotation[k] = FogF32(e, 16 + 4 * size_t(k)) * kDegreesToRadians;
    }
    for (int k = 0; k < 4; ++k) colour[k] = FogF32(e, 32 + 4 * size_t(k)) / 255.0f;
    const float scales[3] = {scale, scale, scale};
    MapSetPartTransform(map, part, position, rotation, scales, colour);
    MapSetPartParam(map, part, 1, FogF32(e, 48));
    MapSetPartVisible(map, part, true);
  }
}

void UpdateSky2D() {
  const MapEnvironment& env = MapEnvironmentRecords();
  const auto* header = static_cast<const uint8_t*>(env.sky2D);
  const uint8_t* layers[2][8];
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 8; ++i) layers[s][i] = static_cast<const uint8_t*>(env.sky2DLayers[s][i]);
  UpdateSky2DFrom(header, layers[0], layers[1]);
}
