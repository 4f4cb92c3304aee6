// The map preloader: "TaskWorkMapLoader" (queue 1, priority 130) keeps the
// map cache filled with the maps the player may see or reach next. On the
// field it reads the map visibility file "map/mpv.dat" (for each map, its
// areas and the maps each area shows); on the world map it takes the tiles
// nearest to the player and moves the grounds of the four tiles around the
// player into the shared ground world. A pending map change's destination
// (SetMapLoaderNext) is loaded first.
#pragma once
#include <cstdint>

#include "engine/math.h"

class MpvDataView;
struct WorldBlockInfo;

constexpr int kMapLoaderListSize = 20;
constexpr int kMapLoaderNameSize = 128;

// Candidates for the cache. Entries with a distance of 0 or less (the
// fixed entries) keep their order at the front; entries with a positive
// distance follow, nearest first. An empty name is an empty entry.
struct MapLoaderEntry {
  char name[kMapLoaderNameSize];
  float distance;
};
struct MapLoaderList {
  MapLoaderEntry entries[kMapLoaderListSize];
  int32_t Count() const;
};

// Adds a name (cut to 127 characters) at distance d. A name already listed
// changes nothing (true). The place is the first entry whose distance is
// positive and not smaller than d, else the first empty entry; later
// entries move down one place (the last drops out). False when the list is
// full and no place qualifies.
bool LoaderListInsert(MapLoaderList* list, const char* name, float distance);

// The smallest distance from a point to the edges of a polygon (the
// closing edge included); the largest float for a polygon without points.
float DistanceToPolygonEdges(const Vec3* points, uint32_t count, const Vec3& point);

// The field step's list: the current map at 0; with a visibility record,
// the maps of the area holding the position at 0 (their number, at most 16
// counted with the current map, is the returned must-have count); with a
// destination its maps (and no must-haves); otherwise every area's maps at
// the distance to its edges (an area at 0 or less adds nothing).
int32_t BuildFieldLoaderList(MapLoaderList* list, const MpvDataView& mpv, const char* mapName, const Vec3& position,
                             const char* destination, const Vec3& destinationPosition);
// The world-map step's list: the nearest tiles (the first nine, then up to
// the cache size unless the player rides vehicle 0, who instead gets one
// tile picked by the frame count at 50000); with a destination its maps.
// Returns the must-have count: 9 without a destination, else 0.
int32_t BuildWorldLoaderList(MapLoaderList* list, const MpvDataView& mpv, const Vec3& position, int32_t vehicle,
                             int64_t frame, const char* destination, const Vec3& destinationPosition);

// The map cache as the loader uses it: keep exactly these maps (the others
// become releasable), and ask for a map (false: busy; `started` when a new
// load began).
struct MapLoaderCache {
  void (*keep)(const char* const* names, int32_t count) = nullptr;
  bool (*request)(const char* name, bool* started) = nullptr;
};
// Keeps the must-haves (when there are any) and asks for the entries after
// them until the cache refuses or starts a load. Returns the requests made.
int32_t RunMapLoaderRequests(const MapLoaderList& list, int32_t mustHave, const MapLoaderCache& cache);

// The names of the current tile and the three neighbours towards the
// player's offset inside it (false when the tiles have no names).
bool WorldGroundTileNames(const WorldBlockInfo& tile, uint32_t counter, char (*names)[kMapLoaderNameSize]);
// One step of ground sharing: the first live map outside the four tiles
// whose ground is shared leaves the shared ground world, and the first one
// inside them whose ground is not shared enters it.
void ShareWorldGrounds(const char (*names)[kMapLoaderNameSize]);

// Start-up: mode 1, no destination, "map/mpv.dat" bound (unbound when
// missing or refused), the task registered.
void MapLoaderInit();
const MpvDataView& GetMapVisibilityView();
// One run of the loader task.
void MapLoaderFrame();
