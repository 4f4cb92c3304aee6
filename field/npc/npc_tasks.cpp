// The NPC system's start and stop, the idling task with the deferred
// set-up, the NPC task with the per-frame steps and the sweep, the AI
// switches, dormancy, the broadcast of events, state requests and the
// application of pending changes.
#include "field/npc/npc_tasks.h"

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/scenario.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_brain.h"
#include "field/npc/npc_motion.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_steps.h"
#include "field/npc/npc_talk.h"
#include "field/npc/steering.h"
#include "field/object/field_data_manager.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"

namespace {

// Drives the NPCs from two tasks on queue 1. The idling task retries the set-up of records whose
// `ready` is still 0 and ends itself once none is left, while the NPC task steps each usable NPC
// every run and then releases those whose character has gone. The record found through a handle is
// the state they share, so the handle-based functions look it up first and do nothing for a stale
// handle. State changes pass through `requestedStateType`, which the change hook turns into the
// current type.
TaskHandle gNpcTask = 0;
TaskHandle gIdlingTask = 0;
uint8_t gAllAiEnabled = 0;
int64_t gNpcTaskRuns = 0;
int64_t gStartStep = -1;
// Indexed directly by switch number, 1 to 5. Only switch 3 starts on.
bool gSwitches[6] = {false, false, false, true, false, false};

constexpr char kIdlingTaskName[] = "\x03(7)Npc\x03(2) ideing task";
constexpr char kNpcTaskName[] = "[\x03(7)Npc\x03(2)] handle work";

void IdlingTask(TaskHandle) { NpcIdlingTaskRun(); }
void NpcTask(TaskHandle) { NpcTaskRun(); }

// Re-sets an area as a circle at `at` with `radius`, keeping its height.
void Recircle(uint64_t area, const Vec3& at, float radius) { AiAreaSetSector(area, &at, radius, 0.0f); }

bool HasShape(uint64_t area) {
  const int32_t t = AiAreaGetType(area);
  return t == kAiAreaSector || t == kAiAreaPolygon;
}

}  // namespace

// A change consumes the type that NpcRequestFsmState left in `requestedStateType`: with current 1
// and requested 4, it ends with previous 1, current 4 and requested 0. The old work pair is saved
// and the new state starts with an empty one. A revert swaps both pairs instead, giving current 1
// and previous 4, so a second revert would undo the first.
void NpcFsmChangeHook(NpcHandle owner, uint8_t revert) {
  NpcRecord* r = NpcFind(owner);
  if (r == nullptr) return;
  NpcAi& ai = r->ai;
  if (revert) {
    std::swap(ai.stateType, ai.previousStateType);
    std::swap(ai.work, ai.savedWork);
    return;
  }
  ai.previousStateType = ai.stateType;
  ai.stateType = ai.requestedStateType;
  ai.savedWork = ai.work;
  ai.requestedStateType = 0;
  ai.work = NpcWorkPair{};
}

// ---- system --------------------------------------------------------------------

void NpcSystemStart() {
  NpcPoolReset();
  gAllAiEnabled = 1;
  TaskKill(&gNpcTask);
  gNpcTask = 0;
  TaskCreate(&gNpcTask, 1, NpcTask, 128, nullptr, kNpcTaskName);
  gIdlingTask = 0;
  gNpcTaskRuns = 0;
  // Taken from the same queue the NPC task runs on, so the step and the task's runs are counted in
  // the same unit.
  gStartStep = TaskQueueGetFrameCount(1);
  NpcEventList& list = GetNpcEventList();
  list.Init(32);
  list.SetCallback(NpcListEventCallback);
}

void NpcSystemStop() {
  ReleaseAllNpcs();
  TaskKill(&gNpcTask);
  gAllAiEnabled = 0;
  gNpcTask = 0;
  GetNpcEventList().Destroy();
}

bool NpcStartIdlingTask() {
  // A handle whose task has already ended does not count as running; it is cleared and a new task
  // is created.
  if (gIdlingTask != 0 && TaskIsAlive(&gIdlingTask)) return true;
  gIdlingTask = 0;
  return TaskCreate(&gIdlingTask, 1, IdlingTask, 127, nullptr, kIdlingTaskName);
}

