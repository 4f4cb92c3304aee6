// Seeds for general_commands_fuzz: a filled data area and calls of each
// command with pointers into it, for both interpreters.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  for (uint8_t which = 0; which < 2; ++which) {
    std::vector<uint8_t> bytes{which};
    const char text[] = "hello world\0X\0--\0aXbXc\0";
    std::vector<uint8_t> area(128, 0);
    std::memcpy(area.data(), text, sizeof text);
    bytes.insert(bytes.end(), area.begin(), area.end());
    // Pointer arguments are offsets + 32; lengths have 0x8000 set.
    const uint16_t at0 = 32, at12 = 44, at14 = 46, at17 = 49, at64 = 96;
    for (uint8_t cmd = 0; cmd < 16; ++cmd) {
      const uint16_t args[6] = {cmd % 2 ? at64 : at17, at12, at14, uint16_t(0x8000 | 12), 0x8001, at0};
      bytes.push_back(cmd);
      for (uint16_t a : args) {
        bytes.push_back(uint8_t(a));
        bytes.push_back(uint8_t(a >> 8));
      }
    }
    emit(which ? "drema" : "cscript", bytes);
  }
}

fuzz::Register gRegister("general_commands_fuzz", Emit);

}  // namespace
