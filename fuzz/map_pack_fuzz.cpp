// Arbitrary bytes as a map pack: a map that builds is shown, worked for a few
// frames, asked for its parts, environment and ground, hidden and released.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "engine/task.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/render/named_camera.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    TaskSystemInit();
    InstallCollisionHooks();
    CameraPoolInit();
    MapInstancesInit();
    return true;
  }();
  (void)ready;
  uint64_t h = 0;
  if (!CreateMap(&h, data, size, true)) return 0;
  for (int frame = 0; frame < 3; ++frame) {
    MapWorkFrame();
    CameraPoolFrame(1.0f / 60.0f);
  }
  for (int32_t i = 0; i < MapGetPartCount(h); ++i) {
    bool found = false;
    for (int32_t type = 0; type < 21; ++type) MapGetPartParam(h, i, type, &found);
    MapSetPartParam(h, i, 0, -5.0f);
  }
  MapSetPartParam(h, INT_MAX, 2, 0.0f);
  MapWorkFrame();
  for (int32_t i = 0; i < MapGetEnvironmentCount(h); ++i) {
    const MapEnvironmentRecord* e = MapGetEnvironmentRecord(h, i);
    MapReplaceEnvironmentData(h, e->entryName, nullptr);
  }
  MapFindPackEntry(h, "a", nullptr);
  float y = 0.0f;
  QueryMapGroundHit(h, 0, 1000, 0, 50, &y);
  MapShareGround(h, true);
  FindMapAtPosition(0, 1000, 0);
  MapFindCameraAt(h, Vec3{0, 0, 0});
  MapSetShown(h, false);
  ReleaseMap(&h, true);
  return 0;
}
