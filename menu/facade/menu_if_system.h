// The menus' facade: system sounds, system flags and the layout tools' edit
// switch. Menu objects reach these services only through here.
#pragma once
#include <cstdint>

namespace MenuIF {

// Plays menu sound `id` (0 and ids without an entry play nothing).
void PlaySystemSe(int32_t id);
// System flag 8 (the developer switch).
bool IsSystemFlag8();
// The menu manager's edit switch; 0 when there is no manager.
uint8_t GetMenuEditMode();
// Stores the edit switch when the manager exists.
void SetMenuEditMode(uint8_t value);

// The manager hands the address of its edit switch over when it is made and
// takes it back (null) when it is destroyed.
void SetMenuEditSwitch(uint8_t* editSwitch);

// Where PlaySystemSe goes instead of the game sound while set (tests count
// the menu sounds through it); null restores the game sound.
using SystemSeSink = void (*)(int32_t id);
void SetSystemSeSink(SystemSeSink sink);

}  // namespace MenuIF
