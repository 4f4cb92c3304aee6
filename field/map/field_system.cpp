/*
 * Groups the start-up calls of the camera, map, scenario and encounter services, and keeps a few
 * process-wide settings behind setters and getters. The water functions combine two of those
 * settings, the reference person and the offset, with the water fog record of the frame's
 * environment. The map functions at the end hold no state and pass the map handle on to the map
 * record lookups. Only the camera reset count is atomic; the other settings are plain globals.
 */
#include "field/map/field_system.h"

#include <atomic>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "field/map/encounter_barrier.h"
#include "field/map/environment_slots.h"
#include "field/map/field_data_view.h"
#include "field/map/map_cache.h"
#include "field/map/map_def.h"
#include "field/map/map_loader.h"
#include "field/map/map_work.h"
#include "field/map/scope.h"
#include "field/map/symbol_encounter.h"
#include "field/map/water_data.h"
#include "field/map/world_blocks.h"
#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_ops.h"
#include "gfx/render/render_system.h"
#include "script/drema/drema_runtime.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"

namespace {
std::atomic<int> gCameraHistoryResets{0};
}  // namespace

float gSceneClearColor[3] = {0.0f, 0.0f, 0.0f};
double gWorldMapDrawValues[3] = {0.0, 0.0, 0.0};
CurrentMapInfo CurrentMapRecord;

const MapWindEntry* CurrentMapWindEntry() { return nullptr; }

void StartCameraTask() {
  StartCameraPoolTask();
  RegisterCameraCommands();
}
void FieldMapSystemInit() {
  FieldMapPoolInit();
  ResetEnvironmentSlots();
  MapLoaderInit();
  StartScopeTask();
  RegisterScopeCommands();
  // A failed preset load is only printed, so start-up carries on without a result for the caller
  // to check.
  if (base::Status presets = LoadEventMapDefs(); !presets) DebugPrintf("%s\n", presets.error().ToString().c_str());
}
void FieldGameInit() {
  ScenarioLayerInit();
  RegisterScenarioCommands();
  RegisterMapCacheCommands();
  RegisterMapChangeCommands();
  RegisterFieldCharaPackCommands();
}
void EncounterInit() {
  StopEncounterBarrier(false);
  StopBottle(false);
  RegisterSaveBlock("SymbolEncount", EncounterBarrierSaveCallback, 0, 128, 0);
  RegisterEncounterBarrierCommands();
  SymbolEncounterInit();
  RegisterSymbolEncounterCommands();
}
void FieldScenarioShutdown() {
  ScenarioLayerShutdown();
  MapCacheShutdown();
}

// Adds to a running count instead of setting a flag, so nothing has to clear it and two cuts in a
// row still show as two steps.
void ResetCameraHistory() { gCameraHistoryResets.fetch_add(1); }
int GetCameraHistoryResets() { return gCameraHistoryResets.load(); }

void SetGroundQueryFailed() {}

namespace {
int32_t gWeatherId = 0;
bool gMapLoaderMode = false;
int32_t gWaterPerson = 0;
float gWaterOffset = 0.0f;
}  // namespace

void SetWeatherId(int32_t id) { gWeatherId = id; }
int32_t GetWeatherId() { return gWeatherId; }
void SetMapLoaderMode(bool on) { gMapLoaderMode = on; }
bool GetMapLoaderMode() { return gMapLoaderMode; }
void SetWaterReference(int32_t person, float offset) {
  gWaterPerson = person;
  gWaterOffset = offset;
}
void ClearWaterReference() { SetWaterReference(0, 0.0f); }
// Person 0 means no reference. With height 2, a reference person at y 1.5 and offset 0.25 the
// result is 3.75; if the person or the position can't be had, only the offset is added, giving
// 2.25.
float WaterHeightWithOffset(float height) {
  if (gWaterPerson != 0) {
    const CharaHandle chara = ui::window::FindCharaByPersonId(gWaterPerson);
    Vec3 position{0.0f, 0.0f, 0.0f};
    if (chara != 0 && GetCharaPosition(&chara, &position, -1)) height += position.y;
  }
  return height + gWaterOffset;
}
float GetWaterSurfaceHeight() {
  const auto* fog = static_cast<const uint8_t*>(MapEnvironmentRecords().waterFog);
  // Without a water fog record the result is plain 0, with neither the person's height nor the
  // offset added.
  return fog ? WaterHeightWithOffset(base::LoadF32LE(fog + kWaterFogHeight)) : 0.0f;
}
int32_t GetWaterReferencePerson() { return gWaterPerson; }

ShapeWorld* GetDefaultEnvironment() { return GetSharedGroundWorld(); }

const char* const* MapGetPart(uint64_t map, int32_t index) {
  const MapPart* p = MapGetPartRecord(map, index);
  // Hands out the address of the pointer inside the part record, so the result is tied to that
  // record's lifetime.
  return p ? &p->namePointer : nullptr;
}
uint8_t MapGetPartFlag(uint64_t map, int32_t index) { return MapGetPartVisible(map, index) ? 1 : 0; }
bool MapReplaceDefinition(uint64_t map, const char* name, const char* replacement) {
  return MapReplaceEnvironmentData(map, name, replacement);
}
ShapeWorld* MapGetEnvironment(uint64_t map) { return MapGetGroundWorld(map); }
