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
#include "battle/action/damage.h"
#include "battle/action/guard.h"

namespace BTL {

// Spark ids of the outcomes.
constexpr int32_t kSparkPlain = 88, kSparkCritical = 89, kSparkResisted = 90, kSparkGuard = 91, kSparkGuardBreak = 92,
                  kSparkUnstaggered = 99, kSparkAfterUnstaggered = 100;

// The routing of a touching pair; true when either resolution took it.
bool ResolveHit(const HitContact& contact);
// True when the hit was taken.
bool ApplyHostileHit(const HitContact& contact);
// What the units keep for the damage formulas of a hit of A on D: the
// side gauge bonuses (A's physical and arte attack columns, D's defence
// columns), whether D floats, and D's skill-402 defence bonuses. The
// hook's context (hostile_hit_hooks.h) adds the rest, the stage's weather.
void FillUnitHitContext(const CBtlUnitChara& d, const CBtlUnitChara& a, HitContext* ctx);

}  // namespace BTL
