// Seeds for camp_menu_fuzz: a party of four opening the top menu and walking
// into the member list, the library and the item screen, and a battle pick.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"

static fuzz::Register r("camp_menu_fuzz", [](const fuzz::Emit& emit) {
  std::vector<uint8_t> walk = {4, 1, 2, 3, 4};
  walk.insert(walk.end(), 16, 2);  // held counts
  walk.push_back(0);               // the top menu
  for (uint8_t a : {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 4, 5, 2, 0, 5}) walk.insert(walk.end(), {7, uint8_t(0x10 | a)});
  emit("walk", walk);
  std::vector<uint8_t> battle = {2, 1, 2};
  battle.insert(battle.end(), 16, 3);
  battle.push_back(1);
  battle.insert(battle.end(), {3, 3, 0, 1, 7, 4, 7, 4, 7, 5});
  emit("battle", battle);
});
