// The per-frame steps of a ready NPC (areas, conversation and discovery
// checks, ring-shot flash, AI, movement and motion) and the set-up
// operations (motion presets, parameter and reaction sets, goals).
#include "field/npc/npc_steps.h"

#include <cmath>
#include <cstring>

#include "battle/core/tables/tables.h"
#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/map/scenario.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_brain.h"
#include "field/npc/npc_evaluators.h"
#include "field/npc/npc_facing.h"
#include "field/npc/npc_goal_ops.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_tasks.h"
#include "field/npc/steering.h"
#include "field/object/enemy_files.h"
#include "field/object/field_data_manager.h"
#include "field/object/npc_files.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/skeleton.h"
#include "ui/window/window_manager.h"

namespace {

// Carries an NPC through a frame, with NpcRecord as the state shared between the steps.
// NpcAreaStep copies the character's position into the record and places the perception areas; the
// hearing and discovery checks then test against those areas and feed the AI. NpcMoveStep turns
// steering into a velocity in the record, and NpcMotionStep writes it to the character, so motion
// has to follow movement. Events from the steps reach whichever AI the NPC runs through
// NpcSendAiMessage. The set-up half fills the ranges, speeds, bits and flags that the steps later
// read.
bool SameName(const char* a, const char* b) { return a && b && engine::_stricmp(a, b) == 0; }

bool HasEnabledSteering(const NpcRecord* r) { return r->steering && r->steering->IsEnabled(); }

// The repel effect holds an NPC of flag 1018 back unless the NPCs ignore
// the bottles.
bool RepelHolds(const NpcRecord* r) { return r->flag1018 && !GetNpcSwitch(4) && GetNpcSwitch(1); }

void SetSector(uint64_t area, const Vec3& at, float radius, float angle, float height) {
  AiAreaSetSector(area, &at, radius, angle);
  AiAreaSetHeightTolerance(area, height);
}

// A random time base of 120 + a value in (-60, 60).
int32_t RandomIdleBase() {
  // A rand of 100 gives 160 mod 120 = 40, less 60 = -20, so the base is 100. Results run from 60
  // to 179, so NPCs set up together do not share one idle time.
  const float r = float(engine::rand());
  return 120 + int32_t(std::fmod(r + 60.0f, 120.0f) - 60.0f);
}

}  // namespace

// Mode 1 hands the message to the goal brain, mode 0 to the state machine; in another mode it is
// dropped with false. The state machine gets the address of the local extra, which is valid only
// during the call.
bool NpcSendAiMessage(NpcRecord* r, int32_t kind, void* data, int64_t extra) {
  if (r->ai.mode == 1) return NpcBrainMessage(r, kind, data, extra);
  if (r->ai.mode != 0) return false;
  return r->fsm.HandleMessage(kind, r->handle, data, &extra);
}

// The tests short-circuit from left to right, so the model and motion queries run only on a valid
// character. While an NPC pack is loading, every NPC counts as unusable.
bool NpcIsUnusable(const NpcRecord* r) {
  const CharaHandle* c = &r->view.chara;
  return !(r->ready && IsCharaValid(c) && IsCharaModelEnabled(c) && GetCharaMotionController(c) != nullptr &&
           IsCharaModelReady(c) && !IsNpcPackLoading());
}

// Hides which AI is running: 0 asks for state type or goal kind 1, and 1 asks for type 2. Another
// value of which, or another AI mode, answers false.
bool NpcIsInAiState(const NpcRecord* r, int which) {
  if (which != 0 && which != 1) return false;
  if (r->ai.mode == 0) return r->ai.stateType == which + 1;
  if (r->ai.mode == 1) return r->ai.goalKind.kind == which + 1;
  return false;
}

