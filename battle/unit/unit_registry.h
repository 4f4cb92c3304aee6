// The lists of the live units: creation order, slots by unit id (slot
// id - 9000, grown with empty slots, never shrunk) and the four side lists
// (1 the party, 2 the enemies). The unit root files each unit it creates
// here and takes it out when the unit goes; every lookup by id accepts
// 0x7FFFFFFF (the focus unit), resolved through a hook the unit root
// installs. Units filed outside the root with ids below 9000 (data on its
// own, as the unit data's checks use) are found by a scan.
#pragma once
#include <cstdint>

namespace BTL {

class CBtlUnitChara;

constexpr int32_t kUnitSides = 4;
constexpr int32_t kMaxUnits = 100;
constexpr int32_t kFocusUnitId = 0x7FFFFFFF;
constexpr int32_t kFirstUnitId = 9000;
constexpr int32_t kLastUnitId = 9099;
// The priority of a unit's ordinary battle lines.
constexpr int32_t kUnitLinePriority = 2;

// Adds the unit to the list of its side (at most kMaxUnits units; false
// when full or already registered).
bool RegisterUnitChara(CBtlUnitChara* unit);
// The same under an explicit id and side: the root files a unit before its
// spawn gives the data its id and side.
bool RegisterUnitChara(CBtlUnitChara* unit, int32_t unitId, int32_t side);
void UnregisterUnitChara(CBtlUnitChara* unit);
void ClearUnitRegistry();
// Moves a registered unit to the end of side `side`'s list (0-3; other
// sides keep it where it was).
void MoveUnitToSide(CBtlUnitChara* unit, int32_t side);

// 0x7FFFFFFF resolved to the focus unit's id; other ids as they are.
int32_t ResolveUnitId(int32_t unitId);
// The unit with this id, null for 0, an unknown id or a removed unit.
CBtlUnitChara* GetUnitCharaById(int32_t unitId);
// All units in creation order.
int32_t GetUnitCount();
CBtlUnitChara* GetUnitCharaByIndex(int32_t index);
// The number of slots by id (ids 9000 to 9000 + slots - 1).
int32_t GetUnitSlotCount();
// The units of side 0-3 in list order (0 / null outside).
int32_t GetSideUnitCount(int32_t side);
CBtlUnitChara* GetSideUnit(int32_t side, int32_t index);

// Services of the unit root and the presentation that the unit data asks.
// Missing ones answer "none": no focus unit, no boost arte, no voice.
struct UnitCharaHooks {
  int32_t (*focusUnitId)() = nullptr;
  // The arte a boost turns `arteId` into for the unit (0: none).
  int32_t (*checkBoostMagicArts)(int32_t unitId, int32_t arteId) = nullptr;
  // The unit says a voice kind at a priority (a line of a smaller
  // priority does not cut the one playing).
  void (*playVoice)(CBtlUnitChara* unit, int32_t cue, int32_t priority) = nullptr;
  // Restored HP and TP on a party unit's panel.
  void (*showPanel)(CBtlUnitChara* unit, int32_t hp, int32_t tp) = nullptr;
};
void SetUnitCharaHooks(const UnitCharaHooks& hooks);
const UnitCharaHooks& GetUnitCharaHooks();

}  // namespace BTL
