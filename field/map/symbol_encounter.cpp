// The symbol table, the symbol task, the battle it starts and what the
// battle's end does to the symbols that fought.
#include "field/map/symbol_encounter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/core/battle_system.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/encounter_barrier.h"
#include "field/map/field_data_view.h"
#include "field/map/scenario.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::IntArg;

// Keeps a table of the symbols that can start a battle and steps it from a task that lives only
// while the table has entries. Script commands and other code register symbols; each step drops
// dead ones, measures the gap to the player, brings resting ones back, sorts the table and may
// start a battle with the front entry. A symbol's state links the parts: 0 is ready, 1 is
// fighting, 2 is resting after a battle. The battle's end calls back into this code, which
// releases, rests or readies the symbols. The surrounding game is reached through hooks, each
// tested for null before use.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDefaultJoin = 300.0f;
constexpr float kDefaultRearWidth = 2.0943952f;
constexpr float kStruckFromBehind = 1.8325958f;  // 105 degrees
constexpr float kRespawnLeave = 100.0f;
constexpr float kBottleContactSeconds = 1.5f;
constexpr float kMarkSeconds = 0.5f;
// Further system flags that hold encounters back, and the one that refuses
// the camp menu.
constexpr int kFlagEncounterHoldA = 14, kFlagEncounterHoldB = 20;
constexpr int kFlagCampMenuRefused = 16;

SymbolEncounterHooks gHooks;
EncounterSymbol gTable[kMaxEncounterSymbols];
int32_t gCount = 0;
float gJoin = kDefaultJoin;
float gRearWidth = kDefaultRearWidth;
uint8_t gMarker = 1;
TaskHandle gTask = 0;

bool WorldMap() { return GetSystemFlag(kFlagWorldMap); }

// Without the isAlive hook a symbol counts as dead, so the next step that checks would remove it.
bool Alive(const EncounterSymbol& e) { return gHooks.isAlive && gHooks.isAlive(e.kind, e.handle); }

// Kind and handle together identify a symbol; the same handle under the other kind is a different
// entry.
int32_t Find(uint64_t handle, int32_t kind) {
  for (int32_t i = 0; i < gCount; ++i)
    if (gTable[i].kind == kind && gTable[i].handle == handle) return i;
  return -1;
}

// The handle is zeroed even when the mark has already ended by itself, so a stale one is not kept.
void ReleaseMark(EncounterSymbol& e) {
  if (e.mark != 0 && gHooks.isMarkAlive && gHooks.isMarkAlive(e.mark) && gHooks.releaseMark) gHooks.releaseMark(e.mark);
  e.mark = 0;
}

// Only on the world map, and only without a live mark.
void CreateMark(EncounterSymbol& e) {
  if (!WorldMap()) return;
  if (e.mark != 0 && gHooks.isMarkAlive && gHooks.isMarkAlive(e.mark)) return;
  // The stored position serves as fallback when the hook is not set.
  Vec3 at = e.position;
  if (gHooks.position) gHooks.position(e.kind, e.handle, &at);
  e.mark = gHooks.createMark ? gHooks.createMark(e.kind, e.handle, at) : 0;
}

void TaskWorkSymbolEncount(TaskHandle) { SymbolEncounterStep(); }

// Closes the gap while keeping the sorted order: with 5 symbols, removing index 1 moves 3 entries
// down. Indices and pointers to later entries no longer mean the same symbol afterwards. Removing
// the last symbol ends the task; the next registration creates it again.
void RemoveAt(int32_t i) {
  ReleaseMark(gTable[i]);
  std::memmove(&gTable[i], &gTable[i + 1], sizeof(EncounterSymbol) * size_t(gCount - i - 1));
  --gCount;
  gTable[gCount] = EncounterSymbol{};
  if (gCount == 0) TaskKill(&gTask);
}

bool Fading() { return gHooks.isFading && gHooks.isFading(); }

