// The NPC commands of the script command table: creating and releasing
// NPCs for persons, their AI switches, the NPC environment selectors, the
// order block commands (dormancy, recording removed symbols, paths and
// move areas), and the queries by person id.
#pragma once
#include <cstdint>

#include "script/script_call.h"

void RegisterNpcScriptCommands();

// The field area the player is in on the world map (the world map
// installs it); without it no area has enemies for get_npc_env 32.
void SetNpcFieldAreaQuery(int32_t (*fieldArea)());

// The handlers (exposed for the tests, which call them with native calls).
uint64_t ScriptRegisterAi(ScriptCall* c);
uint64_t ScriptNpcEnv(ScriptCall* c);
uint64_t ScriptOrderNpcCommand(ScriptCall* c);
