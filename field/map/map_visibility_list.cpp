/*
 * Hides the visible parts of the maps it walks, keeps a note of each change, and undoes those
 * changes later. The captured flag marks a record still waiting to be undone.
 */
#include "field/map/map_visibility_list.h"

#include "field/map/map_pool.h"

void MapVisibilityList::Init(MapVisibilityList* list) { *list = MapVisibilityList{}; }

void MapVisibilityList::Clear(MapVisibilityList* list) {
  list->entries.clear();
  list->entries.shrink_to_fit();
  list->captured = false;
}

void MapVisibilityList::Capture(MapVisibilityList* list) {
  // Without this, a second capture would find those parts already hidden and lose the record of
  // them.
  if (list->captured) Restore(list);
  MapIterator it;
  for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    const uint64_t map = MapIteratorHandle(&it);
    Entry e;
    e.map = map;
    const int32_t parts = MapGetPartCount(map);
    // Parts after the 64th hidden one stay visible, as there is no room to note them.
    for (int32_t i = 0; i < parts && e.count < 64; ++i) {
      if (!MapGetPartVisible(map, i)) continue;
      MapSetPartVisible(map, i, false);
      e.parts[e.count++] = i;
    }
    e.groundEnabled = MapHasGround(map, true) ? 1 : 0;
    MapSetGroundEnabled(map, false);
    list->entries.push_back(e);
  }
  list->captured = true;
}

void MapVisibilityList::Restore(MapVisibilityList* list) {
  for (const Entry& e : list->entries) {
    for (int32_t k = 0; k < e.count; ++k) MapSetPartVisible(e.map, e.parts[k], true);
    MapSetGroundEnabled(e.map, e.groundEnabled != 0);
  }
  Clear(list);
}
