// Target searches over the side lists and their target companions.
#include "battle/unit/unit_target_search.h"

#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/core/tables/table_view.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"

namespace BTL {
namespace {

// Picks a unit by a rule such as distance, HP or aim, and optionally makes it the searcher's
// target. Most Find functions walk a side list through ForCandidates, with Best for comparisons
// and First for plain conditions, so list order settles ties. The Target functions pass the result
// to Store, which writes either the move target or the target of the searching unit.
// GetSearchParam reaches the same searches by number and returns just an id, while
// RetargetFromUnit uses the storing ones to move units off a given target.
constexpr uint32_t kMaKind = 36;    // MA record: arte kind
constexpr uint32_t kBsFlying = 92;  // BS record: flying unit
constexpr float kFrontRange = 300.0f;
// The limit to either side of the facing, in radians, so the whole cone spans 100 degrees.
constexpr float kFrontAngle = 50.0f * 3.14159265f / 180.0f;

float Distance(const CBtlUnitChara* a, const CBtlUnitChara* b) {
  const Vec3 &p = *a->GetPosition(), &q = *b->GetPosition();
  return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
}

float HorizontalDistance(const CBtlUnitChara* a, const CBtlUnitChara* b) {
  const Vec3 &p = *a->GetPosition(), &q = *b->GetPosition();
  return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z));
}

bool Live(const CBtlUnitChara* u) { return u->GetLifeState() == 0; }

// The common rules: self skipped unless included, the excluded id skipped.
bool Candidate(const CBtlUnitChara* u, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  if (!u) return false;
  if (u == self && !includeSelf) return false;
  return excludedId == 0 || u->GetUnitId() != excludedId;
}

// Runs `f` on every candidate of `side` passing `keep`, in list order.
template <class Keep, class F>
void ForCandidates(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId, Keep keep, F f) {
  // The walk has no early exit: f runs for each match, and callers wanting a single unit must
  // ignore the later ones themselves. The count is read once, so f must not change the side list.
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i) {
    CBtlUnitChara* u = GetSideUnit(side, i);
    if (Candidate(u, self, includeSelf, excludedId) && keep(u)) f(u);
  }
}

// The first live candidate for which `better(u, best)` holds strictly.
template <class Better>
CBtlUnitChara* Best(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId, Better better) {
  CBtlUnitChara* best = nullptr;
  ForCandidates(side, self, includeSelf, excludedId, Live, [&](CBtlUnitChara* u) {
    // The null test comes first, so better always gets a real unit to compare with. A strict
    // comparison keeps the earlier unit on a tie.
    if (!best || better(u, best)) best = u;
  });
  return best;
}

// The first candidate passing keep, without a life check of its own: callers that want live units
// must test that in keep.
template <class Keep>
CBtlUnitChara* First(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId, Keep keep) {
  CBtlUnitChara* found = nullptr;
  ForCandidates(side, self, includeSelf, excludedId, keep, [&](CBtlUnitChara* u) {
    if (!found) found = u;
  });
  return found;
}

// What `u` aims at on `side`: its move target on its own side, else its
// target.
int32_t AimAt(const CBtlUnitChara* u, int32_t side) {
  return u->GetSide() == side ? u->GetParam83() : u->GetTargetId();
}

// Whole percent, rounded down: 1 and 2 HP of 300 both give 0 and so tie. The product is formed in
// 64 bits because 30000000 HP times 100 would not fit in 32. A maximum of 0 or less gives 0.
int32_t HpRate(const CBtlUnitChara* u) {
  const CPCStatus* s = u->GetStatus();
  const int64_t maximum = s->GetMaxHp();
  return maximum > 0 ? int32_t(int64_t(s->GetHp()) * 100 / maximum) : 0;
}

// The position moved by the facing vector; FindNeighbourUnit orders units by the x of this point.
Vec3 FrontPoint(const CBtlUnitChara* u) {
  const Vec3 &p = *u->GetPosition(), &f = *u->GetDirection();
  return {p.x + f.x, p.y + f.y, p.z + f.z};
}

