// The battle commands that start and shape an encounter and steer the
// running fight from outside a unit: starting a battle from the parameter
// block, the encounter's groups and enemies, the last party member knocked
// out, voice lengths, the item-use check, unit creation and deletion, and
// the debug commands that do nothing. None of them waits for a running
// battle: the encounter commands also run on the field, and the others
// answer 0 when the battle object they need is not there.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {
// The encounter's enemies: the members (words 6-13 of their EMGP records,
// -1 skipped) of the first chosen groups, as many as the encounter count
// says and never more than the block's four chosen groups.
int32_t CountEncounterEnemies();
// Member n (from 0) of those, 0 when there are fewer.
int32_t GetEncounterEnemyId(int32_t n);

uint64_t enemy_encount(ScriptCall* call);
void RegisterFlowCommands();
}  // namespace BTL
