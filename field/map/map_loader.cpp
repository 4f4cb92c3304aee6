// The map preloader: the candidate list, the field and world-map steps, the
// requests to the map cache and the world map's ground sharing.
#include "field/map/map_loader.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_system.h"
#include "field/map/map_cache.h"
#include "field/map/part_visibility.h"
#include "field/map/script_context.h"
#include "field/map/world_blocks.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"

namespace {
// Picks the maps worth having in the cache around the player and asks for them a little at a time.
// The task calls MapLoaderFrame, which builds a list sorted by distance, for the world map or for
// a field map, and passes it to RunMapLoaderRequests with the number of leading entries that must
// stay cached. A pending destination takes over the requests: nothing is then marked as must-have.
// On the world map the ground sharing is updated afterwards. The builders take the visibility data
// as a parameter and the request step takes the cache as function pointers, so neither depends on
// gMpv or the real cache directly.
constexpr int kMustHaveLimit = 16;
constexpr int kWorldMustHaves = 9;
constexpr float kRiddenTileDistance = 50000.0f;

// Reads the image that MapLoaderInit holds in a static pointer, so that image must not be freed
// while the view is bound.
MpvDataView gMpv;
TaskHandle gLoaderTask = 0;

bool Empty(const MapLoaderEntry& e) { return e.name[0] == '\0'; }

// The maps of a visibility region at distance d.
void AddRegion(MapLoaderList* list, const MpvDataView& mpv, const uint8_t* region, float d) {
  char name[kMapLoaderNameSize];
  for (int k = 0; k < mpv.RegionPartCount(region); ++k) {
    const std::string_view part = mpv.RegionPartName(region, k);
    if (part.empty()) continue;
    // The part name is a string_view and need not end in a zero, hence the explicit length.
    std::snprintf(name, sizeof name, "%.*s", int(part.size()), part.data());
    LoaderListInsert(list, name, d);
  }
}

// Tiles [from, to) of the nearest `to` tiles to a position, each at its
// distance.
void AddNearTiles(MapLoaderList* list, const Vec3& position, int32_t from, int32_t to) {
  // The array bounds the walk: `to` must not exceed kMapLoaderListSize.
  WorldBlockInfo near[kMapLoaderListSize];
  const float at[3] = {position.x, position.y, position.z};
  const int32_t n = GetNearestWorldBlocks(near, to, at);
  char name[kMapLoaderNameSize];
  // Fewer tiles than asked for may come back, and a tile without a map name is skipped.
  for (int32_t i = from; i < n; ++i)
    if (GetWorldBlockMapName(name, sizeof name, near[i].xIndex, near[i].zIndex, ScenarioCounter()))
      LoaderListInsert(list, name, near[i].distance);
}

// A destination's maps: the nine tiles nearest to it on the world map,
// else the maps of its map's area holding its position at 0.
void AddDestination(MapLoaderList* list, const MpvDataView& mpv, const char* destination, const Vec3& position) {
  // A destination counts as the world map when its name contains "field" anywhere.
  if (std::strstr(destination, "field") != nullptr) {
    AddNearTiles(list, position, 0, kWorldMustHaves);
    return;
  }
  const uint8_t* entry = mpv.FindMap(destination);
  AddRegion(list, mpv, mpv.FindRegion(entry, position), 0.0f);
}

bool Flag(int f) { return GetSystemFlag(f); }

void KeepCached(const char* const* names, int32_t count) { KeepOnlyCachedMaps(names, count, false); }
// Passes `started` through, because RunMapLoaderRequests uses it to stop after one new load.
bool RequestCached(const char* name, bool* started) { return LoadCachedMap(-1, name, false, false, started); }

// The maps the loader keeps near the player, named in the log when the
// list changes (no allocation: the names are joined into fixed buffers).
void LogLoaderList(const MapLoaderList& list) {
  // A name with its separator takes at most kMapLoaderNameSize bytes, so a full list fits. The
  // static copy holds the last line logged and keeps an unchanged list from being logged again
  // each frame.
  static char logged[kMapLoaderListSize * kMapLoaderNameSize] = "(empty)";
  char names[sizeof logged];
  size_t at = 0;
  for (const MapLoaderEntry& e : list.entries)
    if (!Empty(e) && at < sizeof names)
      at += size_t(std::snprintf(names + at, sizeof names - at, "%s%s", at ? " " : "", e.name));
  if (at == 0) std::snprintf(names, sizeof names, "(empty)");
  if (std::strcmp(names, logged) == 0) return;
  std::memcpy(logged, names, sizeof logged);
  DebugPrintf("preloader list: %s\n", names);
}

void TaskWorkMapLoader(TaskHandle) { MapLoaderFrame(); }
}  // namespace

