// The environment slots and the apply steps that fill them.
#include "field/map/environment_slots.h"

#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/map/camera_data.h"
#include "field/map/fog_data.h"
#include "field/map/game_main.h"
#include "field/map/ground_effect.h"
#include "field/map/light_data.h"
#include "field/map/map_cache.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "field/map/post_effect_data.h"
#include "field/map/scenario.h"
#include "field/map/sky_data.h"
#include "field/map/water_data.h"
#include "field/map/weather.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/render/named_camera.h"

namespace {
// Gathers the environment records of one map into a single static set of slots, which are mostly
// pointers. Each apply step finds the supplying map, clears its own slots and fills them from that
// map's view, so a missing, hidden or unbound source leaves them empty. Fog differs: its records
// are copied, possibly mixed between two cameras, and the slots point at the mixed copies. The fog
// step therefore depends on the field camera that SelectFieldCamera or SettleMapCameras has set
// beforehand. The clear functions are split along the lines an event override can hold, so a reset
// can spare those slots.
constexpr int kFogSections = 4, kFogIndexedE = 5, kFogIndexedF = 2;
constexpr int kPostFilters = 5, kWaterSurfaces = 3, kSkyKeys = 16, kSky2DLayers = 8;
// Indexed by SkyPart. The largest count, 7, is also the row width of Store::skyParts, so raising a
// count above it means widening that array too.
constexpr int kSkyPartCounts[4] = {4, 4, 7, 4};
constexpr int kFlagMenuPreview = 17, kFlagEventCamera = 20;

// The slots and the arrays their lists point into.
struct Store {
  EnvironmentSlots slots;
  // The slots hold the addresses of these arrays, so the store has to stay where it is; a copied
  // Store would still point into the old one.
  const void* fogE[kFogIndexedE] = {};
  const void* fogF[kFogIndexedF] = {};
  // Blended fog records: sections A-D, the E and F indexed ones.
  FogEntry blend[kFogSections + kFogIndexedE + kFogIndexedF] = {};
  const void* water[kWaterSurfaces] = {};
  const void* skyColors[kSkyKeys] = {};
  const void* skyGradient[kSkyKeys] = {};
  const void* skyParts[4][7] = {};
  EtrDataView etr;
};
Store gStore;

bool Flag(int f) { return GetSystemFlag(f); }
// Kinds as ClearEnvironmentSlots uses them: 0 holds fog with the post filters and post colour, 1
// light, 2 the post screen and shaft, 3 water. With no hook installed nothing is overridden.
bool Overridden(int32_t kind) {
  const GameMainHooks& h = GetGameMainHooks();
  return h.hasMapEnvOverride && h.hasMapEnvOverride(kind);
}

// The environment map when it may supply records.
uint64_t SupplyingMap() {
  const uint64_t map = GetEnvironmentMap();
  return MapIsActive(map) && MapIsShown(map) ? map : 0;
}

// Points both lists back at the store's own arrays as well as emptying them. SetFogRecords fills
// those arrays and sets the counts but not the list pointers, so this has to run before it.
void ClearFog() {
  EnvironmentSlots& s = gStore.slots;
  s.fogHeader = nullptr;
  for (const void*& e : s.fogEntries) e = nullptr;
  for (const void*& e : gStore.fogE) e = nullptr;
  for (const void*& e : gStore.fogF) e = nullptr;
  s.fogListCount[0] = s.fogListCount[1] = 0;
  s.fogLists[0] = gStore.fogE;
  s.fogLists[1] = gStore.fogF;
}
void ClearPostAB() {
  EnvironmentSlots& s = gStore.slots;
  for (const void*& e : s.postFilters) e = nullptr;
  s.postColor = nullptr;
}
// Separate from ClearPostAB because these two slots belong to override kind 2, the others to kind
// 0.
void ClearPostCD() {
  gStore.slots.postScreen = nullptr;
  gStore.slots.postShaft = nullptr;
}
void ClearWater() {
  EnvironmentSlots& s = gStore.slots;
  s.waterFog = nullptr;
  for (const void*& e : gStore.water) e = nullptr;
  s.waterSurfaces = gStore.water;
  s.waterSurfaceCount = 0;
  s.waterHeight = 0.0f;
}
// With secondBlock false the direction block survives while the rest is reset. The cleared colour
// is 0, 0, 0 with a fourth component of 1.
void ClearLight(bool secondBlock) {
  EnvironmentSlots& s = gStore.slots;
  s.lightAmbient = nullptr;
  s.lightCurrent = nullptr;
  if (secondBlock) s.lightDirection = nullptr;
  s.lightColor[0] = s.lightColor[1] = s.lightColor[2] = 0.0f;
  s.lightColor[3] = 1.0f;
}
void ClearSky() {
  EnvironmentSlots& s = gStore.slots;
  // Only the pointers to the two key arrays are dropped here, and the arrays keep their old
  // entries. ApplyMapSky rewrites all sixteen of each before it publishes them again.
  s.sky = s.skyColors = s.skyGradient = nullptr;
  s.skyExtra[0] = s.skyExtra[1] = nullptr;
  for (int k = 0; k < 4; ++k) {
    s.skyPartCount[k] = 0;
    s.skyParts[k] = gStore.skyParts[k];
    for (const void*& e : gStore.skyParts[k]) e = nullptr;
  }
}
void ClearSky2D() {
  EnvironmentSlots& s = gStore.slots;
  s.sky2D = nullptr;
  for (auto& set : s.sky2DLayers)
    for (const void*& e : set) e = nullptr;
}
void ClearEtr() {
  EnvironmentSlots& s = gStore.slots;
  s.groundEffectHeader = nullptr;
  for (const void*& e : s.groundEffects) e = nullptr;
}

// One camera's fog records: sections A-D by name, five E and two F records
// by name and index, each falling back to the unnamed record. Copied out of
// the view, whose faded lookups share their scratch copies.
struct FogSet {
  // One flat index runs through the fog code: 0 to 3 are sections A to D, 4 to 8 the E records, 9
  // and 10 the F records. BlendOf, FogSlot and Store::blend use the same order, so a change to it
  // must be made in all of them.
  FogEntry record[kFogSections + kFogIndexedE + kFogIndexedF];
  bool present[kFogSections + kFogIndexedE + kFogIndexedF] = {};
};
void TakeFogSet(FogDataView* fog, const char* name, FogSet* out) {
  auto take = [out](int k, const uint8_t* e) {
    // Written for absent records too, because the caller's sets are static: record[k] may still
    // hold bytes from an earlier call, and present[k] alone tells whether they count.
    out->present[k] = e != nullptr;
    if (e) std::memcpy(out->record[k].data(), e, kFogEntrySize);
  };
  using Find = const uint8_t* (FogDataView::*)(const char*);
  const Find sections[kFogSections] = {&FogDataView::FindSectionA, &FogDataView::FindSectionB,
                                       &FogDataView::FindSectionC, &FogDataView::FindSectionD};
  for (int k = 0; k < kFogSections; ++k) {
    const uint8_t* e = (fog->*sections[k])(name);
    // A null name asks for the unnamed record. The fallback is decided per section, so a camera
    // can have its own section A record and still take the unnamed D.
    take(k, e ? e : (fog->*sections[k])(nullptr));
  }
  for (int i = 0; i < kFogIndexedE; ++i) {
    const uint8_t* e = fog->FindEntry(name, i);
    take(kFogSections + i, e ? e : fog->FindEntry(nullptr, i));
  }
  for (int i = 0; i < kFogIndexedF; ++i) {
    const uint8_t* e = fog->FindSectionF(name, i);
    take(kFogSections + kFogIndexedE + i, e ? e : fog->FindSectionF(nullptr, i));
  }
}
using BlendFn = void (*)(uint8_t*, const uint8_t*, const uint8_t*, float);
BlendFn BlendOf(int k) {
  if (k < kFogSections) {
    const BlendFn f[kFogSections] = {BlendFogA, BlendFogB, BlendFogC, BlendFogD};
    return f[k];
  }
  return k < kFogSections + kFogIndexedE ? BlendFogE : BlendFogF;
}
// Returns a reference so that the caller can assign the slot. For k = 9 the last line gives 9 - 4
// - 5 = 0, the first F record.
const void*& FogSlot(int k) {
  EnvironmentSlots& s = gStore.slots;
  if (k < kFogSections) return s.fogEntries[k];
  if (k < kFogSections + kFogIndexedE) return gStore.fogE[k - kFogSections];
  return gStore.fogF[k - kFogSections - kFogIndexedE];
}

// Fills the fog record slots: set X's records by name, or their blend with
// set Y's (X weighted by w).
void SetFogRecords(FogDataView* fog, const char* nameX, const char* nameY, bool blend, float w) {
  // Static, so both sets are shared by all calls and the function must not be entered twice at
  // once.
  static FogSet x, y;
  TakeFogSet(fog, nameX, &x);
  if (blend) TakeFogSet(fog, nameY, &y);
  for (int k = 0; k < kFogSections + kFogIndexedE + kFogIndexedF; ++k) {
    if (!blend) {
      if (x.present[k]) gStore.blend[k] = x.record[k];
    } else {
      // A record missing from both sets leaves its slot as ClearFog left it, null. If only one set
      // has it, the blend function receives null for the other side.
      if (!x.present[k] && !y.present[k]) continue;
      // Y goes in as the previous record and X as the current one. In a transition Y is the camera
      // being left, so the mix starts at that camera's records.
      BlendOf(k)(gStore.blend[k].data(), y.present[k] ? y.record[k].data() : nullptr,
                 x.present[k] ? x.record[k].data() : nullptr, w);
    }
    // The slot points at the store's copy and not into the view, so later lookups in the view
    // cannot alter what was published.
    if (blend || x.present[k]) FogSlot(k) = gStore.blend[k].data();
  }
  // The counts are full even when records are missing. Readers of the lists have to test each
  // entry for null.
  gStore.slots.fogListCount[0] = kFogIndexedE;
  gStore.slots.fogListCount[1] = kFogIndexedF;
}
}  // namespace

