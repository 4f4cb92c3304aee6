// The chase of a goal-mode enemy: discovery, pursuit, caution and the
// return home as the phases of one composite goal, each phase a subgoal.
#pragma once
#include <cstdint>

#include "field/npc/npc_move_goals.h"

// A goal may watch its target while the repel effect is off or the NPC is
// not held back by it (flag 1023).
bool NpcMayWatchTarget(NpcHandle npc);

class NpcGoalChase : public GoalComposite<NpcHandle> {
 public:
  // Phases.
  static constexpr int32_t kDiscovery = 0, kPursuit = 1, kCaution = 2, kReturn = 3;
  NpcGoalChase(NpcHandle owner, int32_t startPhase);
  void Activate() override;
  int32_t Process() override;
  void Terminate() override;
  int32_t GetPhase() const { return phase_; }
  int32_t GetStartPhase() const { return startPhase_; }

 private:
  int32_t startPhase_;
  int32_t phase_ = kDiscovery;
};

// Waits, then completes when the target is still perceived.
class NpcGoalHuntDiscovery : public Goal<NpcHandle> {
 public:
  NpcGoalHuntDiscovery(NpcHandle owner, int32_t wait) : Goal(kGoalTypeMove, owner), wait_(wait) {}
  void Activate() override;
  int32_t Process() override;
  void Terminate() override {}

 private:
  int32_t wait_;
};

// Runs at the target; never completes, fails when the target is lost.
class NpcGoalSeekEnemy : public Goal<NpcHandle> {
 public:
  NpcGoalSeekEnemy(NpcHandle owner, int32_t value, int32_t limit)
      : Goal(kGoalTypeSeekEnemy, owner), value_(value), limit_(limit) {}
  void Activate() override;
  int32_t Process() override;
  void Terminate() override;

 private:
  void Aim(const Vec3& target);
  int32_t value_;
  int32_t counter_ = 0, limit_;
};

// Stands watching; fails (the chase resumes) when the target comes back
// into the territory, completes when the limit runs out or the target goes.
class NpcGoalWaitCaution : public Goal<NpcHandle> {
 public:
  NpcGoalWaitCaution(NpcHandle owner, int32_t limit) : Goal(kGoalTypeWaitCaution, owner), limit_(limit) {}
  void Activate() override;
  int32_t Process() override;
  void Terminate() override;

 private:
  int32_t counter_ = 0, limit_;
};

// Walks home; with detect set, a target back in the territory fails it.
class NpcGoalSeekHome : public Goal<NpcHandle> {
 public:
  NpcGoalSeekHome(NpcHandle owner, int32_t limit, bool detect)
      : Goal(kGoalTypeSeekHome, owner), limit_(limit), detect_(detect ? 1 : 0) {}
  void Activate() override;
  int32_t Process() override;
  void Terminate() override;
  bool IsTimedOut() const { return limit_ > 0 && counter_ > limit_; }

 private:
  int32_t counter_ = 0, limit_;
  uint8_t detect_;
};

// The reaction to a sorcerer ring hit, by the NPC's type word: 2 holds the
// NPC blue and turn-locked while the ring counter runs, 3 keeps its colours
// at 2 until the counter ends and the ring effect goes; others end at once.
class NpcGoalSorcererRing : public GoalComposite<NpcHandle> {
 public:
  explicit NpcGoalSorcererRing(NpcHandle owner);
  void Activate() override;
  int32_t Process() override;
  void Terminate() override {}
};

// Counts the ring counter down; true (colours back to 1, the ring effect
// released) once it ends.
bool EndNpcRingEffect(NpcHandle npc);
