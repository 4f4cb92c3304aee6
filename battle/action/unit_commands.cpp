// Battle commands over the unit operations: arte checks, the over-limit
// gauge, fatal strikes and thefts.
#include "battle/action/unit_commands.h"

#include "battle/action/command_conventions.h"
#include "battle/unit/unit_arte_check.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_strike_items.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace BTL {
namespace {
using script::commands::BoolResult;
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::IntResult;
}  // namespace

uint64_t btl_check_use_magic_arts(ScriptCall* c) {
  // Any non-zero word counts as a set flag. Both flags are bool, so swapping arguments 2 and 3
  // would still compile but change the answer: arte 115 in the tests passes with 1, 0 and fails
  // with 0, 1.
  return BoolResult(CheckUseMagicArts(UnitIdArg(c, 0), IntArg(c, 1), IntArg(c, 2) != 0, IntArg(c, 3) != 0));
}
uint64_t btl_check_chain_magic_arts(ScriptCall* c) {
  return BoolResult(CheckChainMagicArts(UnitIdArg(c, 0), IntArg(c, 1)));
}
uint64_t btl_check_range_magic_arts(ScriptCall* c) {
  return BoolResult(CheckRangeMagicArts(UnitIdArg(c, 0), IntArg(c, 1)));
}
uint64_t btl_get_over_limits_point(ScriptCall* c) {
  // The id goes on unresolved: the operation finds the unit and its side itself, and gives 0 for
  // an id without a unit.
  return FloatResult(CBtlUnitRoot::GetOverLimitsPoint(UnitIdArg(c, 0)));
}
uint64_t btl_get_over_limits_point_rate(ScriptCall* c) {
  return FloatResult(CBtlUnitRoot::GetOverLimitsPointRate(UnitIdArg(c, 0)));
}
uint64_t btl_get_over_limits_max_level(ScriptCall* c) {
  return IntResult(CBtlUnitRoot::GetOverLimitsMaxLevel(UnitIdArg(c, 0)));
}
// A strike that has been carried out is refused on the next call, so a script gets 1 only once for
// it.
uint64_t btl_exec_fb(ScriptCall* c) { return BoolResult(ExecFb(UnitIdArg(c, 0))); }
uint64_t btl_exec_rover_item(ScriptCall* c) { return IntResult(ExecRoverItem(UnitIdArg(c, 0))); }
uint64_t btl_exec_steal_dolm(ScriptCall* c) {
  // The result has to keep its sign: a failed attempt's -1 reaches the script as all 64 bits set,
  // which tells it apart from 0 for nothing stolen.
  return IntResult(ExecStealDolm(UnitIdArg(c, 0), IntArg(c, 1), IntArg(c, 2)));
}

uint64_t btl_reset_chara_hit_list(ScriptCall* c) {
  // Two checks are needed, since the id may name no unit and a character found may still not be a
  // whole unit, the type that holds the hit pairs.
  if (CBtlUnitChara* u = UnitArg(c, 0))
    if (CBtlUnitBase* unit = u->AsUnit()) unit->ClearHitPairs();
  return 0;
}

void RegisterBattleUnitCommands() {
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"btl_check_use_magic_arts", btl_check_use_magic_arts},
      {"btl_check_chain_magic_arts", btl_check_chain_magic_arts},
      {"btl_check_range_magic_arts", btl_check_range_magic_arts},
      {"btl_get_over_limits_point", btl_get_over_limits_point},
      {"btl_get_over_limits_point_rate", btl_get_over_limits_point_rate},
      {"btl_get_over_limits_max_level", btl_get_over_limits_max_level},
      {"btl_exec_fb", btl_exec_fb},
      {"btl_exec_rover_item", btl_exec_rover_item},
      {"btl_exec_steal_dolm", btl_exec_steal_dolm},
      {"btl_reset_chara_hit_list", btl_reset_chara_hit_list},
  };
  // Each name must be one CommandId knows, because the number it returns is the key scripts call
  // by.
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

}  // namespace BTL