// The searched side picks the slot: the move target for the unit's own side, the target for
// another. A search that found nothing stores id 0, which clears the earlier aim, and returns
// false.
bool Store(int32_t side, CBtlUnitChara* self, const CBtlUnitChara* found) {
  if (!self) return false;
  const int32_t id = found ? found->GetUnitId() : 0;
  if (side == self->GetAllySide(true))
    self->SetMoveTarget(id);
  else
    self->SetTarget(id);
  return found != nullptr;
}

}  // namespace

// Distance includes height here, unlike in FindFrontUnit. Of equally near units the first in the
// list wins.
CBtlUnitChara* FindNearestUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  if (!self) return nullptr;
  return Best(side, self, includeSelf, excludedId,
              [&](const CBtlUnitChara* u, const CBtlUnitChara* b) { return Distance(self, u) < Distance(self, b); });
}

CBtlUnitChara* FindFarthestUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  if (!self) return nullptr;
  return Best(side, self, includeSelf, excludedId,
              [&](const CBtlUnitChara* u, const CBtlUnitChara* b) { return Distance(self, u) > Distance(self, b); });
}

// Goes through an ally: finds the first live unit of self's own side with a nonzero GetParam5 and
// returns what that unit aims at on the given side. includeSelf and excludedId filter the marked
// unit, not the unit returned.
CBtlUnitChara* FindMarkedUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  if (!self) return nullptr;
  const CBtlUnitChara* marked = First(self->GetSide(), self, includeSelf, excludedId,
                                      [](const CBtlUnitChara* u) { return Live(u) && u->GetParam5() != 0; });
  if (!marked) return nullptr;
  const int32_t aim = AimAt(marked, side);
  return aim ? GetUnitCharaById(aim) : nullptr;
}

// Prefers the first live candidate that no unit of self's side aims at. Failing that, it takes the
// last one whose first aiming unit in list order is not the priority player. With candidates A, B
// and C aimed at by the player, 9001 and 9002, the result is C; if the player is first on all of
// them, it is null.
CBtlUnitChara* FindPlayerUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  if (!self) return nullptr;
  const int32_t own = self->GetSide();
  const int32_t player = GetPriorityPlayerNo();
  // The first unit of self's side aiming at `u` on `side` (null: none).
  const auto firstAiming = [&](const CBtlUnitChara* u) -> const CBtlUnitChara* {
    for (int32_t i = 0, n = GetSideUnitCount(own); i < n; ++i) {
      const CBtlUnitChara* a = GetSideUnit(own, i);
      if (a && AimAt(a, side) == u->GetUnitId()) return a;
    }
    return nullptr;
  };
  CBtlUnitChara *free = nullptr, *fallback = nullptr;
  ForCandidates(side, self, includeSelf, excludedId, Live, [&](CBtlUnitChara* u) {
    // The walk cannot be stopped, so this keeps the first free unit from being replaced by a later
    // one.
    if (free) return;
    const CBtlUnitChara* a = firstAiming(u);
    if (!a)
      free = u;
    else if (a->GetUnitId() != player)
      fallback = u;
  });
  return free ? free : fallback;
}

// self may be null here: it serves only to skip the searching unit, so then no unit is skipped on
// that account.
CBtlUnitChara* FindHighestLevelUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  return Best(side, self, includeSelf, excludedId, [](const CBtlUnitChara* u, const CBtlUnitChara* b) {
    return u->GetStatus()->GetLevel() > b->GetStatus()->GetLevel();
  });
}

CBtlUnitChara* FindLowestHpUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  return Best(side, self, includeSelf, excludedId, [](const CBtlUnitChara* u, const CBtlUnitChara* b) {
    return u->GetStatus()->GetHp() < b->GetStatus()->GetHp();
  });
}

