// The demo's path map "dmap01", south of the demo map and reached by its
// exit (tools/demo_map_program.h): its map pack (a following camera, a
// ground of sandy earth, its environment under the default weather and
// under its own weather, the mist), its map-list row and its NPC pack (the
// path's encounter symbol). Its program is tools/demo_path_program.h.
#pragma once
#include "tools/map_list_writer.h"
#include "tools/writer_util.h"

namespace tools::demodata {

// The map pack, unpacked ("map/dmap01.dat" is it packed with zlib). The
// ground lies 1 below the demo map's: the demo map shows this map as its
// neighbour, and its own ground stays on top there.
Bytes DemoPathMapPack();
// The path map's map-list row (appended: row i runs scenario entry i).
MapListEntry DemoPathMapRow();
// "npc/dmap01.dat", unpacked: the path's symbol (enemy entry 0, id
// kDemoPathSymbolId, model "DEMO_WOLF") of encounter kDemoPathEncounter.
Bytes DemoPathNpcPack();
constexpr int32_t kDemoPathSymbolId = 2;

}  // namespace tools::demodata
