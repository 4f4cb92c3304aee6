// Seeds for world_commands_fuzz: an empty data area and a call of each
// registered world-map command by its place in the table, with small ids
// and values, for both interpreters.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  for (uint8_t which = 0; which < 2; ++which) {
    std::vector<uint8_t> bytes{which};
    bytes.resize(1 + 128, 0);
    for (int cmd = 0; cmd < 48; ++cmd) {
      bytes.push_back(uint8_t(cmd));
      // Slot kinds: small id, small value, any value, small value.
      const uint8_t kinds[4] = {1, 1, 0, 1};
      const uint32_t values[4] = {uint32_t(cmd % 3), 90, 1, 5};
      for (int k = 0; k < 4; ++k) {
        bytes.push_back(kinds[k]);
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(values[k] >> (8 * b)));
      }
    }
    emit(which ? "drema" : "cscript", bytes);
  }
}

fuzz::Register gRegister("world_commands_fuzz", Emit);

}  // namespace
