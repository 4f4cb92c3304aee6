// The battle commands of the script command table over the battle's main
// root, main state and flow: the battle event's start and end, ending the
// battle, the battle mode bits, the main state's values and the scopes.
// Outside a battle they change nothing and answer 0.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {
// Ends the battle's event scene (clears the event flag); the event runner
// stops its script after it. The result is 0.
uint64_t btl_end_event(ScriptCall* call);
uint64_t btl_start_event(ScriptCall* call);
// (kind 0-3, flag)
uint64_t btl_shutdown(ScriptCall* call);
uint64_t btl_set_battle_mode(ScriptCall* call);
uint64_t btl_get_battle_mode(ScriptCall* call);
// Registers these, the unit commands (unit_commands.h) and the arte and
// skill commands (arte_commands.h).
void RegisterBattleCommands();
}  // namespace BTL
