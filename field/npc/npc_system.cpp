#include "field/npc/npc_system.h"

void AiObjectPoolInit() {}