int32_t MapLoaderList::Count() const {
  int32_t n = 0;
  for (const MapLoaderEntry& e : entries) n += Empty(e) ? 0 : 1;
  return n;
}

// Keeps the list sorted by distance and packed from the front. A new entry goes before the first
// one at the same or a greater distance, but entries at 0 are not pushed back: with 0, 0, 20, 50
// in the list, a map at 20 takes index 2, and so does one at 0. With no such entry it takes the
// first free slot, and a full list refuses it.
bool LoaderListInsert(MapLoaderList* list, const char* name, float d) {
  if (list == nullptr || name == nullptr || name[0] == '\0') return false;
  char wanted[kMapLoaderNameSize];
  // Shortened before comparing, so that a long name matches its stored form. The copy also stays
  // intact if `name` points into the list, whose entries move below.
  std::snprintf(wanted, sizeof wanted, "%s", name);
  int at = -1;
  for (int i = 0; i < kMapLoaderListSize; ++i) {
    const MapLoaderEntry& e = list->entries[i];
    if (Empty(e)) continue;
    // The scan goes on after a position is found, as the same name may sit further back. A listed
    // map keeps its old distance, even if the new one is smaller.
    if (std::strcmp(e.name, wanted) == 0) return true;
    if (at < 0 && e.distance > 0.0f && e.distance >= d) at = i;
  }
  if (at < 0)
    for (int i = 0; i < kMapLoaderListSize && at < 0; ++i)
      if (Empty(list->entries[i])) at = i;
  if (at < 0) return false;
  // Moves from the end so that no entry is overwritten before it is copied; in a full list the
  // farthest map drops out.
  for (int i = kMapLoaderListSize - 1; i > at; --i) list->entries[i] = list->entries[i - 1];
  MapLoaderEntry& e = list->entries[at];
  std::memcpy(e.name, wanted, sizeof wanted);
  e.distance = d;
  return true;
}

// Measures to the edges alone, so a point inside the polygon gets no special treatment. With no
// points the result is the largest float.
float DistanceToPolygonEdges(const Vec3* points, uint32_t count, const Vec3& point) {
  float best = std::numeric_limits<float>::max();
  for (uint32_t i = 0; i < count; ++i) {
    const Vec3& a = points[i];
    // The last point is joined to the first to close the outline.
    const Vec3& b = points[i + 1 < count ? i + 1 : 0];
    Vec3 to;
    ClosestPointOnSegment(&to, &point, &a, &b);
    const float d = Vec3Length(&to);
    if (d < best) best = d;
  }
  return best;
}

int32_t BuildFieldLoaderList(MapLoaderList* list, const MpvDataView& mpv, const char* mapName, const Vec3& position,
                             const char* destination, const Vec3& destinationPosition) {
  *list = MapLoaderList{};
  LoaderListInsert(list, mapName, 0.0f);
  const uint8_t* entry = mpv.FindMap(mapName);
  if (entry != nullptr) AddRegion(list, mpv, mpv.FindRegion(entry, position), 0.0f);
  // Counted while the list holds just the current map and its region, all at distance 0.
  // Neighbours added later have a distance above 0 and sort behind them, so the first `must`
  // entries stay the same.
  int32_t must = list->Count();
  if (must > kMustHaveLimit) must = kMustHaveLimit;
  if (destination != nullptr && destination[0] != '\0') {
    AddDestination(list, mpv, destination, destinationPosition);
    // With 0 must-haves the cache's keep step is skipped and requests begin at the front of the
    // list.
    return 0;
  }
  const uint32_t areas = mpv.PolygonCount(entry);
  for (uint32_t k = 0; k < areas; ++k) {
    const Vec3* points = nullptr;
    uint32_t count = 0;
    const uint8_t* region = mpv.Polygon(entry, k, &points, &count);
    if (region == nullptr) continue;
    const float d = DistanceToPolygonEdges(points, count, position);
    // A map at distance 0 would be placed among the must-haves, so an outline the player stands
    // exactly on is left out.
    if (d > 0.0f) AddRegion(list, mpv, region, d);
  }
  return must;
}

