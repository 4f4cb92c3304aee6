// Seeds for formation_fuzz: the editor entered on the keyboard and pushed
// to the right and beyond the rim, and a pointer sweep.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"

static fuzz::Register r("formation_fuzz", [](const fuzz::Emit& emit) {
  std::vector<uint8_t> start(40, 0);
  std::vector<uint8_t> push = start;
  // Confirm, then the right move at 1.0 (0x3F800000) for twenty frames.
  push.insert(push.end(), {3, 0, 2, 2, 0x3F, 0x80, 0, 0});
  for (int i = 0; i < 20; ++i) push.insert(push.end(), {4, 0x40});
  emit("push", push);
  std::vector<uint8_t> pointer = start;
  pointer.insert(pointer.end(), {0, 0, 3, 0});
  for (int i = 0; i < 10; ++i) pointer.insert(pointer.end(), {1, 0, 0x43, uint8_t(0x10 * i), 0, 0, 0x43, 0x20, 0, 0});
  emit("pointer", pointer);
});