EnvironmentSlots& GetEnvironmentSlots() { return gStore.slots; }

// Tries the world map, then the battle stage, then the player's map. An open menu scene rules out
// the first, and the menu preview flag turns battle off for this choice, so the world map can be
// used although the battle flag is set.
uint64_t GetEnvironmentMap() {
  const GameMainHooks& h = GetGameMainHooks();
  const bool menu = h.isMenuSceneOpen && h.isMenuSceneOpen();
  if (Flag(kFlagWorldMap) && (!Flag(kFlagBattle) || Flag(kFlagMenuPreview)) && !menu) return GetWorldMap();
  if (Flag(kFlagBattle) && !Flag(kFlagMenuPreview) && !Flag(kFlagNoAutoResume) && h.battleStageMap) {
    // A stage handle of 0 falls through to the map the player stands on.
    if (const uint64_t stage = h.battleStageMap()) return stage;
  }
  CharaHandle player = GetPlayerCharaHandle();
  MapHandle map = 0;
  if (!IsCharaValid(&player)) return 0;
  GetCharaMap(&player, &map);
  return map;
}

void ResetEnvironmentSlots() {
  const GameMainHooks& h = GetGameMainHooks();
  const bool macro = h.isMacroCameraActive && h.isMacroCameraActive();
  // Once the camera is forgotten, the fog step publishes only the header until a camera is chosen
  // again.
  if (!macro && !Flag(kFlagEventCamera) && !Flag(kFlagWorldMap)) gCurrentFieldCamera = 0;
  ClearEnvironmentSlots();
}

