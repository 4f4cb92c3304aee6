// Seeds for npc_commands_fuzz: a data area holding an order block and a
// label, and a call of each command with small selectors, person ids and
// pointers into the area, for both interpreters.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  for (uint8_t which = 0; which < 2; ++which) {
    std::vector<uint8_t> bytes{which};
    std::vector<uint8_t> area(128, 0);
    const int32_t block[2] = {1, 1};  // person 1, on
    std::memcpy(area.data(), block, sizeof block);
    std::memcpy(area.data() + 32, "ONE", 4);
    bytes.insert(bytes.end(), area.begin(), area.end());
    for (int cmd = 0; cmd < 64; ++cmd) {
      bytes.push_back(uint8_t(cmd));
      // Argument kinds: small id or selector, pointer (offset + 32), small
      // values.
      const uint8_t kinds[7] = {1, 1, 2, 1, 1, 2, 1};
      const uint32_t values[7] = {uint32_t(cmd % 4), 1, 64, 0, 3, 96, 2};
      for (int k = 0; k < 7; ++k) {
        bytes.push_back(kinds[k]);
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(values[k] >> (8 * b)));
      }
    }
    emit(which ? "drema" : "cscript", bytes);
  }
}

fuzz::Register gRegister("npc_commands_fuzz", Emit);

}  // namespace
