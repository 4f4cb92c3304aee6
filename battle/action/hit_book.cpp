// The per-unit hit books, one fixed array for the battle's unit ids.
#include "battle/action/hit_book.h"

#include "battle/unit/unit_chara.h"

namespace BTL {
namespace {
UnitHitBook gBooks[kHitBooks];
}  // namespace

UnitHitBook* GetHitBook(int32_t unitId) {
  const int64_t i = int64_t(unitId) - kHitBookFirstId;
  return i >= 0 && i < kHitBooks ? &gBooks[i] : nullptr;
}

UnitHitBook* GetHitBook(const CBtlUnitChara& unit) { return GetHitBook(unit.GetUnitId()); }

void ClearHitBooks() {
  for (UnitHitBook& b : gBooks) b = UnitHitBook();
}

bool IsReactionPending(int32_t unitId) {
  const UnitHitBook* b = GetHitBook(unitId);
  return b && (b->reaction.flags & kReactionPending) != 0;
}

void CancelReaction(int32_t unitId) {
  if (UnitHitBook* b = GetHitBook(unitId)) b->reaction.flags &= ~kReactionPending;
}

}  // namespace BTL