void ClearEnvironmentSlots() {
  const GameMainHooks& h = GetGameMainHooks();
  // The fog override also protects the post filters and post colour, while the post screen and
  // shaft follow kind 2 below.
  if (!Overridden(0)) {
    ClearFog();
    ClearPostAB();
  }
  if (!Overridden(2)) ClearPostCD();
  if (!Overridden(3)) ClearWater();
  // Without a light override the ambient and current blocks always go. If the retain hook answers
  // true, the direction block alone stays.
  if (!Overridden(1)) ClearLight(!(h.retainSecondLight && h.retainSecondLight()));
  ClearSky();
  ClearSky2D();
  ClearEtr();
}

void ApplyMapFog() {
  ClearFog();
  const uint64_t map = SupplyingMap();
  FogDataView* fog = map ? MapGetFogView(map) : nullptr;
  if (fog == nullptr || !fog->IsBound()) return;
  EnvironmentSlots& s = gStore.slots;
  const uint64_t camera = gCurrentFieldCamera;
  // Without a valid camera the record slots stay null, and only the header is set at the end.
  if (CameraIsValid(camera)) {
    const char* first = nullptr;
    const char* second = nullptr;
    float w = CameraGetBlendWeight(camera, &first, &second);
    const char* nameX = CameraGetName(camera);
    const char* nameY = nullptr;
    bool blend = false;
    // A kind 1 camera contributes no records under its own name; it mixes those of the two cameras
    // it names, the first weighted by w. Any other camera supplies its own records as X, and a
    // transition adds its source as Y.
    if (CameraGetKind(camera) == 1) {
      nameX = first;
      nameY = second;
      blend = true;
    } else if (const char* from = CameraGetBlendSourceName(camera)) {
      nameY = from;
      blend = true;
    }
    if (!blend) w = 1.0f;
    SetFogRecords(fog, nameX, blend ? nameY : nullptr, blend, w);
  }
  s.fogHeader = fog->Image();
}

