// Arbitrary bytes as a leaderboard file of the platform stand-in: the reader
// never reads outside the file and what it accepts writes back the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/steam/steam_leaderboards.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = platform::steam::ParseBoardFile(data, size);
  if (!parsed.ok()) return 0;
  const std::vector<uint8_t> again = platform::steam::WriteBoardFile(*parsed);
  auto reparsed = platform::steam::ParseBoardFile(again.data(), again.size());
  if (!reparsed.ok() || reparsed->size() != parsed->size()) std::abort();
  return 0;
}
