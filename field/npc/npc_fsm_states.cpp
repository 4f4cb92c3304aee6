// The wander, discovery and chase states of a state-machine NPC, and the
// state table by id.
#include "field/npc/npc_fsm_states.h"

#include <cmath>

#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_channels.h"
#include "field/npc/npc_chase_goals.h"
#include "field/npc/npc_conversation.h"
#include "field/npc/npc_facing.h"
#include "field/npc/npc_goal_ops.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_talk.h"
#include "field/npc/npc_tasks.h"
#include "field/npc/steering.h"
#include "gfx/model/chara_ops.h"

namespace {

// Runs an NPC as a state machine that wanders, pauses on discovering a target, chases it, goes
// home and reacts to a ring shot. What differs per NPC is kept in its record: the sub-state and
// frame count in ai.work, settings and timers in the wander, chase and ring parts. For wandering
// and chasing, Enter picks the first sub-state, Execute decides when to change it, and SetSubState
// sets movement and timer together. Changes between states go through NpcRequestFsmState, with the
// ids that GetNpcFsmState maps.
constexpr float kDegToRad = 0.017453292f;
// Six degrees.
constexpr float kSixDegrees = 0.10471976f;

Vec3 Scaled(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// Heading from the facing, and the move target far along it.
void WalkAlongHeading(NpcHandle npc) {
  NpcUpdateHeading(npc);
  NpcSetMoveTarget(npc, Scaled(NpcGetHeading(npc), 1000.0f));
}

// A move area with a shape: its centre.
bool MoveAreaCentre(NpcHandle npc, Vec3* centre) {
  const uint64_t area = NpcGetMoveArea(npc);
  if (!AiAreaIsValid(area) || AiAreaGetType(area) == kAiAreaNone) return false;
  *centre = AiAreaGetCentre(area, 1);
  return true;
}

// Walk or idle after a pause: walk unless rand() is odd, or unless b mod
// (a + 1) is 0 for two further draws a, b.
int32_t RandomWalkOrIdle() {
  if (engine::rand() & 1) return NpcFsmMove::kIdle;
  // For example a = 4 and b = 10 give 10 mod 5 = 0 and so idle, while b = 11 gives walk.
  const int a = engine::rand();
  const int b = engine::rand();
  return b % (a + 1) != 0 ? NpcFsmMove::kWalk : NpcFsmMove::kIdle;
}

bool InTerritory(NpcHandle npc, const Vec3& p) { return NpcIsInTerritory(npc, p, false); }

float WanderSpeed(const NpcRecord& r) { return r.wander.speedMode == 1 ? r.wander.runSpeed : r.wander.walkSpeed; }

}  // namespace

// ---- wandering -------------------------------------------------------------------

void NpcFsmMove::SetSubState(NpcHandle npc, int32_t sub, bool resetFrames) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  NpcWander& w = r->wander;
  // While holdIdle is set, every request becomes idle, whatever the caller asked for.
  if (w.holdIdle) sub = kIdle;
  const int32_t previous = r->ai.work.subState;
  r->ai.work.subState = sub;
  if (resetFrames) r->ai.work.frames = 0;
  int32_t base = w.idleBase, spread = w.idleSpread;
  if (sub == kWalk) {
    const float speed = WanderSpeed(*r);
    w.currentSpeed = speed;
    NpcSetMaxSpeed(npc, speed);
    NpcSetMaxForce(npc, speed);
    // After a return the NPC is already under way, so heading and move mode stay as they are and
    // the count starts at the ramp frames, overriding the reset above.
    if (previous == kReturn) {
      r->ai.work.frames = NpcGetRampFrames(npc);
    } else {
      NpcTurnToAngle(npc, goal_ops::NpcGetTargetFacing(npc), NpcGetTurnFrames(npc));
      WalkAlongHeading(npc);
      NpcSetMoveMode(npc, kNpcMoveRamp, true);
    }
    base = w.walkBase;
    spread = w.walkSpread;
  } else if (sub == kReturn) {
    Vec3 centre;
    if (!MoveAreaCentre(npc, &centre)) {
      // With no area to go back to the NPC idles instead. The inner call reads the new idleBase of
      // 0 and makes that idle untimed, so no timer ends it; it cannot recurse again, since idle
      // takes the last branch.
      w.idleBase = 0;
      SetSubState(npc, kIdle, resetFrames);
      return;
    }
    NpcTurnToPointSpread(npc, centre, 5.0f, 360);
    WalkAlongHeading(npc);
    NpcSetMoveMode(npc, kNpcMoveRamp, true);
  } else {
    NpcSetHeading(npc, {0.0f, 0.0f, 0.0f});
    NpcSetVelocity(npc, {0.0f, 0.0f, 0.0f});
    NpcSetMoveMode(npc, kNpcMoveStop, true);
  }
  NpcSetFlag(npc, 1010, sub == kReturn ? !NpcHitWall(npc, nullptr) : NpcTestFlag(npc, 1028));
  // A return gets no timer; Execute ends it by the NPC's place in the area.
  if (sub == kReturn) return;
  if (base <= 0) {
    w.untimed = 1;
    return;
  }
  w.untimed = 0;
  // Bit 4 is used up by the first timed idle, which lasts 20 to 139 frames instead of the
  // configured time.
  if (sub == kIdle && (w.bits & 4)) {
    w.bits &= ~4;
    w.timerTarget = 20 + engine::rand() % 120;
  } else {
    w.timerTarget = goal_ops::NpcDrawTime(base, spread);
  }
}

