// Seeds for window_commands_fuzz: a data area holding two texts and a call
// of each window command with small values, -1 ids, pointers into the area
// and handles, for both interpreters.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  for (uint8_t which = 0; which < 2; ++which) {
    std::vector<uint8_t> bytes{which};
    std::vector<uint8_t> area(128, 0);
    std::memcpy(area.data(), "Hello\nthere", 12);
    std::memcpy(area.data() + 64, "Yes\nNo", 7);
    bytes.insert(bytes.end(), area.begin(), area.end());
    for (int cmd = 0; cmd < 60; ++cmd) {
      bytes.push_back(uint8_t(cmd));
      // Argument kinds: -1 id, small value, pointer (offset + 32), handle,
      // then small values and any value.
      const uint8_t kinds[8] = {2, 1, uint8_t(cmd % 2 ? 3 : 1), uint8_t(cmd % 3 == 0 ? 4 : 3), 1, 1, 0, 1};
      const uint32_t values[8] = {0, uint32_t(cmd % 4), 32, 96, 1, 0, uint32_t(cmd) * 7, 2};
      for (int k = 0; k < 8; ++k) {
        bytes.push_back(kinds[k]);
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(values[k] >> (8 * b)));
      }
    }
    emit(which ? "drema" : "cscript", bytes);
  }
}

fuzz::Register gRegister("window_commands_fuzz", Emit);

}  // namespace