// The areas use the position stored before this call; the character's current position is copied
// into the record only after they are placed.
void NpcAreaStep(NpcRecord* r) {
  if (r->asleep || !r->aiEnabled || !HasEnabledSteering(r)) return;
  float s = 1.0f;
  // Switch 2 doubles perception only while switches 1, 4 and 5 are all off and the NPC has flag
  // 1018. Range, angle and height grow together: a sight range of 500 becomes 1000.
  if (!GetNpcSwitch(4) && !GetNpcSwitch(5) && r->flag1018 && !GetNpcSwitch(1) && GetNpcSwitch(2)) s = 2.0f;
  const Vec3 at = r->move.position;
  const NpcPerception& p = r->sense;
  SetSector(p.sight, at, s * p.sightRange, s * p.sightAngle, s * p.sightHeight);
  SetSector(p.hearing, at, s * p.hearingRange, 0.0f, s * p.hearingHeight);
  // The territory normally travels with the NPC. During a chase with keepToTerritory it is left
  // where it was, so the chase is measured against a fixed place. Its size takes no account of the
  // scale s.
  if (p.flag1035 && !(NpcIsInAiState(r, 1) && r->chase.keepToTerritory)) {
    r->sense.territoryCentre = at;
    SetSector(p.territory, at, p.territoryRadius, 0.0f, p.territoryHeight);
  }
  const CharaObject* o = GetCharaObject(&r->view.chara);
  if (o == nullptr) return;
  r->move.position = o->position;
  int32_t v = 0;
  r->ground.present = GetCharaRestingFrames(&r->view.chara, &v) ? 1 : 0;
  r->ground.value = v;
  // Sent on every call without ground, not just on the first, so the receiver has to cope with
  // repeats.
  if (!r->ground.present) NpcSendAiMessage(r, kNpcMsgNoGround, nullptr, 0);
  v = 0;
  r->wall.present = GetCharaBlockedFrames(&r->view.chara, &v) ? 1 : 0;
  r->wall.value = v;
  if (r->wall.present) NpcSendAiMessage(r, kNpcMsgWall, nullptr, 0);
  // Being stuck for stuckLimit counts is reported as a wall. The counter restarts first, so the
  // next report needs a full count again; a real wall in the same call gives two messages.
  if (r->stuckCounter >= r->stuckLimit) {
    r->stuckCounter = 0;
    NpcSendAiMessage(r, kNpcMsgWall, nullptr, 0);
  }
}

// Looks for a message window that belongs to this NPC's character and moves the NPC into state 4.
// Each path answers false, so the outcome has to be read from conversationRequested and
// messageWindow.
bool NpcConversationCheck(NpcRecord* r) {
  if (GetSystemFlag(kFlagFieldControllable) || r->conversationRequested || r->inConversation ||
      (r->ai.mode == 0 && r->ai.stateType == 4))
    return false;
  CWindowManager& wm = GetWindowManager();
  const int32_t id = wm.FindWindowByChara(r->view.chara);
  if (!wm.IsValidHandle(id)) return false;
  r->messageWindow = id;
  // With the character cleared from the window, the window is reached through the stored
  // messageWindow id rather than by a search for the character.
  if (CWindowBase* w = wm.GetWindowById(id)) w->SetChara(0);
  r->conversationRequested = 1;
  // Both marks are set before the state request; the test at the top then keeps a later call from
  // taking the conversation up twice.
  r->inConversation = 1;
  NpcRequestFsmState(r->handle, 4, false, false);
  return false;
}

bool NpcDiscoveryCheck(NpcRecord* r) {
  const bool repelled = GetNpcSwitch(1);
  // With switch 1 on, the check goes on only if switch 4 is on too and bit 32 of behaviourC is
  // clear.
  if (repelled && !(GetNpcSwitch(4) && !(r->behaviourC & 32))) return false;
  if (GetSystemFlag(kFlagControlLock) && !GetSystemFlag(15)) return false;
  if (!r->flag1019 || !r->flag1018 || r->asleep || !r->aiEnabled || r->ai.mode != 0) return false;
  const int32_t t = r->ai.stateType;
  // An NPC already in state 2, 5 or 6 does not look for a target again.
  if (t == 2 || t == 5 || t == 6) return false;
  int32_t result = 0;
  if (!NpcPerceiveTarget(r->handle, 0, false, &result)) return false;
  // The request can be refused. The answer is still true, as it reports that a target was
  // perceived, not that the state changed.
  if (NpcRequestFsmState(r->handle, 6, true, false))
    DebugPrintf("npc: %d notices its target by %s\n", int(GetCharaPersonId(&r->view.chara)),
                result == 1   ? "sight"
                : result == 2 ? "hearing"
                              : "territory");
  return true;
}

