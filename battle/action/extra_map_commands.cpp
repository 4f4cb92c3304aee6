// Extra-map commands over the XTM table reads and the battle parameter
// block.
#include "battle/action/extra_map_commands.h"

#include <cstring>

#include "battle/action/card_commands.h"
#include "battle/core/battle_system.h"
#include "battle/core/tables/tables.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace BTL {
namespace {
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::TextArg;

// A name result. The DREMA host turns the results of these commands into
// script handles itself, so a DREMA caller is handed the copy's address
// (which its instance may read), not a handle of it.
uint64_t NameResult(ScriptCall* c, const char* name) {
  if (name == nullptr) return 0;
  const uint64_t r = script::commands::TextResult(c, name);
  return c->drema != nullptr ? script::commands::ResolveHandle(r) : r;
}
}  // namespace

uint64_t btl_get_xtm_area_num(ScriptCall*) { return IntResult(GetXtmAreaCount()); }
// (area)
uint64_t btl_get_xtm_area_map_num(ScriptCall* c) { return IntResult(GetXtmMapCount(IntArg(c, 0))); }
// (area, map) -> the map's name, 0 when there is none
uint64_t btl_get_xtm_area_map_name(ScriptCall* c) { return NameResult(c, GetXtmMapName(IntArg(c, 0), IntArg(c, 1))); }
// (map name)
uint64_t btl_get_xtm_map_width(ScriptCall* c) {
  int32_t w = 0, h = 0;
  return GetXtmMapSize(TextArg(c, 0), &w, &h) ? IntResult(w) : 0;
}
uint64_t btl_get_xtm_map_height(ScriptCall* c) {
  int32_t w = 0, h = 0;
  return GetXtmMapSize(TextArg(c, 0), &w, &h) ? IntResult(h) : 0;
}
// (map name, column, row, word 2-11)
uint64_t btl_get_xtm_map_param(ScriptCall* c) {
  return IntResult(GetXtmMapValue(TextArg(c, 0), IntArg(c, 1), IntArg(c, 2), IntArg(c, 3)));
}
// The cell word as an integer converted to float.
uint64_t btl_get_xtm_map_param_f(ScriptCall* c) {
  return FloatResult(float(GetXtmMapValue(TextArg(c, 0), IntArg(c, 1), IntArg(c, 2), IntArg(c, 3))));
}
// (treasure id, value 2-37)
uint64_t btl_get_xtm_tre_param(ScriptCall* c) {
  return IntResult(GetXtmTreasureValue(uint32_t(IntArg(c, 0)), IntArg(c, 1)));
}
uint64_t btl_get_xtm_tre_param_f(ScriptCall* c) {
  return FloatResult(GetXtmTreasureValueF(uint32_t(IntArg(c, 0)), IntArg(c, 1)));
}

uint64_t btl_set_xtm_warp_value(ScriptCall* c) {
  SetParamWord(bp::kXtmWarp, uint32_t(IntArg(c, 0)));
  return 0;
}
uint64_t btl_get_xtm_warp_value(ScriptCall*) { return IntResult(int32_t(GetParamWord(bp::kXtmWarp))); }
uint64_t btl_get_xtm_rank(ScriptCall*) { return IntResult(int32_t(GetParamWord(bp::kXtmRank))); }
// The name the block points at. Scripts fill the block (set_encount_arg),
// so the pointer is followed only to a text the caller may read.
uint64_t btl_get_xtm_map_name(ScriptCall* c) {
  uint64_t address = 0;
  std::memcpy(&address, BattleParam() + bp::kXtmMapName, sizeof address);
  size_t len = 0;
  return NameResult(c, script::commands::Text(c, address, &len));
}

void RegisterExtraMapCommands() {
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"btl_get_xtm_area_num", btl_get_xtm_area_num},           {"btl_get_xtm_area_map_num", btl_get_xtm_area_map_num},
      {"btl_get_xtm_area_map_name", btl_get_xtm_area_map_name}, {"btl_get_xtm_map_width", btl_get_xtm_map_width},
      {"btl_get_xtm_map_height", btl_get_xtm_map_height},       {"btl_get_xtm_map_param", btl_get_xtm_map_param},
      {"btl_get_xtm_map_param_f", btl_get_xtm_map_param_f},     {"btl_get_xtm_tre_param", btl_get_xtm_tre_param},
      {"btl_get_xtm_tre_param_f", btl_get_xtm_tre_param_f},     {"btl_set_xtm_warp_value", btl_set_xtm_warp_value},
      {"btl_get_xtm_warp_value", btl_get_xtm_warp_value},       {"btl_get_xtm_rank", btl_get_xtm_rank},
      {"btl_get_xtm_map_name", btl_get_xtm_map_name},
  };
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

void RegisterExtraMapAndCardCommands() {
  RegisterExtraMapCommands();
  RegisterCardCommands();
}

}  // namespace BTL
