#include "field/event/event_worlds.h"

#include "field/map/field_system.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_ops.h"

namespace field_event {
namespace {
EventWorlds gWorlds;
}  // namespace

void SetEventWorlds(const EventWorlds& worlds) { gWorlds = worlds; }

ShapeWorld* PlayerMapWorld() {
  if (gWorlds.playerWorld != nullptr) return gWorlds.playerWorld();
  const CharaHandle player = GetPlayerCharaHandle();
  MapHandle map = 0;
  return GetCharaMap(&player, &map) != nullptr && map != 0 ? MapGetEnvironment(map) : nullptr;
}

ShapeWorld* DefaultEventWorld() {
  return gWorlds.defaultWorld != nullptr ? gWorlds.defaultWorld() : GetDefaultEnvironment();
}

}  // namespace field_event