// Answers true while the flash lasts. A counter of 3 gives three calls at speed 2 and red 3; the
// fourth restores the saved values, clears typeWord and answers false.
bool NpcRingShotStep(NpcRecord* r) {
  if (r->ring.typeWord != 1) return false;
  CharaObject* o = GetCharaObject(&r->view.chara);
  if (r->ring.flashCounter > 0) {
    --r->ring.flashCounter;
    r->move.animSpeed = 2.0f;
    if (o) o->colorA[0] = 3.0f;
    return true;
  }
  // The saved speed is a percentage: 80 gives 0.8. Zero or a negative value gives 1, so the
  // animation cannot end up standing still.
  const int32_t speed = r->ring.savedWords[0];
  r->move.animSpeed = speed > 0 ? float(speed) / 100.0f : 1.0f;
  if (o) o->colorA[0] = float(r->ring.savedWords[1]) / 255.0f;
  r->ring.typeWord = 0;
  r->ring.flashCounter = 0;
  return false;
}

// Tells an NPC in state 1 whether the player stands in its hearing area. The message goes out on
// each call with 1 or 0, so leaving the area is reported as well as entering it.
void NpcPreAiStep(NpcRecord* r) {
  uint64_t player = GetPlayerCharaHandle();
  if (r->asleep || IsCharaModelShared(&r->view.chara) || r->ai.stateType != 1 || (r->chase.bits & 2) ||
      !AiAreaIsValid(r->sense.hearing) || !IsCharaValid(&player))
    return;
  Vec3 p;
  GetCharaPosition(&player, &p, -1);
  const bool inside = AiAreaContains(r->sense.hearing, &p, 0.0f) == 1;
  NpcSendAiMessage(r, kNpcMsgHearPlayer, nullptr, inside ? 1 : 0);
}

void NpcAiStep(NpcRecord* r) {
  if (!r->ready) return;
  if (r->ai.mode == 0) {
    const int32_t t = r->ai.stateType;
    // The repel effect lets states 0, 1 and 5 run on. In other states the return comes before the
    // frame count, so a held state's clock stands still and continues from the same number
    // afterwards.
    if (t != 0 && t != 1 && t != 5 && RepelHolds(r)) return;
    // Counted before the update, so a state whose count starts at 0 sees 1 in its first update.
    ++r->ai.work.frames;
    r->fsm.Update();
    return;
  }
  if (r->ai.mode == 1 && r->ai.active && r->aiEnabled && !RepelHolds(r)) NpcBrainStep(r);
}

void NpcPostAiStep(NpcRecord* r) {
  if (r->asleep || !r->aiEnabled) return;
  CharaObject* o = GetCharaObject(&r->view.chara);
  NpcTurnState& t = r->turn;
  if (t.active && t.restore) {
    // The counter falls by one per call and the facing order goes out on the call that reaches 0,
    // so a counter of 3 waits for the third call.
    if (t.counter > 0) {
      // Back to the saved facing at the saved turn value (degrees).
      if (--t.counter == 0) NpcFaceAngle(r->handle, t.savedFacing, t.savedFrames);
    } else if (o && std::fabs(o->yawTarget - o->yaw) > 0.034906585f) {
      t = NpcTurnState{};
    }
  }
  NpcLookState& l = r->look;
  if (l.active && l.restore) {
    // Flag 8 gets its saved value back on the call that brings the counter to 0. The look record
    // is emptied one call later, through the other branch.
    if (l.counter > 0) {
      if (--l.counter == 0) SetCharaFlag(&r->view.chara, 8, l.savedFlag8 != 0);
    } else {
      l = NpcLookState{};
    }
  }
}

