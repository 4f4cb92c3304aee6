// The field's player character.
#include "field/map/field_player.h"

#include "field/map/field_chara_pack.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/map_pool.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"

namespace {
// Replaces or clears the one player character. Creation releases the old character, makes and sets
// up a new one, and publishes its handle as player and followed character only at the end, so
// neither names a half-prepared character.
constexpr int32_t kPlayerPerson = 0;
}  // namespace

uint64_t CreateFieldPlayer(const Vec3& at, float heading) {
  CharaHandle old = GetPlayerCharaHandle();
  if (IsCharaValid(&old)) ReleaseChara(&old, false);
  SetPlayerCharaHandle(0);
  CharaHandle h = 0;
  // The player handle was cleared above, so a failed creation leaves no player.
  if (!CreateChara(&h, kPlayerPerson)) return 0;
  ClearPcModelRefresh();
  for (int bit : kPlayerCharaFlags) SetCharaFlag(&h, bit, true);
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  if (hooks.applyLeaderModel) hooks.applyLeaderModel(h, 0);
  // Dropped onto the ground of the map under the place (kept where it is
  // when no map's ground lies below it).
  Vec3 place = at;
  const uint64_t map = FindMapAtPosition(at.x, at.y, at.z);
  float ground = 0.0f;
  // Only a hit changes the height: over ground at 25, a y of 100 becomes 25.
  if (map != 0 && QueryMapGroundHit(map, at.x, at.y, at.z, 0.0f, &ground)) place.y = ground;
  if (CharaObject* o = LockCharaObject(&h)) {
    o->position = place;
    o->velocity = Vec3{0, 0, 0};
    o->yaw = o->yawTarget = heading;
    o->yawSpeed = kPlayerTurnSpeed;
    o->map = map;
    UpdateCharaWorldMatrix(o);
    // Released before the footprint hook and the floor query, so neither runs under this lock.
    MutexUnlock(&o->lock);
  }
  if (hooks.addFootmarkChara) hooks.addFootmarkChara(h);
  GetCharaFloorHeight(&h, nullptr);
  ResetCharaDynamicBones(&h);
  SetPlayerCharaHandle(h);
  FocusCharaHandle = h;
  return h;
}

void ReleaseFieldCharacters() {
  ReleaseCharasNotInList(nullptr, 0, false);
  SetPlayerCharaHandle(0);
  FocusCharaHandle = 0;
}