void NpcFsmMove::Enter(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  NpcSetSteeringBehaviour(npc, Steering::kArrive, true);
  NpcSetSteeringBehaviour(npc, Steering::kSeek, true);
  NpcSetSteeringBehaviour(npc, Steering::kFlee, false);
  const float speed = WanderSpeed(*r);
  r->wander.currentSpeed = speed;
  NpcSetMaxSpeed(npc, speed);
  NpcSetMaxForce(npc, speed);
  SetSubState(npc, kIdle, true);
}

void NpcFsmMove::Execute(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  NpcWander& w = r->wander;
  const int32_t sub = r->ai.work.subState;
  bool turned = false;
  // The countdown runs only while all of these hold, so a new turn is not laid over one still
  // going on, and none starts at a move area ratio of 0.75 or more.
  if (sub != kReturn && w.turnBase != 0 && !NpcIsTurningDeg(npc) && NpcGetMoveAreaRatio(npc) < 0.75f) {
    if (--w.turnCountdown <= 0) {
      const float d = float((engine::rand() + 1) % 90);
      const float s = engine::rand() / 2 != 0 ? -1.0f : 1.0f;
      NpcTurnToAngle(npc, goal_ops::NpcGetTargetFacing(npc) + d * s * kDegToRad, NpcGetTurnFrames(npc));
      w.turnCountdown = goal_ops::NpcDrawTime(w.turnBase, w.turnSpread);
      turned = true;
    }
  }
  const bool due = !w.untimed && r->ai.work.frames >= w.timerTarget;
  if (sub == kIdle) {
    // NpcIsTurnDone has to be asked first: it also replaces a low turn speed, which is needed
    // while the timer is still running.
    if (!NpcIsTurnDone(npc, 360, 0.0f) || !due) return;
    int32_t choice;
    if ((w.bits & 8) || w.idleBase == 0)
      choice = kWalk;
    else
      choice = RandomWalkOrIdle();
    SetSubState(npc, choice, true);
  } else if (sub == kWalk) {
    // The walk bends to the new facing only once heading and move target follow it.
    if (turned) WalkAlongHeading(npc);
    // The stuck check waits until the NPC is within six degrees of its target facing, so turning
    // does not count towards it.
    if (std::fabs(goal_ops::NpcGetFacingAngle(npc) - goal_ops::NpcGetTargetFacing(npc)) <= kSixDegrees)
      NpcUpdateStuck(npc);
    if (due) SetSubState(npc, w.idleBase > 0 ? kIdle : kWalk, true);
  } else if (sub == kReturn) {
    NpcSetFlag(npc, 1010, !NpcHitWall(npc, nullptr));
    const uint64_t area = NpcGetMoveArea(npc);
    const Vec3 at = NpcGetPosition(npc);
    if (AiAreaContains(area, &at, 0.0f) == 1) {
      // Being inside is not enough: at a last ratio of 0.95 the return goes on, at 0.9 it ends.
      if (AiAreaGetValue(area, kAiAreaLastRatio) <= 0.925f)
        SetSubState(npc, (w.bits & 8) ? kWalk : RandomWalkOrIdle(), true);
      return;
    }
    // The aim is corrected only between turns and when off by more than six degrees; ordering a
    // turn every frame would keep restarting it.
    if (NpcIsTurningDeg(npc)) return;
    Vec3 centre;
    if (!MoveAreaCentre(npc, &centre)) {
      w.idleBase = 0;
      SetSubState(npc, kIdle, true);
      return;
    }
    if (std::fabs(NpcBearingTo(npc, centre) - goal_ops::NpcGetFacingAngle(npc)) > kSixDegrees) {
      NpcTurnToPoint(npc, centre, 360);
      WalkAlongHeading(npc);
      NpcSetMoveMode(npc, kNpcMoveRamp, true);
    }
  }
}

