// Inputs for menu_if_ops_fuzz: sequences of operation numbers with small
// arguments, and one with wide arguments.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

fuzz::Register r("menu_if_ops_fuzz", [](const fuzz::Emit& emit) {
  std::vector<uint8_t> walk;
  for (uint8_t op = 0; op < 70; ++op) walk.insert(walk.end(), {op, 5, 6, 7, 8, 9});
  emit("walk", walk);
  emit("wide", {0, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xF0, 0x80, 0, 0, 0, 27, 0xF1, 0xFF, 0xFF, 0xFF, 0xFF, 4, 4, 4});
  emit("keys", {64, 4, 4, 1, 64, 4, 5, 3, 64, 8, 11, 7});
});

}  // namespace
