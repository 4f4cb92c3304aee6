// The world map's hooks.
#include "field/map/world_map_hooks.h"

namespace {
WorldMapHooks gHooks;
}  // namespace

void SetWorldMapHooks(const WorldMapHooks& hooks) { gHooks = hooks; }
const WorldMapHooks& GetWorldMapHooks() { return gHooks; }
