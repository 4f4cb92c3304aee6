// The demo game-state data: the item files, the recipes and the battle
// status sets (level table, skills, arts, strategies) for the nine members.
#pragma once
#include "tools/status_writer.h"

namespace tools {

// 1024 item rows: plain items by id, recovery (1-6, 9), revival (2), the
// random item 10, camps 758-761, specials 1670, 1686, 1746, and weapons
// 500-502 granting skill 20 at 50 %, 100 % and 200 %.
ItemFiles DemoItemFiles(bool damagedSort);
Bytes DemoCookData();
Bytes DemoLevelSet();
Bytes DemoSkillSet();
Bytes DemoArtsSet();
// The arts screen's arts 120-125 for characters 1-3, learned by a script
// only: a heal, a revive and a cure from the menu, types 6 and 7, and an art
// derived from the heal that needs skill 435. The battle pack's arts set
// holds them too.
std::vector<BtlRec> DemoMenuArts();
Bytes DemoStrategySet();

}  // namespace tools