// While this is false the step measures nothing, so ages, contact times and rest timers stand
// still.
bool GateA() {
  return !GetSystemFlag(kFlagPaused) && !GetSystemFlag(kFlagBattle) && !GetSystemFlag(kFlagSaveInfoBusy) &&
         !GetSystemFlag(kFlagControlLock) && !Fading();
}

// Stricter than GateA: with GateA open but this false, symbols are still measured and sorted, but
// contact times drop to zero and no battle starts.
bool EncountersAllowed() {
  if (!GateA() || GetSystemFlag(kFlagLadder) || GetSystemFlag(kFlagEncounterHoldA) ||
      GetSystemFlag(kFlagEncounterHoldB))
    return false;
  if (gHooks.isLoading && gHooks.isLoading()) return false;
  return !(GetEncounterBarrierTime() > 0) && !IsBottleActive(3);
}

// Off the world map the registered stage counts. On it, the player's area decides: area kind 3
// with an adjustment of 2 gives 3 - 1 + 2 = 4, and kind 0 without a record gives -1, raised to 0.
int32_t StageOf(const EncounterSymbol& e) {
  if (!WorldMap() || GetSystemFlag(kFlagControlLock)) return e.stage;
  const int32_t kind = gHooks.playerAreaKind ? gHooks.playerAreaKind() : 0;
  // An area kind without a record adjusts nothing.
  const auto record = GetFieldDataView().GetAreaKindSettings(kind);
  const int32_t base = record ? record->stageAdjust : 0;
  return std::max(0, kind - 1 + base);
}

// The signed angle between a heading and the direction to a target, 0 when facing it. Headings are
// measured from +z towards +x: with heading 0 and the target straight along +x the result is
// -pi/2.
float Heading(const Vec3& from, const Vec3& to, float heading) {
  return SymbolWrapAngle(heading - std::atan2(to.x - from.x, to.z - from.z));
}

// Relies on SortTable having just run: entry 0 is the symbol touched, and entries 1 and 2 are the
// nearest ready ones after it.
void StartSymbolBattle(const Vec3& player, float playerHeading) {
  EncounterSymbol& e0 = gTable[0];
  // The rear arc is cut from the full circle and the rest halved: with the default of 120 degrees,
  // up to (360 - 120) / 2 = 120 degrees to either side counts as front.
  const bool front = std::fabs(Heading(player, e0.position, playerHeading)) <= (2 * kPi - gRearWidth) / 2;
  uint32_t flags = 0;
  if (e0.kind == kSymbolChara) {
    if (gHooks.encounterFlags) flags |= uint32_t(gHooks.encounterFlags(e0.handle));
    const float symbolHeading = gHooks.heading ? gHooks.heading(e0.handle) : 0.0f;
    // Set when the player faces the symbol while the symbol is turned more than 105 degrees away
    // from the player.
    if (front && std::fabs(Heading(e0.position, player, symbolHeading)) > kStruckFromBehind) flags |= 0x80;
  }
  int32_t count = 1;
  // Testing entry 2 only after entry 1 passed loses nothing: the order is by state, then distance,
  // so if entry 1 is not ready or too far, entry 2 is as well.
  if (gCount >= 2 && gTable[1].distance <= gJoin && gTable[1].state == 0) {
    ++count;
    if (gCount >= 3 && gTable[2].distance <= gJoin && gTable[2].state == 0) ++count;
  }
  using namespace BTL;
  SetParamWord(bp::kMode, flags);
  SetParamWord(bp::kGroup0, uint32_t(e0.group));
  SetParamWord(bp::kStage, uint32_t(StageOf(e0)));
  SetParamWord(bp::kEvent, 0);
  // Adds 1 for more than one symbol and 2 for contact from the rear: two symbols met from behind
  // give 3, one from the front gives 0.
  SetParamWord(bp::kFormation, uint32_t((count > 1 ? 1 : 0) + (front ? 0 : 2)));
  SetParamWord(bp::kEncounterCount, uint32_t(count));
  if (count >= 2) SetParamWord(bp::kGroup1, uint32_t(gTable[1].group));
  if (count >= 3) SetParamWord(bp::kGroup2, uint32_t(gTable[2].group));
  const size_t points[3] = {bp::kPoint0, bp::kPoint1, bp::kPoint2};
  for (int32_t i = 0; i < count; ++i) {
    float p[2] = {0, 0};
    // When the hook gives no point, the parameter block keeps what it held there.
    if (gHooks.screenPoint && gHooks.screenPoint(gTable[i].kind, gTable[i].handle, gTable[i].position, p))
      std::memcpy(BattleParam() + points[i], p, sizeof p);
  }
  SetAfterBattleCallback(EncounterAfterBattle);
  SetSystemFlag(kFlagCampMenuRefused, 0);
  if (WorldMap() && gHooks.closeWorldNavi) gHooks.closeWorldNavi();
  if (gHooks.startBattle) gHooks.startBattle();
  ScenarioSuspend(4, 0);
  int32_t ids[3] = {0, 0, 0};
  for (int32_t i = 0; i < count; ++i) {
    if (gTable[i].kind == kSymbolChara && gHooks.personId) ids[i] = gHooks.personId(gTable[i].handle);
    // State 1 is how EncounterAfterBattle later finds the symbols that fought. The others keep
    // their state.
    gTable[i].state = 1;
  }
  SetEncounterSymbolValues(ids[0], ids[1], ids[2]);
}