void NpcFsmMove::Exit(NpcHandle npc) {
  if (!NpcIsValid(npc)) return;
  NpcSetMoveMode(npc, kNpcMoveStop, true);
  NpcSetVelocity(npc, {0.0f, 0.0f, 0.0f});
  NpcSetHeading(npc, {0.0f, 0.0f, 0.0f});
}

bool NpcFsmMove::OnMessage(int32_t kind, NpcHandle npc, void*, const void* extra) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  const int32_t sub = r->ai.work.subState;
  switch (kind) {
    case 4: {
      // A missing value counts as 0. Nonzero pins the NPC to idle; 0 only lifts the pin, and the
      // current idle runs on until its timer is due.
      const int64_t value = extra ? *static_cast<const int64_t*>(extra) : 0;
      r->wander.holdIdle = value != 0 ? 1 : 0;
      if (value != 0) SetSubState(npc, kIdle, true);
      return false;
    }
    case 5:
      if (!AiAreaIsEnabled(NpcGetMoveArea(npc))) return false;
      // True means that a return was already under way; starting one answers false.
      if (sub == kReturn) return true;
      SetSubState(npc, kReturn, true);
      return false;
    case 6: {
      // A turn still more than six degrees from its end blocks another, so repeated messages do
      // not keep reversing the NPC.
      if (NpcTestFlag(npc, 1012) || NpcIsTurning(npc, kSixDegrees)) return false;
      if (sub == kReturn) return true;
      // The about-turn varies from -20 to just under 20 degrees: a draw of 50 gives 70 mod 40 =
      // 30, less 20 is 10.
      const float r20 = std::fmod(float(engine::rand()) + 20.0f, 40.0f) - 20.0f;
      NpcTurnToAngle(npc, goal_ops::NpcGetTargetFacing(npc) + kPi + r20 * kDegToRad, NpcGetTurnFrames(npc));
      WalkAlongHeading(npc);
      return true;
    }
    default: return false;
  }
}

// ---- discovery ---------------------------------------------------------------------

void NpcFsmDiscovery::Enter(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  NpcSetVelocity(npc, {0.0f, 0.0f, 0.0f});
  if (NpcIsCharaValid(npc) && NpcTestFlag(npc, 1020)) goal_ops::NpcShowBalloon(npc, 6, 8, 120, false);
  // Zeroes the frame count that Execute compares with the discovery wait.
  r->ai.work = NpcWorkPair{};
}

void NpcFsmDiscovery::Execute(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || r->ai.work.frames <= goal_ops::NpcGetDiscoveryWait(npc)) return;
  int32_t how = 0;
  // After the wait the target must be perceived once more: if it is lost the NPC goes back to
  // wandering, state 1, otherwise on to the chase, state 2.
  if (!NpcPerceiveTarget(npc, 0, true, &how)) {
    goal_ops::NpcShowBalloon(npc, 7, 8, 120, false);
    NpcRequestFsmState(npc, 1, true, false);
    return;
  }
  if (NpcRequestFsmState(npc, 2, true, false))
    DebugPrintf("npc: %d chases its target\n", int(GetCharaPersonId(&r->view.chara)));
  r->move.animSpeed = 1.0f;
}

