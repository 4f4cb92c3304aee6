// What the fuzz targets of the hit code share: a check that aborts, table
// records exactly as long as their stored length with words from the
// input, and battle draws from the input, each checked against its range.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/action/damage.h"
#include "fuzz/fuzz_input.h"

namespace hit_fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// A record of `length` bytes (at least 4) with up to `maxWords` - 1 words
// from the input.
inline std::vector<uint8_t> Record(fuzz::FuzzInput* in, uint32_t length, uint8_t maxWords) {
  std::vector<uint8_t> r(length, 0);
  std::memcpy(r.data(), &length, 4);
  for (uint8_t n = in->Byte() % maxWords; n > 0; --n) {
    const uint32_t at = 4 * (uint32_t(in->Byte()) % (length / 4));
    if (at == 0) continue;
    const int32_t v = (in->Byte() & 1) ? int32_t(in->Byte()) - 16 : in->Int();
    std::memcpy(r.data() + at, &v, 4);
  }
  return r;
}

struct InputDraws : BTL::HitDraws {
  fuzz::FuzzInput* in;
  explicit InputDraws(fuzz::FuzzInput* i) : in(i) {}
  float Range(float a, float b) override {
    Check(a < b);
    return a + (b - a) * float(in->Byte()) / 255.0f;
  }
  float Float(float x) override { return x * float(in->Byte()) / 255.0f; }
  uint32_t Int(uint32_t n) override { return n ? uint32_t(in->Byte()) % n : 0; }
};

}  // namespace hit_fuzz
