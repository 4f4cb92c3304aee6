// The demo-battle aid ("--demo-battle"): once the title boot has run the
// game-data start-up, the battle parameter block is filled as a field
// encounter fills it (the demo encounter, stage key 0, formation 0, an
// after-battle callback that logs the result) and a battle starts.
#pragma once

void SetDemoBattleOption(bool on);
bool DemoBattleOn();
// Starts the demo battle when the option is on (once per run).
void RunDemoBattle();
