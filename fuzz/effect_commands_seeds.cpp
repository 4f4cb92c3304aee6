// Seeds for effect_commands_fuzz: a call of each command with the live
// objects' handle variables, pointers into the area and small ids, for both
// interpreters.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  for (uint8_t which = 0; which < 2; ++which) {
    std::vector<uint8_t> bytes{which};
    bytes.insert(bytes.end(), 128, 0);
    for (int cmd = 0; cmd < 26 * 3; ++cmd) {
      bytes.push_back(uint8_t(cmd % 26));
      // Argument kinds: the objects' handle variables, small ids, pointers
      // into the area (offset + 32), any value.
      const uint8_t kinds[5] = {2, 1, uint8_t(cmd % 2 ? 3 : 1), 3, 0};
      const uint32_t values[5] = {uint32_t(cmd / 26), uint32_t(cmd * 11 % 131), 32 + uint32_t(cmd % 8) * 8, 40,
                                  0x3F800000};
      for (int k = 0; k < 5; ++k) {
        bytes.push_back(kinds[k]);
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(values[k] >> (8 * b)));
      }
    }
    emit(which ? "drema" : "cscript", bytes);
  }
}

fuzz::Register gRegister("effect_commands_fuzz", Emit);

}  // namespace