void PublishFogView(FogDataView* fog) {
  ClearFog();
  if (fog == nullptr || !fog->IsBound()) return;
  // A null name makes the first lookup in TakeFogSet ask for the unnamed records already, and
  // without a blend the weight has no effect.
  SetFogRecords(fog, nullptr, nullptr, false, 1.0f);
  gStore.slots.fogHeader = fog->Image();
}

void ApplyMapLight() {
  const uint64_t map = SupplyingMap();
  LightDataView* light = map ? MapGetLightView(map) : nullptr;
  // Comes before the colour is read, because it resets the colour to 0, 0, 0, 1. That reset is
  // also what remains when there is no bound view.
  PublishLightView(light, true);
  if (light == nullptr || !light->IsBound()) return;
  EnvironmentSlots& s = gStore.slots;
  // Four consecutive floats starting at byte 96, scaled from 0..255 to 0..1: a stored 51 becomes
  // 0.2.
  for (int k = 0; k < 4; ++k) s.lightColor[k] = base::LoadF32LE(light->Image() + 96 + 4 * size_t(k)) / 255.0f;
}

void PublishLightView(LightDataView* light, bool colour) {
  if (colour) {
    ClearLight(true);
  } else {
    EnvironmentSlots& s = gStore.slots;
    // Leaves lightColor as it is, so a caller that passes false keeps the colour already set.
    s.lightAmbient = s.lightDirection = s.lightCurrent = nullptr;
  }
  if (light == nullptr || !light->IsBound()) return;
  EnvironmentSlots& s = gStore.slots;
  // Slot and getter names do not line up: the header fills lightAmbient, and the block from
  // GetAmbient fills lightDirection.
  s.lightAmbient = light->GetHeader();
  s.lightDirection = light->GetAmbient();
  s.lightCurrent = light->GetCurrent();
}

// Keeps the pointer, not a copy, so the block must live until the slot is replaced or cleared.
// ApplyMapLight does both when it next runs.
void SetLightDirectionSlot(const void* block) { gStore.slots.lightDirection = block; }

void ApplyMapPostEffect() {
  const uint64_t map = SupplyingMap();
  PublishPostEffectView(map ? MapGetPostEffectView(map) : nullptr);
}

void PublishPostEffectView(PostEffectDataView* post) {
  ClearPostAB();
  ClearPostCD();
  if (post == nullptr || !post->IsBound()) return;
  EnvironmentSlots& s = gStore.slots;
  // The slot index is the filter id, so a view holding only id 2 fills postFilters[2] and leaves
  // the other four null.
  for (int id = 0; id < kPostFilters; ++id) s.postFilters[id] = post->GetSectionA(id);
  s.postColor = post->FindByKey(0);
  s.postScreen = post->GetSectionDEntry(0);
  s.postShaft = post->GetSectionFEntry(0);
}

