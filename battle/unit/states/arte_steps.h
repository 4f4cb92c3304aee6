// What the arte states (13, 14, 34) and the chant states (16-20) share:
// the arte's record and kind, the ground test, the commit of an arte (its
// use counters, use count and TP), the update of a performed arte and its
// exit.
#pragma once
#include <cstdint>

#include "battle/unit/states/state_common.h"
#include "battle/unit/unit_base.h"

namespace BTL::arte_steps {

// MA record fields.
constexpr uint32_t kMaId = 8, kMaKind = 36, kMaTpCost = 40, kMaChant = 92, kMaTargetType = 188;

// The current arte's record (by id, then byte-swapped); null for none.
const uint8_t* CurrentArte(const CBtlUnitBase& u);
// The kind of a record; -1 for none.
int32_t Kind(const uint8_t* ma);
bool OnGround(const CBtlUnitBase& u);
using unit_states::Skill;
// The rotation written back, the facing derived from it again.
void WriteRotation(CBtlUnitBase& u, const Vec3& r);

// The commit's use counters by kind and the status's use count.
void CountUse(CBtlUnitBase& u, const uint8_t* ma);
// The commit's TP: shares of skill 338's allies, the rest paid by the unit;
// nothing at gauge level 3 or more or for a learned arte.
void PayTp(CBtlUnitBase& u, const uint8_t* ma);
// Skill 90's extra TP for the kinds and target types it covers.
void PaySkill90(CBtlUnitBase& u, const uint8_t* ma);

// The update of states 13 and 20 (the spell branch only in 13) and their
// exit (the over-limit skills' raises only in 13).
void PerformUpdate(CBtlUnitBase& u, bool spellBranch);
void PerformExit(CBtlUnitBase& u, bool overLimitRaises);

}  // namespace BTL::arte_steps