// ---- chase ----------------------------------------------------------------------------

void NpcFsmChase::SetSubState(NpcHandle npc, int32_t sub, bool resetFrames) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  NpcChase& c = r->chase;
  Vec3 p{};
  // Without a target position there is nothing to chase or watch, so even a requested stop becomes
  // a return.
  if (!goal_ops::NpcGetTargetPosition(npc, &p)) sub = kReturn;
  r->ai.work.subState = sub;
  if (resetFrames) r->ai.work.frames = 0;
  int32_t base = c.stopBase, spread = c.stopSpread;
  if (sub == kChase) {
    NpcSetSteeringBehaviour(npc, Steering::kArrive, true);
    NpcSetSteeringBehaviour(npc, Steering::kSeek, true);
    NpcSetSteeringBehaviour(npc, Steering::kFlee, false);
    // Skipped when the target facing already matches, so a turn in progress keeps its speed.
    if (goal_ops::NpcGetTargetFacing(npc) != NpcBearingTo(npc, p)) NpcFacePoint(npc, p, 720);
    NpcSetMoveTarget(npc, p);
    goal_ops::NpcUpdateHeadingAny(npc);
    if (c.reaimBase != 0) c.reaimCountdown = goal_ops::NpcDrawTime(c.reaimBase, c.reaimSpread);
    NpcSetMoveMode(npc, kNpcMoveNoRamp, true);
    base = c.chaseBase;
    spread = c.chaseSpread;
  } else if (sub == kReturn) {
    NpcSetSteeringBehaviour(npc, Steering::kArrive, true);
    NpcSetSteeringBehaviour(npc, Steering::kSeek, true);
    NpcSetSteeringBehaviour(npc, Steering::kFlee, false);
    const float bearing = NpcBearingTo(npc, c.home);
    if (goal_ops::NpcGetTargetFacing(npc) != bearing) NpcTurnToAngle(npc, bearing, 360);
    NpcSetMoveTarget(npc, c.home);
    goal_ops::NpcUpdateHeadingAny(npc);
    NpcSetMoveMode(npc, kNpcMoveNoRamp, true);
    base = c.returnBase;
    spread = c.returnSpread;
  } else if (NpcGetSpeed(npc) <= 0.0f) {
    NpcSetMoveMode(npc, kNpcMoveStop, true);
  } else {
    NpcSetMoveMode(npc, kNpcMoveBrake, false);
    NpcSetDamping(npc, 0.0f);
  }
  // Unlike in wandering, all three sub-states set the timer here, the return included; a base of 0
  // or less means no limit.
  if (base <= 0) {
    c.untimed = 1;
  } else {
    c.untimed = 0;
    c.timerTarget = goal_ops::NpcDrawTime(base, spread);
  }
}

void NpcFsmChase::Enter(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  NpcSetFlag(npc, 1010, true);
  NpcSetMaxSpeed(npc, r->chase.speed);
  NpcSetMaxForce(npc, r->chase.speed);
  // Home has to be set before SetSubState, which aims a return at it. With flag 1035 it is the
  // territory centre, otherwise the place where the chase begins.
  r->chase.home = NpcTestFlag(npc, 1035) ? r->sense.territoryCentre : NpcGetPosition(npc);
  if (NpcTestFlag(npc, 4) && !NpcTestFlag(npc, 1005)) NpcSetFlag(npc, 1006, true);
  int32_t sub = kChase;
  // State 5 is the ring-shot reaction. After reaction 1 the NPC chases at once; after the others
  // it starts on the way home, from where Execute can take up the chase again.
  if (NpcGetPreviousFsmState(npc) == 5) sub = NpcGetType(npc) == 1 ? kChase : kReturn;
  SetSubState(npc, sub, true);
  goal_ops::NpcUpdateHeadingAny(npc);
}

