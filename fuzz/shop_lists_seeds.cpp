// Seeds for shop_lists_fuzz: a shop of cheap goods bought, a sale and a
// composition walked through on the keyboard.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"

static fuzz::Register r("shop_lists_fuzz", [](const fuzz::Emit& emit) {
  std::vector<uint8_t> table;
  for (int i = 0; i < 24; ++i) {
    table.insert(table.end(), {0, 0, 0, uint8_t(5 + i)});  // price
    table.push_back(uint8_t(3 + i % 9));                   // kind
    table.push_back(i % 3 == 0 ? 1 : 0);                   // one recipe
    if (i % 3 == 0) {
      table.insert(table.end(), {1, 0, 0, 0, 10, 1});  // level 0, fee 10, key slot 0
      for (int k = 0; k < 6; ++k) table.insert(table.end(), {1, uint8_t(i + 1), uint8_t(k == 0 ? 3 : 2)});
    }
  }
  for (int i = 0; i < 24; ++i) table.insert(table.end(), {uint8_t(i), 0xFF});
  for (int i = 0; i < 24; ++i) table.push_back(uint8_t(i % 5));
  table.insert(table.end(), {0, 0, 0x27, 0x10, 2, 0, 6, 1, 2, 3, 4, 5, 6});
  auto walk = [&](std::vector<uint8_t> keys) {
    std::vector<uint8_t> seed = table;
    for (uint8_t k : keys) seed.insert(seed.end(), {7, k});
    return seed;
  };
  emit("buy", walk({4, 0x13, 0x13, 4, 0x25, 4}));
  emit("sell", walk({1, 4, 0x13, 4, 0x25}));
  emit("compose", walk({1, 1, 4, 0x13, 0x13, 8, 4, 6, 0x25, 0x25}));
});
