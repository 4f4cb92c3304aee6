// Arbitrary bytes as the map object list "sim:/map/mapobject.dat" (packed,
// big-endian): loaded, every object read and looked up by its name (any
// case), which must find an object of the same name.
#include <strings.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/packed.h"
#include "field/map/map_object_list.h"
#include "fuzz/fuzz_check.h"

namespace {
constexpr uint64_t kMaxRoom = uint64_t{16} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Files claiming more than the fuzzer's room are not unpacked (a stored
  // block may claim up to the unpacking limit).
  base::Result<uint64_t> claimed = CheckUnpackedSize(data, size);
  if (claimed && *claimed > kMaxRoom) return 0;
  MapObjectList list;
  if (!list.Load(data, size)) {
    CHECK(list.NodeCount() == 0 && list.ObjectCount() == 0);
    return 0;
  }
  CHECK(list.NodeCount() <= list.ObjectCount());
  for (uint32_t i = 0; i < list.ObjectCount() && i < 256; ++i) {
    MapObject o;
    CHECK(list.GetObject(i, &o));
    if (o.name == nullptr) continue;
    std::string upper(o.name);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    MapObject found;
    CHECK(list.Find(upper.c_str(), &found));
    CHECK(strcasecmp(found.name, o.name) == 0);
  }
  return 0;
}