void ApplyMapWater() {
  const uint64_t map = SupplyingMap();
  PublishWaterView(map ? MapGetWaterView(map) : nullptr, map ? MapGetRecord(map) : nullptr);
}

void PublishWaterView(WaterDataView* water, MapRecord* patched) {
  ClearWater();
  if (water == nullptr || !water->IsBound()) return;
  EnvironmentSlots& s = gStore.slots;
  const auto* fog = water->GetFog();
  s.waterFog = fog;
  // Without a fog record the height stays at the 0 that ClearWater set.
  if (fog) s.waterHeight = base::LoadF32LE(fog + kWaterFogHeight);
  for (int key = 0; key < kWaterSurfaces; ++key) {
    const uint8_t* e = water->FindSurface(key);
    // The patch writes into the map's own data, so the record is passed along to give its bounds.
    // With no record the surface is published unpatched.
    if (e && patched) PatchWaterSurface(patched->data, patched->dataBytes, e);
    gStore.water[key] = e;
  }
  // Always 3 for a bound view, because the index is the surface key: a view with only key 1
  // publishes null, the surface, null.
  s.waterSurfaceCount = kWaterSurfaces;
}

void ApplyMapSky() {
  ClearSky();
  const uint64_t map = SupplyingMap();
  SkyDataView* sky = map ? MapGetSkyView(map) : nullptr;
  if (sky == nullptr || !sky->IsBound()) return;
  EnvironmentSlots& s = gStore.slots;
  s.sky = sky->GetHeader();
  for (int i = 0; i < kSkyKeys; ++i) {
    gStore.skyColors[i] = sky->GetColorKey(i);
    gStore.skyGradient[i] = sky->GetGradient(i);
  }
  s.skyColors = gStore.skyColors;
  s.skyGradient = gStore.skyGradient;
  s.skyExtra[0] = sky->GetExtra1();
  s.skyExtra[1] = sky->GetExtra2();
  for (int f = 0; f < 4; ++f) {
    // Rows with four parts use only their first four cells; ClearSky has already nulled the rest.
    for (int k = 0; k < kSkyPartCounts[f]; ++k) gStore.skyParts[f][k] = sky->FindPart(SkyPart(f), k);
    s.skyPartCount[f] = kSkyPartCounts[f];
  }
}

void ApplyMapSky2D() {
  ClearSky2D();
  const uint64_t map = SupplyingMap();
  Sky2DDataView* sky = map ? MapGetSky2DView(map) : nullptr;
  if (sky == nullptr || !sky->IsBound()) return;
  EnvironmentSlots& s = gStore.slots;
  s.sky2D = sky->GetHeader();
  for (int k = 0; k < kSky2DLayers; ++k) {
    // Both sets use the same key as index, so key 5 may be filled in set B and null in set A.
    s.sky2DLayers[0][k] = sky->FindLayerA(k);
    s.sky2DLayers[1][k] = sky->FindLayerB(k);
  }
}

void ApplyMapEtr() {
  ClearEtr();
  const uint64_t map = SupplyingMap();
  const MapRecord* record = map ? MapGetRecord(map) : nullptr;
  // Binding is part of the test, so data that does not bind leaves the ground-effect slots
  // cleared. The view sits in the store and is bound again on each run.
  if (record == nullptr || !gStore.etr.Bind(record->groundEffects, record->groundEffectsSize)) return;
  EnvironmentSlots& s = gStore.slots;
  s.groundEffectHeader = gStore.etr.GetHeader();
  for (int i = 0; i < EnvironmentSlots::kGroundEffectSlots; ++i) s.groundEffects[i] = gStore.etr.GetEntry(i);
}

namespace {
// The field camera from now on, named in the log.
void MakeFieldCamera(uint64_t camera) {
  gCurrentFieldCamera = camera;
  DebugPrintf("field camera %s\n", CameraGetName(camera));
}
}  // namespace

