// The demo-battle aid ("--demo-battle"): once the title is up, the demo
// battle's script ("script/DEMOBATTLE.so") runs a tick a frame through the
// command table as a field script would: it fills the battle parameter
// block (`set_encount_arg`: the demo encounter, stage key 0, formation 0),
// starts the battle (`enemy_encount`), waits for it and reads its result
// (`get_encount_result`), which the log shows; the aid sets the
// after-battle callback that logs the result. A draw log asked for beside
// it ("--draw-log") is moved to frames of the fight.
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
// Another battle under an input script (a field encounter's) has its
// units' states, HP and going down logged from its start (k1) to its end
// (k11), as the demo fight's are.
void DemoBattleStateEntered(int k);
