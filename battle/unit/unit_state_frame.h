// The frame around a unit's 39 states: which action-state number each
// state stores, the request bits each state accepts in its priority order,
// the request bit that leads to each state, and what the frame and the
// status work reach in the layers above (HUD marks and panels, camera,
// effects, the pad assignment and the configuration). Missing hooks do
// nothing: no pad player, no vibration, no panel, no voice playing.
#pragma once
#include <cstdint>
#include <vector>

namespace BTL {

class CBtlUnitBase;
class CBtlUnitChara;

constexpr int32_t kUnitStateCount = 39;

// Request bits (CBtlUnitBase's request word).
namespace req {
constexpr uint32_t kStand = 1, kWalk = 2, kRun = 4, kWalkBack = 8, kJump = 16, kGuard = 32, kStepIn = 64,
                   kGuardBack = 128, kBackstep = 256, kArte = 512, kHit = 1024, kRecover = 2048, kTaunt = 4096,
                   kHoldOrigin = 8192, kFlee = 0x4000, kGuardBreak = 0x8000, kMovePoint = 0x10000;
}  // namespace req

// The MA record of an arte id, looked up as stored and then with its bytes
// swapped (swappedFirst: the other way round); null for id 0 or no record.
const uint8_t* FindUnitArteRecord(int32_t id, bool swappedFirst);
// The action-state number state s stores on entry; -1 for state 0 (it
// stores none) and for numbers outside 0-38.
int32_t UnitStateAction(int32_t s);
// The state a request bit leads to; -1 for a bit without a state.
int32_t RequestBitState(uint32_t bit);
// Whether n is an action-state number some state stores.
bool IsUnitActionNumber(int32_t n);
// The request list state s builds on entry for this unit (its conditions:
// free or supported, levitating, skills).
void BuildStateRequestList(const CBtlUnitBase& unit, int32_t s, std::vector<uint32_t>* out);

// What a unit's four HUD marks show this frame (the presentation draws
// them): the party slots whose target cursor sits above the unit (bit i:
// slot i), the aim ring of an area arte, the target information of the
// unit a party unit selects, and the enemy HP gauge with the emptied part
// of its 78-unit bar.
struct UnitMarks {
  uint32_t cursorSlots = 0;
  bool aimRing = false;
  bool targetInfo = false;
  bool hpGauge = false;
  float hpGaugeEmpty = 0.0f;
};
UnitMarks ComputeUnitMarks(const CBtlUnitBase& unit);

struct UnitFrameHooks {
  // The configuration: whether movement is read from the D-pad, the pad
  // assigned to a party slot (-1 none) and whether vibration is on.
  bool (*dpadMovement)() = nullptr;
  int32_t (*slotPad)(int32_t partySlot) = nullptr;
  bool (*vibrationOn)() = nullptr;
  // A cancelled order's end on the HUD: the unit's gauges removed (called
  // only while the battle runs).
  void (*removeUnitGauges)(int32_t unitId) = nullptr;
  // Damage numbers, party panel pictures, link marks and forms.
  void (*showDamage)(int32_t unitId, int32_t value) = nullptr;
  void (*panelPicture)(int32_t slot, int32_t picture) = nullptr;
  void (*panelLink)(int32_t on, int32_t slot, int32_t mark) = nullptr;
  void (*panelForm)(int32_t slot, int32_t form) = nullptr;
  // The timed removal's end: the camera's focus on the unit released and
  // the battle effects resumed.
  void (*timedRemoval)(int32_t unitId) = nullptr;
  // The four HUD marks of a unit (drawn by the presentation).
  void (*drawMarks)(CBtlUnitBase* unit, const UnitMarks& marks) = nullptr;
};
void SetUnitFrameHooks(const UnitFrameHooks& hooks);
const UnitFrameHooks& GetUnitFrameHooks();

// The battle-wide switch that holds every unit's vibration back.
void SetUnitVibrationSuppressed(bool on);
bool IsUnitVibrationSuppressed();

// The unit's party slot (0-3 for the first four of the party), else -1.
int32_t UnitPartySlot(const CBtlUnitChara& unit);

// What one unit state does beyond the frame's common part. Enter runs after
// the prologue every Enter shares (the action number stored, the request
// list built); Update runs when the transition checks requested no state.
// The states themselves lie above the units (battle/unit/states), which
// fill the table; a state without operations does only the common part.
struct UnitStateOps {
  void (*enter)(CBtlUnitBase& unit) = nullptr;
  void (*update)(CBtlUnitBase& unit) = nullptr;
  void (*exit)(CBtlUnitBase& unit) = nullptr;
  // The steps a state's Update takes before the transition checks (pruning
  // this frame's requests, widening its request list); run every Update.
  // True when the Update ends there (the step requested a state).
  bool (*beforeChecks)(CBtlUnitBase& unit) = nullptr;
  // The state's Update runs the transition checks itself: it works on the
  // pending requests before them or acts on their result (artes, chants).
  bool runsChecks = false;
};
using UnitStateTable = UnitStateOps[kUnitStateCount];
void SetUnitStateOps(const UnitStateTable& table);
const UnitStateOps& GetUnitStateOps(int32_t s);
// Whether a table has been installed.
bool HasUnitStateOps();

// The MA record of arte `id`, looked up by the id as stored and then with
// its bytes swapped (or the other way round); null when neither finds one.
const uint8_t* FindArteRecord(int32_t id, bool swappedFirst = false);

}  // namespace BTL