bool SelectFieldCamera() {
  CharaHandle player = GetPlayerCharaHandle();
  Vec3 probe{0, 0, 0};
  // A valid player with a position is required even on the world map, where the camera's eye then
  // replaces that position.
  if (!IsCharaValid(&player) || !GetCharaPosition(&player, &probe, -1)) return false;
  const uint64_t active = gCurrentFieldCamera;
  const bool worldMap = Flag(kFlagWorldMap) && !Flag(kFlagNoAutoResume) && !Flag(kFlagBattle);
  CameraView view;
  // If the active camera gives no view block, the probe stays at the player's position.
  if (worldMap && CameraGetViewBlock(active, &view)) probe = Vec3{view.eye[0], view.eye[1], view.eye[2]};
  uint64_t camera = MapFindCameraAt(GetEnvironmentMap(), probe);
  if (camera == 0) {
    // Any other shown map's area (the permanent maps only on the world map
    // with the field controllable).
    const int32_t filter = Flag(kFlagFieldControllable) && Flag(kFlagWorldMap) ? 2 : 1;
    MapIterator it;
    for (MapIteratorBegin(&it, filter); !MapIteratorAtEnd(&it) && camera == 0; MapIteratorNext(&it))
      camera = MapFindCameraAt(MapIteratorHandle(&it), probe);
  }
  if (Flag(kFlagWorldMap) && !Flag(kFlagBattle)) {
    // Looked up only when no active camera is valid. With a valid one and no area hit, camera
    // stays 0 and the function returns false below, keeping the active camera.
    if (camera == 0 && !CameraIsValid(active)) FindCamera(&camera, "FieldCamera");
    // Overrides even an area found above, so a running transition finishes before another camera
    // can take over.
    if (IsCameraBlending(active)) camera = active;
  }
  if (!CameraIsValid(camera)) return false;
  // Has to come before the blend starts; otherwise standing still in one area would start a new
  // transition on each call.
  if (camera == active) return true;
  // Uses the handle saved on entry, since MakeFieldCamera replaces the global one. With no camera
  // active beforehand, no transition runs.
  CameraStartBlend(&camera, active, -1.0f);
  MakeFieldCamera(camera);
  return true;
}

void SettleMapCameras() {
  auto settle = [](uint64_t map) {
    const CameraDataView* data = MapGetCameraData(map);
    for (int32_t i = 0; data != nullptr && i < data->RecordCount(); ++i) {
      CameraRecordParams p;
      // A record that cannot be read, or whose camera does not exist, gives a handle that fails
      // the validity test and is skipped.
      const uint64_t camera = data->GetRecord(i, &p) ? FindCamera(nullptr, p.name) : 0;
      if (!CameraIsValid(camera)) continue;
      CameraUpdate(camera, -1.0f);
      // Tested again for each camera, so the first valid one takes the place and the later ones
      // find it occupied.
      if (!CameraIsValid(gCurrentFieldCamera)) MakeFieldCamera(camera);
    }
  };
  MapIterator it;
  // Live maps go before the cache slots, so a cached map's camera becomes the field camera only if
  // no live map supplied one.
  for (MapIteratorBegin(&it, 3); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) settle(MapIteratorHandle(&it));
  for (int32_t slot = 0; slot < kMapCacheSlots; ++slot) settle(GetMapCacheSlotMap(slot));
}

void ApplyMapEnvironmentSteps(bool fog, bool light, bool postEffect, bool sky) {
  // The map whose records the frame shows, named in the log when it changes.
  static uint64_t logged = 0;
  if (const uint64_t map = GetEnvironmentMap(); map != logged) {
    // Updated for map 0 as well, though nothing is printed then, so coming back to the same map
    // after a gap is logged again.
    logged = map;
    const char* name = MapGetName(map);
    if (map != 0) DebugPrintf("environment map %s\n", name && name[0] ? name : "(unnamed)");
  }
  if (fog) ApplyMapFog();
  if (light) ApplyMapLight();
  if (postEffect) ApplyMapPostEffect();
  ApplyMapWater();
  if (sky) {
    ApplyMapSky();
    ApplyMapSky2D();
  }
  ApplyMapEtr();
}
