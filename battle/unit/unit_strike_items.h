// Fatal strikes, stealing and battle items: what the script commands for a
// fatal strike on a staggered enemy, an item theft and a money theft carry
// out, and the use of items in battle (the item-use state and the battle
// menu). Unit ids are those of the registry; item ids and amounts come
// from scripts: an item without a record refuses and products are formed
// without overflow.
#pragma once
#include <cstdint>

namespace BTL {

class CBtlUnitChara;

// Text ids the 2D manager shows.
constexpr int32_t kTextItemStolen = 180008;
constexpr int32_t kTextNothingStolen = 180019;
constexpr int32_t kTextMoneyStolen = 180029;
// The revival of enemies 430-435, with the unit's name.
constexpr int32_t kTextEnemyRevived = 180088;

// What these operations reach in the layers above and beside them.
// Missing ones do nothing (no text, no panel, no over-limit points, no
// event, no effect, device 0, not a tutorial).
struct StrikeItemHooks {
  // The 2D manager's message: the text with the item's name or the amount.
  void (*showMessage)(int32_t textId, int32_t itemId, int32_t amount) = nullptr;
  // The same box with a text that names a unit.
  void (*showNameMessage)(int32_t textId, const char* name) = nullptr;
  // A recovery number over the unit.
  void (*showRecovery)(CBtlUnitChara* unit, int32_t hp, int32_t tp) = nullptr;
  void (*sendLeaderDownEvent)(CBtlUnitChara* unit, int32_t leaderId) = nullptr;
  void (*startItemEffect)(CBtlUnitChara* unit, int32_t itemId) = nullptr;
  int32_t (*uiInputDevice)() = nullptr;
  bool (*inTutorial)() = nullptr;
};
void SetStrikeItemHooks(const StrikeItemHooks& hooks);
const StrikeItemHooks& GetStrikeItemHooks();

// Rewards of a fatal strike by the strike count n (n >= 1).
struct FatalStrikeReward {
  int32_t hpPercent, tpPercent, buffA, buffB, overLimit;
};
FatalStrikeReward GetFatalStrikeReward(int32_t n);

// The performer's fatal strike on its target; true when it killed.
bool ExecFb(int32_t unitId);
// The stolen item id, 0 for none.
int32_t ExecRoverItem(int32_t unitId);
// The money stolen, 0 for none, -1 for a failed attempt.
int32_t ExecStealDolm(int32_t unitId, int32_t amount, int32_t chance);
// An enemy's value `index` of its own strategy row (row 1); a party
// unit's from the strategy the current battle option chooses; 0 for others
// and for a missing unit.
int32_t GetUnitResistance(int32_t unitId, int32_t index);
// Every unit of the unit's side hears that its leader went down.
void PassControlOnLeaderDown(int32_t unitId);

// Item class (+24), kind (+72: 0 normal, 1 special) and use scope (0 all
// units, 1 one ally, 2 all allies, 3 one enemy, 4 all enemies); 0 for an
// item without a record.
int32_t GetItemClass(int32_t itemId);
int32_t GetItemKind(int32_t itemId);
int32_t GetItemUseScope(int32_t itemId);
bool UseBattleItem(int32_t itemId, int32_t targetId, int32_t userId);
bool CanUseItemOn(int32_t itemId, int32_t heldItemId, int32_t targetId, int32_t userId, bool testDown);
bool ApplyItemToUnit(int32_t itemId, int32_t targetId, int32_t userId, bool halve);

}  // namespace BTL
