// What the map layer and the field events need of the world map's field
// mode (field/world, above them): the map change starts and ends field mode
// and the rest, enters the map's field area, selects a vehicle for a "sky"
// or "ocean" change and places the roaming gadgets anew; a map shown on the
// world map erases the stale "F_" gadgets; a person placed on the world map
// whose model is not there asks for its symbol model; the carry-over of a
// cleared game takes its explored cells. app/ installs them; an empty entry
// does nothing (a query answers nothing).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/math.h"

struct WorldMapHooks {
  void (*fieldModeStart)() = nullptr;
  void (*fieldModeEnd)() = nullptr;
  void (*stopCamp)() = nullptr;
  void (*setFieldArea)(int32_t area) = nullptr;
  void (*clearFieldAreaName)() = nullptr;
  // The vehicle's stored place (false for no vehicle) and moving it.
  bool (*selectVehicle)(int32_t vehicle, Vec3* place, float* heading) = nullptr;
  void (*setVehiclePosition)(int32_t vehicle, const Vec3& place, float heading) = nullptr;
  void (*resetFieldGadgets)() = nullptr;
  void (*eraseStaleFieldGadgets)() = nullptr;
  void (*requestSymbolModel)(const char* name) = nullptr;
  void (*carryOverFieldSave)(const uint8_t* image, size_t size) = nullptr;
};

void SetWorldMapHooks(const WorldMapHooks& hooks);
const WorldMapHooks& GetWorldMapHooks();
