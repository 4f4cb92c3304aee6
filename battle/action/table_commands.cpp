// Table-reading battle commands over the battle tables' operations.
#include "battle/action/table_commands.h"

#include "battle/core/tables/tables.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace BTL {
namespace {
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::TextArg;
}  // namespace

// (arte id, parameter)
uint64_t btl_get_magic_arts_param(ScriptCall* c) {
  return IntResult(GetMagicArtsParam(uint32_t(IntArg(c, 0)), IntArg(c, 1)));
}
uint64_t btl_get_magic_arts_param_f(ScriptCall* c) {
  return FloatResult(GetMagicArtsParamF(uint32_t(IntArg(c, 0)), IntArg(c, 1)));
}
uint64_t btl_set_magic_arts_param(ScriptCall* c) {
  (void)CKz5BtlFileMA::GetRecordById(uint32_t(IntArg(c, 0)));
  return 0;
}
// (skill id, type 2-10)
uint64_t btl_get_skill_param(ScriptCall* c) { return IntResult(GetSkillParam(uint32_t(IntArg(c, 0)), IntArg(c, 1))); }
uint64_t btl_get_skill_param_f(ScriptCall* c) {
  return FloatResult(GetSkillParamF(uint32_t(IntArg(c, 0)), IntArg(c, 1)));
}
uint64_t btl_set_skill_param(ScriptCall* c) {
  (void)CKz5BtlFileSK::GetRecordById(uint32_t(IntArg(c, 0)));
  return 0;
}
uint64_t btl_get_xtm_area_num(ScriptCall*) { return IntResult(GetXtmAreaCount()); }
// (area)
uint64_t btl_get_xtm_area_map_num(ScriptCall* c) { return IntResult(GetXtmMapCount(IntArg(c, 0))); }
// (area, map) -> the map's name, 0 when there is none
uint64_t btl_get_xtm_area_map_name(ScriptCall* c) {
  const char* name = GetXtmMapName(IntArg(c, 0), IntArg(c, 1));
  return name ? script::commands::TextResult(c, name) : 0;
}
// (map name)
uint64_t btl_get_xtm_map_width(ScriptCall* c) {
  int32_t w = 0, h = 0;
  return GetXtmMapSize(TextArg(c, 0), &w, &h) ? IntResult(w) : 0;
}
uint64_t btl_get_xtm_map_height(ScriptCall* c) {
  int32_t w = 0, h = 0;
  return GetXtmMapSize(TextArg(c, 0), &w, &h) ? IntResult(h) : 0;
}
// (map name, column, row, type 2-11)
uint64_t btl_get_xtm_map_param(ScriptCall* c) {
  return IntResult(GetXtmMapValue(TextArg(c, 0), IntArg(c, 1), IntArg(c, 2), IntArg(c, 3)));
}
uint64_t btl_get_xtm_map_param_f(ScriptCall* c) {
  return FloatResult(GetXtmMapValueF(TextArg(c, 0), IntArg(c, 1), IntArg(c, 2), IntArg(c, 3)));
}
// (treasure id, type 2-37)
uint64_t btl_get_xtm_tre_param(ScriptCall* c) {
  return IntResult(GetXtmTreasureValue(uint32_t(IntArg(c, 0)), IntArg(c, 1)));
}
uint64_t btl_get_xtm_tre_param_f(ScriptCall* c) {
  return FloatResult(GetXtmTreasureValueF(uint32_t(IntArg(c, 0)), IntArg(c, 1)));
}

void RegisterBattleTableCommands() {
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"btl_set_magic_arts_param", btl_set_magic_arts_param},
      {"btl_set_magic_arts_param_f", btl_set_magic_arts_param},
      {"btl_get_magic_arts_param", btl_get_magic_arts_param},
      {"btl_get_magic_arts_param_f", btl_get_magic_arts_param_f},
      {"btl_set_skill_param", btl_set_skill_param},
      {"btl_set_skill_param_f", btl_set_skill_param},
      {"btl_get_skill_param", btl_get_skill_param},
      {"btl_get_skill_param_f", btl_get_skill_param_f},
      {"btl_get_xtm_area_num", btl_get_xtm_area_num},
      {"btl_get_xtm_area_map_num", btl_get_xtm_area_map_num},
      {"btl_get_xtm_area_map_name", btl_get_xtm_area_map_name},
      {"btl_get_xtm_map_width", btl_get_xtm_map_width},
      {"btl_get_xtm_map_height", btl_get_xtm_map_height},
      {"btl_get_xtm_map_param", btl_get_xtm_map_param},
      {"btl_get_xtm_map_param_f", btl_get_xtm_map_param_f},
      {"btl_get_xtm_tre_param", btl_get_xtm_tre_param},
      {"btl_get_xtm_tre_param_f", btl_get_xtm_tre_param_f},
  };
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

}  // namespace BTL
