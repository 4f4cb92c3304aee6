// The two tasks that drive NPCs (the idling task with the deferred set-up,
// and the NPC task with the per-frame steps and the sweep of NPCs whose
// character has gone), the AI switches and dormancy, the broadcast of
// numbered events to every NPC, state requests and pending changes.
#pragma once
#include <cstdint>

#include "field/npc/fsm_model.h"
#include "field/npc/npc_handle.h"

using NpcState = FsmInterface<NpcHandle>;

// The state object of a state type (0 and 3 none, 1 move, 2 chase, 4 talk,
// 5 ring-shot reaction, 6 discovery; npc_fsm_states.cpp); null for others.
NpcState* GetNpcFsmState(int32_t type);
// The FsmModel's change hook: keeps the state types and work pairs.
void NpcFsmChangeHook(NpcHandle owner, uint8_t revert);

// The idling task (queue 1, priority 127) runs while an NPC waits for its
// deferred set-up.
bool NpcStartIdlingTask();
void NpcStopIdlingTask();
bool NpcIsIdlingTaskRunning();
// One run of each task (the scheduler calls these through the tasks).
void NpcIdlingTaskRun();
void NpcTaskRun();
// Runs of the NPC task since the NPC system started, and the work step
// (queue 1 runs) at which it started (-1 before).
int64_t GetNpcTaskRuns();
int64_t GetNpcSystemStartStep();
// The deferred set-up; false while the character or the NPC pack is not
// ready yet.
bool NpcInitializeData(NpcHandle npc);

void NpcSetAiEnabled(NpcHandle npc, bool on, bool alsoChara = false);
bool NpcIsAiEnabled(NpcHandle npc);
void NpcSetAllAiEnabled(bool on);
bool NpcIsAllAiEnabled();
void NpcSetKindAiEnabled(bool on, int32_t kind);
void NpcSetTurnLock(NpcHandle npc, bool on, bool halt);
bool NpcIsTurnLocked(NpcHandle npc);
void NpcHalt(NpcHandle npc, bool keepHeading);
void NpcSetDormant(NpcHandle npc, bool on);
bool NpcIsDormant(NpcHandle npc);
void NpcSetAllDormant(bool on, int32_t kind);
bool NpcAiMayRun();

bool NpcBroadcast(int32_t event, int32_t value);
bool NpcRequestFsmState(NpcHandle npc, int32_t type, bool deferred, bool force);
bool NpcRevertFsmState(NpcHandle npc);
// Bits: 1 motion state, 2 restart the recorded motion, 4 move-area origin,
// 8 areas into the territory radius, 16 territory on the position, 32
// parameter set A, 64 territory on the character.
bool NpcApplyChanges(NpcHandle npc, uint32_t bits);

// The five NPC switches (1 repel, 2 lure, 3 ring-shot reactions allowed, 4
// NPCs ignore the bottles, 5 the lure does not widen perception).
bool GetNpcSwitch(int32_t which);
void SetNpcSwitch(int32_t which, bool on);

// The NPC world task (npc_world_task.cpp): started with the watch taken
// from the current state, the switches reset; stopped with them reset.
void NpcMonitorStart();
void NpcMonitorStop();
// NPC switches 3, 4 and 5 back to 1, 0 and 0.
void NpcMonitorReset();
// Empties the standby list of placed enemy symbols (standby_enemy.cpp).
void ClearPersonList();
