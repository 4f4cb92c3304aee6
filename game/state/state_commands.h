// The game state's commands in the script command table.
#pragma once

namespace game::state {

// Puts the game state's command functions into the command table; start-up
// calls it once.
void RegisterStateCommands();

}  // namespace game::state
