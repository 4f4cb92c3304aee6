// The collision worlds the field events test against: the world of the map
// the player stands on and the shared default world the events' own boxes
// join. Unset, the field's maps answer; tests hand in their own.
#pragma once

#include "engine/math.h"
#include "gfx/model/collision/shape.h"

struct CharaObject;
struct ShapeWorld;

namespace field_event {

struct EventWorlds {
  ShapeWorld* (*playerWorld)() = nullptr;
  ShapeWorld* (*defaultWorld)() = nullptr;
};
void SetEventWorlds(const EventWorlds& worlds);
// Null when there is none.
ShapeWorld* PlayerMapWorld();
ShapeWorld* DefaultEventWorld();
// A cylinder of the radius moved from the character's position to `to` in
// the world with the character's collision masks and step height.
CollisionHit MoveCharaCylinder(ShapeWorld* world, const CharaObject& chara, const Vec3& to, float radius);

}  // namespace field_event
