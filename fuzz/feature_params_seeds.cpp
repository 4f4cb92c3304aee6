// Seeds for feature_params_fuzz: records filled with small integers
// (every enabled byte and mode set), with 1.0 floats, and with the two
// alternating.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  constexpr size_t kWords = 1024;
  const float one = 1.0f, half = 0.5f;
  uint32_t oneBits, halfBits;
  std::memcpy(&oneBits, &one, 4);
  std::memcpy(&halfBits, &half, 4);
  const struct {
    const char* name;
    uint32_t even, odd;
  } seeds[] = {{"ints", 1, 2}, {"floats", oneBits, oneBits}, {"mixed", 1, halfBits}};
  for (const auto& s : seeds) {
    std::vector<uint8_t> bytes(kWords * 4);
    for (size_t i = 0; i < kWords; ++i) {
      const uint32_t v = i % 2 ? s.odd : s.even;
      std::memcpy(bytes.data() + i * 4, &v, 4);
    }
    emit(s.name, bytes);
  }
}

fuzz::Register gRegister("feature_params_fuzz", Emit);

}  // namespace
