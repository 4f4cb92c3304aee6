// What every group of unit states asks the same way: a skill in effect, a
// chance drawn as the battle draws it, whether a mystic arte suspends the
// battle.
#pragma once
#include <cstdint>

#include "battle/unit/unit_base.h"
#include "battle/unit/unit_frame.h"

namespace BTL::unit_states {

inline bool Skill(const CBtlUnitChara& u, int32_t s) { return u.GetStatus()->IsSkillActive(s); }
// Free (flying or levitating and able to act) or standing on something.
inline bool Moves(const CBtlUnitBase& u) { return IsFreeState(u) || u.IsSupported() != 0; }
inline bool Levitating(const CBtlUnitBase& u) { return u.GetParam145() != 0; }
// Takes request bits off this frame's request word.
inline void Drop(CBtlUnitBase& u, uint32_t bits) { u.SetRequestWord(u.GetRequestWord() & ~bits); }
// True with a probability of `percent` in 100.
bool Chance(float percent);
bool MysticSuspended();

}  // namespace BTL::unit_states