// Step a: positions, gaps, ages and contact times.
void Measure(const Vec3& player, float radius, bool allowed) {
  for (int32_t i = 0; i < gCount; ++i) {
    EncounterSymbol& e = gTable[i];
    Vec3 at{0, 0, 0};
    if (gHooks.position && gHooks.position(e.kind, e.handle, &at)) {
      e.position = at;
      const Vec3 v{at.x - player.x, at.y - player.y, at.z - player.z};
      // The gap between surfaces, not centres: 100 apart with radii 20 and 30 leaves 50. It is
      // negative when the two overlap.
      e.distance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) - radius;
      if (e.kind == kSymbolChara) e.distance -= gHooks.collisionRadius ? gHooks.collisionRadius(e.handle) : 0.0f;
    } else {
      // Without a position the symbol sorts behind nearer ones of its state, and its last known
      // position is kept.
      e.distance = kSymbolFarAway;
    }
    if (e.state == 0) e.age += kFrame;
    // Only unbroken contact adds up; one step out of reach, or with encounters held back, starts
    // it from zero again.
    e.contactTime = allowed && e.distance < kSymbolContactDistance ? e.contactTime + kFrame : 0.0f;
  }
}

// Step b: resting symbols come back.
void Respawn() {
  for (int32_t i = 0; i < gCount; ++i) {
    EncounterSymbol& e = gTable[i];
    // Within 100 of the player the rest timer pauses but keeps its value, so a symbol does not
    // come back right beside the player.
    if (e.state != 2 || e.distance < kRespawnLeave) continue;
    e.restTimer += kFrame;
    // A rule that is off passes at once; with both on, the time and the distance must be met in
    // the same step.
    if ((e.timeRule == 0 || e.restTimer >= e.respawnTime) && (e.distanceRule == 0 || e.distance >= e.respawnDistance)) {
      if (gHooks.wake) gHooks.wake(e.kind, e.handle);
      CreateMark(e);
      e.state = 0;
    }
  }
}

// Step c: marks follow their symbols and end after half a second.
void Marks() {
  for (int32_t i = 0; i < gCount; ++i) {
    EncounterSymbol& e = gTable[i];
    if (e.mark == 0 || !(gHooks.isMarkAlive && gHooks.isMarkAlive(e.mark))) continue;
    if (gHooks.placeMark) gHooks.placeMark(e.mark, e.position);
    if (e.kind == kSymbolChara) {
      // Until the model is ready the mark stays past its half second, since the release below is
      // not reached.
      if (!(gHooks.isModelReady && gHooks.isModelReady(e.handle))) continue;
      if (gHooks.hideChara) gHooks.hideChara(e.handle);
    }
    if (gHooks.markTime && gHooks.markTime(e.mark) >= kMarkSeconds) ReleaseMark(e);
  }
}

