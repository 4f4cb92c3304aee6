// Seeds for btl_menu_fuzz: a party of three opening the command menu,
// stepping left to the escape and confirming it, and an examined unit
// shown in the enemy data view until Confirm closes it.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"

static fuzz::Register r("btl_menu_fuzz", [](const fuzz::Emit& emit) {
  // Three members (count, ids, a byte each), the user slots, the unit.
  const std::vector<uint8_t> party = {2,  1,  2,  3,  1,  1,  1,  1,  0,  2,  2,  100, 60,
                                      50, 50, 50, 50, 50, 50, 60, 30, 60, 30, 60, 30};
  std::vector<uint8_t> escape = party;
  escape.insert(escape.end(), {0, 0});                                   // the open request
  for (int i = 0; i < 12; ++i) escape.insert(escape.end(), {15, 0x00});  // Left, held back 10 frames
  escape.insert(escape.end(), {15, 0x04, 15, 0x04});                     // Confirm
  emit("escape", escape);
  std::vector<uint8_t> view = party;
  view.insert(view.end(), {4, 1});
  for (int i = 0; i < 95; ++i) view.insert(view.end(), {15, 0x04});
  emit("view", view);
});
