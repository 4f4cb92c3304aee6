// Registration of the game-side general commands, and their reset.
#include "script/game_commands/game_commands.h"

namespace script::game_commands {

void RegisterEnvCommands();
void RegisterPadCommands();
void RegisterPersonCommands();
void RegisterGroundCommands();
void RegisterMapCommands();
void ResetEnvironment();
void StopVibrations();

void RegisterGameCommands() {
  RegisterEnvCommands();
  RegisterPadCommands();
  RegisterPersonCommands();
  RegisterGroundCommands();
  RegisterMapCommands();
}

void ResetGameCommands() {
  ResetEnvironment();
  StopVibrations();
}

}  // namespace script::game_commands
