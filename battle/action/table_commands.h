// The battle commands that only read the battle tables: arte parameters
// (btl_get_magic_arts_param and its float form; the set forms look the arte
// up and change nothing) and skill parameters (likewise). Anything outside a
// table or the types answers 0.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {
// Enters the commands into the script command table.
void RegisterBattleTableCommands();

uint64_t btl_get_magic_arts_param(ScriptCall* call);
uint64_t btl_get_magic_arts_param_f(ScriptCall* call);
uint64_t btl_set_magic_arts_param(ScriptCall* call);
uint64_t btl_get_skill_param(ScriptCall* call);
uint64_t btl_get_skill_param_f(ScriptCall* call);
uint64_t btl_set_skill_param(ScriptCall* call);
}  // namespace BTL
