// An enemy's three break gauges (sub-gauges 0-2 of its status record),
// lowered by the damaging hits of party units. A gauge that empties opens
// the enemy's break window; one that falls to 25 % or below warns. Called
// once per hostile hit after the damage is known and before HP is taken;
// the caller starts the displays the result names. The break state is
// the enemy's hit record's (unit_hit_book.h).
#pragma once
#include <cstdint>

#include "battle/unit/unit_hit_book.h"

namespace BTL {

class CBtlUnitChara;
class CBtlMainState;

// Frames a break window stays open.
constexpr int32_t kBreakWindowFrames = 75;
constexpr int32_t kBreakCountMax = 999999;

struct BreakHit {
  float angle = 0.0f;  // radians from the defender's facing to the attack
  bool arte = false;   // the defender was in action state 11 when hit
  bool critical = false;
  int32_t g = 0;                 // guard result
  float h = 0.0f;                // the damage of the hit
  bool reactionPending = false;  // the defender's hit reaction is pending
  bool attackerBoost = false;    // the attacker's boost byte
};

struct BreakResult {
  bool changed = false;  // the gauges were lowered
  bool broke[3] = {};    // start the break display of the gauge
  bool warned[3] = {};   // start the warning display of the gauge
};

// The factor of an arte kind (0-15) for an aimed gauge; 1 for other kinds.
float BreakKindFactor(int32_t kind);
// The second timer set by a break, from the break count before it grows:
// 60 - 7 x count, at least 8.
int32_t BreakSecondTimer(int32_t countBefore);

BreakResult UpdateBreakGauges(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as,
                              const BreakHit& hit, BreakState* state, CBtlMainState* battle);

}  // namespace BTL
