// NPC parameter channels: an NPC's numbers read and written by channel
// number (1-75) as integers or floats, as the AI, the placement and the
// script commands name them. Channels of the bound character (facing,
// pitch, distances, colour) go through the character object; the others
// are fields of the NPC record. Any other channel reads 0 and writes
// nothing; a stale handle does the same.
#pragma once
#include <cstdint>

#include "field/npc/npc_handle.h"

int32_t NpcGetIntParam(NpcHandle npc, int32_t channel);
float NpcGetFloatParam(NpcHandle npc, int32_t channel);
void NpcSetIntParam(NpcHandle npc, int32_t channel, int32_t value);
void NpcSetFloatParam(NpcHandle npc, int32_t channel, float value);