// Works out the velocity for NpcMotionStep and warns the AI before the NPC walks out of its move
// area. The early return zeroes the velocity, so no old speed is carried into the motion step.
void NpcMoveStep(NpcRecord* r) {
  NpcMovement& m = r->move;
  if (r->asleep || m.moveMode == 0 || m.moveMode == kNpcMoveStop || !r->aiEnabled || !HasEnabledSteering(r)) {
    m.velocity = {0.0f, 0.0f, 0.0f};
    return;
  }
  m.moveFrames = r->ai.mode == 0 ? r->ai.work.frames : 14;
  m.velocity = r->steering->Calculate();
  if (!AiAreaIsValid(m.moveArea) || !AiAreaIsEnabled(m.moveArea)) return;
  // Looks two frames ahead at 60 frames a second: a speed of 300 puts the probe 10 units along the
  // heading.
  const float ahead = 2.0f * Vec3Length(&m.velocity) / 60.0f;
  const Vec3 probe{m.position.x + m.heading.x * ahead, m.position.y + m.heading.y * ahead,
                   m.position.z + m.heading.z * ahead};
  const CharaObject* o = GetCharaObject(&r->view.chara);
  if (AiAreaContains(m.moveArea, &probe, o ? o->yaw : 0.0f) != 0) return;
  // Ground outside the move area is still allowed where it lies inside the territory, if the NPC
  // has both the allowance and flag 1035.
  if (m.territoryAllowance && r->sense.flag1035 && AiAreaContains(r->sense.territory, &probe, 0.0f) == 1) return;
  // Nothing is stopped here; the velocity stands, and the reaction is left to the AI.
  NpcSendAiMessage(r, kNpcMsgLeftMoveArea, nullptr, 0);
}

// Only the length of the stored velocity is used; the direction comes from the heading. A move
// mode other than ramp, brake or stop leaves the character's velocity as it is.
void NpcMotionStep(NpcRecord* r) {
  CharaObject* o = GetCharaObject(&r->view.chara);
  if (o == nullptr) return;
  NpcMovement& m = r->move;
  int32_t mode = m.moveMode;
  // Changes only the local copy. The record keeps its move mode, so an NPC held by the repel
  // effect moves on as before once the effect ends.
  if (!HasEnabledSteering(r) || RepelHolds(r)) mode = kNpcMoveStop;
  const bool flag6 = (o->flags >> 6) & 1;
  const bool in3D = flag6 || r->flags[3];
  const float v = Vec3Length(&m.velocity);
  if (mode == kNpcMoveRamp) {
    if (r->asleep)
      o->velocity = {0.0f, 0.0f, 0.0f};
    else
      o->velocity = {v * m.heading.x, in3D ? v * m.heading.y : 0.0f, v * m.heading.z};
  } else if (mode == kNpcMoveBrake) {
    // While braking, damping is a clock in seconds. The speed is not reduced along the way: the
    // NPC keeps its velocity for about a second and then stops at once. A sleeping NPC stops on
    // its first call.
    if (!r->asleep) m.damping += 1.0f / 60.0f;
    if (!r->asleep && m.damping < 1.0f) {
      o->velocity = {v * m.heading.x, 0.0f, v * m.heading.z};
    } else {
      o->velocity = {0.0f, 0.0f, 0.0f};
      if (r->steering) r->steering->SetOption(Steering::kStopWhenFull, false);
      m.moveMode = kNpcMoveStop;
      // Put back to 0 so that the next brake gets its full second.
      m.damping = 0.0f;
    }
  } else if (mode == kNpcMoveStop) {
    o->velocity = {0.0f, 0.0f, 0.0f};
  }
  if (!in3D) return;
  if (m.hover && NpcIsInAiState(r, 0)) {
    uint8_t ok = 0;
    const float floor = GetCharaFloorHeight(&r->view.chara, &ok);
    if (ok) {
      // The gap between the wanted height and the height above the floor. Hovering at 10 with 12
      // wanted gives 2, and a hoverRate of 0.05 lifts the NPC by 0.1 in this call. Gaps up to 0.1
      // are ignored, which avoids jitter.
      const float g = m.hoverHeight - (o->position.y - floor);
      if (std::fabs(g) > 0.1f) o->position.y += g * m.hoverRate;
    }
  }
  if (!flag6 && r->flags[3]) o->acceleration.y = 0.0f;
}

