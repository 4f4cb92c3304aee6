// Where a touching pair goes: the hit processing hands every attack sphere
// that reaches a body sphere inside its window to ApplyHit, which asks the
// hit resolution installed here whether a hit happened. The hostile and
// friendly resolutions fill the resolver; without one nothing is hit.
#pragma once
#include <cstdint>

#include "engine/math.h"

namespace BTL {

class CBtlUnitChara;

struct HitContact {
  CBtlUnitChara* defender = nullptr;
  CBtlUnitChara* attacker = nullptr;      // the attacking unit, or an effect's owner
  uint32_t weakPoint = 0;                 // the body sphere's weak-point flag
  bool effect = false;                    // an effect's hit whose hit style is not 0
  Vec3 point = {0, 0, 0};                 // on the body sphere's surface towards the attack
  Vec3 origin = {0, 0, 0};                // where the attack comes from
  const uint8_t* arte = nullptr;          // MA record
  const uint8_t* attackStatus = nullptr;  // AS record
};

// True when the pair made a hit (the attacker then records it).
using HitResolver = bool (*)(const HitContact& contact);
void SetHitResolver(HitResolver resolver);
HitResolver GetHitResolver();

bool ApplyHit(const HitContact& contact);

}  // namespace BTL