// Step d: by state, then by distance. An insertion sort: stable, no
// allocation, and quick on the nearly sorted table of the last frame.
void SortTable() {
  // Ready symbols (0) come before fighting (1) and resting (2) ones, however near those are. The
  // strict comparison leaves equal entries in their order.
  auto before = [](const EncounterSymbol& a, const EncounterSymbol& b) {
    return a.state != b.state ? a.state < b.state : a.distance < b.distance;
  };
  for (int32_t i = 1; i < gCount; ++i) {
    if (!before(gTable[i], gTable[i - 1])) continue;
    // Copied out first, because shifting the larger entries up overwrites its slot.
    const EncounterSymbol moving = gTable[i];
    int32_t j = i;
    for (; j > 0 && before(moving, gTable[j - 1]); --j) gTable[j] = gTable[j - 1];
    gTable[j] = moving;
  }
}

// Serves commands 106 and 107, the id choosing the symbol kind. The arguments live on this stack
// frame and reach the callback by pointer, so forEach has to finish its calls before it returns.
uint64_t RegisterEncount(ScriptCall* call) {
  struct Args {
    int32_t kind, group, stage;
  } a{call->id == 106 ? kSymbolChara : kSymbolGadget, IntArg(call, 1), IntArg(call, 2)};
  if (gHooks.forEach == nullptr) return 0;
  gHooks.forEach(
      a.kind, IntArg(call, 0),
      [](uint64_t handle, void* user) {
        const Args& args = *static_cast<const Args*>(user);
        if (!RegisterEncounterSymbol(handle, args.kind, args.group, args.stage) || args.kind != kSymbolChara) return;
        if (gHooks.markChara) gHooks.markChara(handle);
        if (WorldMap() && gHooks.hideChara) gHooks.hideChara(handle);
      },
      &a);
  return 0;
}

uint64_t RegisterEncountResume(ScriptCall* call) {
  const int32_t id = IntArg(call, 0), rule = IntArg(call, 1);
  const float value = FloatArg(call, 2);
  // Every symbol with the id gets the rule. Setting it does not move entries, so the loop may go
  // on by index.
  for (int32_t i = 0; i < gCount; ++i) {
    const EncounterSymbol& e = gTable[i];
    if (gHooks.objectId && gHooks.objectId(e.kind, e.handle) == id)
      SetEncounterSymbolRespawn(e.handle, e.kind, rule, value);
  }
  return 0;
}

// A negative value restores the default, so -1 for parameter 1 sets the join distance back to 300.
uint64_t SetSymbolEncountParam(ScriptCall* call) {
  const float value = FloatArg(call, 1);
  switch (IntArg(call, 0)) {
    case 0: gMarker = 1; break;
    case 1: gJoin = value < 0 ? kDefaultJoin : value; break;
    case 2: gRearWidth = value < 0 ? kDefaultRearWidth : value; break;
    default: break;
  }
  return 0;
}

uint64_t GetSymbolEncountParam(ScriptCall* call) {
  switch (IntArg(call, 0)) {
    case 0: return FloatResult(gMarker != 0 ? 1.0f : 0.0f);
    case 1: return FloatResult(gJoin);
    case 2: return FloatResult(gRearWidth);
    default: return 0;
  }
}

}  // namespace

void SetSymbolEncounterHooks(const SymbolEncounterHooks& hooks) { gHooks = hooks; }

// Wraps into -pi up to but not including pi. fmod keeps the sign of its input, hence two branches:
// 3pi/2 gives pi/2 - pi = -pi/2, and -3pi/2 gives -pi/2 + pi = pi/2.
float SymbolWrapAngle(float x) {
  const float r = std::fmod(x + kPi, 2 * kPi);
  return r >= 0 ? r - kPi : r + kPi;
}

