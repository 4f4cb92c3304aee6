// What the hostile hit resolution asks of its neighbours: the guard,
// stagger and reaction rules, the friendly resolution, the hit bookkeeping
// each unit keeps, and the presentation (party panel, voices, break
// displays). Each entry is a function pointer so that a battle (or a test)
// can put its own in; a missing entry does nothing and answers 0.
//
// The rule operations are declared here with the signatures the resolution
// calls. STAND-IN: hostile_hit_standins.cpp defines them as operations that
// do nothing (no guard, no stagger, angle 0, no reaction, no sparks, no
// ailments, no events, no friendly resolution) until the guard and stagger
// rules and the friendly resolution land; that file is then deleted.
#pragma once
#include <cstdint>

#include "battle/action/apply_hit.h"
#include "battle/action/break_gauge.h"
#include "battle/action/damage.h"
#include "engine/math.h"

namespace BTL {

class CBtlUnitChara;

// ---- guard, stagger, reactions and side effects (declared; stand-ins) -----------
// Radians between D's facing direction and the horizontal direction from D
// to the attack origin.
float GetHitAngle(const CBtlUnitChara& d, const Vec3& origin);
// 0 not guarded, 1 guarded, 2 guarded at the precise moment, 3 guarded
// against artes.
int32_t GetGuardResult(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma);
bool ExtendCounterAilment(CBtlUnitChara& d, CBtlUnitChara& a);
bool TestStagger(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle, float h);
bool TestGuardBreak(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, int32_t g, float h);
// X reacts to a hit from Y (flag: the over-limit attacker byte).
void RequestHitReaction(CBtlUnitChara& x, CBtlUnitChara& y, const Vec3& origin, uint8_t flag, const uint8_t* as);
void StartHitEffects(CBtlUnitChara& d, CBtlUnitChara& a, const Vec3& point, int32_t spark, const uint8_t* as);
bool InflictAilments(CBtlUnitChara& d, CBtlUnitChara& a, bool effect, const uint8_t* ma, const uint8_t* as);
void PostDamageEvents(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                      int32_t damage, bool weak, bool blocked, float physicalRate, float arteRate);
void PostAttackEvents(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, bool blocked);
// The over-limit rise of skill k to level n.
void RiseOverLimit(CBtlUnitChara& unit, int32_t skill, int32_t level);
// The friendly resolution of an ally's hit.
bool ApplyFriendlyHit(const HitContact& contact);

// ---- the hit bookkeeping of a unit ------------------------------------------------
// What a hostile hit reads and writes on a unit beyond its character data:
// the reaction request word, counters, displays and the break state. Kept
// by the unit; the resolution reaches it through HostileHitHooks::book.
struct HitUnitBook {
  uint32_t reactionFlags = 0;  // kReactionPending, kGuardHold
  int32_t invulnerability = 0;
  int32_t guardBreakCount = 0;
  int32_t blockedCount = 0;
  int32_t guardVoiceCooldown = 0;
  int32_t guardedDamage[2] = {};  // skills 398 and 399
  int32_t lastDamage = 0, largestDamage = 0, accumulatedDamage = 0;
  int32_t largestCombo = 0;
  int32_t hitCountdown = 0;
  uint8_t arteHit = 0;
  uint8_t boost = 0;               // read by the break gauges
  uint8_t chainBytes[3] = {};      // skills 99, 100, 101
  uint8_t resisted = 0, weak = 0;  // element displays
  int32_t resistedTimer = 0, weakTimer = 0;
  int32_t hitValue1 = 0;
  float hitValue2 = 0.0f;
  BreakState breakState;
};
constexpr uint32_t kReactionPending = 0x400;
constexpr uint32_t kGuardHold = 0x8000;

// ---- the hooks ------------------------------------------------------------------------
struct HostileHitHooks {
  // The rules above; null entries act as the stand-ins.
  float (*hitAngle)(const CBtlUnitChara& d, const Vec3& origin) = GetHitAngle;
  int32_t (*guardResult)(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma) = GetGuardResult;
  bool (*extendCounterAilment)(CBtlUnitChara& d, CBtlUnitChara& a) = ExtendCounterAilment;
  bool (*testStagger)(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                      float h) = TestStagger;
  bool (*testGuardBreak)(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, int32_t g,
                         float h) = TestGuardBreak;
  void (*requestHitReaction)(CBtlUnitChara& x, CBtlUnitChara& y, const Vec3& origin, uint8_t flag,
                             const uint8_t* as) = RequestHitReaction;
  void (*startHitEffects)(CBtlUnitChara& d, CBtlUnitChara& a, const Vec3& point, int32_t spark,
                          const uint8_t* as) = StartHitEffects;
  bool (*inflictAilments)(CBtlUnitChara& d, CBtlUnitChara& a, bool effect, const uint8_t* ma,
                          const uint8_t* as) = InflictAilments;
  void (*postDamageEvents)(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                           int32_t damage, bool weak, bool blocked, float physicalRate,
                           float arteRate) = PostDamageEvents;
  void (*postAttackEvents)(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as,
                           bool blocked) = PostAttackEvents;
  void (*riseOverLimit)(CBtlUnitChara& unit, int32_t skill, int32_t level) = RiseOverLimit;
  bool (*friendlyHit)(const HitContact& contact) = ApplyFriendlyHit;

  // The unit's hit bookkeeping; null (or a null answer): a scratch book
  // that lasts for the one hit.
  HitUnitBook* (*book)(CBtlUnitChara& unit) = nullptr;
  // What no unit keeps for the damage formulas (weather, gauge bonuses,
  // draws ...); null leaves the context empty (the battle's draws).
  void (*context)(const CBtlUnitChara& d, const CBtlUnitChara& a, HitContext* ctx) = nullptr;
  // The battle main state's damage-halving value.
  int32_t (*damageHalving)() = nullptr;
  // Presentation: the party panel (mode 0 HP, 1 TP), voice cues, the voice
  // action, the break displays of a gauge.
  void (*partyPanel)(int32_t mode, int32_t unitId, int32_t value) = nullptr;
  void (*playVoice)(CBtlUnitChara& unit, int32_t cue, int32_t priority) = nullptr;
  void (*voiceNotifyHit)(CBtlUnitChara& unit) = nullptr;
  void (*voiceNotify)(CBtlUnitChara& unit, int32_t rateBefore, int32_t rateAfter) = nullptr;
  void (*breakDisplay)(CBtlUnitChara& unit, int32_t gauge, bool broke) = nullptr;
};
void SetHostileHitHooks(const HostileHitHooks& hooks);
const HostileHitHooks& GetHostileHitHooks();

}  // namespace BTL
