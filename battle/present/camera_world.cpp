/*
 * Holds the one world pointer that camera unit lookups go through, and derives unit sizes from
 * their scaled boxes.
 */
#include "battle/present/camera_world.h"

namespace BTL {
namespace {
CameraWorld* gWorld = nullptr;
}

void SetCameraWorld(CameraWorld* world) { gWorld = world; }
CameraWorld* GetCameraWorld() { return gWorld; }

bool CameraFindUnit(int32_t id, CameraUnitView* out) { return gWorld && id != 0 && gWorld->FindUnit(id, out); }

float UnitHeight(const CameraUnitView& u) { return (u.boxMax.y - u.boxMin.y) * u.scale.y; }
float UnitHalfWidth(const CameraUnitView& u) {
  // Averages the two half extents: 100 by 60 gives 40.
  return ((u.boxMax.x - u.boxMin.x) * u.scale.x + (u.boxMax.z - u.boxMin.z) * u.scale.z) * 0.25f;
}

}  // namespace BTL
