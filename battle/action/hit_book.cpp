// The units' hit records, reached by unit or by id.
#include "battle/action/hit_book.h"

#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"

namespace BTL {

UnitHitBook* GetHitBook(int32_t unitId) {
  CBtlUnitChara* u = GetUnitCharaById(unitId);
  return u ? &u->HitBook() : nullptr;
}

UnitHitBook* GetHitBook(CBtlUnitChara& unit) { return &unit.HitBook(); }

void ClearHitBooks() {
  // The unit count is read once before the loop, and an index that yields no unit is skipped.
  // Records are overwritten in place with a default-built one.
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i)
    if (CBtlUnitChara* u = GetUnitCharaByIndex(i)) u->HitBook() = UnitHitBook();
}

bool IsReactionPending(int32_t unitId) {
  const UnitHitBook* b = GetHitBook(unitId);
  return b && b->reaction.Pending();
}

void CancelReaction(int32_t unitId) {
  // Only the pending bit goes; other reaction flags, such as kReactionGuardHold, stay set.
  if (UnitHitBook* b = GetHitBook(unitId)) b->reaction.flags &= ~kReactionPending;
}

}  // namespace BTL
