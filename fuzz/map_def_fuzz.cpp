// Arbitrary bytes as the event preset pack "common/eventmapdef.dat": the
// pack is indexed twice (the second bind, after the header swap, must find
// the same), every listed preset of every type is looked up and unpacked,
// and a found preset lies inside the pack and unpacks to the size it
// claims.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/packed.h"
#include "field/map/map_def.h"
#include "fuzz/fuzz_check.h"

namespace {
constexpr uint64_t kMaxRoom = uint64_t{16} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> pack(data, data + size);
  MapDefLibrary lib;
  const bool bound = bool(lib.Bind(pack.data(), pack.size()));
  std::vector<std::string> first[kMapDefTypeCount];
  for (int k = 0; k < kMapDefTypeCount; ++k) lib.FindType(k, &first[k]);
  MapDefLibrary again;
  CHECK(bool(again.Bind(pack.data(), pack.size())) == bound);
  for (int k = -1; k <= kMapDefTypeCount; ++k) {
    std::vector<std::string> names;
    const bool any = again.FindType(k, &names);
    if (k < 0 || k >= kMapDefTypeCount) {
      CHECK(!any);
      continue;
    }
    CHECK(names == first[k]);
    for (const std::string& name : names) {
      const base::ByteView found = again.Find(k, name.c_str());
      if (found.data() == nullptr) continue;
      CHECK(found.data() >= pack.data() && found.size() <= size_t(pack.data() + pack.size() - found.data()));
      // Presets claiming more than the fuzzer's room are left packed (a
      // stored block may claim up to the unpacking limit).
      base::Result<uint64_t> claimed = CheckUnpackedSize(found.data(), found.size());
      if (!claimed || *claimed > kMaxRoom) continue;
      base::Result<std::vector<uint8_t>> image = UnpackMapDef(found);
      if (image) CHECK(image->size() == *claimed);
    }
    again.Find(k, "");
  }
  return 0;
}
