// The effects over the player while a party member suffers a lasting
// ailment: one effect per ailment (masks 1, 2, 4 and 16, packs "E_S025",
// "E_S026", "E_S033" and "E_S034"), set 60 above the player's bone 4117. A
// task made at start-up creates them when the ailment appears and the field
// is under the player's control, moves them with the player and releases
// them otherwise; during pauses, battles and map loads they stay as they
// are.
#pragma once
#include <cstdint>

#include "engine/task.h"

inline constexpr int kUnhealthySlots = 4;

// Clears the four handles and starts "TaskWorkUnhealthilyGadget" (queue 1,
// priority 128).
void StartUnhealthyGadgetTask();
void TaskWorkUnhealthilyGadget(TaskHandle task);
// The map change: every live effect released at once.
void ReleaseUnhealthyGadgets();
// The effect of slot i (0 none).
uint64_t GetUnhealthyGadget(int slot);
