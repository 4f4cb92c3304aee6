// The demo data's battle script ("script/DEMOBATTLE.so"): a CScript image
// that starts the demo battle through the command table as a field script
// would.
#pragma once
#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

// It first brings characters 2 to 4 into the party beside the leader
// (`party_in`), so that four members fight; then it hands its encounter
// record (script/tick_scripts/demo_battle.h: the
// encounter, the stage, one group, the contact point (640, 360), the
// event word) to `set_encount_arg` and calls `enemy_encount`, storing its
// answer; when the battle started it waits a tick at a time until
// `is_gamestate` reports the battle running and then until it no longer
// does, stores `get_encount_result` and ends.
base::Result<Bytes> WriteDemoBattleScript();

}  // namespace tools