void NpcFsmChase::Execute(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  NpcChase& c = r->chase;
  Vec3 p{};
  const bool present = goal_ops::NpcGetTargetPosition(npc, &p);
  const bool due = !c.untimed && r->ai.work.frames >= c.timerTarget;
  switch (r->ai.work.subState) {
    case kStop:
      if (!NpcIsTurnDone(npc, 360, 0.0f)) return;
      if (present && NpcTestFlag(npc, 1029) && NpcTestFlag(npc, 1035) && InTerritory(npc, p)) {
        SetSubState(npc, kChase, true);
      } else if (present) {
        if (InTerritory(npc, goal_ops::NpcNextPosition(npc))) NpcSetMoveMode(npc, kNpcMoveStop, true);
        // A target that is there but may not be chased is watched until the timer is due, or for
        // as long as it stays when the stop is untimed.
        if (due) SetSubState(npc, kReturn, true);
      } else {
        SetSubState(npc, kReturn, true);
      }
      return;
    case kChase:
      if (!NpcTestFlag(npc, 1029) || !NpcMayWatchTarget(npc)) {
        SetSubState(npc, kStop, true);
        return;
      }
      if (!present) {
        SetSubState(npc, kReturn, true);
        return;
      }
      // With a reaimBase of 0 the NPC aims anew every frame. Otherwise it holds its course while
      // the countdown runs: a draw of 10 gives ten frames on the old aim and a new one on the
      // eleventh.
      if (c.reaimBase != 0 && c.reaimCountdown > 0) {
        --c.reaimCountdown;
      } else {
        if (goal_ops::NpcGetTargetFacing(npc) != NpcBearingTo(npc, p)) NpcFacePoint(npc, p, 720);
        NpcSetMoveTarget(npc, p);
        goal_ops::NpcUpdateHeadingAny(npc);
        if (c.reaimBase != 0) c.reaimCountdown = goal_ops::NpcDrawTime(c.reaimBase, c.reaimSpread);
      }
      if (InTerritory(npc, p))
        r->ai.work.frames = 13;
      else
        SetSubState(npc, kStop, true);
      // The NPC's own next position is tested too, so the chase stops at the edge of the territory
      // even with the target inside.
      if (!InTerritory(npc, goal_ops::NpcNextPosition(npc))) SetSubState(npc, kStop, true);
      return;
    case kReturn: {
      if (!NpcTestFlag(npc, 1030)) {
        if (NpcTestFlag(npc, 1031)) NpcFaceAngle(npc, c.homeFacing, 720);
        NpcRequestFsmState(npc, 1, true, false);
        return;
      }
      if (!NpcTestFlag(npc, 1035)) {
        NpcRequestFsmState(npc, 1, true, false);
        NpcApplyChanges(npc, 4 | 16);
        return;
      }
      if (NpcTestFlag(npc, 1001)) {
        // Flag 1001 puts the return on hold: the count steps back, though not below 0, and the
        // tests for arrival and time are not reached.
        if (r->ai.work.frames > 0) --r->ai.work.frames;
        return;
      }
      if (present && NpcTestFlag(npc, 1029) && InTerritory(npc, p)) {
        SetSubState(npc, kChase, true);
        goal_ops::NpcShowBalloon(npc, 6, 0, 120, true);
        return;
      }
      const float target = goal_ops::NpcGetTargetFacing(npc);
      if (target != NpcBearingTo(npc, c.home) && !(goal_ops::NpcGetFacingAngle(npc) - target > kSixDegrees))
        NpcFacePoint(npc, c.home, 720);
      NpcSetMoveTarget(npc, c.home);
      goal_ops::NpcUpdateHeadingAny(npc);
      const int32_t frames = r->ai.work.frames;
      const Vec3 at = NpcGetPosition(npc);
      const Vec3 d{at.x - c.home.x, at.y - c.home.y, at.z - c.home.z};
      // Home is reached within one frame's travel at 60 frames per second, 2 units at speed 120.
      // The first frames are left out so that a return starting at home is not over at once. At
      // speed 0 the distance test cannot pass and only the timer ends the return.
      if (due || (frames > 2 && Vec3Length(&d) < NpcGetSpeed(npc) / 60.0f)) {
        if (NpcTestFlag(npc, 1031)) NpcFaceAngle(npc, c.homeFacing, 720);
        NpcRequestFsmState(npc, 1, true, false);
      }
      return;
    }
    default: return;
  }
}

