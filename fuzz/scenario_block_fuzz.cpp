// Arbitrary bytes as the stored "Scenario" save block: loaded, saved again
// and reset; the names it carries are read within their fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "field/map/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> stored(data, data + size);
  ScenarioBlockCallback(1, nullptr, stored.empty() ? nullptr : stored.data(), uint32_t(stored.size()), 0);
  if (std::strlen(GetCurrentMapName()) >= 64 || std::strlen(GetWeatherName()) >= 160) __builtin_trap();
  if (GetRingShotLevel() > 5) __builtin_trap();
  std::vector<uint8_t> out(kScenarioBlockSize);
  ScenarioBlockCallback(2, nullptr, out.data(), uint32_t(out.size()), 0);
  ScenarioBlockCallback(0, nullptr, nullptr, 0, 0);
  return 0;
}
