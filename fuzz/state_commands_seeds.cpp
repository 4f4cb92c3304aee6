// Seeds for state_commands_fuzz: a data area holding a text and a call of
// each game-state command with small values, pointers into the area and
// handles, for both interpreters.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  for (uint8_t which = 0; which < 2; ++which) {
    std::vector<uint8_t> bytes{which};
    std::vector<uint8_t> area(128, 0);
    std::memcpy(area.data(), "Harbor", 7);
    bytes.insert(bytes.end(), area.begin(), area.end());
    for (int cmd = 0; cmd < 120; ++cmd) {
      bytes.push_back(uint8_t(cmd));
      // Argument kinds: small value, pointer (offset + 32), handle, any value.
      const uint8_t kinds[4] = {1, uint8_t(cmd % 2 ? 2 : 1), uint8_t(cmd % 3 == 0 ? 3 : 1), 0};
      const uint32_t values[4] = {uint32_t(cmd % 10), 32, 1, uint32_t(cmd) * 7};
      for (int k = 0; k < 4; ++k) {
        bytes.push_back(kinds[k]);
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(values[k] >> (8 * b)));
      }
    }
    emit(which ? "drema" : "cscript", bytes);
  }
}

fuzz::Register gRegister("state_commands_fuzz", Emit);

}  // namespace
