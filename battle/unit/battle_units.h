// The battle units' process-wide state: whether they are set up.
#pragma once
#include <cstdint>

// Set when the battle units are set up, cleared when the battle's unit root
// ends. The key and pad prompts choose the battle tag map while it is set.
extern uint8_t BattleUnitsActive;
