/*
 * Chooses the collision worlds for event code, from installed functions or else from the field's
 * maps, and sweeps characters through them.
 */
#include "field/event/event_worlds.h"

#include "field/map/field_system.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape_world.h"

namespace field_event {
namespace {
EventWorlds gWorlds;
}  // namespace

void SetEventWorlds(const EventWorlds& worlds) { gWorlds = worlds; }

ShapeWorld* PlayerMapWorld() {
  if (gWorlds.playerWorld != nullptr) return gWorlds.playerWorld();
  const CharaHandle player = GetPlayerCharaHandle();
  MapHandle map = 0;
  // Both tests are needed, so that neither a failed lookup nor a map handle of 0 reaches
  // MapGetEnvironment.
  return GetCharaMap(&player, &map) != nullptr && map != 0 ? MapGetEnvironment(map) : nullptr;
}

ShapeWorld* DefaultEventWorld() {
  return gWorlds.defaultWorld != nullptr ? gWorlds.defaultWorld() : GetDefaultEnvironment();
}

// The character is read and not moved; the caller decides what to do with the hit.
CollisionHit MoveCharaCylinder(ShapeWorld* world, const CharaObject& chara, const Vec3& to, float radius) {
  CylinderQuery q;
  q.start = chara.position;
  q.end = to;
  q.maskA = chara.collisionMask[0];
  q.maskB = chara.collisionMask[1];
  q.radius = radius;
  q.height = chara.stepHeight;
  CollisionHit hit{};
  ShapeWorld::MoveCylinder(world, q, &hit);
  return hit;
}

}  // namespace field_event
