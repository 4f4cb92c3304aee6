// The hit record of a unit (battle/unit/unit_hit_book.h), reached by the
// unit or by its id: the hit resolutions write it, the unit states read it.
#pragma once
#include <cstdint>

#include "battle/unit/unit_hit_book.h"

namespace BTL {

class CBtlUnitChara;

// The record of the unit with this id (the registry's lookup, 0x7FFFFFFF
// the focus unit); null for no unit.
UnitHitBook* GetHitBook(int32_t unitId);
UnitHitBook* GetHitBook(CBtlUnitChara& unit);
// Every live unit's record back to its starting values.
void ClearHitBooks();
// A unit's reaction is pending.
bool IsReactionPending(int32_t unitId);
void CancelReaction(int32_t unitId);

}  // namespace BTL
