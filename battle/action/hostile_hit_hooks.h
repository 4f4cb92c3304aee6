// What the hostile hit resolution asks of its neighbours: the guard,
// stagger and reaction rules, the hit events and the over-limit rise, the
// friendly resolution, what no unit keeps for the damage formulas, and the
// presentation (voices, break displays). Each entry is a function pointer
// so that a battle (or a test) can put its own in; the rule entries start
// at the rules themselves, a missing entry does nothing and answers 0. The
// per-unit bookkeeping a hit reads and writes is the units' hit books
// (hit_book.h), its numbers and panels those of hit_present.h.
#pragma once
#include <cstdint>

#include "battle/action/apply_hit.h"
#include "battle/action/damage.h"
#include "battle/action/friendly_hit.h"
#include "battle/action/guard.h"
#include "battle/action/hit_events.h"
#include "engine/math.h"

namespace BTL {

class CBtlUnitChara;

// ---- the hooks ------------------------------------------------------------------------
struct HostileHitHooks {
  // The rules (guard.h, hit_events.h, friendly_hit.h); a null entry does
  // nothing and answers 0.
  float (*hitAngle)(const CBtlUnitChara& d, const Vec3& origin) = GetHitAngle;
  int32_t (*guardResult)(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma) = GetGuardResult;
  bool (*extendCounterAilment)(CBtlUnitChara& d, const CBtlUnitChara& a) = ExtendCounterAilment;
  bool (*testStagger)(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                      float h, HitDraws& draws) = TestStagger;
  bool (*testGuardBreak)(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, int32_t g,
                         float h) = TestGuardBreak;
  void (*requestHitReaction)(CBtlUnitChara& x, const CBtlUnitChara& y, const Vec3& origin, uint8_t flag,
                             const uint8_t* as) = RequestHitReaction;
  void (*startHitEffects)(const CBtlUnitChara& d, const CBtlUnitChara& a, const Vec3& point, int32_t spark,
                          const uint8_t* as) = StartHitEffects;
  bool (*inflictAilments)(CBtlUnitChara& d, const CBtlUnitChara& a, bool effect, const uint8_t* ma, const uint8_t* as,
                          HitDraws& draws) = InflictAilments;
  void (*postDamageEvents)(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                           int32_t damage, bool weak, bool blocked, float physicalRate,
                           float arteRate) = PostDamageEvents;
  void (*postAttackEvents)(const CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as,
                           bool blocked) = PostAttackEvents;
  bool (*riseOverLimit)(CBtlUnitChara& unit, int32_t skill, int32_t level) = RiseOverLimit;
  bool (*friendlyHit)(const HitContact& contact) = ApplyFriendlyHit;

  // What the units do not keep for the damage formulas (the stage's
  // weather, the draws), after FillUnitHitContext (hostile_hit.h) has put
  // in what they do; null leaves it at that (no weather, the battle's
  // draws).
  void (*context)(const CBtlUnitChara& d, const CBtlUnitChara& a, HitContext* ctx) = nullptr;
  // The battle main state's damage-halving value.
  int32_t (*damageHalving)() = nullptr;
  // Presentation beside the numbers and panels of hit_present.h: voice
  // cues and the voice action.
  void (*playVoice)(CBtlUnitChara& unit, int32_t cue, int32_t priority) = nullptr;
  void (*voiceNotifyHit)(CBtlUnitChara& unit) = nullptr;
  void (*voiceNotify)(CBtlUnitChara& unit, int32_t rateBefore, int32_t rateAfter) = nullptr;
};
void SetHostileHitHooks(const HostileHitHooks& hooks);
const HostileHitHooks& GetHostileHitHooks();

}  // namespace BTL
