// The game state's commands, each reading its arguments from the call's
// 8-byte slots (a missing argument reads as 0).
#include "game/state/state_commands.h"

#include "game/state/event_map.h"
#include "script/command_table.h"

namespace game::state {
namespace {

int32_t IntArg(const ScriptCall* call, int index) {
  return index < call->argc ? int32_t(uint32_t(call->args[index])) : 0;
}

uint64_t SetMysMap(ScriptCall* call) {
  set_mys_map(IntArg(call, 0));
  return 0;
}

}  // namespace

void RegisterStateCommands() { script::RegisterCommand(script::CommandId("set_mys_map"), SetMysMap); }

}  // namespace game::state
