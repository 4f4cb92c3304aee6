// The fuzz targets' view of their input as a stream of values: each Take
// copies the next bytes into a value; past the end the rest reads as zeros.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct FuzzInput {
  const uint8_t* data;
  size_t size;

  template <class T>
  T Take() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memset(&value, 0, sizeof value);
    const size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};