// Registering a known symbol again updates its group and stage and makes it ready, but keeps its
// respawn rules.
bool RegisterEncounterSymbol(uint64_t handle, int32_t kind, int32_t group, int32_t stage) {
  if (kind != kSymbolChara && kind != kSymbolGadget) return false;
  int32_t i = Find(handle, kind);
  const bool isNew = i < 0;
  // The table holds 128 symbols; a further one is refused.
  if (isNew && gCount >= kMaxEncounterSymbols) return false;
  if (kind == kSymbolChara) {
    // A missing mayRegister hook refuses like a negative answer, and the refused character is
    // released. The full-table refusal above releases nothing.
    if (!(gHooks.mayRegister && gHooks.mayRegister(handle))) {
      if (gHooks.release) gHooks.release(kSymbolChara, handle);
      return false;
    }
    if (WorldMap() && gHooks.hideChara) gHooks.hideChara(handle);
  }
  if (isNew) {
    i = gCount;
    gTable[i] = EncounterSymbol{};
  }
  EncounterSymbol& e = gTable[i];
  e.kind = kind;
  e.handle = handle;
  e.group = group;
  e.stage = stage;
  e.contactTime = e.age = 0.0f;
  e.state = 0;
  if (isNew) e.removeAfterWin = 1, e.timeRule = 0, e.distanceRule = 0;
  CreateMark(e);
  // The count grows only here, once the entry is filled in; the first symbol also starts the task.
  if (isNew && gCount++ == 0) TaskCreate(&gTask, 1, TaskWorkSymbolEncount, 150, nullptr, "TaskWorkSymbolEncount");
  return true;
}

// Also records where the symbol stands now as the home it returns to when it rests. Rules 1 and 2
// add up over several calls, and rule 0 clears both.
bool SetEncounterSymbolRespawn(uint64_t handle, int32_t kind, int32_t rule, float value) {
  const int32_t i = Find(handle, kind);
  if (i < 0) return false;
  EncounterSymbol& e = gTable[i];
  if (gHooks.position) gHooks.position(kind, handle, &e.home);
  if (rule == 0) {
    e.removeAfterWin = 1;
    e.timeRule = e.distanceRule = 0;
  } else if (rule == 1) {
    e.removeAfterWin = 0;
    e.timeRule = 1;
    e.respawnTime = value;
  } else if (rule == 2) {
    e.removeAfterWin = 0;
    e.distanceRule = 1;
    e.respawnDistance = value;
  }
  return true;
}

void UnregisterEncounterSymbol(uint64_t handle, int32_t kind) {
  const int32_t i = Find(handle, kind);
  if (i >= 0) RemoveAt(i);
}

// False leaves the output untouched; a null pointer just asks whether the symbol is registered and
// alive.
bool GetEncounterSymbolAge(uint64_t chara, float* age) {
  const int32_t i = Find(chara, kSymbolChara);
  if (i < 0 || !(gHooks.isAlive && gHooks.isAlive(kSymbolChara, chara))) return false;
  if (age) *age = gTable[i].age;
  return true;
}

int32_t GetEncounterSymbolCount() { return gCount; }
const EncounterSymbol* GetEncounterSymbol(int32_t index) {
  return index >= 0 && index < gCount ? &gTable[index] : nullptr;
}

// Starts one before the table so that Next lands on the first symbol of the kind, or at the end if
// there is none. The position is a table index, so a sort or removal in between changes what it
// points at.
void EncounterSymbolIterator::Begin(int32_t symbolKind) {
  kind = symbolKind;
  index = -1;
  Next();
}
uint64_t EncounterSymbolIterator::GetHandle() const { return IsEnd() ? 0 : gTable[index].handle; }
bool EncounterSymbolIterator::IsEnd() const { return index >= gCount; }
void EncounterSymbolIterator::Next() {
  do ++index;
  while (index < gCount && gTable[index].kind != kind);
}

void ResetSymbolEncounterParams() {
  gJoin = kDefaultJoin;
  gRearWidth = kDefaultRearWidth;
  gMarker = 1;
}

