// The map object list "sim:/map/mapobject.dat": a packed, big-endian file
// of named objects, each with a value and a position, kept unpacked with a
// list of its distinct names (any case) for lookups by name. The game
// never loads it; the list stays empty unless LoadMapObjectList is called.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "engine/math.h"

constexpr size_t kMapObjectHeaderEnd = 32;
constexpr size_t kMapObjectSize = 48;
constexpr size_t kMapObjectNameSize = 8;

struct MapObject {
  const char* name = nullptr;
  uint32_t value = 0;
  Vec3 position{0.0f, 0.0f, 0.0f};
};

class MapObjectList {
 public:
  // Unpacks the packed file (through the checked decompressor), swaps its
  // header words, name table and objects to the machine's order and builds
  // the name list. Refused, with the list left empty, for data that does
  // not unpack, a header or table that leaves the image, or an object name
  // that does not end inside the string area.
  base::Status Load(const uint8_t* packed, size_t size);
  void Clear();
  size_t NodeCount() const { return nodes_.size(); }
  uint32_t ObjectCount() const { return objectCount_; }
  // Object i as stored, or false outside 0..count-1.
  bool GetObject(uint32_t i, MapObject* out) const;
  // The first object whose name equals `name` without regard to case;
  // false for no name or an empty list.
  bool Find(const char* name, MapObject* out) const;

 private:
  std::vector<uint8_t> image_;
  size_t objects_ = 0, strings_ = 0;
  uint32_t objectCount_ = 0;
  // Newest first; each holds the first object of its name.
  struct Node {
    const char* name;
    uint32_t object;
  };
  std::vector<Node> nodes_;
};

// The game's list: LoadMapObjectList reads "sim:/map/mapobject.dat" whole
// and loads it (a missing or unreadable file leaves an empty list, with the
// reason returned); FindMapObject looks a name up in it.
base::Status LoadMapObjectList();
bool FindMapObject(const char* name, MapObject* out);
