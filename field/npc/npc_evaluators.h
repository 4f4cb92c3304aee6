// The three NPC goal evaluators, each one shared instance serving every
// NPC: stay-to-action (wander when there is nothing to do), search-enemy
// (chase a perceived target) and search-friend (never wanted).
#pragma once
#include <cstdint>

#include "field/npc/goal.h"
#include "field/npc/npc_handle.h"

using NpcEvaluator = GoalEvaluator<NpcHandle>;

// Kinds.
constexpr int32_t kNpcEvaluatorStayToAction = 0, kNpcEvaluatorSearchEnemy = 1, kNpcEvaluatorSearchFriend = 2;

class NpcEvaluatorStayToAction : public NpcEvaluator {
 public:
  int32_t CalculateDesirability(NpcHandle owner) override;
  void SetGoal(NpcHandle owner) override;
};

class NpcEvaluatorSearchEnemy : public NpcEvaluator {
 public:
  int32_t CalculateDesirability(NpcHandle owner) override;
  void SetGoal(NpcHandle owner) override;
};

class NpcEvaluatorSearchFriend : public NpcEvaluator {
 public:
  int32_t CalculateDesirability(NpcHandle) override { return 0; }
  void SetGoal(NpcHandle) override {}
};

NpcEvaluator* GetNpcEvaluatorStayToAction();
NpcEvaluator* GetNpcEvaluatorSearchEnemy();
NpcEvaluator* GetNpcEvaluatorSearchFriend();
// The instance of a kind; null for any other kind.
NpcEvaluator* GetNpcEvaluator(int32_t kind);
