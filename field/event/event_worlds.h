// The collision worlds the field events test against: the world of the map
// the player stands on and the shared default world the events' own boxes
// join. Unset, the field's maps answer; tests hand in their own.
#pragma once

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

}  // namespace field_event
