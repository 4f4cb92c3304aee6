// The demo data's field: the map list, the field data file, the scenario
// file with the start-up program and the demo map's program, the common-parts
// pack, the field character packs, the demo map itself (its ground, prop,
// cameras and its environment under the clear weather and the rain), its
// neighbour and the part visibility file naming that neighbour.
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
// A flat square of ground collision ("TRSH"), `half` units each way from
// the origin, at height 0.
Bytes DemoGroundMesh(float half);
// Entries of the "chara" archive (commonparts.dat and the field packs).
std::vector<std::pair<std::string, Bytes>> DemoFieldPackEntries();
// Entries of the "npc" archive: npc.dat (the NPC list naming the demo map's
// pack, the enemy names, map objects and common settings) and the demo
// map's NPC pack (one person, its messages, one enemy); with damageNpcList
// the NPC list's row table reaches past its file.
std::vector<std::pair<std::string, Bytes>> DemoNpcEntries(bool damageNpcList);
// "common/eventmapdef.dat": the event presets, one of each type (fog,
// light, post effect, sky and water, each named by its type's default).
Bytes DemoEventMapDefs();
// "language/scenario_ENG.dat" under the folder; with damageTownProgram the
// demo map's program states a code offset past its image.
bool WriteDemoScenario(const std::string& folder, bool damageTownProgram = false);

}  // namespace tools::demodata
