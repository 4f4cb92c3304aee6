// The chase phases of a goal-mode enemy.
#include "field/npc/npc_chase_goals.h"

#include <cstring>

#include "field/npc/npc_facing.h"
#include "field/npc/npc_goal_ops.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_tasks.h"
#include "field/npc/steering.h"
#include "gfx/model/chara_ops.h"
#include "field/object/effect_objects.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/motion_defines.h"

namespace {

// Six degrees.
constexpr float kFacingSlack = 0.10471976f;

// Balloon kinds.
constexpr int32_t kBalloonNotice = 6, kBalloonLost = 7;

// Stops, or brakes while still moving.
void StopOrBrake(NpcHandle npc) {
  // Pursuit ends with this and caution begins with it, so an NPC still in motion may enter caution
  // braking rather than stopped.
  if (NpcGetSpeed(npc) <= 0.0f) {
    NpcSetMoveMode(npc, kNpcMoveStop, true);
  } else {
    NpcSetMoveMode(npc, kNpcMoveBrake, false);
    NpcSetDamping(npc, 0.0f);
  }
}

// Faces the point (turn value 720) unless already turning to it, and moves
// there.
void AimAt(NpcHandle npc, const Vec3& p) {
  // An exact comparison of the facing being turned to with the bearing of the point. Pursuit calls
  // this every frame, so a turn already under way is not ordered again until the bearing changes.
  if (goal_ops::NpcGetTargetFacing(npc) != NpcBearingTo(npc, p)) NpcFacePoint(npc, p, 720);
  NpcSetMoveTarget(npc, p);
  goal_ops::NpcUpdateHeadingAny(npc);
}

bool InTerritory(NpcHandle npc, const Vec3& p) { return NpcIsInTerritory(npc, p, false); }

// The return turn walks when the character's motion script has no turn
// entries of its own.
bool TurnWalks(NpcHandle npc) {
  const CharaHandle c = NpcGetChara(npc);
  const char* name = GetCharaMotionScriptName(&c, 0);
  // True needs a script that loads and has neither turn entry; a missing name or a failed load
  // answers false.
  if (name == nullptr || name[0] == '\0') return false;
  MotionScript script;
  if (!LoadMotionScript(&script, name)) return false;
  size_t n = 0;
  const MotionScriptEntry* e = MotionScriptEntries(&script, &n);
  for (size_t i = 0; i < n; ++i)
    if (e[i].name && (std::strcmp(e[i].name, "TURN_R") == 0 || std::strcmp(e[i].name, "TURN_L") == 0)) return false;
  return true;
}

}  // namespace

// Flag 1023 matters only while switch 1 is on; with the switch off the answer is true.
bool NpcMayWatchTarget(NpcHandle npc) { return !GetNpcSwitch(1) || !NpcTestFlag(npc, 1023); }

// ---- the chase ------------------------------------------------------------------

NpcGoalChase::NpcGoalChase(NpcHandle owner, int32_t startPhase)
    : GoalComposite(kGoalTypeChase, owner), startPhase_(startPhase) {
  // Takes effect at construction, before the first activation, and is undone by NpcRestoreGoalKind
  // in Terminate.
  NpcSetGoalKind(owner, 2, true);
}

void NpcGoalChase::Activate() {
  // Activation runs again at each change of phase, so what is left of the previous phase goes
  // before the new phase adds its one subgoal.
  RemoveAllSubgoals();
  status_ = kGoalActive;
  NpcSetFlag(owner_, 1010, true);
  if (const NpcRecord* r = NpcFind(owner_)) {
    // The chase values are read from the record at each activation, so a change to them reaches
    // the steering with the next phase.
    NpcSetMaxSpeed(owner_, r->chase.speed);
    NpcSetMaxForce(owner_, r->chase.speed);
    NpcSetTurnBrake(owner_, r->chase.turnBrake);
  }
  switch (phase_) {
    case kDiscovery:
      AddSubgoal(std::make_unique<NpcGoalHuntDiscovery>(owner_, goal_ops::NpcGetDiscoveryWait(owner_)));
      break;
    case kPursuit: AddSubgoal(std::make_unique<NpcGoalSeekEnemy>(owner_, 0, 0)); break;
    case kCaution: AddSubgoal(std::make_unique<NpcGoalWaitCaution>(owner_, 180)); break;
    case kReturn:
      if (NpcTestFlag(owner_, 1030)) {
        AddSubgoal(std::make_unique<NpcGoalSeekHome>(owner_, 180, true));
      } else {
        const NpcRecord* r = NpcFind(owner_);
        // Turns to the facing noted at discovery when flag 1031 asks for it, otherwise half a turn
        // away from the current target facing. The sum is not wrapped here: 3.0 gives about 6.14.
        const float facing =
            NpcTestFlag(owner_, 1031) && r ? r->chase.homeFacing : goal_ops::NpcGetTargetFacing(owner_) + kPi;
        AddSubgoal(std::make_unique<NpcGoalMoveDirection>(owner_, facing, 180, TurnWalks(owner_)));
      }
      break;
    default: break;
  }
}