// The gravity part of NpcMotionStep on its own, for frames in which that step does not run.
// Without it, an NPC with flags[3] would start to fall.
void NpcGravityRule(NpcRecord* r) {
  CharaObject* o = GetCharaObject(&r->view.chara);
  if (o && !((o->flags >> 6) & 1) && r->flags[3]) o->acceleration.y = 0.0f;
}

// ---- set-up ------------------------------------------------------------------------

bool NpcSetupMotionMode(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return true;
  const char* mode = NpcGetString(npc, 5);
  // An NPC without a mode string, or with a shared model, is treated as STAY. A stale handle has
  // already answered true, so the result does not show that a preset was applied.
  if (mode == nullptr || IsCharaModelShared(&r->view.chara)) mode = "STAY";
  NpcWander& w = r->wander;
  const bool person = r->kind == kNpcPerson;
  const bool worldMap = GetSystemFlag(kFlagWorldMap);
  auto walkOnWorldMap = [&]() {
    if (!worldMap) return;
    w.bits |= 4 | 8;
    w.idleBase = RandomIdleBase();
  };
  // Names are compared without regard to case, so "walk" selects WALK.
  if (SameName(mode, "STAY")) {
    w.idleBase = w.idleSpread = 0;
    w.timerTarget = 360;
    w.turnBase = w.turnSpread = 0;
    if (person)
      NpcSetFlag(npc, 1027, true);
    else
      w.turnBase = 360, w.turnSpread = 30;
  } else if (SameName(mode, "STOP")) {
    w.idleBase = w.turnBase = 0;
    if (person)
      NpcSetFlag(npc, 1027, true);
    else if (!worldMap)
      r->chase.bits |= 1;
  } else if (SameName(mode, "WALK") || SameName(mode, "RUN")) {
    const bool run = SameName(mode, "RUN");
    w.speedMode = run ? 1 : 0;
    w.turnBase = run ? 3600 : 360;
    w.turnSpread = 30;
    if (run && r->steering) {
      r->steering->SetRampFrames(45);
      r->move.damping = 360.0f;
    }
    if (person) {
      NpcSetFlag(npc, 1026, true);
      NpcSetFlag(npc, 1027, false);
    } else {
      walkOnWorldMap();
    }
  } else {
    // Names without a preset land here, among them STAY_SIT, which NpcSetupAnimalMotion handles
    // for its motions.
    w.idleBase = w.turnBase = 0;
    NpcSetFlag(npc, 1027, true);
  }
  return true;
}

void NpcSetupEnemyMotion(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || r->kind != kNpcEnemy || GetSystemFlag(kFlagWorldMap)) return;
  // The script is set only if another one is in place, so a repeated set-up does not set it again.
  if (!SameName(r->view.scripts[0].name, "ALL_M000_SCR")) NpcSetMotionScript(npc, 0, "ALL_M000_SCR");
}

void NpcSetupAnimalMotion(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  const char* model = r->view.modelName;
  // Only the first three letters count, in either case, so a model name such as "dog01" qualifies.
  if (engine::_strnicmp(model, "DOG", 3) != 0 && engine::_strnicmp(model, "CAT", 3) != 0) return;
  NpcSetFlag(npc, 1017, false);
  const char* mode = NpcGetString(npc, 5);
  if (mode == nullptr || SameName(mode, "WALK")) {
    NpcSetMotionScript(npc, 0, "ALL_ANIMAL2_SCR");
  } else if (SameName(mode, "STAY_SIT")) {
    // The requested names stay STAY, RELAX and TALK; the aliases lead them to the sitting motions,
    // so callers need not know that the animal sits.
    NpcSetMotionAlias(npc, "STAY", "STAY_SIT", 0, 0.0f, false);
    NpcSetMotionAlias(npc, "RELAX", "RELAX_SIT", -1, 0.0f, false);
    NpcSetMotionAlias(npc, "TALK", "TALK_SIT", -1, 0.0f, false);
  }
}

