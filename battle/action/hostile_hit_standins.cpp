// STAND-IN: the guard, stagger and reaction rules and the friendly
// resolution as operations that do nothing, so that hostile hits resolve
// before those rules exist. Delete this file when they land.
#include "battle/action/hostile_hit_hooks.h"

namespace BTL {

float GetHitAngle(const CBtlUnitChara&, const Vec3&) { return 0.0f; }
int32_t GetGuardResult(CBtlUnitChara&, CBtlUnitChara&, const uint8_t*) { return 0; }
bool ExtendCounterAilment(CBtlUnitChara&, CBtlUnitChara&) { return false; }
bool TestStagger(CBtlUnitChara&, CBtlUnitChara&, const uint8_t*, const uint8_t*, float, float) { return false; }
bool TestGuardBreak(CBtlUnitChara&, CBtlUnitChara&, const uint8_t*, const uint8_t*, int32_t, float) { return false; }
void RequestHitReaction(CBtlUnitChara&, CBtlUnitChara&, const Vec3&, uint8_t, const uint8_t*) {}
void StartHitEffects(CBtlUnitChara&, CBtlUnitChara&, const Vec3&, int32_t, const uint8_t*) {}
bool InflictAilments(CBtlUnitChara&, CBtlUnitChara&, bool, const uint8_t*, const uint8_t*) { return false; }
void PostDamageEvents(CBtlUnitChara&, CBtlUnitChara&, const uint8_t*, const uint8_t*, float, int32_t, bool, bool, float,
                      float) {}
void PostAttackEvents(CBtlUnitChara&, CBtlUnitChara&, const uint8_t*, const uint8_t*, bool) {}
void RiseOverLimit(CBtlUnitChara&, int32_t, int32_t) {}
bool ApplyFriendlyHit(const HitContact&) { return false; }

}  // namespace BTL
