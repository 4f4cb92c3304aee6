// What hits leave in a unit beside its character data: the hit reaction
// request the unit's state machine reads, and the counters, once-bytes,
// displays, timers and break state the hostile and friendly hit
// resolutions keep. Every unit owns one (CBtlUnitChara::HitBook), given its
// starting values with the rest of the data at each Setup; the hit
// resolutions write it and the unit states read it.
#pragma once
#include <cstdint>

namespace BTL {

// Reaction flags.
constexpr uint32_t kReactionPending = 0x400;
constexpr uint32_t kReactionGuardHold = 0x8000;

struct HitReaction {
  uint32_t flags = 0;
  int32_t attackStatus = 0;
  float x = 0.0f, z = 0.0f;  // the direction to react in
  uint8_t overLimit = 0;     // the attacker was in over limit
  bool Pending() const { return (flags & kReactionPending) != 0; }
};

// An enemy's break state.
struct BreakState {
  int32_t windowTimer = 0;  // above 0 while a gauge is broken
  int32_t brokenGauge = 0;
  uint8_t cleared = 0;  // cleared on every break
  int32_t lastBroken = -1;
  int32_t secondTimer = 0;
  int32_t count = 0;  // breaks so far, capped at kBreakCountMax
  int32_t largest = 0;
};

// Once-bytes of the attacker's counter skills, in the order 102, 103, 104,
// 359, 370, 371, 380, 381.
constexpr int32_t kCounterSkillBytes = 8;
constexpr int32_t kHealCounterMax = 99999999;

struct UnitHitBook {
  HitReaction reaction;
  // Read by the guard and stagger rules.
  int32_t guardOverride = 0;
  int32_t staggerImmunity = 0;
  uint8_t freeRunHeld = 0;
  int32_t weaponForm = 0;
  // The attacker's hit counters.
  uint8_t hasHit = 0;
  int32_t landedHits = 0;
  int32_t airHitCount = 0;
  int32_t airHits[2] = {};
  int32_t kindHits[2] = {};
  uint8_t counterOnce[kCounterSkillBytes] = {};
  uint8_t skill396 = 0;
  // The defender's side of skills 175 and 402, and what ailments changed.
  uint8_t skill175 = 0;
  int32_t skill402Timer = 0;
  int32_t defence402[2] = {};  // physical, arte
  uint8_t newAilment = 0;
  uint8_t confusionChanged = 0;
  // The healer's two healing counters (each capped at kHealCounterMax).
  int32_t healCounters[2] = {};
  // The hostile resolution's guard and blocked-voice counters.
  int32_t guardBreakCount = 0;
  int32_t blockedCount = 0;
  int32_t guardVoiceCooldown = 0;
  int32_t guardedDamage[2] = {};  // skills 398 and 399
  // Damage and combo records and the hit values of the attack status (the
  // hit countdown is the unit's hit timer, the invulnerability its seventh
  // state counter).
  int32_t lastDamage = 0, largestDamage = 0, accumulatedDamage = 0;
  int32_t largestCombo = 0;
  int32_t hitValue1 = 0;
  float hitValue2 = 0.0f;
  // The attacker's arte-hit byte, the boost the break gauges read and the
  // chain bytes of skills 99, 100 and 101.
  uint8_t arteHit = 0;
  uint8_t boost = 0;
  uint8_t chainBytes[3] = {};
  // The element displays with their timers.
  uint8_t resisted = 0, weak = 0;
  int32_t resistedTimer = 0, weakTimer = 0;
  BreakState breakState;
};

}  // namespace BTL
