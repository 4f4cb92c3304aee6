// Event overrides of the map environment: an event may show fog (kind 0),
// light (1), a post effect (2) or water (3) of its own in place of the
// map's. While a kind is overridden the map's environment steps leave its
// slots to the event, and the override's view of that kind is the one read
// (the post-effect view by the map's parts). The event layer also says
// whether a reset of the environment keeps the second light block.
#pragma once
#include <cstdint>

constexpr int32_t kMapEnvOverrideKinds = 4;

// Clears every override (start-up).
void InitMapEnvOverrides();
// Sets (a view) or clears (null) the override of a kind; kinds outside 0-3
// are refused.
bool SetMapEnvOverride(int32_t kind, const void* view);
bool HasMapEnvOverride(int32_t kind);
// The override's view of a part (2: the post-effect view); false, with out
// null, when that part is not overridden.
bool GetMapEnvOverride(const void** out, int32_t part);
void SetSecondLightRetained(bool on);
bool IsSecondLightRetained();
