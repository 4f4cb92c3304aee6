// What the hit-resolution fuzz targets share: battle table records whose
// words come from the input (each exactly as long as its stored length, so
// a read past it trips the sanitizer) and battle draws taken from the
// input, each checked against its range.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/action/damage.h"
#include "fuzz/fuzz_input.h"

namespace fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// A record of `length` bytes (at least 4) with some words from the input.
inline std::vector<uint8_t> Record(FuzzInput* in, uint32_t length) {
  std::vector<uint8_t> r(length, 0);
  std::memcpy(r.data(), &length, 4);
  for (uint8_t n = in->Byte() % 24; n > 0; --n) {
    const uint32_t at = 4 * (uint32_t(in->Byte()) % (length / 4));
    if (at == 0) continue;
    const int32_t v = (in->Byte() & 1) ? int32_t(in->Byte()) - 16 : in->Int();
    std::memcpy(r.data() + at, &v, 4);
  }
  return r;
}

struct InputDraws : BTL::HitDraws {
  FuzzInput* in;
  explicit InputDraws(FuzzInput* i) : in(i) {}
  float Range(float a, float b) override {
    Check(a < b);
    return a + (b - a) * float(in->Byte()) / 255.0f;
  }
  float Float(float x) override { return x * float(in->Byte()) / 255.0f; }
  uint32_t Int(uint32_t n) override { return n ? uint32_t(in->Byte()) % n : 0; }
};

}  // namespace fuzz
