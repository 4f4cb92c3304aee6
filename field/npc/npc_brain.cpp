// The goal brain's per-frame drive and its evaluator registrations.
#include "field/npc/npc_brain.h"

#include <cstddef>

#include "field/npc/npc_evaluators.h"
#include "field/npc/npc_move_goals.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"

namespace {

// Null both for a handle that finds no record and for an NPC in another mode, so the evaluator
// functions need a single null check. The record owns the brain.
NpcBrain* GoalModeBrain(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  return r && r->ai.mode == 1 ? r->ai.brain.get() : nullptr;
}

}  // namespace

void NpcBrainStep(NpcRecord* r) {
  NpcBrain* brain = r->ai.brain.get();
  if (brain == nullptr) return;
  brain->Process();
  brain->ArbitrateGroup(1);
  // Ticks on every step, due or not, so the timed group's interval is counted in steps.
  r->ai.regulator.Tick();
  if (r->ai.regulator.IsDue()) brain->ArbitrateGroup(0);
}

bool NpcBrainMessage(NpcRecord* r, int32_t kind, void* data, int64_t extra) {
  NpcBrain* brain = r->ai.brain.get();
  if (brain == nullptr) return false;
  // The message lives on the stack and carries the caller's data pointer as it is, so the data
  // must stay valid throughout the call.
  GoalMessage m;
  m.owner = r->handle;
  m.data = data;
  m.kind = kind;
  m.extra = extra;
  return brain->HandleMessage(m);
}

// Unlike GoalModeBrain this does not look at the mode.
GoalBrain<NpcHandle>* NpcGetGoalBrain(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  return r ? r->ai.brain.get() : nullptr;
}

size_t NpcGetSubgoalCount(NpcHandle npc) {
  const NpcBrain* brain = NpcGetGoalBrain(npc);
  return brain ? brain->GetSubgoalCount() : 0;
}

bool NpcRegisterEvaluator(NpcHandle npc, int32_t kind, bool immediate) {
  NpcBrain* brain = GoalModeBrain(npc);
  NpcEvaluator* e = GetNpcEvaluator(kind);
  if (brain == nullptr || e == nullptr || brain->HasEvaluator(e)) return false;
  // Group 1 is arbitrated on every step and group 0 only when the regulator is due, as
  // NpcBrainStep runs them.
  return brain->AddEvaluator(e, immediate ? 1 : 0);
}

bool NpcUnregisterEvaluator(NpcHandle npc, int32_t kind) {
  NpcBrain* brain = GoalModeBrain(npc);
  NpcEvaluator* e = GetNpcEvaluator(kind);
  if (brain == nullptr || e == nullptr || !brain->HasEvaluator(e)) return false;
  brain->RemoveEvaluator(e);
  return true;
}

bool NpcHasEvaluator(NpcHandle npc, int32_t kind) {
  const NpcBrain* brain = GoalModeBrain(npc);
  NpcEvaluator* e = GetNpcEvaluator(kind);
  return brain && e && brain->HasEvaluator(e);
}

bool NpcPushMoveGoal(NpcHandle npc) {
  NpcBrain* brain = NpcGetGoalBrain(npc);
  // Without a brain the && stops before the goal is constructed; otherwise ownership passes to the
  // brain.
  return brain && brain->AddSubgoal(std::make_unique<NpcGoalMove>(npc));
}
