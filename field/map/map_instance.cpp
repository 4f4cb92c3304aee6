// The pool of map instances.
#include "field/map/map_instance.h"

#include <cstdio>
#include <cstring>

#include "engine/sysflag.h"
#include "field/map/scenario.h"
#include "gfx/model/handle_pool.h"

namespace {
// Keeps the live maps in a fixed handle pool and reads or changes their name, shown and collision
// states by handle. Most calls go through Find, which gives null before the pool is set up or when
// the handle names no live map; setters then do nothing and queries answer false or null.
// CreateMap sets the pool up on first use, so MapInstancesInit need not be called first.
struct MapInstance {
  uint64_t handle = 0;
  MapInstance* prev = nullptr;
  MapInstance* next = nullptr;
  char name[64] = {};
  const uint8_t* image = nullptr;
  size_t size = 0;
  bool shown = false;
  bool collision = false;
};
HandlePool<MapInstance, kMapInstanceCount> gMaps;
bool gReady = false;

MapInstance* Find(uint64_t h) {
  if (!gReady) return nullptr;
  return gMaps.Find(h);
}
}  // namespace

void MapInstancesInit() {
  gMaps.Init();
  gReady = true;
}

bool CreateMap(uint64_t* out, const uint8_t* image, size_t size, uint32_t) {
  if (out == nullptr) return false;
  *out = 0;
  // Runs for the first map at most: gReady stays true afterwards, so later calls leave the
  // existing maps alone.
  if (!gReady) MapInstancesInit();
  if (image == nullptr || size == 0) return false;
  const uint64_t h = gMaps.Alloc(1);
  MapInstance* m = gMaps.Find(h);
  // With no slot left the handle resolves to nothing; *out is still 0 from above.
  if (m == nullptr) return false;
  m->name[0] = '\0';
  // The image is read while the map is built; the map keeps none of it.
  m->image = nullptr;
  m->size = size;
  m->shown = false;
  m->collision = false;
  *out = h;
  return true;
}

void ReleaseMap(uint64_t* handle, bool) {
  if (handle == nullptr) return;
  // A stale handle frees nothing, but the caller's variable is cleared either way.
  if (Find(*handle)) gMaps.Free(*handle);
  *handle = 0;
}

bool MapIsActive(uint64_t map) { return Find(map) != nullptr; }

void MapSetName(uint64_t map, const char* name) {
  // A name longer than 63 characters is cut to leave room for the terminator; null clears the
  // name.
  if (MapInstance* m = Find(map)) std::snprintf(m->name, sizeof m->name, "%s", name ? name : "");
}

const char* MapGetName(uint64_t map) {
  if (map == 0) {
    const char* current = GetCurrentMapName();
    return current[0] ? current : nullptr;
  }
  const MapInstance* m = Find(map);
  return m && m->name[0] ? m->name : nullptr;
}

void MapSetShown(uint64_t map, bool shown) {
  if (MapInstance* m = Find(map)) m->shown = shown;
}

bool MapIsShown(uint64_t map) {
  const MapInstance* m = Find(map);
  return m && m->shown;
}

bool MapSetCollision(uint64_t map, bool on) {
  MapInstance* m = Find(map);
  // A new map starts without collision, so switching it off straight away returns false.
  if (m == nullptr || m->collision == on) return false;
  m->collision = on;
  return true;
}

uint64_t FindMapAtPosition(float, float, float) {
  if (GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagNoAutoResume)) return 0;
  return 0;  // no map has ground yet
}

int32_t LiveMapCount() { return gReady ? gMaps.count() : 0; }

void SetAllMapsShown(bool shown) {
  if (!gReady) return;
  for (MapInstance* m = gMaps.head(); m; m = m->next) m->shown = shown;
}
