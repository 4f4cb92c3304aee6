// The hit resolution between units that fight each other. ResolveHit is
// the resolver the hit processing hands touching pairs to (SetHitResolver):
// a hit across sides goes to ApplyHostileHit, one between allies to the
// friendly resolution, and an ally hit whose attack status may hit allies
// or its own user to both. ApplyHostileHit refuses, guards, staggers or
// breaks, takes HP by the damage formulas, lowers break gauges, and feeds
// the counters, records, over-limit points, HUD and voices; what it asks of
// its neighbours goes through hostile_hit_hooks.h.
#pragma once
#include <cstdint>

#include "battle/action/apply_hit.h"
#include "battle/action/guard.h"

namespace BTL {

// Spark ids of the outcomes.
constexpr int32_t kSparkPlain = 88, kSparkCritical = 89, kSparkResisted = 90, kSparkGuard = 91, kSparkGuardBreak = 92,
                  kSparkUnstaggered = 99, kSparkAfterUnstaggered = 100;

// The routing of a touching pair; true when either resolution took it.
bool ResolveHit(const HitContact& contact);
// True when the hit was taken.
bool ApplyHostileHit(const HitContact& contact);

}  // namespace BTL
