// The NPC goal evaluators.
#include "field/npc/npc_evaluators.h"

#include "field/npc/npc_chase_goals.h"
#include "field/npc/npc_move_goals.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_tasks.h"

namespace {

// Scores a wander goal and a chase goal for an NPC and puts the chosen one into its brain.
// CalculateDesirability answers -1, 0 or kGoalAtOnce, and SetGoal empties the brain before adding
// its single goal, which the brain then owns. BrainOf gives null for a stale handle as well as for
// an NPC without a brain, so one test covers both.
NpcBrain* BrainOf(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  return r ? r->ai.brain.get() : nullptr;
}

}  // namespace

int32_t NpcEvaluatorStayToAction::CalculateDesirability(NpcHandle owner) {
  const NpcBrain* brain = BrainOf(owner);
  if (brain && brain->GetSubgoalCount() == 0) return kGoalAtOnce;
  return NpcGetGoalKind(owner) != 0 ? -1 : 0;
}

void NpcEvaluatorStayToAction::SetGoal(NpcHandle owner) {
  NpcBrain* brain = BrainOf(owner);
  // A move goal already at the front is kept, since rebuilding it would start the wander over.
  if (brain == nullptr || brain->IsFrontSubgoal(kGoalTypeMove)) return;
  brain->RemoveAllSubgoals();
  brain->AddSubgoal(std::make_unique<NpcGoalMove>(owner));
}

int32_t NpcEvaluatorSearchEnemy::CalculateDesirability(NpcHandle owner) {
  const int32_t kind = NpcGetGoalKind(owner);
  if (kind == 2 || kind == 3) return -1;
  // With switch 1 off the search is open; with it on, switch 4 must be on too and flag 1023 clear.
  const bool allowed = !GetNpcSwitch(1) || (GetNpcSwitch(4) && !NpcTestFlag(owner, 1023));
  if (!allowed) return -1;
  int32_t how = 0;
  return NpcPerceiveTarget(owner, 0, false, &how) ? kGoalAtOnce : -1;
}

void NpcEvaluatorSearchEnemy::SetGoal(NpcHandle owner) {
  NpcBrain* brain = BrainOf(owner);
  if (brain == nullptr || brain->IsFrontSubgoal(kGoalTypeChase)) return;
  brain->RemoveAllSubgoals();
  brain->AddSubgoal(std::make_unique<NpcGoalChase>(owner, NpcGoalChase::kDiscovery));
}

NpcEvaluator* GetNpcEvaluatorStayToAction() {
  static NpcEvaluatorStayToAction instance;
  return &instance;
}
NpcEvaluator* GetNpcEvaluatorSearchEnemy() {
  static NpcEvaluatorSearchEnemy instance;
  return &instance;
}
NpcEvaluator* GetNpcEvaluatorSearchFriend() {
  static NpcEvaluatorSearchFriend instance;
  return &instance;
}

NpcEvaluator* GetNpcEvaluator(int32_t kind) {
  switch (kind) {
    case kNpcEvaluatorStayToAction: return GetNpcEvaluatorStayToAction();
    case kNpcEvaluatorSearchEnemy: return GetNpcEvaluatorSearchEnemy();
    case kNpcEvaluatorSearchFriend: return GetNpcEvaluatorSearchFriend();
    default: return nullptr;
  }
}
