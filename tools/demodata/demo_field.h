// The demo data's field: the map list, the field data file, the scenario
// file with the start-up program and the demo map's program, the common-parts
// pack, the field character packs and the demo map itself (ground only).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/writer_util.h"

namespace tools::demodata {

// Entries of the "map" archive (maplist.dat, fieldsettings.dat, the maps);
// with damageMapList the list's row table reaches past the file.
// With damageMapPack the demo map's pack claims more entries than it holds.
std::vector<std::pair<std::string, Bytes>> DemoMapEntries(bool damageMapList, bool damageMapPack = false);
// Entries of the "chara" archive (commonparts.dat and the field packs).
std::vector<std::pair<std::string, Bytes>> DemoFieldPackEntries();
// "language/scenario_ENG.dat" under the folder.
bool WriteDemoScenario(const std::string& folder);

}  // namespace tools::demodata
