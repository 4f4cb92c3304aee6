// Restoring what an NPC's character should play: its motion sets, motion
// scripts and motion aliases; the per-frame re-application; and the
// handler through which NPC list events reach an NPC.
#pragma once
#include <cstdint>

#include "field/npc/npc_event_list.h"
#include "field/npc/npc_handle.h"

struct NpcRecord;

// Valid, model built, state word zero, model enabled, motion controller.
bool NpcIsCharaUsable(const NpcRecord* r);
void NpcRebuildMotionDefines(NpcRecord* r);
void RebuildMotionScript(NpcRecord* r);
bool NpcRestoreMotionState(NpcRecord* r);
bool NpcMotionRestoreStep(NpcRecord* r);
void WorkMotion(NpcRecord* r);
// The alias slots of state 2 used fewer than 8 times, in the order they
// are applied (indices into the record's slots); returns the count.
int NpcAliasApplyOrder(const NpcRecord* r, int out[8]);

bool NpcListEventHandler(int32_t event, NpcHandle npc, uint64_t value);
bool NpcListEventCallback(NpcEventNode* node);
// The NPC system's event list (32 nodes while the system runs).
NpcEventList& GetNpcEventList();
