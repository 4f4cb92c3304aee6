// Whether a unit may start an arte now: its use check (life, opponents,
// battle mode bits, ailments, TP, height, ground and air use, the kind's
// own rules), the chain check (which kinds may follow which, how many base
// artes a chain holds), the range check to its target, the TP cost after
// skills, the mystic artes' conditions and the base artes' input slots.
//
// Units are named by id (0x7FFFFFFF the focus unit); a missing unit, an id
// of 0 or an arte without an MA record refuses (false, cost 0).
#pragma once
#include <cstdint>

namespace BTL {

bool CheckUseMagicArts(int32_t unitId, int32_t arteId, bool ignoreUseCount, bool force);
bool CheckChainMagicArts(int32_t unitId, int32_t arteId);
bool CheckRangeMagicArts(int32_t unitId, int32_t arteId);
// One of the record's three user slots equals `value`.
bool IsArteOfCharacter(int32_t value, int32_t arteId);
int32_t GetArteTpCost(int32_t unitId, int32_t arteId);
bool CheckMysticArteCondition(int32_t unitId, int32_t arteId);
bool CheckBaseArteSlot(int32_t unitId, int32_t arteId);

}  // namespace BTL
