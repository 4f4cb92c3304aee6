// Arbitrary bytes as the Steamworks stand-in's achievement state file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/steam/steam_user_stats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const base::Result<uint64_t> set =
      platform::steam::ParseUserStatsFile(std::string(reinterpret_cast<const char*>(data), size));
  if (set && (*set >> platform::steam::kAchievementCount) != 0) std::abort();
  return 0;
}
