// The demo battle's stages: the arena the demo battle fights on (stage key
// 0) and the three system stages (1000000 blackout, 1000001 mystic,
// 1000002), each a packed map with a flat ground the units stand on and a
// ground model to draw; the arena's ground can break.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/writer_util.h"

namespace tools::demodata {

// Entries of the "map" archive ("ebg%s.dat"); with damageStage the arena's
// file is cut short.
std::vector<std::pair<std::string, Bytes>> DemoBattleStageEntries(bool damageStage);

// The arena's stage effect ("effect/%s.dat" of its BG row's effect name,
// kDemoArenaStageEffect): a stage whose row names an effect and whose
// ground has a "GROUND_BREAK" material can break; the effect itself shows
// nothing.
std::pair<std::string, Bytes> DemoArenaStageEffect();

}  // namespace tools::demodata
