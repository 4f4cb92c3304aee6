// Seeds for ranking_list_fuzz: board 4 around the player with names in
// several scripts, one holding control bytes; the global top of an arena
// board; a file whose entry count claims more than it holds.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "platform/steam/steam_leaderboards.h"

static fuzz::Register r("ranking_list_fuzz", [](const fuzz::Emit& emit) {
  using platform::steam::BoardEntry;
  std::vector<BoardEntry> entries = {{11, 3725, "Aiko"},
                                     {12, 4000, "\xE3\x83\x80\xE3\x83\x9F"},
                                     {13, 5000, "Bad\x06(L1)\x0Cname"},
                                     {platform::steam::kStandInUserId, 4500, platform::steam::kStandInUserName}};
  std::vector<uint8_t> file = platform::steam::WriteBoardFile(entries);
  std::vector<uint8_t> seed = {3, 0};
  seed.insert(seed.end(), file.begin(), file.end());
  emit("clear_time", seed);
  seed[0] = 12;
  seed[1] = 1;
  emit("arena_top", seed);
  std::vector<uint8_t> cut(seed.begin(), seed.begin() + 12);
  emit("cut", cut);
});