int32_t BuildWorldLoaderList(MapLoaderList* list, const MpvDataView& mpv, const Vec3& position, int32_t vehicle,
                             int64_t frame, const char* destination, const Vec3& destinationPosition) {
  *list = MapLoaderList{};
  const bool toDestination = destination != nullptr && destination[0] != '\0';
  // One nearest-first walk, so that tiles at equal distances are not
  // taken twice.
  const bool allNear = !toDestination && vehicle != 0;
  AddNearTiles(list, position, 0, allNear ? kMapLoaderListSize : kWorldMustHaves);
  if (toDestination) {
    AddDestination(list, mpv, destination, destinationPosition);
  } else if (vehicle == 0) {
    char name[kMapLoaderNameSize];
    // The tile changes with the frame count, stepping z and x in turn: frame 10 gives (5, 5),
    // frame 11 (5, 6) and frame 12 (6, 6). Its fixed distance puts it behind the tiles nearer than
    // that.
    if (GetWorldBlockMapName(name, sizeof name, int32_t(frame / 2), int32_t((frame + 1) / 2), ScenarioCounter()))
      LoaderListInsert(list, name, kRiddenTileDistance);
  }
  return toDestination ? 0 : kWorldMustHaves;
}

// Hands the must-haves to keep, then requests the entries after them in order. It stops at the
// first request that is refused or starts a load, so one call starts at most one load. With 9
// must-haves, if entries 9 and 10 are accepted without a load and entry 11 starts one, the result
// is 3.
int32_t RunMapLoaderRequests(const MapLoaderList& list, int32_t mustHave, const MapLoaderCache& cache) {
  if (mustHave > 0 && cache.keep) {
    const char* names[kMapLoaderListSize];
    int32_t n = 0;
    // The must-have count can exceed the entries present, so empty ones are passed over.
    for (int32_t i = 0; i < mustHave && i < kMapLoaderListSize; ++i)
      if (!Empty(list.entries[i])) names[n++] = list.entries[i].name;
    cache.keep(names, n);
  }
  int32_t requests = 0;
  for (int32_t i = mustHave < 0 ? 0 : mustHave; i < kMapCacheSlots && i < kMapLoaderListSize; ++i) {
    const MapLoaderEntry& e = list.entries[i];
    // The list is packed, so the first empty entry is its end.
    if (Empty(e) || cache.request == nullptr) break;
    bool started = false;
    ++requests;
    if (!cache.request(e.name, &started) || started) break;
  }
  return requests;
}

// Names the player's tile and the three that meet it at the nearest corner, chosen by the signs of
// the offsets. Tile (4, 3) with a positive x and a negative z offset gives (4, 3), (5, 3), (5, 2)
// and (4, 2). On false the array may be partly written.
bool WorldGroundTileNames(const WorldBlockInfo& tile, uint32_t counter, char (*names)[kMapLoaderNameSize]) {
  const int sx = tile.offsetX >= 0.0f ? 1 : -1, sz = tile.offsetZ >= 0.0f ? 1 : -1;
  const int step[4][2] = {{0, 0}, {sx, 0}, {sx, sz}, {0, sz}};
  for (int k = 0; k < 4; ++k)
    if (!GetWorldBlockMapName(names[k], kMapLoaderNameSize, tile.xIndex + step[k][0], tile.zIndex + step[k][1],
                              counter))
      return false;
  return true;
}

