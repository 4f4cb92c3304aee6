// The path map's program (map-list row "dmap01"): the map south of the
// demo map, a straight way north with an encounter symbol on it.
//
// On entering it lifts the black screen, waits 30 frames and 2, fixes the
// weather of its field area kDemoPathArea (the map-list row's) to its own
// (kDemoPathWeather, `set_area_weather`: the field's weather check would
// give a weather set by `set_weather` back to the area's) and plays its music
// (kDemoPathMusic, `music`), joins party members 2 and 3 to the leader
// (`party_in`: the path's battle is fought by three), waits for the map's
// NPC pack and places the symbol (entry 0 of its enemy data, `create_npc`
// 0/1), then sets the way back, a circle scope of kind
// kDemoPathBackScopeKind south of the arrival, and the way out onto the
// world map, a circle scope of kind kDemoPathWorldScopeKind east of the
// arrival, and idles. The player entering (1) the way back changes map to
// the demo map's return place (tools/demo_map_program.h); entering the way
// out changes map to the world map "field" at kDemoWorldArrival.
#pragma once
#include <cstdint>
#include <string>

#include "tools/writer_util.h"

namespace tools {

constexpr const char kDemoPathMap[] = "dmap01";
constexpr const char kDemoPathWeather[] = "mist";
constexpr int32_t kDemoPathArea = 1;
constexpr const char kDemoPathMusic[] = "MUS_DEMO_B";
// Where the demo map's exit arrives (heading 0, facing north, the
// following camera's forward), the way back south of it.
constexpr int32_t kDemoPathArrivalX = 0, kDemoPathArrivalZ = -600;
constexpr int32_t kDemoPathBackScopeKind = 3;
constexpr int32_t kDemoPathBackX = 0, kDemoPathBackZ = -900, kDemoPathBackRadius = 60;
// The way out onto the world map, east of the arrival (clear of the walks
// north to the symbol and south to the way back), where the party arrives
// on the world map, and where it comes back onto the path (west of the way
// out) from the world map's way back to the path.
constexpr int32_t kDemoPathWorldScopeKind = 4;
constexpr int32_t kDemoPathWorldX = 600, kDemoPathWorldZ = -600, kDemoPathWorldRadius = 60;
constexpr int32_t kDemoWorldArrivalX = -2500, kDemoWorldArrivalZ = -1500;
constexpr int32_t kDemoPathFromWorldX = 450, kDemoPathFromWorldZ = -600;
// The path's symbol: north of the arrival, facing it, beyond its sight
// (500) of the arrival. Its battle is the demo battle's encounter
// kDemoPathEncounter on stage 0: group kDemoPathGroup, a wolf and a slime.
constexpr int32_t kDemoPathSymbolZ = 300;
constexpr int32_t kDemoPathEncounter = 302, kDemoPathGroup = 203;

std::string DemoPathProgramAssembly();
// Assembled and packed (zlib); empty when it does not assemble.
Bytes DemoPathProgram();

}  // namespace tools
