// A goal-mode NPC's brain as the NPC layer drives it: the per-frame brain
// step, the messages it hears, and the evaluator registrations.
#pragma once
#include <cstddef>
#include <cstdint>

#include "field/npc/goal.h"
#include "field/npc/npc_handle.h"

struct NpcRecord;

// The brain's Process, the immediate evaluators, then the regulator's tick
// and, when due, the timed evaluators.
void NpcBrainStep(NpcRecord* r);
// The message record {handle, data, kind, extra} to the brain; false
// without one.
bool NpcBrainMessage(NpcRecord* r, int32_t kind, void* data, int64_t extra);

GoalBrain<NpcHandle>* NpcGetGoalBrain(NpcHandle npc);
size_t NpcGetSubgoalCount(NpcHandle npc);
// Goal mode only; an evaluator already registered is refused.
bool NpcRegisterEvaluator(NpcHandle npc, int32_t kind, bool immediate);
bool NpcUnregisterEvaluator(NpcHandle npc, int32_t kind);
bool NpcHasEvaluator(NpcHandle npc, int32_t kind);
// The move goal the deferred set-up starts a goal-mode NPC with.
bool NpcPushMoveGoal(NpcHandle npc);
