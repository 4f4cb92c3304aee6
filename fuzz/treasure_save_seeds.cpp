// Seeds for treasure_save_fuzz: an empty block, a block with listed and
// unlisted flags, and calls of each command (the placing ones too).
#include "fuzz/fuzz_seeds.h"

static fuzz::Register r("treasure_save_fuzz", [](const fuzz::Emit& emit) {
  std::vector<uint8_t> block(2 + 588, 0);
  emit("empty", block);
  block[2 + 0] = 0x19;    // treasures 0, 3 (listed) and 4
  block[2 + 128] = 0x10;  // trap of 4
  block[2 + 256] = 0x86;  // searches 1, 2 and 7
  block[2 + 320 + 7] = 2;
  block[2 + 576] = 3;
  block[2 + 580] = 3;
  for (uint8_t pick = 0; pick < 19; ++pick) {
    const uint8_t call[] = {pick, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 0};
    block.insert(block.end(), call, call + sizeof call);
  }
  emit("flags_and_calls", block);
  emit("short_block", std::vector<uint8_t>{0x03, 0x10, 1, 2, 3});
});
