// Seeds for field_map_commands_fuzz: a data area holding a square of four
// points and a wall, and a call of each command with small kinds, pointers
// into the area and counts, for both interpreters.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  for (uint8_t which = 0; which < 2; ++which) {
    std::vector<uint8_t> bytes{which};
    std::vector<uint8_t> area(128, 0);
    const float square[12] = {-50, 0, -50, -50, 0, 50, 50, 0, 50, 50, 0, -50};
    std::memcpy(area.data(), square, sizeof square);
    bytes.insert(bytes.end(), area.begin(), area.end());
    for (int cmd = 0; cmd < 16; ++cmd) {
      bytes.push_back(uint8_t(cmd));
      // Argument kinds: small kind, pointer (offset + 32), small count or
      // radius, small values.
      const uint8_t kinds[6] = {1, 2, 1, 1, 1, 0};
      const uint32_t values[6] = {uint32_t(cmd % 3), 32, 4, 40, 2, 0};
      for (int k = 0; k < 6; ++k) {
        bytes.push_back(kinds[k]);
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(values[k] >> (8 * b)));
      }
    }
    emit(which ? "drema" : "cscript", bytes);
  }
}

fuzz::Register gRegister("field_map_commands_fuzz", Emit);

}  // namespace