void NpcStopIdlingTask() {
  if (gIdlingTask != 0) TaskKill(&gIdlingTask);
  gIdlingTask = 0;
}

bool NpcIsIdlingTaskRunning() { return gIdlingTask != 0 && TaskIsAlive(&gIdlingTask); }
int64_t GetNpcTaskRuns() { return gNpcTaskRuns; }
int64_t GetNpcSystemStartStep() { return gStartStep; }

// ---- the deferred set-up and the idling task -------------------------------------

bool NpcInitializeData(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  const CharaHandle* c = &r->view.chara;
  // Nothing has been changed up to here, so a false return leaves `ready` at 0 and the idling task
  // can simply try again on its next run.
  if (!IsCharaValid(c) || !IsCharaModelEnabled(c) || GetCharaMotionController(c) == nullptr || !IsCharaModelReady(c) ||
      IsNpcPackLoading())
    return false;
  if (const char* set = NpcGetString(npc, 6)) NpcSetMotionDefine(npc, 1, set);
  static const char* const kAliases[7] = {"STAY", "TURN_R", "TURN_L", "WALK", "RUN", "BACK", "TALK"};
  // Strings 8 to 14 of the NPC name the motions for the seven aliases in order, so i = 3 reads
  // string 11 for WALK. An alias without a string is left as it is.
  for (int i = 0; i < 7; ++i)
    if (const char* motion = NpcGetString(npc, 8 + i))
      NpcSetMotionAlias(npc, kAliases[i], motion, i == 0 ? 0 : -1, 0.0f, false);
  NpcSetupMotionMode(npc);
  if (r->kind == kNpcEnemy)
    NpcSetupEnemyMotion(npc);
  else
    NpcSetupAnimalMotion(npc);
  NpcApplyParamSet(npc, r->ai.paramSetA, r->ai.paramSetACommon != 0);
  if (r->kind == kNpcEnemy) {
    NpcApplyReactionSet(npc, r->ai.paramSetB, r->ai.paramSetBCommon != 0);
    NpcFitBoundsToMotionSet(npc, NpcMovesIn3D(npc) ? 0.8f : 0.4f);
  }
  // Bit 8 first shapes the territory as a circle from its stored centre and radius; bit 16 then
  // moves that circle to the NPC's position. Both are applied in that order within the one call.
  NpcApplyChanges(npc, 8 | 16);
  // Mode 0 runs on the state machine and enters state 1 at once; other modes run on the goal
  // brain, which gets its move goal before it is started.
  if (r->ai.mode == 0) {
    NpcRequestFsmState(npc, 1, false, true);
  } else {
    NpcPushMoveGoal(npc);
    NpcStartGoals(npc);
  }
  // Set last, because the idling task skips a ready record and would not finish a partial set-up.
  r->ready = 1;
  return true;
}

void NpcIdlingTaskRun() {
  NpcIterator it;
  NpcIterator::Begin(&it);
  // During an event or a battle no set-up is tried, but the waiting check below still runs, so the
  // task stays alive until the NPCs can be served.
  if (!NpcIterator::IsEnd(&it) && !IsEventRunning() && !GetSystemFlag(kFlagBattle)) {
    for (; !NpcIterator::IsEnd(&it); NpcIterator::Next(&it)) {
      NpcRecord* r = it.current;
      if (r->ready) continue;
      NpcInitializeData(r->handle);
      NpcGravityRule(r);
    }
  }
  // Readiness is read again after the set-up pass, since NpcInitializeData may have failed for
  // some. With no NPC at all nothing waits either, and the task stops.
  bool waiting = false;
  for (NpcIterator::Begin(&it); !NpcIterator::IsEnd(&it); NpcIterator::Next(&it))
    if (!it.current->ready) waiting = true;
  if (!waiting) NpcStopIdlingTask();
}

// ---- the NPC task ----------------------------------------------------------------

bool NpcAiMayRun() {
  if (!gAllAiEnabled) return false;
  for (int f : {5, 9, 10, 17, 21, 2})
    if (GetSystemFlag(f)) return false;
  // Treasure and search pick-ups come with the boxes.
  return true;
}

