// The script channels of get_npc_param and set_npc_param: the scripts' own
// numbers (1-86) for an NPC's flags, parameter channels, wander and chase
// timings, steering switches and targets. A channel without a read answers
// 0, one without a write changes nothing; a stale handle does the same.
// Channels 6 and 7 (a talk executed or simulated) answer 0 here.
#pragma once
#include <cstdint>

#include "field/npc/npc_handle.h"

int32_t NpcGetScriptChannel(NpcHandle npc, int32_t channel);
void NpcSetScriptChannel(NpcHandle npc, int32_t channel, int32_t value);
