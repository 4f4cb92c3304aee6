// The game state's commands, reading their arguments through the commands'
// shared readers (a missing argument reads as 0).
#include "game/state/state_commands.h"

#include "game/state/event_map.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace game::state {
namespace {

uint64_t SetMysMap(ScriptCall* call) {
  set_mys_map(script::commands::IntArg(call, 0));
  return 0;
}

}  // namespace

void RegisterStateCommands() { script::RegisterCommand(script::CommandId("set_mys_map"), SetMysMap); }

}  // namespace game::state
