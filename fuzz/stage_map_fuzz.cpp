// Arbitrary bytes as a battle stage file (a packed map image): the stage
// map task unpacks and builds it through the map pool, reads its layer
// speeds, pauses and resumes it, hides and flags it, looks layers up by
// name and releases it. A file that cannot be unpacked or built leaves the
// task failed with no map.
#include <cstddef>
#include <cstdint>

#include "battle/core/stage/stage_map.h"
#include "battle/core/task.h"
#include "engine/task.h"
#include "field/map/map_pool.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/render/named_camera.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    TaskSystemInit();
    InstallCollisionHooks();
    CameraPoolInit();
    MapInstancesInit();
    BTL::BtlStageMapHooks h;
    h.createMap = [](uint64_t* out, const uint8_t* image, size_t n) { return CreateMap(out, image, n, true); };
    h.releaseMap = [](uint64_t* map, int32_t mode) { ReleaseMap(map, mode != 0); };
    h.mapIsActive = MapIsActive;
    h.partCount = MapGetPartCount;
    h.partName = MapGetPartName;
    h.getPartParam = [](uint64_t map, int32_t part, int32_t type) { return MapGetPartParam(map, part, type, nullptr); };
    h.setPartParam = [](uint64_t map, int32_t part, int32_t type, float v) { MapSetPartParam(map, part, type, v); };
    h.setPartVisible = MapSetPartVisible;
    BTL::SetBtlStageMapHooks(h);
    return true;
  }();
  (void)ready;
  BTL::CTask top(static_cast<BTL::CTaskSystem*>(nullptr));
  auto* map = new BTL::CBtlBgMapTask(&top);
  if (!map) return 0;
  map->Load(1, data, size);
  map->SetPause(true);
  map->SetLayerSpeed(MapGetPartName(map->GetMapHandle(), 0), 3.0f);
  map->SetPause(false);
  map->SetVisible(false);
  map->SetStageFlag(true);
  (void)map->GetLayerSpeed("MDL_GROUND");
  (void)map->IsReady();
  map->Unload(1);
  return 0;
}
