// The demo world: the world map's map-list row "field" and its program, the
// world map's own small map and its blocks (one packed map of flat ground
// per block of the demo field data's 8 x 6 grid, each of field area
// kDemoWorldArea), and the navigation and gauge texture sets under UI/.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "tools/map_list_writer.h"
#include "tools/writer_util.h"

namespace tools::demodata {

constexpr const char kDemoWorldMap[] = "field";
constexpr int32_t kDemoWorldArea = 30;
// The ground word of the world's ground: callable ground for vehicle 0.
constexpr uint32_t kDemoWorldGround = 0x1;
// The ground word of the world's water (the south-west block, x -4000 to
// -3000, z -3000 to -2000): bit 24 (water, area kind 1) beside bit 0, so
// that the ship moving there leaves its wake; no field enemy spawns there.
constexpr uint32_t kDemoWorldWater = 0x1000001;
// Where WORLDSHIP puts the ship (vehicle 1), on that water.
constexpr int32_t kDemoWorldShipX = -3500, kDemoWorldShipZ = -2600;
// The story counter WORLDSHIP sets: both roaming gadgets shown and walking.
constexpr uint32_t kDemoWorldGadgetCounter = 2391000;
// The field enemy of area kDemoWorldArea: its enemy entry and person id, and
// the model its symbol wears, a member pack of "chara/field2.dat".
constexpr int32_t kDemoWorldEnemyId = 30;
constexpr int32_t kDemoWorldEnemyPerson = 3000;
constexpr const char kDemoWorldSymbolModel[] = "DEMO_FIELD_WOLF";
// The way back to the path map: a circle scope south of the arrival from the
// path (tools/demo_path_program.h), clear of the walks north from there.
constexpr int32_t kDemoWorldBackScopeKind = 3;
constexpr int32_t kDemoWorldBackOffset = 300, kDemoWorldBackRadius = 60;

// The rest item of the demo: a rest restoring 25 % (the first of 758-761).
constexpr int32_t kDemoWorldRestItem = 758;

// The world map's map-list row (appended: row i runs scenario entry i).
MapListEntry DemoWorldRow();
// The world map's program: the screen faded in and vehicle 0 made callable
// (`set_env` 17) and the way back to the path map set, then idle; a spawn
// point found in area kDemoWorldArea (interrupt 5) places the area's field
// enemy there; entering the way back (interrupt 1) changes map to the path.
std::string DemoWorldProgramAssembly();
Bytes DemoWorldProgram();
// "npc/field.dat": the world's people (none) and its field enemy, an entry of
// area kDemoWorldArea.
Bytes DemoWorldNpcPack();
// "chara/field2.dat": one packed member pack per symbol model name (the demo
// model's body as the field enemy's).
Bytes DemoWorldSymbolPack();
// Entries of the "map" archive: "field.dat" and every block's
// "field%sfld_a_%d_%d.dat" as the world-map block names give them for the
// demo field data (block (4, 3) is the drift-ice variant 0).
std::vector<std::pair<std::string, Bytes>> DemoWorldMapEntries();
// The run script WORLDREST: on a new game's map, the rest item given and the
// map changed to the world map at the path's arrival there; once loaded the
// camp menu opens (the rest item is used from its item screen), and the
// script ends when the menu has closed and the rest released the control.
base::Result<Bytes> WorldRestScript();
// The run script WORLDSAVE: on a new game's map, the change onto the world
// map at the path's arrival there; once the party rides a vehicle there, the
// save screen opens, and the script ends when it has closed.
base::Result<Bytes> WorldSaveScript();
// The run script WORLDSHIP: on a new game's map, the story counter set to
// kDemoWorldGadgetCounter (the roaming gadgets walk their routes), the ship
// made available (vehicle 1 state 2) and the change onto the world map by
// the ship ("fieldocean") at (kDemoWorldShipX, 0, kDemoWorldShipZ); the
// script ends once the party rides it.
base::Result<Bytes> WorldShipScript();
// "UI/WorldNavi" (U_WORLDNAVI00-21), "UI/WorldMap" (U_WORLDMAP00-20) and
// "UI/EventSuitou" (U_EVENTSUITOU00-02), .txm and .txv, under the folder.
bool WriteDemoWorldTextures(const std::string& folder);

}  // namespace tools::demodata