int32_t NpcGoalChase::Process() {
  ActivateIfInactive();
  const int32_t s = ProcessSubgoals();
  // The subgoal's result picks the next phase. Discovery completed or caution failed leads to
  // pursuit, discovery or pursuit failed leads to caution, caution completed leads to the return,
  // and a failed return leads back to pursuit. Completion of a pursuit or a return ends the whole
  // chase.
  status_ = s;
  if (s == kGoalCompleted) {
    // Failed serves here only as a mark that the phase changed; the last test below turns it into
    // inactive, so the chase itself does not report failure.
    if (phase_ == kDiscovery) status_ = kGoalFailed, phase_ = kPursuit;
    if (phase_ == kCaution) status_ = kGoalFailed, phase_ = kReturn;
  } else if (s == kGoalFailed) {
    // The else keeps this to one change a frame; otherwise discovery would pass through caution
    // straight into pursuit.
    if (phase_ == kDiscovery || phase_ == kPursuit)
      phase_ = kCaution;
    else if (phase_ == kCaution || phase_ == kReturn)
      phase_ = kPursuit;
  }
  // A new phase starts with the next frame's activation.
  if (status_ == kGoalFailed) status_ = kGoalInactive;
  return status_;
}

void NpcGoalChase::Terminate() {
  NpcRestoreGoalKind(owner_, true);
  NpcSetMoveMode(owner_, kNpcMoveStop, true);
}

// ---- discovery ----------------------------------------------------------------------

void NpcGoalHuntDiscovery::Activate() {
  status_ = kGoalActive;
  if (NpcIsCharaValid(owner_) && NpcTestFlag(owner_, 1020))
    goal_ops::NpcShowBalloon(owner_, kBalloonNotice, 8, 120, false);
  NpcRecord* r = NpcFind(owner_);
  if (r == nullptr) return;
  // Notes where the return phase will lead, before pursuit moves the NPC: the territory centre
  // under flag 1035, otherwise the spot where it stands now.
  r->chase.home = NpcTestFlag(owner_, 1035) ? r->sense.territoryCentre : NpcGetPosition(owner_);
  r->chase.homeFacing = goal_ops::NpcGetTargetFacing(owner_);
  NpcSetMoveMode(owner_, kNpcMoveStop, true);
}

int32_t NpcGoalHuntDiscovery::Process() {
  ActivateIfInactive();
  // A wait of 3 keeps the goal active for three calls, and the fourth looks for the target.
  if (wait_ > 0) {
    --wait_;
    return status_;
  }
  int32_t how = 0;
  // Completed sends the chase into pursuit, failed into caution.
  if (NpcPerceiveTarget(owner_, 0, true, &how)) {
    status_ = kGoalCompleted;
  } else {
    goal_ops::NpcShowBalloon(owner_, kBalloonLost, 8, 120, false);
    status_ = kGoalFailed;
  }
  return status_;
}

// ---- pursuit ---------------------------------------------------------------------------

void NpcGoalSeekEnemy::Activate() {
  status_ = kGoalActive;
  counter_ = 0;
  Vec3 p;
  // A target without a position fails the goal during activation, before any movement is set.
  if (!goal_ops::NpcGetTargetPosition(owner_, &p)) {
    status_ = kGoalFailed;
    return;
  }
  if (goal_ops::NpcGetTargetFacing(owner_) != NpcBearingTo(owner_, p)) NpcFacePoint(owner_, p, 720);
  NpcSetMoveMode(owner_, kNpcMoveRamp, true);
  NpcSetMoveTarget(owner_, p);
  // The four behaviours are set explicitly, so the result does not depend on which of them an
  // earlier goal left on.
  NpcSetSteeringBehaviour(owner_, Steering::kArrive, true);
  NpcSetSteeringBehaviour(owner_, Steering::kSeek, true);
  NpcSetSteeringBehaviour(owner_, Steering::kFlee, false);
  NpcSetSteeringBehaviour(owner_, Steering::kFollowPath, false);
  goal_ops::NpcUpdateHeadingAny(owner_);
}

