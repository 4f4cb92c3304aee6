// The map parts a full-screen mode hides and later shows again: Capture
// records, for every live map that is not excluded, the parts it hides and
// the map's ground-enabled byte, which it clears; Restore shows those parts
// again and puts the byte back (a map released since is skipped). A capture while one
// is pending restores that one first.
#pragma once
#include <cstdint>
#include <vector>

struct MapVisibilityList {
  struct Entry {
    uint64_t map = 0;
    int32_t parts[64] = {};
    int32_t count = 0;
    uint8_t groundEnabled = 0;
  };
  std::vector<Entry> entries;
  bool captured = false;

  static void Init(MapVisibilityList* list);
  // Frees the entries without restoring.
  static void Clear(MapVisibilityList* list);
  static void Capture(MapVisibilityList* list);
  static void Restore(MapVisibilityList* list);
};
