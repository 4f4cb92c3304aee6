// The battle commands that ask a unit's operations: whether it may use,
// chain and reach an arte, its side's over-limit points, and its fatal
// strike, item theft and money theft. Units are named by id (0x7FFFFFFF
// the unit whose script runs); a unit id that names no unit, which is
// every id outside a battle, gives 0 and changes nothing.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {
// (unit, arte, ignore-use-count flag, force flag) -> bool
uint64_t btl_check_use_magic_arts(ScriptCall* call);
// (unit, arte) -> bool
uint64_t btl_check_chain_magic_arts(ScriptCall* call);
uint64_t btl_check_range_magic_arts(ScriptCall* call);
// (unit) -> float: the points of the unit's side, and points / 100
uint64_t btl_get_over_limits_point(ScriptCall* call);
uint64_t btl_get_over_limits_point_rate(ScriptCall* call);
// (unit) -> int: the side's maximum level
uint64_t btl_get_over_limits_max_level(ScriptCall* call);
// (performer) -> bool: the strike killed its target
uint64_t btl_exec_fb(ScriptCall* call);
// (thief) -> int: the stolen item id, 0 for none
uint64_t btl_exec_rover_item(ScriptCall* call);
// (thief, amount, chance in percent) -> int: the money stolen, 0 for
// none, -1 for a failed attempt
uint64_t btl_exec_steal_dolm(ScriptCall* call);
// (unit) -> 0: empties the unit's attack hit record, so that its attack
// windows may hit the same defenders again.
uint64_t btl_reset_chara_hit_list(ScriptCall* call);
void RegisterBattleUnitCommands();
}  // namespace BTL
