// The battle commands that only read the battle tables: arte parameters
// (btl_get_magic_arts_param and its float form; the set forms look the arte
// up and change nothing), skill parameters (likewise) and the XTM area, map
// and treasure reads. Anything outside a table, a map or the types answers 0.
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
uint64_t btl_get_xtm_area_num(ScriptCall* call);
uint64_t btl_get_xtm_area_map_num(ScriptCall* call);
uint64_t btl_get_xtm_area_map_name(ScriptCall* call);
uint64_t btl_get_xtm_map_width(ScriptCall* call);
uint64_t btl_get_xtm_map_height(ScriptCall* call);
uint64_t btl_get_xtm_map_param(ScriptCall* call);
uint64_t btl_get_xtm_map_param_f(ScriptCall* call);
uint64_t btl_get_xtm_tre_param(ScriptCall* call);
uint64_t btl_get_xtm_tre_param_f(ScriptCall* call);
}  // namespace BTL