namespace {

void StepNpc(NpcRecord* r) {
  NpcAreaStep(r);
  if (r->followSuspension) r->asleep = GetCharaState(&r->view.chara) ? 1 : 0;
  // The discovery check runs only when the conversation check answers false, and a sleeping NPC or
  // one with a shared model gets neither.
  if (!r->asleep && !IsCharaModelShared(&r->view.chara) && !NpcConversationCheck(r)) NpcDiscoveryCheck(r);
  if (r->ring.scopeEnabled) {
    NpcRingShotStep(r);
    NpcPlaceRingScope(r->handle);
  }
  NpcPreAiStep(r);
  NpcAiStep(r);
  NpcPostAiStep(r);
  NpcMoveStep(r);
  WorkMotion(r);
  NpcMotionStep(r);
}

}  // namespace

void NpcTaskRun() {
  ++gNpcTaskRuns;
  const bool mayRun = NpcAiMayRun();
  // Matters only when the full step may not run. With the AI off for all, or in a skit, NPCs still
  // get the gravity rule; if another flag blocks the AI, they get no step at all.
  const bool gravityOnly = !gAllAiEnabled || GetSystemFlag(kFlagSkit);
  if (mayRun || gravityOnly) {
    NpcIterator it;
    for (NpcIterator::Begin(&it); !NpcIterator::IsEnd(&it); NpcIterator::Next(&it)) {
      NpcRecord* r = it.current;
      if (!IsCharaValid(&r->view.chara) || r->view.dormant || NpcIsUnusable(r)) continue;
      if (mayRun) {
        // While the motion restore step answers false, the whole step is held back for this NPC.
        if (NpcMotionRestoreStep(r)) StepNpc(r);
      } else {
        NpcGravityRule(r);
      }
    }
  }
  if (GetSystemFlag(kFlagMapLoading) || GetSystemFlag(17) || GetSystemFlag(kFlagBattle)) return;
  NpcIterator it;
  NpcIterator::Begin(&it);
  while (!NpcIterator::IsEnd(&it)) {
    NpcRecord* r = it.current;
    // The iterator moves on before the release, so it does not stand on the record being released.
    NpcIterator::Next(&it);
    if (!IsCharaValid(&r->view.chara)) {
      // NpcRelease takes the handle by address, so it gets a local copy and not the field of the
      // record it is releasing.
      NpcHandle h = r->handle;
      NpcRelease(&h);
    }
  }
}

// ---- AI switches and dormancy ------------------------------------------------------

void NpcHalt(NpcHandle npc, bool keepHeading) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  if (CharaObject* o = GetCharaObject(&r->view.chara)) o->velocity = {0.0f, 0.0f, 0.0f};
  if (r->steering) r->steering->ResetForce();
  r->move.velocity = {0.0f, 0.0f, 0.0f};
  if (!keepHeading) r->move.heading = {0.0f, 0.0f, 0.0f};
}

void NpcSetAiEnabled(NpcHandle npc, bool on, bool alsoChara) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  r->aiEnabled = on ? 1 : 0;
  r->ai.active = on ? 1 : 0;
  if (r->steering) r->steering->SetEnabled(on);
  if (!on) NpcHalt(npc, false);
  if (alsoChara) {
    // This is the same flag 13 that NpcSetTurnLock uses, so switching the AI on with `alsoChara`
    // also lifts a turn lock.
    SetCharaFlag(&r->view.chara, 13, !on);
    if (!on) NpcHalt(npc, false);
  }
}

bool NpcIsAiEnabled(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r && r->aiEnabled;
}

void NpcSetAllAiEnabled(bool on) {
  // The NPCs' own `aiEnabled` values are left alone, so switching this back on does not enable an
  // NPC that was switched off by itself.
  gAllAiEnabled = on ? 1 : 0;
  if (on) return;
  NpcIterator it;
  for (NpcIterator::Begin(&it); !NpcIterator::IsEnd(&it); NpcIterator::Next(&it)) NpcHalt(it.current->handle, false);
}

bool NpcIsAllAiEnabled() { return gAllAiEnabled != 0; }

