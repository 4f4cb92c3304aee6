// Arbitrary bytes as a map's ground effect data ("KZ5ETRD"): a 1-byte
// prefix gives the length of a map name that follows it. The file is bound,
// the environment's twenty entries taken, and a ground effect of every kind
// chosen for that name; every entry found lies inside the file, and a
// choice is made only while the default record's on byte is set.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "field/map/ground_effect.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const size_t length = in.Byte() % 128;
  const size_t taken = length < in.size ? length : in.size;
  const std::string name(reinterpret_cast<const char*>(in.data), taken);
  const std::vector<uint8_t> image(in.data + taken, in.data + in.size);
  EtrDataView v;
  const bool bound = bool(v.Bind(image.data(), image.size()));
  CHECK(bound == v.IsBound());
  const uint8_t* entries[kEtrChosenEntries] = {};
  for (int i = 0; i < kEtrChosenEntries; ++i) {
    entries[i] = v.GetEntry(i);
    if (entries[i] == nullptr) continue;
    CHECK(i < v.Count());
    CHECK(entries[i] >= image.data() && size_t(entries[i] - image.data()) + kEtrEntrySize <= image.size());
  }
  CHECK(v.GetEntry(-1) == nullptr && v.GetEntry(v.Count()) == nullptr);
  const uint8_t* header = v.GetHeader();
  CHECK(bound == (header != nullptr));
  for (int kind = -1; kind <= 9; ++kind) {
    GroundEffectSettings out;
    const bool chosen = ChooseGroundEffect(header, entries, kEtrChosenEntries, kind, name.c_str(), &out);
    if (header != nullptr && header[kEtrDefaultsAt - kEtrHeaderAt] == 0) CHECK(!chosen);
    if (!chosen) continue;
    // The stored floats may be anything; the choice only combines them.
    (void)std::isfinite(out.scale);
  }
  return 0;
}
