// A unit's system-effect set: 17 effect groups, each showing one kind of
// unit event on the unit (status auras, downs, item use, the chant and the
// spell, the guard back, hit auras, the charge and its release, the aura
// value and the over-limit gauge), with the charge kind, the charge-started
// flag and the unit id every effect is started for. The operations that
// start, stop and update the groups are the unit's own (unit_effects.cpp).
#pragma once
#include <cstdint>

#include "battle/present/system_effect.h"

namespace BTL {

constexpr int32_t kUnitEffectGroups = 17;

struct UnitEffectSet {
  CBtlSystemEffectGroup groups[kUnitEffectGroups];
  int32_t chargeKind = 0;
  int32_t chargeStarted = 0;
  int32_t unitId = 0;
  // What the groups read of the unit beyond its status: the charge counter
  // and charge byte the release reads (set by the hit processing), and the
  // aura value group 15 shows while it is above 0.
  int32_t chargeCounter = 0;
  uint8_t chargeByte = 0;
  int32_t auraValue = 0;
};

// The effect variation of an MA element: 0 -> 0, 1 -> 3, 2 -> 2, 3 -> 1,
// 4-6 unchanged; -1 for an element outside 0-6 (nothing starts then).
int32_t ElementVariation(int32_t element);

}  // namespace BTL
