// The menus' facade: system sounds, system flags and the edit switch.
#include "menu/facade/menu_if_system.h"

#include "engine/sysflag.h"
#include "sound/game/footsteps.h"

namespace {

uint8_t* gEditSwitch = nullptr;
MenuIF::SystemSeSink gSeSink = nullptr;

}  // namespace

namespace MenuIF {

void PlaySystemSe(int32_t id) {
  if (gSeSink) {
    gSeSink(id);
    return;
  }
  ::PlaySystemSe(id);
}

bool IsSystemFlag8() { return GetSystemFlag(8) != 0; }

uint8_t GetMenuEditMode() { return gEditSwitch ? *gEditSwitch : 0; }

void SetMenuEditMode(uint8_t value) {
  if (gEditSwitch) *gEditSwitch = value;
}

void SetMenuEditSwitch(uint8_t* editSwitch) { gEditSwitch = editSwitch; }

void SetSystemSeSink(SystemSeSink sink) { gSeSink = sink; }

}  // namespace MenuIF
