// The gadget placement file of a map ("KZ5GDTD", little-endian, read in
// place): decorative and animated objects (lamps, flags, water wheels,
// area effects), each a pack member placed by position, rotation in
// degrees, scale and colour, with flags and instance values. Placements
// that share a key share one effect object when the map shows them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

constexpr size_t kGadgetDataHeaderSize = 24;
constexpr size_t kGadgetPlacementSize = 136;

// One placement as the file holds it, its strings found in the string area
// (null: none).
struct GadgetPlacement {
  uint64_t keyOffset = 0;  // 0: not shared
  const char* key = nullptr;
  const char* name = nullptr;
  float position[3] = {};
  float rotation[3] = {};  // degrees
  float scale[3] = {};
  float colour[4] = {};  // 0 to 255
  uint32_t flags = 0;
  float instance[4] = {};  // the first one non-zero: instanced placement
  float instance2[4] = {};
  float extra[2] = {};
};

// A placement's transform: rotation in radians, colour divided by 255.
struct GadgetTransform {
  float position[3] = {};
  float rotation[3] = {};
  float scale[3] = {};
  float colour[4] = {};
};

class GadgetDataView {
 public:
  // False (unbound) for no image, one shorter than its header or a wrong
  // magic. The table is bound as far as whole placements lie inside the
  // image; a string that does not end inside the image reads as none.
  bool Bind(const uint8_t* image, size_t size);
  void Clear() { *this = GadgetDataView{}; }
  bool IsBound() const { return image_ != nullptr; }
  int32_t Count() const { return count_; }
  // Placement I, false when unbound or out of range (I < 0, I >= Count()).
  bool GetEntry(int32_t index, GadgetPlacement* out) const;
  // The string at an offset of the string area; null for 0, an unbound
  // view or a string that leaves the image.
  const char* GetString(uint64_t offset) const;

 private:
  const uint8_t* image_ = nullptr;
  size_t size_ = 0;
  const uint8_t* table_ = nullptr;
  int32_t count_ = 0;
  base::ByteView strings_;
};

GadgetTransform GadgetPlacementToTransform(const GadgetPlacement& placement);
// True when the name is one of the field-area codes (exactly, with case):
// such a gadget's data is taken from a loaded map's pack as it is.
bool IsFieldAreaGadgetName(const char* name);
// The number of distinct codes (57).
int32_t FieldAreaGadgetNameCount();

// How a map spawns and releases the effects of its placements (installed
// by the start-up; without them a map spawns nothing). `spawn` fills the
// map's slots and keeps what does not fit itself; `release` releases the
// slots' effects and those kept, without waiting, and clears the slots.
struct MapGadgetHooks {
  int32_t (*spawn)(uint64_t map, const GadgetDataView& view, uint64_t* slots, int32_t room) = nullptr;
  void (*release)(uint64_t map, uint64_t* slots, int32_t room) = nullptr;
};
void SetMapGadgetHooks(const MapGadgetHooks& hooks);
const MapGadgetHooks& GetMapGadgetHooks();
