// The goals that make a goal-mode NPC walk: the wandering move goal with
// its seek subgoals, the turn in place, and the small holding goals.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "field/npc/goal.h"
#include "field/npc/npc_handle.h"

using NpcGoal = Goal<NpcHandle>;
using NpcGoalPtr = std::unique_ptr<NpcGoal>;
using NpcBrain = GoalBrain<NpcHandle>;

// Goal type ids.
constexpr int32_t kGoalTypeBrain = 0, kGoalTypeMoveDirection = 1, kGoalTypeWaitDirection = 2, kGoalTypeWaitCaution = 3,
                  kGoalTypeMove = 5, kGoalTypeChase = 6, kGoalTypeConversation = 7, kGoalTypeSeekPosition = 8,
                  kGoalTypeSeekPath = 9, kGoalTypeSeekEnemy = 10, kGoalTypeSeekHome = 11, kGoalTypeMoveAdjust = 12;

// 60 frames plus the whole frames the NPC needs to reach the point at its
// maximum speed.
int32_t NpcGoalTravelLimit(NpcHandle npc, const Vec3& point);

// Wanders: seeks the path's next waypoint, else walks along its heading.
class NpcGoalMove : public GoalComposite<NpcHandle> {
 public:
  explicit NpcGoalMove(NpcHandle owner);
  void Activate() override;
  int32_t Process() override;
  void Terminate() override {}
  bool HandleMessage(const GoalMessage& m) override;
};

// A frame limit of 0 means none; a negative one becomes the travel time.
class NpcGoalSeekPosition : public Goal<NpcHandle> {
 public:
  NpcGoalSeekPosition(NpcHandle owner, const Vec3& point, int32_t limit)
      : Goal(kGoalTypeSeekPosition, owner), point_(point), limit_(limit) {}
  void Activate() override;
  int32_t Process() override;
  void Terminate() override;
  bool IsTimedOut() const { return limit_ != 0 && counter_ > limit_; }
  int32_t GetCounter() const { return counter_; }
  int32_t GetLimit() const { return limit_; }

 private:
  Vec3 point_;
  int32_t counter_ = 0, limit_;
};

// Completes when the waypoint is reached or the path moves on to the next.
class NpcGoalSeekPath : public Goal<NpcHandle> {
 public:
  NpcGoalSeekPath(NpcHandle owner, int32_t limit) : Goal(kGoalTypeSeekPath, owner), limit_(limit) {}
  void Activate() override;
  int32_t Process() override;
  void Terminate() override;
  bool ShouldFail() const;

 private:
  Vec3 waypoint_{};
  int32_t counter_ = 0, limit_;
};

// Turns in place to a facing; with walk set the walk motion plays meanwhile.
class NpcGoalMoveDirection : public Goal<NpcHandle> {
 public:
  NpcGoalMoveDirection(NpcHandle owner, float facing, int32_t frames, bool walk)
      : Goal(kGoalTypeMoveDirection, owner), facing_(facing), frames_(frames), walk_(walk ? 1 : 0) {}
  void Set(float facing, int32_t frames) {
    facing_ = facing;
    frames_ = frames;
  }
  void Activate() override;
  int32_t Process() override;
  void Terminate() override;

 private:
  float facing_;
  int32_t frames_;
  uint8_t walk_;
};

// Holds its parent: active for ever, doing nothing.
class NpcGoalMoveAdjust : public Goal<NpcHandle> {
 public:
  explicit NpcGoalMoveAdjust(NpcHandle owner) : Goal(kGoalTypeMoveAdjust, owner) {}
  void Activate() override { status_ = kGoalActive; }
  int32_t Process() override {
    ActivateIfInactive();
    return status_;
  }
  void Terminate() override {}
};

// Stands still for ever.
class NpcGoalStay : public GoalComposite<NpcHandle> {
 public:
  explicit NpcGoalStay(NpcHandle owner) : GoalComposite(kGoalTypeConversation, owner) {}
  void Activate() override;
  int32_t Process() override {
    ActivateIfInactive();
    return status_;
  }
  void Terminate() override {}
};

// Stands still until a turn ends; negative frames fail it.
class NpcGoalWaitDirection : public GoalComposite<NpcHandle> {
 public:
  explicit NpcGoalWaitDirection(NpcHandle owner, int32_t frames = 0)
      : GoalComposite(kGoalTypeWaitDirection, owner), frames_(frames) {}
  void Activate() override;
  int32_t Process() override;
  void Terminate() override {}

 private:
  int32_t frames_;
};
