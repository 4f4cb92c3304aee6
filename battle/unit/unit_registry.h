// The lookups of units by id and by side that the unit data calls: a
// minimal registry of the live units' character data and the four side
// lists (1 the party, 2 the enemies). The unit root registers each unit it
// creates and removes it when the unit goes; the id 0x7FFFFFFF (the focus
// unit) is resolved through a hook the unit root installs.
#pragma once
#include <cstdint>

namespace BTL {

class CBtlUnitChara;

constexpr int32_t kUnitSides = 4;
constexpr int32_t kMaxUnits = 100;
constexpr int32_t kFocusUnitId = 0x7FFFFFFF;

// Adds the unit to the list of its side (at most kMaxUnits units; false
// when full or already registered).
bool RegisterUnitChara(CBtlUnitChara* unit);
void UnregisterUnitChara(CBtlUnitChara* unit);
void ClearUnitRegistry();
// Moves a registered unit to the end of side `side`'s list (0-3; other
// sides keep it where it was).
void MoveUnitToSide(CBtlUnitChara* unit, int32_t side);

// The unit with this id, null for 0, an unknown id or a removed unit.
CBtlUnitChara* GetUnitCharaById(int32_t unitId);
// The units of side 0-3 in list order (0 / null outside).
int32_t GetSideUnitCount(int32_t side);
CBtlUnitChara* GetSideUnit(int32_t side, int32_t index);

// Services of the unit root and the presentation that the unit data asks.
// Missing ones answer "none": no focus unit, no boost arte, no voice.
struct UnitCharaHooks {
  int32_t (*focusUnitId)() = nullptr;
  // The arte a boost turns `arteId` into for the unit (0: none).
  int32_t (*checkBoostMagicArts)(int32_t unitId, int32_t arteId) = nullptr;
  void (*playVoice)(CBtlUnitChara* unit, int32_t cue) = nullptr;
};
void SetUnitCharaHooks(const UnitCharaHooks& hooks);
const UnitCharaHooks& GetUnitCharaHooks();

}  // namespace BTL