int32_t NpcGoalSeekEnemy::Process() {
  ActivateIfInactive();
  // Activation may just have failed; that status has to reach the chase unchanged.
  if (status_ != kGoalActive) return status_;
  Vec3 p;
  // The position is asked for last, so p is filled whenever this test lets the pursuit go on.
  if (!NpcTestFlag(owner_, 1029) || !NpcMayWatchTarget(owner_) || !goal_ops::NpcGetTargetPosition(owner_, &p)) {
    status_ = kGoalFailed;
    return status_;
  }
  AimAt(owner_, p);
  // Flag 1035 confines both the target and the NPC to the territory, flag 1032 alone confines only
  // the NPC, and with neither the pursuit has no bounds.
  const bool marked = NpcTestFlag(owner_, 1035);
  if (marked && !InTerritory(owner_, p)) {
    status_ = kGoalFailed;
  } else if (marked || NpcTestFlag(owner_, 1032)) {
    // Tests the next position rather than the current one, so the pursuit ends before the step
    // that would leave the territory.
    if (!InTerritory(owner_, goal_ops::NpcNextPosition(owner_))) status_ = kGoalFailed;
  }
  return status_;
}

void NpcGoalSeekEnemy::Terminate() { StopOrBrake(owner_); }

// ---- caution ------------------------------------------------------------------------------

void NpcGoalWaitCaution::Activate() {
  status_ = kGoalActive;
  counter_ = 0;
  StopOrBrake(owner_);
}

int32_t NpcGoalWaitCaution::Process() {
  ActivateIfInactive();
  Vec3 p;
  // With nothing to watch, caution completes early and the chase goes on to the return phase.
  if (!NpcMayWatchTarget(owner_) || !goal_ops::NpcGetTargetPosition(owner_, &p)) {
    status_ = kGoalCompleted;
    return status_;
  }
  // The only way back to pursuit. It needs flag 1035 as well, so an NPC without that flag waits
  // until the limit or until the target is gone.
  if (NpcTestFlag(owner_, 1029) && NpcTestFlag(owner_, 1035) && InTerritory(owner_, p)) {
    status_ = kGoalFailed;
    return status_;
  }
  // Turns a brake into a full stop, but only while the next position is inside; outside, the mode
  // set on activation stays.
  if (InTerritory(owner_, goal_ops::NpcNextPosition(owner_))) NpcSetMoveMode(owner_, kNpcMoveStop, true);
  // With a limit of 180 the counter rises for 180 calls and the next one completes. A limit of 0
  // or less does not run out.
  if (limit_ <= 0 || counter_ < limit_)
    ++counter_;
  else
    status_ = kGoalCompleted;
  return status_;
}

void NpcGoalWaitCaution::Terminate() {
  // After a failure the mode is left alone, because the pursuit that follows sets its own.
  if (status_ == kGoalCompleted) NpcSetMoveMode(owner_, kNpcMoveStop, true);
}

// ---- the return home ---------------------------------------------------------------------------

void NpcGoalSeekHome::Activate() {
  status_ = kGoalActive;
  counter_ = 0;
  const NpcRecord* r = NpcFind(owner_);
  if (r == nullptr) return;
  const Vec3 home = r->chase.home;
  // A negative limit is replaced by one worked out for the way home, and the result is kept for
  // later activations.
  if (limit_ < 0) limit_ = NpcGoalTravelLimit(owner_, home);
  NpcSetSteeringBehaviour(owner_, Steering::kArrive, true);
  NpcSetSteeringBehaviour(owner_, Steering::kSeek, true);
  NpcSetSteeringBehaviour(owner_, Steering::kFlee, false);
  const float bearing = NpcBearingTo(owner_, home);
  if (goal_ops::NpcGetTargetFacing(owner_) != bearing) NpcTurnToAngle(owner_, bearing, 360);
  NpcSetMoveTarget(owner_, home);
  goal_ops::NpcUpdateHeadingAny(owner_);
  NpcSetMoveMode(owner_, kNpcMoveNoRamp, true);
}