CBtlUnitChara* FindLowestHpRateUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  return Best(side, self, includeSelf, excludedId,
              [](const CBtlUnitChara* u, const CBtlUnitChara* b) { return HpRate(u) < HpRate(b); });
}

// Returns not the weakest ally but the first live unit on the given side that aims at it. The
// weakest is the live unit with the lowest HP on self's own side, self included whatever
// includeSelf says; the two filters apply to the aiming unit.
CBtlUnitChara* FindWeakestAlly(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  if (!self) return nullptr;
  const int32_t own = self->GetSide();
  const CBtlUnitChara* weakest = nullptr;
  for (int32_t i = 0, n = GetSideUnitCount(own); i < n; ++i) {
    const CBtlUnitChara* u = GetSideUnit(own, i);
    // Id 0 is also what a unit without an aim reports, so a weakest unit with id 0 would match
    // every unit that aims at nothing.
    if (!u || !Live(u) || u->GetUnitId() == 0) continue;
    if (!weakest || u->GetStatus()->GetHp() < weakest->GetStatus()->GetHp()) weakest = u;
  }
  if (!weakest) return nullptr;
  const int32_t id = weakest->GetUnitId();
  return First(side, self, includeSelf, excludedId,
               [&](const CBtlUnitChara* u) { return Live(u) && AimAt(u, own) == id; });
}

// One record of a listed kind is enough, wherever it stands in the unit's arts list; empty entries
// are passed over.
CBtlUnitChara* FindArteUser(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  return First(side, self, includeSelf, excludedId, [](const CBtlUnitChara* u) {
    if (!Live(u)) return false;
    for (int32_t i = 0, n = u->GetArtsListCount(); i < n; ++i) {
      const uint8_t* r = u->GetArtsListRecord(i);
      if (!r) continue;
      switch (BtlI32(r, kMaKind)) {
        case 1:
        case 2:
        case 3:
        case 6:
        case 8:
        case 10: return true;
        default: break;
      }
    }
    return false;
  });
}

CBtlUnitChara* FindBsFlaggedUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  return First(side, self, includeSelf, excludedId, [](const CBtlUnitChara* u) {
    const uint8_t* bs = u->GetParamRecord();
    // A unit without a BS record counts as not flagged.
    return Live(u) && bs && BtlI32(bs, kBsFlying) != 0;
  });
}

// Counts the live candidates, draws once, then walks again to the drawn one. Both walks need the
// same filters, or the index would point at a different unit. With no candidate it returns before
// drawing, so the random sequence does not advance.
CBtlUnitChara* FindRandomUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  int32_t count = 0;
  ForCandidates(side, self, includeSelf, excludedId, Live, [&](CBtlUnitChara*) { ++count; });
  if (count == 0) return nullptr;
  int32_t pick = int32_t(RandomInt(uint32_t(count)));
  if (pick >= count) pick = count - 1;
  CBtlUnitChara* found = nullptr;
  ForCandidates(side, self, includeSelf, excludedId, Live, [&](CBtlUnitChara* u) {
    // Counts down to the drawn unit: pick 2 of 3 compares 2, 1, 0 and takes the third. Afterwards
    // pick is negative and matches no more.
    if (pick-- == 0) found = u;
  });
  return found;
}

CBtlUnitChara* FindDownUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  return First(side, self, includeSelf, excludedId, [](const CBtlUnitChara* u) { return u->GetLifeState() == 1; });
}

// Excludes only life state 1, so it is wider than Live, which demands state 0. The full mask
// accepts any ailment bit.
CBtlUnitChara* FindAilingUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  return First(side, self, includeSelf, excludedId, [](const CBtlUnitChara* u) {
    return u->GetLifeState() != 1 && u->GetStatus()->TestAilment(0xFFFFFFFFu);
  });
}

