// The script channels of get_npc_param and set_npc_param: the scripts' own
// numbers (1-86) for an NPC's flags, parameter channels, wander and chase
// timings, steering switches and targets. A channel without a read answers
// 0, one without a write changes nothing; a stale handle does the same.
// Reading channel 6 executes a talk and 7 simulates one (their text id).
#pragma once
#include <cstdint>

#include "field/npc/npc_handle.h"

int32_t NpcGetScriptChannel(NpcHandle npc, int32_t channel);
void NpcSetScriptChannel(NpcHandle npc, int32_t channel, int32_t value);
