// Seeds for sound_commands_fuzz: labels and vectors in the data area and a
// call of each sound command pointing at them, for both interpreters.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  for (uint8_t which = 0; which < 2; ++which) {
    std::vector<uint8_t> bytes{which};
    std::vector<uint8_t> area(128, 0);
    const char labels[] = "SE_LOOP\0SE_SHOT\0";  // at 0 and 8
    std::memcpy(area.data(), labels, sizeof labels);
    const float vec[6] = {1, 2, 3, 0, 0, 1};  // at 32 and 44
    std::memcpy(area.data() + 32, vec, sizeof vec);
    bytes.insert(bytes.end(), area.begin(), area.end());
    // Pointers are offsets + 32; small values have 0x8000 set.
    const uint16_t label0 = 32, label8 = 40, vec32 = 64, vec44 = 76, one = 0x8001, two = 0x8002;
    for (uint8_t cmd = 0; cmd < 30; ++cmd) {
      const bool shot = cmd >= 18 && cmd <= 21;  // the one-shots take the label first
      const uint16_t args[8] = {shot ? label8 : one, shot ? one : label0, one, vec32, vec44, one, two, 0};
      bytes.push_back(uint8_t(cmd | (cmd % 3 == 0 ? 0x80 : 0)));
      for (uint16_t a : args) {
        bytes.push_back(uint8_t(a));
        bytes.push_back(uint8_t(a >> 8));
      }
    }
    emit(which ? "drema" : "cscript", bytes);
  }
}

fuzz::Register gRegister("sound_commands_fuzz", Emit);

}  // namespace
