// Motion cameras played from map parts.
#include "field/map/camera_motion.h"

#include "engine/crt.h"
#include "field/map/map_models.h"
#include "field/map/map_pool.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"

namespace {
// The map and part of the record's name, searched again once its map goes.
bool FindMotionPart(CameraMotionRecord* r) {
  // A kept map and index are accepted on two tests only, a live map and an index in range; the
  // name is compared only in the search below.
  if (MapIsActive(r->map) && r->index >= 0 && r->index < MapGetPartCount(r->map)) return true;
  // Cleared before the search, so a search without a match leaves 0 and -1 and the next call
  // searches again.
  r->map = 0;
  r->index = -1;
  MapIterator it;
  for (MapIteratorBegin(&it, 3); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    const MapRecord* m = it.at;
    for (int32_t i = 0; i < m->partCount; ++i)
      if (engine::_stricmp(m->parts[i].modelName, r->part) == 0) {
        r->map = m->handle;
        r->index = i;
        return true;
      }
  }
  return false;
}
}  // namespace

bool EvaluateMapCameraMotion(CameraMotionRecord* r, CameraView* view, Matrix4* matrix) {
  if (r == nullptr || r->part[0] == '\0' || !FindMotionPart(r)) return false;
  const MapRecord* map = MapGetRecord(r->map);
  CSysModelObj* obj = MapGetPartModel(r->map, r->index);
  ModelInstance* inst = obj ? obj->instance() : nullptr;
  // No output is written before the last check has passed, so a false result leaves view and
  // matrix as they were. The effect count is tested here because effect 0 is read below.
  if (map == nullptr || inst == nullptr || !inst->skeleton || inst->clip.empty() || inst->model.EffectCount() < 1)
    return false;
  // The pose and the effect values at the camera's time.
  obj->SetFrame(r->frames * 1000.0f / 60.0f);
  const int32_t bone = inst->model.GetEffectBone(0);
  if (bone < 0 || bone >= inst->skeleton->BoneCount()) return false;
  Matrix4 local, world;
  inst->skeleton->GetBoneMatrix(&local, bone);
  // Row vectors: the bone's own matrix comes first, then the part's world matrix, which leaves the
  // translation in row 3.
  MtxMultiply(&world, &local, &map->parts[r->index].world);
  for (int k = 0; k < 3; ++k) {
    view->eye[k] = world.m[3][k];
    // The look value is a point, not a direction: an eye at (1, 2, 3) with a third row of (0, 0,
    // 1) looks at (1, 2, 4).
    view->look[k] = world.m[3][k] + world.m[2][k];
    view->up[k] = world.m[1][k];
  }
  view->fov = inst->model.GetEffectParamA(0);
  view->nearZ = inst->model.GetEffectParamB(0);
  view->farZ = inst->model.GetEffectParamC(0);
  if (matrix) *matrix = world;
  return true;
}