void NpcSetKindAiEnabled(bool on, int32_t kind) {
  if (kind != kNpcPerson && kind != kNpcEnemy) return;
  NpcIterator it;
  for (NpcIterator::Begin(&it, kind); !NpcIterator::IsEnd(&it); NpcIterator::Next(&it))
    NpcSetAiEnabled(it.current->handle, on, false);
}

void NpcSetTurnLock(NpcHandle npc, bool on, bool halt) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  SetCharaFlag(&r->view.chara, 13, on);
  if (on && halt) NpcHalt(npc, false);
}

bool NpcIsTurnLocked(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r && GetCharaFlag(&r->view.chara, 13);
}

void NpcSetDormant(NpcHandle npc, bool on) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  NpcCharaView& v = r->view;
  // A dormant person cannot be talked to.
  if (on && !v.dormant) {
    if (r->kind == kNpcPerson) NpcUnregisterTalkTarget(npc);
    v.dormant = 1;
    // Both values must be read before the two calls below overwrite them. A visible model with
    // flag 5 clear is saved as 1 and 0, and waking puts exactly that back.
    v.savedModelEnabled = IsCharaModelEnabled(&v.chara) ? 1 : 0;
    v.savedFlag5 = GetCharaFlag(&v.chara, 5) ? 1 : 0;
    SetCharaFlag(&v.chara, 5, true);
    SetCharaModelEnabled(&v.chara, false);
  } else if (!on && v.dormant) {
    v.dormant = 0;
    const bool enabled = v.savedModelEnabled != 0, flag5 = v.savedFlag5 != 0;
    v.savedModelEnabled = v.savedFlag5 = 0;
    SetCharaModelEnabled(&v.chara, enabled);
    SetCharaFlag(&v.chara, 5, flag5);
    if (r->kind == kNpcPerson) NpcRegisterTalkTarget(npc);
  }
}

bool NpcIsDormant(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r && r->view.dormant != 0;
}

void NpcSetAllDormant(bool on, int32_t kind) {
  NpcIterator it;
  for (NpcIterator::Begin(&it, kind); !NpcIterator::IsEnd(&it); NpcIterator::Next(&it))
    if (IsCharaValid(&it.current->view.chara)) NpcSetDormant(it.current->handle, on);
}

// ---- broadcast, state requests and changes ----------------------------------------

bool NpcBroadcast(int32_t event, int32_t value) {
  // Event 18 carries change bits in `value`; zero means there is nothing to apply.
  if (event == 18 && value == 0) return false;
  // Only event 18 and the events passed to the list handler feed the result. Events 1, 2, 19 and
  // 20 answer false even when they changed NPCs.
  bool any = false;
  NpcIterator it;
  for (NpcIterator::Begin(&it); !NpcIterator::IsEnd(&it); NpcIterator::Next(&it)) {
    NpcRecord* r = it.current;
    const NpcHandle h = r->handle;
    switch (event) {
      case 1: NpcSetAiEnabled(h, false, true); break;
      case 2: {
        // Read before the AI is enabled, so that only NPCs that were off get their motion state
        // restored.
        const bool wasOff = !r->aiEnabled;
        NpcSetAiEnabled(h, true, true);
        if (wasOff) NpcApplyChanges(h, 1);
        break;
      }
      // The call stands before `|| any`, so an earlier success does not short-circuit it for the
      // NPCs that follow.
      case 18: any = NpcApplyChanges(h, uint32_t(value)) || any; break;
      case 19: break;  // effect objects and balloons come with the talk layer
      case 20:
        if (value != 0) r->flagWord |= 1;
        break;
      default: any = NpcListEventHandler(event, h, uint64_t(value)) || any; break;
    }
  }
  return any;
}

bool NpcRequestFsmState(NpcHandle npc, int32_t type, bool deferred, bool force) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || type == r->ai.stateType) return false;
  // Set before the change, because the change hook copies it into `stateType`.
  r->ai.requestedStateType = type;
  struct {
    int32_t type;
    uint8_t deferred, force;
  } extra{type, uint8_t(deferred), uint8_t(force)};
  // Message 3 offers the request to the running state machine first; when it is handled there, no
  // state is set here.
  if (r->fsm.GetOwner() && r->fsm.HandleMessage(3, npc, nullptr, &extra)) return true;
  NpcState* state = GetNpcFsmState(type);
  const bool ok = deferred ? r->fsm.SetPendingState(state, force) : r->fsm.ChangeState(state);
  // A refused change must not leave its type behind for the hook to pick up at a later one.
  if (!ok) r->ai.requestedStateType = 0;
  return ok;
}

