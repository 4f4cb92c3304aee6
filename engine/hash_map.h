// Base of the game's hash maps (the texture dictionary, the sound label
// dictionaries). Names hash as h = h x 137 + each character taken as a
// signed 8-bit value, up to the terminator or the view's end, mod 2^32.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace KW::UTIL {

class HashMap {
 public:
  virtual ~HashMap() = default;
  virtual bool Init() = 0;
  virtual void Term() = 0;
  virtual uint32_t Hash(std::string_view name) const = 0;
  static uint32_t LabelHash(std::string_view name) {
    const char* p = name.data();
    size_t n = 0;
    while (n < name.size() && p[n] != '\0') ++n;
    // Four characters a step: h x 137^4 + c0 x 137^3 + c1 x 137^2 + c2 x 137
    // + c3, the same sum with a quarter of the dependent multiplies.
    constexpr uint32_t k1 = 137u, k2 = k1 * k1, k3 = k2 * k1, k4 = k3 * k1;
    uint32_t h = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) h = h * k4 + C(p[i]) * k3 + C(p[i + 1]) * k2 + C(p[i + 2]) * k1 + C(p[i + 3]);
    for (; i < n; ++i) h = h * k1 + C(p[i]);
    return h;
  }

 private:
  static uint32_t C(char c) { return uint32_t(int32_t(int8_t(c))); }
};

}  // namespace KW::UTIL