namespace {

constexpr float kDegToRad = 0.017453292f;

// The fields every NPC takes from a parameter set.
void ApplyPersonFields(NpcRecord* r, const FieldRow& row) {
  // Brakes are stored as percentages and the sight angle in degrees: 150 becomes 1.5 and 60
  // becomes about 1.047 radians. The new ranges reach the areas at the next NpcAreaStep.
  r->wander.walkSpeed = row.I16(8);
  r->wander.runSpeed = row.I16(10);
  r->wander.turnBrake = float(row.I16(44)) / 100.0f;
  NpcPerception& p = r->sense;
  p.sightRange = row.I16(16);
  p.sightAngle = float(row.I16(18)) * kDegToRad;
  p.sightHeight = row.I16(20);
  p.hearingLevel = row.I16(22);
  p.hearingRange = row.I16(24);
  p.hearingHeight = row.I16(26);
  p.territoryRadius = row.I16(28);
  p.territoryHeight = row.I16(30);
  r->ring.scopeRadius = row.I16(36);
  r->ring.scopeHeight = row.I16(38);
}

void ApplyEnemyFields(NpcRecord* r, const FieldRow& row) {
  ApplyPersonFields(r, row);
  r->chase.speed = row.I16(12);
  r->chase.turnBrake = float(row.I16(46)) / 100.0f;
  const uint32_t bits = row.U32(32);
  // This bit works in reverse: set, it turns the radius off. The other bits of the word turn their
  // switch on.
  r->applyRadius = (bits & 2) ? 0 : 1;
  if (row.U8(40) > 0) {
    r->radiusExtraOn = (bits & 1) ? 1 : 0;
    r->radiusExtra = float(row.U8(40)) / 100.0f;
  }
  // Without a positive fixed height the whole height block is skipped, the scaled switch included,
  // and the character keeps its height.
  if (row.I16(42) > 0) {
    r->fixedHeight = row.I16(42);
    r->fixedHeightOn = (bits & 4) ? 1 : 0;
    r->scaledHeightOn = (bits & 8) ? 1 : 0;
    // A stored scale of 0 means no scale and becomes 1; 150 becomes 1.5.
    r->heightScale = row.U8(41) ? float(row.U8(41)) / 100.0f : 1.0f;
    NpcApplyCollisionHeight(r->handle);
  }
  r->wander.bits = (bits & 16) ? (r->wander.bits | 16) : (r->wander.bits & ~16);
}

}  // namespace

// The common flag or the NPC's kind picks the file; the kind alone decides which fields are taken,
// so an enemy gets its extra fields from the common file too. A missing set answers false before
// the record is touched.
bool NpcApplyParamSet(NpcHandle npc, const char* name, bool common) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || IsNpcPackLoading() || name == nullptr) return false;
  FieldRow row;
  if (common) {
    if (!IsNpcCommonFileReady()) return false;
    row = GetNpcCommonFile().FindParamSetByName(name);
  } else if (r->kind == kNpcEnemy) {
    if (!GetEnemyDataFile().IsReady()) return false;
    row = GetEnemyDataFile().FindParamSetByName(name);
  } else {
    if (!IsNpcDataFileReady()) return false;
    row = GetNpcDataFile().FindParamSetByName(name);
  }
  if (!row) return false;
  if (r->kind == kNpcEnemy)
    ApplyEnemyFields(r, row);
  else
    ApplyPersonFields(r, row);
  return true;
}

// Only enemies take values from a reaction set. A person answers true at once for its own file,
// but with the common file the name must exist.
bool NpcApplyReactionSet(NpcHandle npc, const char* name, bool common) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || IsNpcPackLoading() || name == nullptr) return false;
  FieldRow row;
  if (common) {
    if (!IsNpcCommonFileReady()) return false;
    row = GetNpcCommonFile().FindReactionSetByName(name);
  } else if (r->kind == kNpcPerson) {
    return true;
  } else {
    if (!GetEnemyDataFile().IsReady()) return false;
    row = GetEnemyDataFile().FindReactionSetByName(name);
  }
  if (!row) return false;
  if (r->kind != kNpcEnemy) return true;
  // Bytes 9 to 11 of the row fill chances 1 to 3; entry 0 is left alone.
  for (int i = 1; i <= 3; ++i) r->ring.chances[i] = row.U8(8 + i);
  const uint32_t bits = row.U32(16);
  // Per switch: the clearing bit first, then the setting bit.
  const struct {
    int32_t flag;
    uint32_t clear, set;
  } switches[] = {{1033, 1, 8}, {1034, 4, 8}, {1036, 16, 32}};
  // Clearing wins over setting. With bits 9, flag 1033 is cleared by bit 1 while 1034, which
  // shares the setting bit 8, is switched on. A flag with neither bit keeps its value.
  for (const auto& s : switches) {
    if (bits & s.clear)
      NpcSetFlag(npc, s.flag, false);
    else if (bits & s.set)
      NpcSetFlag(npc, s.flag, true);
  }
  return true;
}