// The nearest unit within 300 horizontally and inside the front cone. Facing +z, a unit 100 to the
// side and 100 ahead is at 45 degrees and passes; one 200 to the side and 100 ahead is at about 63
// and does not.
CBtlUnitChara* FindFrontUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {
  if (!self) return nullptr;
  const Vec3 &p = *self->GetPosition(), &f = *self->GetDirection();
  const float facingLength = std::sqrt(f.x * f.x + f.z * f.z);
  CBtlUnitChara* best = nullptr;
  float bestDistance = 0.0f;
  ForCandidates(
      side, self, includeSelf, excludedId, [](const CBtlUnitChara* u) { return u->GetLifeState() != 1; },
      [&](CBtlUnitChara* u) {
        const float d = HorizontalDistance(self, u);
        if (d > kFrontRange) return;
        // At distance 0, or with a facing that has no horizontal part, there is no angle to
        // measure; the unit is accepted on distance alone and the division by zero is avoided.
        if (d > 0.0f && facingLength > 0.0f) {
          const Vec3& q = *u->GetPosition();
          float c = ((q.x - p.x) * f.x + (q.z - p.z) * f.z) / (d * facingLength);
          // Rounding can push the cosine just past 1, where acos gives NaN; a comparison with NaN
          // is false, so the angle test would no longer reject anything.
          c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
          if (std::acos(c) > kFrontAngle) return;
        }
        if (!best || d < bestDistance) best = u, bestDistance = d;
      });
  return best;
}

// Steps through the live units of both sides by the world x of their front points. lower goes to
// the next smaller x, otherwise to the next larger, and past the end it wraps round. With units at
// 10, 20 and 30, lower from 20 gives 10, and from 10 gives 30.
CBtlUnitChara* FindNeighbourUnit(int32_t sideA, int32_t sideB, const CBtlUnitChara* self, const CBtlUnitChara* current,
                                 bool includeSelf, bool lower) {
  // Without a current unit the start is the one nearest to self, sideB being tried only when sideA
  // has none. A null self finds nothing, so the result is then null.
  if (!current) current = FindNearestUnit(sideA, self, includeSelf, 0);
  if (!current) current = FindNearestUnit(sideB, self, includeSelf, 0);
  if (!current) return nullptr;
  const float x = FrontPoint(current).x;
  CBtlUnitChara *step = nullptr, *wrap = nullptr;
  float stepX = 0.0f, wrapX = 0.0f;
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
    CBtlUnitChara* u = GetUnitCharaByIndex(i);
    if (!u || u == current || (u == self && !includeSelf) || !Live(u)) continue;
    if (u->GetSide() != sideA && u->GetSide() != sideB) continue;
    const float ux = FrontPoint(u).x;
    if (lower) {
      // step is the closest x strictly beyond the current one; wrap is the far end over all
      // candidates. A unit with exactly the current x cannot become step, only wrap.
      if (ux < x && (!step || ux > stepX)) step = u, stepX = ux;
      if (!wrap || ux > wrapX) wrap = u, wrapX = ux;
    } else {
      if (ux > x && (!step || ux < stepX)) step = u, stepX = ux;
      if (!wrap || ux < wrapX) wrap = u, wrapX = ux;
    }
  }
  if (step) return step;
  // No other candidate: the current unit is returned, so cycling with a single unit stays on it.
  return wrap ? wrap : const_cast<CBtlUnitChara*>(current);
}

CBtlUnitChara* FindNeighbourUnitOfSide(int32_t side, const CBtlUnitChara* self, const CBtlUnitChara* current,
                                       bool includeSelf, bool lower) {
  return FindNeighbourUnit(side, side, self, current, includeSelf, lower);
}

// Defines a storing version of each search: NearestUnit yields TargetNearestUnit, which stores
// what FindNearestUnit returns. self is tested first because some searches accept null; this way
// none of them runs, and no random number is drawn, when there is no unit to store into.
#define KW_TARGET_COMPANION(Name)                                                               \
  bool Target##Name(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId) {  \
    return Store(side, self, self ? Find##Name(side, self, includeSelf, excludedId) : nullptr); \
  }
