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
}  // namespace

// (arte id, parameter)
uint64_t btl_get_magic_arts_param(ScriptCall* c) {
  // The integer form gives the stored 32-bit word as it is, with no conversion. Arte 55 holding
  // 1.5 in parameter 4 answers 0x3FC00000 here and 1.5 through the float form.
  return IntResult(GetMagicArtsParam(uint32_t(IntArg(c, 0)), IntArg(c, 1)));
}
uint64_t btl_get_magic_arts_param_f(ScriptCall* c) {
  return FloatResult(GetMagicArtsParamF(uint32_t(IntArg(c, 0)), IntArg(c, 1)));
}
// Serves both set names in the command list below. The value argument is never read, so its being
// an int or a float makes no difference, and the answer is 0 whether or not the arte exists.
uint64_t btl_set_magic_arts_param(ScriptCall* c) {
  (void)CKz5BtlFileMA::GetRecordById(uint32_t(IntArg(c, 0)));
  return 0;
}
// (skill id, type 2-10)
uint64_t btl_get_skill_param(ScriptCall* c) { return IntResult(GetSkillParam(uint32_t(IntArg(c, 0)), IntArg(c, 1))); }
uint64_t btl_get_skill_param_f(ScriptCall* c) {
  return FloatResult(GetSkillParamF(uint32_t(IntArg(c, 0)), IntArg(c, 1)));
}
// Stands for both skill set names in the same way as the arte setter.
uint64_t btl_set_skill_param(ScriptCall* c) {
  (void)CKz5BtlFileSK::GetRecordById(uint32_t(IntArg(c, 0)));
  return 0;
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
  };
  // Scripts call by number, and CommandId derives that number from the name, so the spelling in
  // the list decides which command is entered.
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

}  // namespace BTL