bool NpcStartGoals(NpcHandle npc) {
  if (!NpcIsValid(npc)) return false;
  NpcRegisterEvaluator(npc, kNpcEvaluatorStayToAction, false);
  if (NpcGetKind(npc) == kNpcEnemy) NpcRegisterEvaluator(npc, kNpcEvaluatorSearchEnemy, true);
  return true;
}

// Needs a battle model set under the model's name, a skeleton and a character object; otherwise it
// answers false and leaves the NPC's bounds alone.
bool NpcFitBoundsToMotionSet(NpcHandle npc, float scale) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !IsCharaValid(&r->view.chara) || r->view.modelName[0] == '\0') return false;
  const uint8_t* set = BTL::CKz5BtlFileMO::FindSet(r->view.modelName);
  if (set == nullptr) return false;
  BTL::CKz5BtlFileMO mo;
  mo.Bind(set);
  const Skeleton* skeleton = GetCharaSkeleton(&r->view.chara);
  const CharaObject* o = GetCharaObject(&r->view.chara);
  Vec3 root;
  if (skeleton == nullptr || o == nullptr || !GetCharaPosition(&r->view.chara, &root, skeleton->FindBone(4096, -1)))
    return false;
  // In the skeleton's space, from a box that holds the origin alone.
  Vec3 lo{0.0f, 0.0f, 0.0f}, hi{0.0f, 0.0f, 0.0f};
  auto widen = [&](const Vec3& p) {
    Vec3Min(&lo, &lo, &p);
    Vec3Max(&hi, &hi, &p);
  };
  auto boneMatrix = [&](uint32_t id) {
    Matrix4 m;
    skeleton->GetBoneMatrix(&m, skeleton->FindBone(id, -1));
    return m;
  };
  auto offset = [](const uint8_t* rec) {
    return Vec3{BTL::BtlF32(rec, 12), BTL::BtlF32(rec, 16), BTL::BtlF32(rec, 20)};
  };
  // The hit spheres (bone, offset, radius, enabled word), then the points.
  const float meanScale = (o->scale.x + o->scale.y + o->scale.z) / 3.0f;
  for (uint32_t i = 0, n = mo.SubCount(); i < n; ++i) {
    const uint8_t* rec = mo.SubRecordByIndex(i);
    // A sphere whose enabled word is 0 must not stretch the box.
    if (rec == nullptr || BTL::BtlU32(rec, 32) == 0) continue;
    const Matrix4 m = boneMatrix(BTL::BtlU32(rec, 8));
    const Vec3 local = offset(rec);
    Vec3 at;
    Vec3TransformPoint(&at, &local, &m);
    // A radius is a single number, so it takes the mean of the three scales: scales of 1, 1 and 4
    // double it.
    const float radius = BTL::BtlF32(rec, 24) * meanScale;
    widen({at.x - radius, at.y - radius, at.z - radius});
    widen({at.x + radius, at.y + radius, at.z + radius});
  }
  for (uint32_t i = 0, n = mo.Count(); i < n; ++i) {
    const uint8_t* rec = mo.RecordByIndex(i);
    if (rec == nullptr) continue;
    const Matrix4 m = boneMatrix(BTL::BtlU32(rec, 8));
    const Vec3 d = offset(rec);
    // Unlike a sphere's centre, a point's offset is added to the bone's position without the
    // bone's rotation.
    widen({m.m[3][0] + d.x, m.m[3][1] + d.y, m.m[3][2] + d.z});
  }
  return NpcSetRadiusPoints(npc, &lo, &hi, scale);
}