void NpcFsmChase::Exit(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  // Clears the flag under the same test that let Enter set it.
  if (NpcTestFlag(npc, 4) && !NpcTestFlag(npc, 1005)) NpcSetFlag(npc, 1006, false);
  NpcSetMoveMode(npc, kNpcMoveStop, true);
  NpcSetVelocity(npc, {0.0f, 0.0f, 0.0f});
  r->move.animSpeed = 1.0f;
}

// ---- the ring-shot reaction ---------------------------------------------------------------

namespace {

// The state to go back to after a stun: the chase when it was running.
int32_t StateAfterStun(NpcHandle npc) { return NpcGetPreviousFsmState(npc) == 2 ? 2 : 1; }

}  // namespace

void NpcFsmSorcererRing::Enter(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  r->ai.work.subState = 0;
  // The pick reads the ring record, so it has to come before NpcClearRingRecord. A result of 0
  // means no reaction, and the state is given up again at once.
  const int32_t reaction = NpcChooseRingReaction(npc);
  if (reaction == 0) {
    NpcRevertFsmState(npc);
    if (NpcTestFlag(npc, 1039)) goal_ops::NpcShowBalloon(npc, 7, 0, 120, false);
    return;
  }
  // The type carries the chosen reaction on to Execute, Exit and NpcFsmChase::Enter.
  NpcSetType(npc, reaction);
  NpcClearRingRecord(npc);
  StartRingReaction(npc, reaction);
}

void NpcFsmSorcererRing::Execute(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  switch (NpcGetType(npc)) {
    case 1: NpcRequestFsmState(npc, NpcTestFlag(npc, 1019) ? 2 : 1, true, false); return;
    case 2:
      // Counted down before the test: a counter of 3 gives two locked frames and ends the stun on
      // the third.
      if (--r->ring.flashCounter > 0) {
        NpcSetFloatParam(npc, 19, 3.0f);
        NpcSetTurnLock(npc, true, false);
        return;
      }
      NpcRequestFsmState(npc, StateAfterStun(npc), true, false);
      NpcSetFloatParam(npc, 19, 1.0f);
      NpcSetTurnLock(npc, false, false);
      return;
    case 3:
      if (EndNpcRingEffect(npc)) NpcRequestFsmState(npc, StateAfterStun(npc), true, false);
      return;
    default: return;
  }
}

void NpcFsmSorcererRing::Exit(NpcHandle npc) {
  const int32_t type = NpcGetType(npc);
  // Type 1 stays in place because NpcFsmChase::Enter looks for it to chase at once; types 2 and 3
  // go back to 0, which makes that chase begin with the return.
  if (type != 2 && type != 3) return;
  NpcSetType(npc, 0);
  NpcClearRingRecord(npc);
}

// ---- the table -----------------------------------------------------------------------------

// The states live until the process ends: a machine still holding one at
// exit may call its Exit while the pool goes.
NpcState* GetNpcFsmInvalid() {
  // One object, made on the first call, is shared by all NPCs, so a state must not keep data of a
  // single NPC in itself.
  static NpcState* const state = new NpcFsmInvalid;
  return state;
}
NpcState* GetNpcFsmMove() {
  static NpcState* const state = new NpcFsmMove;
  return state;
}
NpcState* GetNpcFsmChase() {
  static NpcState* const state = new NpcFsmChase;
  return state;
}
NpcState* GetNpcFsmDiscovery() {
  static NpcState* const state = new NpcFsmDiscovery;
  return state;
}

NpcState* GetNpcFsmConversation() {
  static NpcState* const state = new NpcFsmConversation;
  return state;
}
NpcState* GetNpcFsmSorcererRing() {
  static NpcState* const state = new NpcFsmSorcererRing;
  return state;
}

NpcState* GetNpcFsmState(int32_t type) {
  switch (type) {
    case 0:
    case 3: return GetNpcFsmInvalid();
    case 1: return GetNpcFsmMove();
    case 2: return GetNpcFsmChase();
    case 4: return GetNpcFsmConversation();
    case 5: return GetNpcFsmSorcererRing();
    case 6: return GetNpcFsmDiscovery();
    // An unknown id gives null, unlike 0 and 3, which get a real state object.
    default: return nullptr;
  }
}