int32_t NpcGoalSeekHome::Process() {
  ActivateIfInactive();
  const NpcRecord* r = NpcFind(owner_);
  if (r == nullptr) return status_;
  // Clearing flag 1030 during the return completes it at once, and the chase with it.
  if (!NpcTestFlag(owner_, 1030)) {
    status_ = kGoalCompleted;
    return status_;
  }
  // While flag 1001 is set nothing below runs: no look for the target, no steering update and no
  // count toward the limit.
  if (NpcTestFlag(owner_, 1001)) return status_;
  Vec3 p;
  // Failing here is what resumes the pursuit. It needs detection on, a target that may be watched
  // and has a position, flag 1029, and that position inside the territory.
  if (NpcMayWatchTarget(owner_) && detect_ && goal_ops::NpcGetTargetPosition(owner_, &p) && NpcTestFlag(owner_, 1029) &&
      InTerritory(owner_, p)) {
    goal_ops::NpcShowBalloon(owner_, kBalloonNotice, 0, 120, true);
    status_ = kGoalFailed;
    return status_;
  }
  const Vec3 home = r->chase.home;
  const float target = goal_ops::NpcGetTargetFacing(owner_);
  if (target != NpcBearingTo(owner_, home) && !(goal_ops::NpcGetFacingAngle(owner_) - target > kFacingSlack))
    NpcFacePoint(owner_, home, 720);
  NpcSetMoveTarget(owner_, home);
  goal_ops::NpcUpdateHeadingAny(owner_);
  // The counter may pass the limit by one: with 180 it rises for 181 calls and the next one
  // completes. A limit of 0 sets no time limit.
  if (limit_ > 0) {
    if (limit_ < counter_)
      status_ = kGoalCompleted;
    else
      ++counter_;
  }
  return status_;
}

void NpcGoalSeekHome::Terminate() {
  NpcSetMoveMode(owner_, kNpcMoveStop, true);
  const NpcRecord* r = NpcFind(owner_);
  // Turns to the noted facing only after a completed return; a failed one leads into pursuit,
  // which does its own turning.
  if (r && status_ == kGoalCompleted && NpcTestFlag(owner_, 1031)) NpcFaceAngle(owner_, r->chase.homeFacing, 720);
}

// ---- the sorcerer ring reaction -----------------------------------------------------------------

namespace {

// The colour components (red, green, blue) of the NPC's character.
void SetColour(NpcHandle npc, int first, int last, float v) {
  // Both ends are included: 2 to 2 changes blue alone, 0 to 2 the three colours. The callers here
  // leave component 3 as it is.
  const CharaHandle c = NpcGetChara(npc);
  if (CharaObject* o = GetCharaObject(&c))
    for (int i = first; i <= last; ++i) o->colorA[i] = v;
}

void ClearRingRecord(NpcRecord* r) {
  r->ring.savedWords[0] = r->ring.savedWords[1] = 0;
  r->ring.reacting = 0;
  r->ring.flashCounter = 0;
}

}  // namespace

NpcGoalSorcererRing::NpcGoalSorcererRing(NpcHandle owner) : GoalComposite(kGoalTypeMove, owner) {
  NpcSetGoalKind(owner, 3, true);
}

void NpcGoalSorcererRing::Activate() {
  RemoveAllSubgoals();
  status_ = kGoalActive;
  NpcSetMoveMode(owner_, kNpcMoveStop, true);
}

int32_t NpcGoalSorcererRing::Process() {
  ActivateIfInactive();
  NpcRecord* r = NpcFind(owner_);
  if (r == nullptr) return status_;
  // The NPC type selects the reaction; with any type but 2 or 3 the goal completes on its first
  // call.
  switch (NpcGetType(owner_)) {
    case 2:
      // Counts down before testing: from 3 the flash shows on two calls and the third ends it. A
      // counter at 0 or below ends at once.
      if (--r->ring.flashCounter > 0) {
        SetColour(owner_, 2, 2, 3.0f);
        NpcSetTurnLock(owner_, true, false);
      } else {
        SetColour(owner_, 2, 2, 1.0f);
        // Undoes the turn lock that each flashing frame sets, so the lock does not outlast the
        // reaction.
        NpcSetTurnLock(owner_, false, false);
        status_ = kGoalCompleted;
      }
      break;
    case 3:
      // The countdown happens inside this call, so the counter must not be lowered here as well.
      if (EndNpcRingEffect(owner_)) status_ = kGoalCompleted;
      break;
    default: status_ = kGoalCompleted; break;
  }
  if (status_ == kGoalFailed) status_ = kGoalInactive;
  if (status_ == kGoalCompleted) {
    // The type and the ring fields are cleared together, so a later reaction does not start from
    // an old counter.
    NpcSetType(owner_, 0);
    ClearRingRecord(r);
  }
  return status_;
}

// False means either that there is no record or that the flash still runs. From a counter of 2 the
// first call brightens the character and returns false; the second restores the colour, releases
// the effect if it is still active and returns true.
bool EndNpcRingEffect(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  if (--r->ring.flashCounter > 0) {
    SetColour(npc, 0, 2, 2.0f);
    return false;
  }
  SetColour(npc, 0, 2, 1.0f);
  if (EffectObjectIsActive(r->ring.effect)) EffectObjectRelease(&r->ring.effect, false);
  return true;
}
