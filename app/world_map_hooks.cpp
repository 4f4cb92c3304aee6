// The world map's hooks over field/world.
#include "app/world_map_hooks.h"

#include "field/map/world_map_hooks.h"
#include "field/world/field_area.h"
#include "field/world/field_gadgets.h"
#include "field/world/field_mode.h"
#include "field/world/field_vehicles.h"
#include "field/world/symbol_models.h"
#include "field/world/world_explore.h"

// Fills a local table and hands it over whole at the end, so no half-filled table is installed.
void InstallWorldMapHooks() {
  using namespace field::world;
  WorldMapHooks h;
  h.fieldModeStart = FieldModeStart;
  h.fieldModeEnd = FieldModeEnd;
  h.stopCamp = StopCamp;
  h.setFieldArea = SetFieldArea;
  h.clearFieldAreaName = ClearFieldAreaName;
  // Turns SelectVehicle's pointer into a success flag and copies. On null it returns false before
  // GetVehicle is used, with place and heading untouched.
  h.selectVehicle = [](int32_t vehicle, Vec3* place, float* heading) {
    const Vec3* at = SelectVehicle(vehicle);
    if (at == nullptr) return false;
    *place = *at;
    *heading = GetVehicle(vehicle)->heading;
    return true;
  };
  h.setVehiclePosition = SetVehiclePosition;
  h.resetFieldGadgets = ResetFieldGadgets;
  h.eraseStaleFieldGadgets = EraseStaleFieldGadgets;
  h.requestSymbolModel = RequestEncounterSymbolLoad;
  h.carryOverFieldSave = [](const uint8_t* image, size_t size) { LoadFieldSaveBlock(image, uint32_t(size)); };
  SetWorldMapHooks(h);
}

// Adds to the list without clearing it; a complete table adds nothing.
void AppendMissingWorldMapHooks(std::vector<std::string>* missing) {
  const WorldMapHooks& h = GetWorldMapHooks();
  auto need = [missing](bool set, const char* name) {
    if (!set) missing->emplace_back(name);
  };
  // Hooks that work together share one name: if either vehicle hook is unset, "world map:
  // vehicles" is added once.
  need(h.fieldModeStart && h.fieldModeEnd && h.stopCamp, "world map: field mode");
  need(h.setFieldArea && h.clearFieldAreaName, "world map: field areas");
  need(h.selectVehicle && h.setVehiclePosition, "world map: vehicles");
  need(h.resetFieldGadgets && h.eraseStaleFieldGadgets, "world map: gadgets");
  need(h.requestSymbolModel, "world map: symbol models");
  need(h.carryOverFieldSave, "world map: carry-over");
}
