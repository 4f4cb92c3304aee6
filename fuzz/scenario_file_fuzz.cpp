// Arbitrary bytes as the start of a scenario file (its directory, big-endian)
// and the file itself: every entry whose program lies inside the bytes is
// installed into the main context as a finished read would, then reset.
#include <cstddef>
#include <cstdint>

#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!LoadScenarioDirectoryFromBytes(data, size, size)) return 0;
  for (int32_t i = 0; i < GetScenarioEntryCount() && i < 64; ++i) {
    uint64_t at = 0;
    uint32_t n = 0;
    if (!GetScenarioEntry(i, &at, &n)) continue;
    (void)InstallScenarioProgram(&gScenarioContexts[i & 1], "fuzzprog", data + at, n);
    ScenarioContextReset(&gScenarioContexts[i & 1]);
  }
  ClearScriptImageCache();
  ReleaseScenarioDirectory();
  return 0;
}