bool NpcRevertFsmState(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  struct {
    int32_t type;
    uint8_t deferred, force;
  } extra{r->ai.previousStateType, 0, 1};
  if (r->fsm.HandleMessage(3, npc, nullptr, &extra)) return true;
  return r->fsm.RevertToPreviousState();
}

// The bits are independent and are tested in a fixed order, 64 before 32. The result is false only
// for a stale handle or no bits; true does not mean that a selected change met its conditions.
bool NpcApplyChanges(NpcHandle npc, uint32_t bits) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || bits == 0) return false;
  NpcPerception& p = r->sense;
  NpcMovement& m = r->move;
  if (bits & 1) NpcRestoreMotionState(r);
  if ((bits & 2) && IsCharaValid(&r->view.chara) && IsCharaModelShared(&r->view.chara) && r->view.hasMotion) {
    // The name is passed from a local copy, so a write to the record's motion field during the
    // call cannot alter the argument.
    char motion[kNpcNameSize];
    for (int i = 0; i < kNpcNameSize; ++i) motion[i] = r->view.motion[i];
    NpcSetMotion(npc, motion, 0, 0.0f);
  }
  if ((bits & 4) && AiAreaIsValid(m.moveArea) && AiAreaGetType(m.moveArea) == kAiAreaNone)
    m.moveAreaOrigin = m.position;
  if ((bits & 8) && AiAreaIsValid(p.territory)) {
    Recircle(p.territory, p.territoryCentre, p.territoryRadius);
    AiAreaSetHeightTolerance(p.territory, p.territoryHeight);
    // Shrinks the move area to the territory's radius around its own centre: with a territory of
    // 300, a radius of 500 becomes 300 and one of 200 stays.
    if (AiAreaGetType(m.moveArea) == kAiAreaSector && AiAreaGetValue(m.moveArea, kAiAreaRadius) >= p.territoryRadius) {
      const Vec3 c = AiAreaGetCentre(m.moveArea, 1);
      Recircle(m.moveArea, c, p.territoryRadius);
    }
  }
  if ((bits & 16) && HasShape(p.territory)) {
    p.territoryCentre = m.position;
    Recircle(p.territory, p.territoryCentre, p.territoryRadius);
  }
  if (bits & 64) {
    Vec3 at{};
    // Under control lock the NPC's own recorded position is used instead of asking the character
    // for one.
    if (GetSystemFlag(kFlagControlLock))
      at = m.position;
    else if (!GetCharaPosition(&r->view.chara, &at, -1))
      at = Vec3{};
    if (HasShape(p.territory)) {
      p.territoryCentre = at;
      Recircle(p.territory, at, p.territoryRadius);
    }
    if (HasShape(m.moveArea)) {
      const float radius = AiAreaGetValue(m.moveArea, kAiAreaRadius);
      // Only a move area smaller than the territory follows to the new centre, keeping its radius;
      // an equal or larger one stays where it is.
      if (radius < p.territoryRadius) Recircle(m.moveArea, at, radius);
    }
  }
  if (bits & 32) NpcApplyParamSet(npc, r->ai.paramSetA, r->ai.paramSetACommon != 0);
  return true;
}

// ---- NPC switches ------------------------------------------------------------------

bool GetNpcSwitch(int32_t which) { return which >= 1 && which <= 5 && gSwitches[which]; }
void SetNpcSwitch(int32_t which, bool on) {
  // Numbers outside 1 to 5 are ignored, which also keeps the index within the array.
  if (which >= 1 && which <= 5) gSwitches[which] = on;
}
void NpcMonitorReset() {
  // Switches 1 and 2 keep their values here.
  gSwitches[3] = true;
  gSwitches[4] = gSwitches[5] = false;
}
