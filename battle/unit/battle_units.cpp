// The battle units' process-wide state.
#include "battle/unit/battle_units.h"

uint8_t BattleUnitsActive = 0;
