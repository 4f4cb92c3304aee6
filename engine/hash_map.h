// Base of the game's hash maps (the texture dictionary, the sound label
// dictionaries). Names hash as h = h x 137 + each character taken as a
// signed 8-bit value, up to the terminator or the view's end, mod 2^32.
#pragma once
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
    uint32_t h = 0;
    for (char c : name) {
      if (c == '\0') break;
      h = h * 137u + uint32_t(int32_t(int8_t(c)));
    }
    return h;
  }
};

}  // namespace KW::UTIL
