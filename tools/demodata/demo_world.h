// The demo world: the world map's map-list row "field" and its program, the
// world map's own small map and its blocks (one packed map of flat ground
// per block of the demo field data's 8 x 6 grid, each of field area
// kDemoWorldArea), and the navigation and gauge texture sets under UI/.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/map_list_writer.h"
#include "tools/writer_util.h"

namespace tools::demodata {

constexpr const char kDemoWorldMap[] = "field";
constexpr int32_t kDemoWorldArea = 30;
// The ground word of the world's ground: callable ground for vehicle 0.
constexpr uint32_t kDemoWorldGround = 0x1;

// The world map's map-list row (appended: row i runs scenario entry i).
MapListEntry DemoWorldRow();
// The world map's program: the screen faded in and vehicle 0 made callable
// (`set_env` 17), then idle.
Bytes DemoWorldProgram();
// Entries of the "map" archive: "field.dat" and every block's
// "field%sfld_a_%d_%d.dat" as the world-map block names give them for the
// demo field data (block (4, 3) is the drift-ice variant 0).
std::vector<std::pair<std::string, Bytes>> DemoWorldMapEntries();
// "UI/WorldNavi" (U_WORLDNAVI00-21), "UI/WorldMap" (U_WORLDMAP00-20) and
// "UI/EventSuitou" (U_EVENTSUITOU00-02), .txm and .txv, under the folder.
bool WriteDemoWorldTextures(const std::string& folder);

}  // namespace tools::demodata
