// Target searches over the side lists: nearest, farthest, marked, player,
// highest level, lowest HP and HP rate, weakest ally, arte user, flying,
// random, down, ailing and front units, and the step to the neighbouring
// unit along x. Every search takes the side to look in, the searching unit
// (skipped unless includeSelf), and a unit id to skip (0 skips nothing);
// candidates come in side-list order and ties keep the earlier unit. A
// search returns null when nothing qualifies.
//
// The Target... companions run the search and store the result as the
// searching unit's move target when the side searched is its ally side,
// else as its target; with nothing found they clear that field and answer
// false.
#pragma once
#include <cstdint>

namespace BTL {

class CBtlUnitChara;

using UnitSearch = CBtlUnitChara* (*)(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);

CBtlUnitChara* FindNearestUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
CBtlUnitChara* FindFarthestUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
// The aim of the first live unit of self's side carrying the leader flag
// (parameter 5): what it aims at on `side`.
CBtlUnitChara* FindMarkedUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
// The first candidate no unit of self's side aims at; when all are aimed
// at, the last one whose first aiming unit is not the player's unit.
CBtlUnitChara* FindPlayerUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
CBtlUnitChara* FindHighestLevelUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
CBtlUnitChara* FindLowestHpUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
CBtlUnitChara* FindLowestHpRateUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
// The first candidate aiming at the live ally with the lowest HP on self's
// side (self included).
CBtlUnitChara* FindWeakestAlly(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
// The first candidate whose usable artes hold one of kind 1, 2, 3, 6, 8, 10.
CBtlUnitChara* FindArteUser(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
// The first flying candidate (BS +92 set).
CBtlUnitChara* FindBsFlaggedUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
CBtlUnitChara* FindRandomUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
// The first down unit (HP 0).
CBtlUnitChara* FindDownUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
// The first unit not down with some ailment bit set (ailment 8 included).
CBtlUnitChara* FindAilingUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
// The horizontally nearest unit not down within 300 and 50 degrees of
// self's facing.
CBtlUnitChara* FindFrontUnit(int32_t side, const CBtlUnitChara* self, bool includeSelf, int32_t excludedId);

// The next live unit of sides A and B along the x of the units' front
// points (position plus facing) from `current` (null: from the nearest
// live unit of side A, else of side B): the nearest smaller x with
// `lower`, wrapping to the largest; else the nearest larger x, wrapping to
// the smallest. With no other candidate the current unit stays.
CBtlUnitChara* FindNeighbourUnit(int32_t sideA, int32_t sideB, const CBtlUnitChara* self, const CBtlUnitChara* current,
                                 bool includeSelf, bool lower);
CBtlUnitChara* FindNeighbourUnitOfSide(int32_t side, const CBtlUnitChara* self, const CBtlUnitChara* current,
                                       bool includeSelf, bool lower);

bool TargetNearestUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetFarthestUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetMarkedUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetPlayerUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetHighestLevelUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetLowestHpUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetLowestHpRateUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetWeakestAlly(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetArteUser(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetBsFlaggedUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetRandomUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetDownUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetAilingUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetFrontUnit(int32_t side, CBtlUnitChara* self, bool includeSelf, int32_t excludedId);
bool TargetNeighbourUnit(int32_t sideA, int32_t sideB, CBtlUnitChara* self, const CBtlUnitChara* current,
                         bool includeSelf, bool lower);
bool TargetNeighbourUnitOfSide(int32_t side, CBtlUnitChara* self, const CBtlUnitChara* current, bool includeSelf,
                               bool lower);

// Whether some unit's target is that unit (false for 0).
bool IsUnitTargeted(int32_t unitId);
// Every unit whose target is `unitId` takes a new one on its opponent side
// without it: the front unit, else the nearest. True when some unit aimed
// at it.
bool RetargetFromUnit(int32_t unitId);

// Battle parameters 8-17: the id that search finds on the unit's opponent
// side (8 nearest, 9 farthest, 10 marked, 11 player, 12 highest level,
// 13 lowest HP, 14 weakest ally, 15 arte user, 16 flying, 17 random); 73-82
// the same searches on its ally side; 123 and 125 the first down unit and
// 124 and 126 the first ailing unit of the opponent side (126 with the
// search flag); 0 for none or another number.
int32_t GetSearchParam(const CBtlUnitChara& unit, int32_t number);

}  // namespace BTL
