// Opening a treasure box and searching a search point: the player stops
// and the field control is locked (system flag 11) while the box plays its
// opening, a trap battle may be fought first, the content is shown in
// windows (money, coins, then the items, with a choice when some do not
// fit) and added to the party, the progress flags are set, a script
// interrupt may report what was taken, and the box or point leaves the
// field. One box sequence and one search sequence run at a time, each as a
// task with its state in its manager.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/task.h"

// What the sequences need of the layers above the field objects; app/
// installs them. A missing one does nothing (no battle runs; coins and the
// item-information display are skipped).
struct TreasureSequenceHooks {
  bool (*isBattleRunning)() = nullptr;
  // Starts the trap battle of encounter group `group` on `stage`; `at` is
  // the box's gadget position (null without a gadget). The battle's end
  // calls TreasureTrapAfterBattle with its result.
  void (*startTrapBattle)(int32_t group, int32_t stage, const Vec3* at) = nullptr;
  void (*addCoins)(int32_t count) = nullptr;
  void (*openItemInfo)(const int32_t* ids, int32_t count, int32_t mode) = nullptr;
  void (*closeItemInfo)() = nullptr;
};
void SetTreasureSequenceHooks(const TreasureSequenceHooks& hooks);

// Box sequence states.
enum : int32_t {
  kTreasureIdle = 0,
  kTreasureOpening = 1,
  kTreasureAskNoRoom = 2,
  kTreasureTakeFitting = 3,
  kTreasureShowAndGrant = 4,
  kTreasureLeftBehind = 5,
  kTreasureLeftBehindShown = 6,
  kTreasureClosing = 7,
  kTreasureFinishing = 8,
  kSearchNotice = 10,
};
// Window ids of the item list and messages, and of the list that does not fit.
inline constexpr int32_t kTreasureWindow = 0x10000, kTreasureNoRoomWindow = 0x10001;

// Nothing while a box sequence runs, for an unknown id or without a player.
void OpenTreasureBox(int32_t id);
// Starts the search of the point with the id (no second one at a time).
void StartSearchSequence(int32_t id);
// The trap battle's end: 0 won (the trap counts as fought), 2 the box
// closes again (and fights again when opened next), others nothing.
void TreasureTrapAfterBattle(int32_t result);
// A search draw leaves out items that the search management table lists
// for the current story progress.
bool IsSearchItemExcluded(int32_t itemId);
// The box and search tasks (tests drive them frame by frame).
void TaskGetTreasureBox(TaskHandle task);
void TaskGetSearchBox(TaskHandle task);
void TaskFadeSearch(TaskHandle task);
// The scope callbacks of boxes and points.
struct ScopeEvent;
bool TreasureBoxScopeCallback(uint64_t scope, ScopeEvent* event);
bool SearchScopeCallback(uint64_t scope, ScopeEvent* event);
