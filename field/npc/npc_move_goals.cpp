// The movement goals: wander, seek a point or the path's waypoint, turn in
// place, and the holding goals.
#include "field/npc/npc_move_goals.h"

#include <cmath>

#include "field/npc/npc_facing.h"
#include "field/npc/npc_goal_ops.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/steering.h"

namespace {

// Drives an NPC's movement through goals that set up steering, move mode and facing in Activate,
// report progress from Process and undo their settings in Terminate. The move goal picks a
// subgoal: the path's waypoint if there is a path, otherwise a far point along the heading. The
// seeking goals share a limit convention: negative is worked out on activation, zero is no limit,
// and a positive one counts Process calls.
constexpr float kArriveRadius = 10.0f;

Vec3 Scaled(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// Maximum speed and force from the wander block's speed mode.
void SetWanderSpeed(NpcHandle npc) {
  const float speed = goal_ops::NpcGetWanderSpeed(npc);
  NpcSetMaxSpeed(npc, speed);
  NpcSetMaxForce(npc, speed);
}

}  // namespace

int32_t NpcGoalTravelLimit(NpcHandle npc, const Vec3& point) {
  // The travel time at 60 counts per unit, plus 60 spare: a time of 2.5 gives 60 + 150 = 210.
  return 60 - int32_t(NpcTravelTime(npc, point) * -60.0f);
}

// ---- the move goal ------------------------------------------------------------

NpcGoalMove::NpcGoalMove(NpcHandle owner) : GoalComposite(kGoalTypeMove, owner) { NpcSetGoalKind(owner, 1, true); }

void NpcGoalMove::Activate() {
  // A failed move goal is activated again, so subgoals of the earlier run must go first.
  RemoveAllSubgoals();
  status_ = kGoalActive;
  SetWanderSpeed(owner_);
  if (NpcRecord* r = NpcFind(owner_)) NpcSetTurnBrake(owner_, r->wander.turnBrake);
  if (NpcHasPath(owner_)) {
    AddSubgoal(std::make_unique<NpcGoalSeekPath>(owner_, 0));
    return;
  }
  // The turn and the heading update come before the heading is read for the target point below.
  NpcTurnToAngle(owner_, goal_ops::NpcGetTargetFacing(owner_), 180);
  NpcUpdateHeading(owner_);
  // Along the heading, far away: the NPC walks on until another goal comes.
  AddSubgoal(std::make_unique<NpcGoalSeekPosition>(owner_, Scaled(NpcGetHeading(owner_), 10000.0f), 0));
}

int32_t NpcGoalMove::Process() {
  ActivateIfInactive();
  const int32_t s = ProcessSubgoals();
  // A failed subgoal makes this goal inactive instead of failed, so the next Process activates it
  // afresh and chooses between path and heading again.
  status_ = s == kGoalFailed ? kGoalInactive : s;
  return status_;
}

bool NpcGoalMove::HandleMessage(const GoalMessage& m) {
  if (GoalComposite::HandleMessage(m)) return true;
  // The front check avoids stacking a second adjustment on a running one. The message still counts
  // as unhandled, even when a subgoal is added.
  if (m.kind == 5 && !IsFrontSubgoal(kGoalTypeMoveAdjust)) AddSubgoal(std::make_unique<NpcGoalMoveAdjust>(owner_));
  return false;
}

// ---- seeking a point ----------------------------------------------------------

void NpcGoalSeekPosition::Activate() {
  status_ = kGoalActive;
  counter_ = 0;
  // The computed limit replaces the negative value, so a later activation keeps it while the
  // counter restarts at 0.
  if (limit_ < 0) limit_ = NpcGoalTravelLimit(owner_, point_);
  NpcSetMoveMode(owner_, kNpcMoveRamp, true);
  NpcSetMoveTarget(owner_, point_);
  NpcSetSteeringBehaviour(owner_, Steering::kSeek, true);
}

int32_t NpcGoalSeekPosition::Process() {
  ActivateIfInactive();
  if (limit_ != 0) {
    // Tested before counting: with a limit of 60, 61 calls pass and the 62nd fails.
    if (limit_ < counter_) {
      status_ = kGoalFailed;
      return status_;
    }
    if (limit_ > 0) ++counter_;
  }
  if (NpcIsNear(owner_, point_, kArriveRadius)) status_ = kGoalCompleted;
  return status_;
}

void NpcGoalSeekPosition::Terminate() {
  NpcSetSteeringBehaviour(owner_, Steering::kSeek, false);
  NpcSetSteeringBehaviour(owner_, Steering::kArrive, false);
  NpcSetMoveMode(owner_, kNpcMoveStop, true);
}

// ---- seeking the path's waypoint ------------------------------------------------

void NpcGoalSeekPath::Activate() {
  if (!NpcHasPath(owner_)) {
    status_ = kGoalFailed;
    return;
  }
  status_ = kGoalActive;
  if (!NpcGetWaypoint(owner_, &waypoint_)) {
    status_ = kGoalFailed;
    // Equal values are not yet expired, as 1 < 1 is false; Process then steps the counter to 2,
    // and from there ShouldFail holds.
    counter_ = limit_ = 1;
    return;
  }
  counter_ = 0;
  if (limit_ < 0) limit_ = NpcGoalTravelLimit(owner_, waypoint_);
  NpcTurnToPoint(owner_, waypoint_, 180);
  NpcUpdateHeading(owner_);
  SetWanderSpeed(owner_);
  NpcSetMoveMode(owner_, kNpcMoveNoRamp, true);
  NpcSetMoveTarget(owner_, waypoint_);
  // Seek and flee are switched off so that they do not steer alongside the path following.
  NpcSetSteeringBehaviour(owner_, Steering::kSeek, false);
  NpcSetSteeringBehaviour(owner_, Steering::kFlee, false);
  NpcSetSteeringBehaviour(owner_, Steering::kFollowPath, true);
}

// Losing the path during the walk fails the goal too, whatever the limit.
bool NpcGoalSeekPath::ShouldFail() const { return (limit_ != 0 && limit_ < counter_) || !NpcHasPath(owner_); }

int32_t NpcGoalSeekPath::Process() {
  ActivateIfInactive();
  if (ShouldFail()) {
    // Failure does not return early, unlike completion: speed and facing are still refreshed in
    // this call.
    status_ = kGoalFailed;
  } else {
    if (limit_ > 0) ++counter_;
    if (NpcIsNear(owner_, waypoint_, kArriveRadius)) {
      status_ = kGoalCompleted;
      return status_;
    }
    // The follow-path behaviour has moved on to the next waypoint.
    Vec3 now{};
    // Exact comparison is enough, since both values come from the same query and only a change
    // matters.
    if (NpcGetWaypoint(owner_, &now) && (now.x != waypoint_.x || now.y != waypoint_.y || now.z != waypoint_.z)) {
      status_ = kGoalCompleted;
      return status_;
    }
  }
  // Read again on each such call, so a changed speed mode takes effect during the walk.
  SetWanderSpeed(owner_);
  const Vec3 h = NpcGetHeading(owner_);
  if (h.x == 0.0f && h.y == 0.0f && h.z == 0.0f) {
    NpcFacePoint(owner_, waypoint_, 180);
    NpcUpdateHeading(owner_);
  }
  // Turns again only when the bearing to the waypoint no longer equals the facing already aimed
  // for.
  if (NpcBearingTo(owner_, waypoint_) != goal_ops::NpcGetTargetFacing(owner_)) {
    NpcFacePoint(owner_, waypoint_, 180);
    NpcUpdateHeading(owner_);
  }
  return status_;
}

void NpcGoalSeekPath::Terminate() {
  // The follow-path behaviour stays on.
  NpcSetSteeringBehaviour(owner_, Steering::kSeek, false);
  NpcSetSteeringBehaviour(owner_, Steering::kArrive, false);
  NpcSetMoveMode(owner_, kNpcMoveStop, true);
}

// ---- turning in place -------------------------------------------------------------

void NpcGoalMoveDirection::Activate() {
  status_ = kGoalActive;
  if (walk_) {
    // Script slot 0 is off while the walk motion plays; Terminate switches it on again under the
    // same walk_ test, so walk_ must not change in between.
    NpcEnableMotionScript(owner_, 0, false);
    NpcSetMotion(owner_, "WALK", 1, 1.0f);
  }
  NpcSetMoveMode(owner_, kNpcMoveStop, true);
  NpcTurnToAngle(owner_, facing_, frames_);
}

int32_t NpcGoalMoveDirection::Process() {
  ActivateIfInactive();
  if (NpcIsTurnDone(owner_, frames_, 2.0f)) status_ = kGoalCompleted;
  return status_;
}

void NpcGoalMoveDirection::Terminate() {
  if (!walk_) return;
  NpcEnableMotionScript(owner_, 0, true);
  NpcSetMotion(owner_, "STAY", 1, 1.0f);
}

// ---- holding goals ----------------------------------------------------------------

void NpcGoalStay::Activate() {
  status_ = kGoalActive;
  NpcSetMoveMode(owner_, kNpcMoveStop, true);
}

// Starts no turn of its own: it holds the NPC in place while Process watches for the turn to
// finish.
void NpcGoalWaitDirection::Activate() {
  status_ = kGoalActive;
  NpcSetMoveMode(owner_, kNpcMoveStop, true);
}

int32_t NpcGoalWaitDirection::Process() {
  ActivateIfInactive();
  if (NpcIsTurnDone(owner_, 360, 2.0f)) {
    status_ = kGoalCompleted;
  } else if (frames_ < 0) {
    --frames_;
    status_ = kGoalFailed;
  }
  return status_;
}
