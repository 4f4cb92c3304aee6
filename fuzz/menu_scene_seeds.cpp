// Seeds for menu_scene_fuzz: {op, argument} pairs that open the save
// screen and show each box, open every scene id once, and open and close a
// scene under flags 5 and 23.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"

static fuzz::Register r("menu_scene_fuzz", [](const fuzz::Emit& emit) {
  // Open scene 11, wait, show the yes/no box, press up and confirm.
  emit("save_box", {0, 11, 11, 0, 11, 0, 9, 1, 7, 0x10, 7, 0x12, 11, 0, 11, 0});
  // Open scene 11, the choice box with three visible rows, move, decide.
  emit("save_box_ex", {0, 11, 11, 0, 11, 0, 10, 0x07, 1, 1, 0, 1, 0, 2, 8, 0x02, 0, 0, 8, 0x10, 12, 0, 11, 0});
  std::vector<uint8_t> all;
  for (uint8_t id = 0; id < 20; ++id) all.insert(all.end(), {0, id, 11, 0, 11, 0, 1, 0});
  emit("every_id", all);
  emit("flags", {0, 2, 2, 1, 11, 0, 11, 0, 3, 1, 11, 0, 2, 0, 11, 0, 0, 10, 3, 1, 11, 0, 11, 0});
});
