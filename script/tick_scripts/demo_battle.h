// What the demo battle's script ("script/DEMOBATTLE.so" of the demo data)
// and the demo step that runs it agree on: the encounter record it hands
// to `set_encount_arg`, the word the step sets to choose the battle's
// event, and where the script stores what it learns.
#pragma once
#include <cstdint>

namespace script {

// The record: the demo pack's first encounter (group 300) on stage 0 with
// formation 0, one group, the contact point at the screen's centre.
constexpr int32_t kDemoBattleEncounter = 300;
constexpr int32_t kDemoBattleStage = 0;
// The party the script forms before the encounter: characters 1 to 4.
constexpr int32_t kDemoBattlePartySize = 4;
// The script's globals (data-area offsets): the battle's result once read
// (`get_encount_result`), kDemoBattleNoResult until then; what
// `enemy_encount` answered (1 started, 0 refused); and the record, whose
// event word (byte 12 of the record) the step sets before the first tick.
constexpr uint32_t kDemoBattleResultOffset = 0;
constexpr uint32_t kDemoBattleStartedOffset = 4;
constexpr uint32_t kDemoBattleRecordOffset = 8;
constexpr uint32_t kDemoBattleEventOffset = kDemoBattleRecordOffset + 12;
constexpr int32_t kDemoBattleNoResult = -2;
// The battle's events: the demo event (the pack's countdown) ends it in a
// victory after a while; the fight's leaves the end to the fight.
constexpr int32_t kDemoBattleDemoEvent = 2;
constexpr int32_t kDemoBattleFightEvent = 1;
// The system flag the script waits on: set while a battle runs.
constexpr int32_t kDemoBattleRunningFlag = 2;
// Where the demo data keeps the image.
constexpr const char* kDemoBattlePath = "script/DEMOBATTLE.so";

}  // namespace script
