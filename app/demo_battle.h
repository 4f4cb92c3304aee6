// The demo-battle aid ("--demo-battle"): once the title boot has run the
// game-data start-up, the battle parameter block is filled as a field
// encounter fills it (the demo encounter, stage key 0, formation 0, an
// after-battle callback that logs the result) and a battle starts. A draw
// log asked for beside it ("--draw-log") is moved to frames of the fight.
#pragma once
#include <cstdint>

void SetDemoBattleOption(bool on);
bool DemoBattleOn();
// While the demo battle runs: the HUD's confirm, pressed every 30th frame.
bool DemoBattleConfirm(int32_t action);
// Starts the demo battle when the option is on (once per run); logs the
// battle heap's live blocks then and after the tear-down.
void RunDemoBattle();
// The flow entered state k: at the defeat the aid holds the skip button.
void DemoBattleStateEntered(int k);
