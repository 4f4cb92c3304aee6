// Seeds for number_row_fuzz: a 0-150 row edited up, down and sideways, and
// a full-range row near INT_MAX.
#include "fuzz/fuzz_seeds.h"

namespace {

// The most significant byte goes first, the order in which the seeds spell their numbers: 150
// becomes 0, 0, 0, 0x96.
std::vector<uint8_t> Int(int32_t v) {
  const uint32_t u = uint32_t(v);
  return {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
}

fuzz::Register rows("number_row_fuzz", [](const fuzz::Emit& emit) {
  auto seed = [](int32_t minimum, int32_t maximum, int32_t value, std::vector<uint8_t> events) {
    // The fuzzer takes 1 + byte % 4 as its row count, so this zero asks for a single row.
    std::vector<uint8_t> bytes = {0};
    for (int32_t v : {maximum, minimum, value}) {
      const std::vector<uint8_t> b = Int(v);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    // Fills the record's last field, which the fuzzer cuts down to one bit.
    bytes.push_back(0);
    bytes.insert(bytes.end(), events.begin(), events.end());
    return bytes;
  };
  // 0x85 is 133, which gives event 0 modulo 7 with the high bit passed as the handler's last
  // argument; 0x86 gives event 1 likewise.
  emit("small", seed(0, 150, 142, {0, 3, 3, 5, 3, 4, 6, 4, 2, 0x85, 0x86}));
  emit("large", seed(-2147483647 - 1, 2147483647, 2147483646, {0, 5, 5, 5, 5, 5, 5, 5, 5, 3, 3, 4, 4, 0x85}));
});

}  // namespace