void SymbolEncounterInit() {
  ResetSymbolEncounterParams();
  for (int32_t i = 0; i < kMaxEncounterSymbols; ++i) gTable[i] = EncounterSymbol{};
  gCount = 0;
  TaskKill(&gTask);
}

float GetSymbolJoinDistance() { return gJoin; }
float GetSymbolRearWidth() { return gRearWidth; }
bool IsSymbolTaskAlive() { return TaskIsAlive(&gTask); }

// The order matters: respawning and sorting need this step's distances, marks need its positions,
// and the contact test needs the nearest ready symbol in front. Dead symbols go first so that they
// cannot start a battle.
void SymbolEncounterStep() {
  if (!GetSystemFlag(kFlagBattle) && !GetSystemFlag(kFlagSaveInfoBusy)) {
    for (int32_t i = 0; i < gCount;) {
      if (Alive(gTable[i]))
        ++i;
      else
        RemoveAt(i);
    }
  }
  if (GateA()) {
    const bool allowed = EncountersAllowed();
    Vec3 player{0, 0, 0};
    float radius = 0.0f, heading = 0.0f;
    if (gCount > 0 && gHooks.player && gHooks.player(&player, &radius, &heading)) {
      Measure(player, radius, allowed);
      Respawn();
      Marks();
      SortTable();
      const EncounterSymbol& e0 = gTable[0];
      // Only the front symbol is tried; if canEncounter refuses it, no other starts a battle this
      // step. With bottle 1 active, contact must last 1.5 seconds. The half frame absorbs rounding
      // in the sum: 89 steps give 1.483, below the limit of 1.492, and the 90th passes.
      if (allowed && e0.distance < kSymbolContactDistance &&
          (e0.kind != kSymbolChara || !gHooks.canEncounter || gHooks.canEncounter(e0.handle)) && e0.state == 0 &&
          !(IsBottleActive(1) && e0.contactTime < kBottleContactSeconds - kFrame * 0.5f))
        StartSymbolBattle(player, heading);
    }
  }
  if (gCount == 0) TaskKill(&gTask);
}

// Off the world map, or on result 1, only the symbols that fought are handled; any other result on
// the world map releases every symbol.
void EncounterAfterBattle() {
  const uint32_t result = BTL::GetParamWord(BTL::bp::kResult);
  if (!WorldMap() || result == 1) {
    for (int32_t i = 0; i < gCount; ++i) {
      EncounterSymbol& e = gTable[i];
      if (e.state != 1) continue;
      // Ready again by default; only result 0 goes on to release the symbol or send it to rest.
      e.state = 0;
      if (result != 0) continue;
      if (e.removeAfterWin) {
        // The entry stays in the table until a step finds the symbol dead and removes it.
        if (gHooks.release) gHooks.release(e.kind, e.handle);
        continue;
      }
      // Moved home with its timers at zero; Respawn takes over from state 2.
      if (gHooks.rest) gHooks.rest(e.kind, e.handle, e.home);
      e.position = e.home;
      e.restTimer = e.age = 0.0f;
      ReleaseMark(e);
      e.state = 2;
    }
  } else {
    for (int32_t i = 0; i < gCount; ++i)
      if (gHooks.release) gHooks.release(gTable[i].kind, gTable[i].handle);
  }
  // While the barrier's time runs, EncountersAllowed is false, so symbols still in contact do not
  // start the next battle at once.
  StartEncounterBarrier();
  // Unhooked so that a battle started elsewhere does not end up here.
  BTL::SetAfterBattleCallback(nullptr);
  if (WorldMap() && gHooks.openWorldNavi) gHooks.openWorldNavi();
  if (gHooks.stopPlayer) gHooks.stopPlayer();
}

void RegisterSymbolEncounterCommands() {
  // Both ids share one handler, which tells them apart by the call's id.
  script::RegisterCommand(106, RegisterEncount);
  script::RegisterCommand(107, RegisterEncount);
  script::RegisterCommand(431, RegisterEncountResume);
  script::RegisterCommand(848, SetSymbolEncountParam);
  script::RegisterCommand(849, GetSymbolEncountParam);
}
