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

// Field blocks saved as plain bytes until their owners come.
uint8_t gFieldCamera[256];
uint8_t gFieldArea[2048];
uint8_t gFieldGadget[512];
uint8_t gFieldCar[256];
uint8_t gFieldSave[1244];
// The floor visit flags inside "FIELD_SAVE", saved with it.
constexpr size_t kFloorVisitOffset = 1180;
constexpr int32_t kFloorVisits = 61;

}  // namespace

namespace {
int32_t gCampPercent = 0;
}  // namespace

void StartCamp(int32_t percent) { gCampPercent = percent; }
int32_t GetLastCampPercent() { return gCampPercent; }

float gSceneClearColor[3] = {0.0f, 0.0f, 0.0f};
double gWorldMapDrawValues[3] = {0.0, 0.0, 0.0};
CurrentMapInfo CurrentMapRecord;

const MapWindEntry* CurrentMapWindEntry() { return nullptr; }

void StartCameraTask() {
  StartCameraPoolTask();
  RegisterCameraCommands();
  game::save::RegisterPlainBlock("FieldCamera", gFieldCamera, sizeof gFieldCamera, 128);
}
void FieldMapSystemInit() {
  game::save::RegisterPlainBlock("FieldArea", gFieldArea, sizeof gFieldArea, 128);
  FieldMapPoolInit();
  ResetEnvironmentSlots();
  MapLoaderInit();
  StartScopeTask();
  RegisterScopeCommands();
  if (base::Status presets = LoadEventMapDefs(); !presets) DebugPrintf("%s\n", presets.error().ToString().c_str());
}
// The camp's save work is the world map's; until it comes the block keeps
// nothing.
bool CampSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user) {
  (void)op;
  (void)entry;
  (void)data;
  (void)size;
  (void)user;
  return true;
}

void RegisterCampSaveBlock() { RegisterSaveBlock("Camp", CampSaveCallback, 256, 128, 0); }

namespace {
// The field data file, kept for the rest of the run; the view reads it in place.
void* gFieldSettings = nullptr;
}  // namespace

void FieldModeInit() {
  SetDriftIceVariant(0);
  game::save::RegisterPlainBlock("FieldGadget", gFieldGadget, sizeof gFieldGadget, 123);
  game::save::RegisterPlainBlock("FieldCar", gFieldCar, sizeof gFieldCar, 128);
  RegisterCampSaveBlock();
  GetFieldDataView().Unbind();
  if (gFieldSettings) MemFree(gFieldSettings);
  gFieldSettings = nullptr;
  uint32_t size = 0;
  auto file = LoadFileWithReason("map/fieldsettings.dat", &size, false, false);
  if (!file) {
    DebugPrintf("map/fieldsettings.dat: %s\n", file.error().ToString().c_str());
    return;
  }
  gFieldSettings = *file;
  if (!GetFieldDataView().Bind(gFieldSettings, size))
    DebugPrintf("map/fieldsettings.dat: not a field data file (magic \"KZ5FLDD\" or header missing)\n");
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
void LoadWorldNavi() { game::save::RegisterPlainBlock("FIELD_SAVE", gFieldSave, sizeof gFieldSave, 128); }
void ReleaseWorldNavi() {}
void FieldScenarioShutdown() {
  ScenarioLayerShutdown();
  MapCacheShutdown();
}

int32_t GetFieldInfoEntry(int32_t room) {
  return room >= 0 && room < kFloorVisits ? gFieldSave[kFloorVisitOffset + size_t(room)] : 0;
}
void SetFieldInfoEntry(int32_t room, int32_t value) {
  if (room >= 0 && room < kFloorVisits) gFieldSave[kFloorVisitOffset + size_t(room)] = uint8_t(value);
}

void ResetCameraHistory() { gCameraHistoryResets.fetch_add(1); }
int GetCameraHistoryResets() { return gCameraHistoryResets.load(); }

void SetGroundQueryFailed() {}
bool GetPlayerVehicleSpeed(float*) { return false; }

namespace {
int32_t gWeatherId = 0;
bool gFieldAreaLocked = false;
int32_t gVehicleStates[2] = {};
bool gMapLoaderMode = false;
int32_t gWaterPerson = 0;
float gWaterOffset = 0.0f;
}  // namespace

void SetWeatherId(int32_t id) { gWeatherId = id; }
int32_t GetWeatherId() { return gWeatherId; }
void SetFieldAreaLocked(bool locked) { gFieldAreaLocked = locked; }
bool IsFieldAreaLocked() { return gFieldAreaLocked; }
void SetVehicleState(int32_t vehicle, int32_t value) {
  if (vehicle == 0 || vehicle == 1) gVehicleStates[vehicle] = value;
}
int32_t GetVehicleState(int32_t vehicle) { return (vehicle == 0 || vehicle == 1) ? gVehicleStates[vehicle] : 0; }
float GetVehicleParam(int32_t) { return 0.0f; }
void SetMapLoaderMode(bool on) { gMapLoaderMode = on; }
bool GetMapLoaderMode() { return gMapLoaderMode; }
void SetWaterReference(int32_t person, float offset) {
  gWaterPerson = person;
  gWaterOffset = offset;
}
void ClearWaterReference() { SetWaterReference(0, 0.0f); }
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
  return fog ? WaterHeightWithOffset(base::LoadF32LE(fog + kWaterFogHeight)) : 0.0f;
}
int32_t GetWaterReferencePerson() { return gWaterPerson; }

ShapeWorld* GetDefaultEnvironment() { return GetSharedGroundWorld(); }

const char* const* MapGetPart(uint64_t map, int32_t index) {
  const MapPart* p = MapGetPartRecord(map, index);
  return p ? &p->namePointer : nullptr;
}
uint8_t MapGetPartFlag(uint64_t map, int32_t index) { return MapGetPartVisible(map, index) ? 1 : 0; }
bool MapReplaceDefinition(uint64_t map, const char* name, const char* replacement) {
  return MapReplaceEnvironmentData(map, name, replacement);
}
ShapeWorld* MapGetEnvironment(uint64_t map) { return MapGetGroundWorld(map); }
