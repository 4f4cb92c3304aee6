// Seeds for field_event_commands_fuzz: a data area holding a shop record
// and a model name, and a call of each command with small values, pointers
// into the area and handles, for both interpreters; the same with queue 1
// stepped between the calls on a crowded character pool.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  // Bit 0 the host; bits 1-2 crowd the pool, bits 3-4 pick the table.
  const uint8_t firsts[6] = {0, 1, 6, 7 | 8, 6 | 16, 7 | 24};
  for (int which = 0; which < 6; ++which) {
    std::vector<uint8_t> bytes{firsts[which]};
    std::vector<uint8_t> area(128, 0);
    const int32_t shop[8] = {7, 100, 0, 0, 1, 8, 1, 42};
    std::memcpy(area.data(), shop, sizeof shop);
    std::memcpy(area.data() + 64, "NPC_A", 6);
    bytes.insert(bytes.end(), area.begin(), area.end());
    for (int cmd = 0; cmd < 96; ++cmd) {
      bytes.push_back(uint8_t(cmd));
      // Argument kinds: small value, pointer (offset + 32), handle, small
      // values.
      const uint8_t kinds[6] = {1, uint8_t(cmd % 2 ? 2 : 1), uint8_t(cmd % 3 == 0 ? 3 : 1), 1, 1, 0};
      const uint32_t values[6] = {uint32_t(cmd % 4), 96, 32, 1, 2, uint32_t(cmd) * 7};
      for (int k = 0; k < 6; ++k) {
        bytes.push_back(kinds[k]);
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(values[k] >> (8 * b)));
      }
      bytes.push_back(which >= 2 && cmd % 4 == 0 ? 1 : 0);  // step queue 1 first
    }
    const char* names[6] = {"cscript",           "drema",         "talk-crowded",
                            "footmarks-crowded", "moves-crowded", "move-past-crowded"};
    emit(names[which], bytes);
  }
}

fuzz::Register gRegister("field_event_commands_fuzz", Emit);

}  // namespace