// Ends sharing for a map outside the four tiles before starting it for one inside. Each pass stops
// at the first map for which MapShareGround returns true, so the rest wait for later frames.
void ShareWorldGrounds(const char (*names)[kMapLoaderNameSize]) {
  auto belongs = [names](uint64_t map) {
    const char* pack = MapGetPackName(map);
    if (pack == nullptr) return false;
    for (int k = 0; k < 4; ++k)
      if (std::strstr(names[k], pack) != nullptr) return true;
    return false;
  };
  MapIterator it;
  for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    const uint64_t map = MapIteratorHandle(&it);
    if (!belongs(map) && MapShareGround(map, false)) break;
  }
  for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    const uint64_t map = MapIteratorHandle(&it);
    if (belongs(map) && MapShareGround(map, true)) break;
  }
}

void MapLoaderInit() {
  SetMapLoaderMode(true);
  SetMapLoaderNext(nullptr, nullptr);
  gMpv.Clear();
  // Read once and kept for the rest of the run: the view reads it in place.
  static void* image = nullptr;
  static uint32_t size = 0;
  // A failed load leaves the pointer null, so the next call tries again.
  if (image == nullptr) image = LoadFile("map/mpv.dat", &size, false, false);
  if (image != nullptr) {
    if (base::Status bound = gMpv.Bind(static_cast<const uint8_t*>(image), size); !bound)
      DebugPrintf("map/mpv.dat: %s\n", bound.error().ToString().c_str());
  }
  // The task may still run from an earlier call; the check prevents a second loader. It is created
  // even when the visibility data could not be loaded or bound.
  if (!TaskIsAlive(&gLoaderTask)) TaskCreate(&gLoaderTask, 1, TaskWorkMapLoader, 130, nullptr, "TaskWorkMapLoader");
}

const MpvDataView& GetMapVisibilityView() { return gMpv; }

// Does nothing outside normal play: the game must be running with no map loading and no battle,
// and the player must have a position.
void MapLoaderFrame() {
  if (!GetMapLoaderMode() || !Flag(kFlagGameRunning) || Flag(kFlagMapLoading) || Flag(kFlagBattle) ||
      Flag(kFlagNoAutoResume))
    return;
  CharaHandle player = GetPlayerCharaHandle();
  Vec3 position{};
  if (!IsCharaValid(&player) || !GetCharaPosition(&player, &position, -1)) return;
  const char* destination = GetMapLoaderNext();
  const Vec3 destinationPosition = GetMapLoaderNextPosition();
  const MapLoaderCache cache{KeepCached, RequestCached};
  MapLoaderList list;
  if (Flag(kFlagWorldMap)) {
    WorldBlockInfo tile;
    const float at[3] = {position.x, position.y, position.z};
    // A position that lies on no tile ends the frame before anything is requested.
    if (!GetWorldBlockInfo(&tile, at)) return;
    const CharaServiceHooks& hooks = GetCharaServiceHooks();
    // Without a hook the value is -1, which counts as nonzero: the list is then filled with the
    // nearest tiles and the frame-driven tile is not added.
    const int32_t vehicle = hooks.riddenVehicle ? hooks.riddenVehicle() : -1;
    const int32_t must = BuildWorldLoaderList(&list, gMpv, position, vehicle, TaskQueueGetFrameCount(1), destination,
                                              destinationPosition);
    LogLoaderList(list);
    RunMapLoaderRequests(list, must, cache);
    char names[4][kMapLoaderNameSize];
    // If one of the four tiles has no name, sharing stays as it was.
    if (WorldGroundTileNames(tile, ScenarioCounter(), names)) ShareWorldGrounds(names);
    return;
  }
  // Nothing while the player stands on no map (a map handle of 0 would
  // name the current map, which a pending change has already renamed).
  MapHandle map = 0;
  GetCharaMap(&player, &map);
  if (map == 0) return;
  const char* name = MapGetName(map);
  if (name == nullptr || name[0] == '\0') return;
  const int32_t must = BuildFieldLoaderList(&list, gMpv, name, position, destination, destinationPosition);
  LogLoaderList(list);
  RunMapLoaderRequests(list, must, cache);
}
