// The fuzz targets' view of their input as a stream of values: each Take
// copies the next bytes into a value, Byte and Int read a byte and a
// big-endian 32-bit value, Float the bits of such a value (any pattern, NaN
// and infinities among them); past the end the rest reads as zeros.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace fuzz {

struct FuzzInput {
  const uint8_t* data;
  size_t size;

  template <class T>
  T Take() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memset(static_cast<void*>(&value), 0, sizeof value);
    const size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(static_cast<void*>(&value), data, n);
    data += n;
    size -= n;
    return value;
  }

  uint8_t Byte() { return Take<uint8_t>(); }

  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return int32_t(v);
  }

  float Float() {
    const uint32_t bits = uint32_t(Int());
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
};

}  // namespace fuzz
