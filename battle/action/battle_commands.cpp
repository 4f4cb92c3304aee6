// Battle commands (stand-ins until the battle actions come).
#include "battle/action/battle_commands.h"

uint64_t BTL::btl_end_event(ScriptCall*) { return 0; }
