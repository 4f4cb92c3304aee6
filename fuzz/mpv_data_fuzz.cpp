// Arbitrary bytes as the part visibility file "map/mpv.dat": a 12-byte
// prefix gives a query point; the file is bound, every map found by the
// name of its entry, the region under the point searched in each, and
// every part name read (none longer than 127 characters, at most 13), and
// the preloader's candidate lists built from each map.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "field/map/map_loader.h"
#include "field/map/part_visibility.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const Vec3 point{in.Take<float>(), in.Take<float>(), in.Take<float>()};
  const std::vector<uint8_t> image(in.data, in.data + in.size);
  MpvDataView v;
  if (!v.Bind(image.data(), image.size())) {
    CHECK(!v.IsBound() && v.FindMap("") == nullptr);
    return 0;
  }
  const size_t maps = base::LoadU32LE(image.data() + 12), strings = base::LoadU32LE(image.data() + 28);
  for (uint32_t i = 0; i < v.MapCount() && i < 64; ++i) {
    const uint8_t* entry = image.data() + maps + size_t(i) * kMpvMapEntrySize;
    const char* name = reinterpret_cast<const char*>(image.data() + strings + base::LoadU64LE(entry));
    const std::string cut(name, strnlen(name, kMpvNameLimit));
    const uint8_t* found = v.FindMap(cut.c_str());
    CHECK(found != nullptr);
    const uint8_t* region = v.FindRegion(found, point);
    const int count = v.RegionPartCount(region);
    CHECK(count >= 0 && count <= kMpvPartLimit);
    for (int k = 0; k <= count; ++k) CHECK(v.RegionPartName(region, k).size() <= kMpvNameLimit);
    v.FindRegion(entry, Vec3{0, 0, 0});
    // The preloader's lists over the same file: at most 20 distinct names.
    MapLoaderList list;
    const int32_t must = BuildFieldLoaderList(&list, v, cut.c_str(), point, nullptr, Vec3{});
    CHECK(must >= (cut.empty() ? 0 : 1) && must <= 16 && list.Count() <= kMapLoaderListSize);
    // A destination leaves no must-have (an empty name is no destination).
    if (!cut.empty()) CHECK(BuildFieldLoaderList(&list, v, "m", point, cut.c_str(), point) == 0);
    for (int a = 0; a < kMapLoaderListSize; ++a)
      for (int b = a + 1; b < kMapLoaderListSize; ++b)
        CHECK(list.entries[a].name[0] == 0 || std::strcmp(list.entries[a].name, list.entries[b].name) != 0);
  }
  return 0;
}
