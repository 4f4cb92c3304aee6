// Test records of the hit code: a table record that begins with its own
// stored length, filled word by word (integers and floats at byte offsets).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace hit_test {

struct Rec {
  std::vector<uint8_t> b;
  explicit Rec(uint32_t length = 400) : b(length, 0) { std::memcpy(b.data(), &length, 4); }
  Rec& I(uint32_t at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
    return *this;
  }
  Rec& F(uint32_t at, float v) {
    std::memcpy(b.data() + at, &v, 4);
    return *this;
  }
  const uint8_t* p() const { return b.data(); }
};

}  // namespace hit_test
