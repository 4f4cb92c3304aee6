// What a hit tells the units' scripts and counts for the attacker: the
// damage event to the defender's AI and arte runners, the hit event to the
// attacker's, the attacker's hit counters with their skill rows, and the
// over-limit rise that several skills trigger.
//
// Events are battle message records (the script reads them through the
// record's handle, so their offsets are part of the script interface),
// handed to a runner as event 2 with the argument pair {6, handle}.
#pragma once
#include <cstdint>

namespace BTL {

class CBtlUnitChara;

// Event kinds.
constexpr int32_t kEventHostileDamage = 1, kEventHostileHit = 2, kEventFriendlyDamage = 4, kEventFriendlyHit = 5;

struct DamageEvent {
  int32_t kind = kEventHostileDamage;
  int32_t attacker = 0;
  float angle = 0.0f;  // radians
  int32_t arte = 0;
  int32_t damage = 0;
  uint8_t weak = 0, blocked = 0;
  float physicalRate = 1.0f, arteRate = 1.0f;  // -1 for absorption
  int32_t attackStatus = 0;
};
struct HitEvent {
  int32_t kind = kEventHostileHit;
  int32_t defender = 0;
  int32_t arte = 0;
  uint8_t blocked = 0;
  int32_t attackStatus = 0;
};
// The record bytes of an event (the record's first 304 bytes, zeroed
// before).
void WriteDamageEvent(uint8_t* record, const DamageEvent& e);
void WriteHitEvent(uint8_t* record, const HitEvent& e);
// A record to the unit's AI runner and, unless its arte runner is switched
// off, its arte runner; false without a free record.
bool SendDamageEvent(CBtlUnitChara& to, const DamageEvent& e);
bool SendHitEvent(CBtlUnitChara& to, const HitEvent& e);

// D's last attacker and arte, D's repetition factor of M's kind lowered by
// a reacting hit, then the damage event to D.
void PostDamageEvents(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                      int32_t damage, bool weak, bool blocked, float physicalRate, float arteRate);
// A's hit counters, the hit event to A, then A's counter skills.
void PostAttackEvents(const CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, bool blocked);

// The over-limit rise of unit u to level n for skill k: only at level n or
// below; the level starts again from 0 and rises n levels, and the 0-100
// gauge keeps at least skill k's value 2. True when it rose.
bool RiseOverLimit(CBtlUnitChara& u, int32_t skill, int32_t n);

}  // namespace BTL
