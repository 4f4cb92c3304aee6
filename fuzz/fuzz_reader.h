// The fuzz input read as a stream of choices: bytes and big-endian 32-bit
// values, zero once the input is used up.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

struct FuzzReader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  uint8_t Byte() { return pos < size ? data[pos++] : 0; }
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return int32_t(v);
  }
};

}  // namespace fuzz