KW_TARGET_COMPANION(NearestUnit)
KW_TARGET_COMPANION(FarthestUnit)
KW_TARGET_COMPANION(MarkedUnit)
KW_TARGET_COMPANION(PlayerUnit)
KW_TARGET_COMPANION(HighestLevelUnit)
KW_TARGET_COMPANION(LowestHpUnit)
KW_TARGET_COMPANION(LowestHpRateUnit)
KW_TARGET_COMPANION(WeakestAlly)
KW_TARGET_COMPANION(ArteUser)
KW_TARGET_COMPANION(BsFlaggedUnit)
KW_TARGET_COMPANION(RandomUnit)
KW_TARGET_COMPANION(DownUnit)
KW_TARGET_COMPANION(AilingUnit)
KW_TARGET_COMPANION(FrontUnit)
#undef KW_TARGET_COMPANION

bool TargetNeighbourUnit(int32_t sideA, int32_t sideB, CBtlUnitChara* self, const CBtlUnitChara* current,
                         bool includeSelf, bool lower) {
  // sideA alone decides which slot is written, even when the unit found belongs to sideB.
  return Store(sideA, self, self ? FindNeighbourUnit(sideA, sideB, self, current, includeSelf, lower) : nullptr);
}

bool TargetNeighbourUnitOfSide(int32_t side, CBtlUnitChara* self, const CBtlUnitChara* current, bool includeSelf,
                               bool lower) {
  return Store(side, self, self ? FindNeighbourUnitOfSide(side, self, current, includeSelf, lower) : nullptr);
}

// Looks at the targets of all registered units, whatever their side or life state; move targets do
// not count. Id 0 is refused because it would match units without a target.
bool IsUnitTargeted(int32_t unitId) {
  if (unitId == 0) return false;
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
    const CBtlUnitChara* u = GetUnitCharaByIndex(i);
    if (u && u->GetTargetId() == unitId) return true;
  }
  return false;
}

// Returns true when some unit had this target, even if no replacement was found for it.
bool RetargetFromUnit(int32_t unitId) {
  if (unitId == 0) return false;
  bool any = false;
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
    CBtlUnitChara* u = GetUnitCharaByIndex(i);
    if (!u || u->GetTargetId() != unitId) continue;
    any = true;
    const int32_t side = u->GetOpponentSide(true);
    // A failed front search has already stored 0, and the nearest search then overwrites it. Both
    // exclude the old target, so it cannot be picked again; if both fail the unit is left without
    // a target.
    if (!TargetFrontUnit(side, u, false, unitId)) TargetNearestUnit(side, u, false, unitId);
  }
  return any;
}

// Numbers 8 to 17 search the opponents and 73 to 82 the own side with the same table: 14 and 79
// both reach entry 6, FindWeakestAlly. The table order therefore fixes what each number means.
// Other unlisted numbers give 0, as does a search that finds nothing. Numbers 17 and 82 may return
// a different unit on each call, since they draw at random.
int32_t GetSearchParam(const CBtlUnitChara& unit, int32_t number) {
  static constexpr UnitSearch kSearches[10] = {FindNearestUnit,      FindFarthestUnit, FindMarkedUnit,  FindPlayerUnit,
                                               FindHighestLevelUnit, FindLowestHpUnit, FindWeakestAlly, FindArteUser,
                                               FindBsFlaggedUnit,    FindRandomUnit};
  const int32_t opponents = unit.GetOpponentSide(true);
  const CBtlUnitChara* found = nullptr;
  if (number >= 8 && number <= 17)
    found = kSearches[number - 8](opponents, &unit, false, 0);
  else if (number >= 73 && number <= 82)
    found = kSearches[number - 73](unit.GetAllySide(true), &unit, false, 0);
  else if (number == 123 || number == 125)
    found = FindDownUnit(opponents, &unit, false, 0);
  else if (number == 124 || number == 126)
    found = FindAilingUnit(opponents, &unit, number == 126, 0);
  return found ? found->GetUnitId() : 0;
}

}  // namespace BTL
