// The extra-map commands of battle scripts: the area, map and treasure
// reads of the XTM tables (anything outside a table, an area, a map's grid
// or the value numbers answers 0) and the extra map's warp value, rank and
// name kept in the battle parameter block. None of them waits for a battle.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {
// Enters the commands into the script command table.
void RegisterExtraMapCommands();
// Enters these and the card commands (card_commands.h).
void RegisterExtraMapAndCardCommands();

uint64_t btl_get_xtm_area_num(ScriptCall* call);
uint64_t btl_get_xtm_area_map_num(ScriptCall* call);
uint64_t btl_get_xtm_area_map_name(ScriptCall* call);
uint64_t btl_get_xtm_map_width(ScriptCall* call);
uint64_t btl_get_xtm_map_height(ScriptCall* call);
uint64_t btl_get_xtm_map_param(ScriptCall* call);
uint64_t btl_get_xtm_map_param_f(ScriptCall* call);
uint64_t btl_get_xtm_tre_param(ScriptCall* call);
uint64_t btl_get_xtm_tre_param_f(ScriptCall* call);
uint64_t btl_set_xtm_warp_value(ScriptCall* call);
uint64_t btl_get_xtm_warp_value(ScriptCall* call);
uint64_t btl_get_xtm_rank(ScriptCall* call);
uint64_t btl_get_xtm_map_name(ScriptCall* call);
}  // namespace BTL
