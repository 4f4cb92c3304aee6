// The menus' facade, what the configuration screens ask beyond their rows:
// the flags they set, the title's words and the content rescan.
#include <cstdint>

#include "engine/sysflag.h"
#include "game/online/content/dlc.h"
#include "menu/facade/menu_if_system.h"
#include "script/game_commands/game_commands.h"

namespace MenuIF {

void SetSystemFlag23(uint8_t value) { SetSystemFlag(23, value); }
void SetSystemFlag36(uint8_t value) { SetSystemFlag(36, value); }
bool IsSystemFlag36() { return GetSystemFlag(36) != 0; }
int32_t GetTitleMenuChoice() { return script::game_commands::Environment().titleRequest; }
int32_t GetTitleModeFlag() { return script::game_commands::Environment().titleValueC; }
void UpdateDLC() { ::UpdateDLC(true); }

}  // namespace MenuIF
