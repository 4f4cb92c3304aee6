// The environment record of a weather: whole-word, case-sensitive names,
// the sky-variant list, and the fallbacks (a final digit of 2 or more
// stripped, then "default", and for the 2D sky the variant, then 0).
#include "field/map/weather.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "field/map/map_pool.h"

namespace {

struct Rec {
  const char* kind;
  std::vector<std::string> weather;
  std::vector<int32_t> variants;  // closed by 6
};

std::unique_ptr<MapRecord> Map(const std::vector<Rec>& recs) {
  auto m = std::make_unique<MapRecord>();
  for (const Rec& r : recs) {
    MapEnvironmentRecord& e = m->environment[m->environmentCount++];
    std::snprintf(e.kind, sizeof e.kind, "%s", r.kind);
    for (size_t i = 0; i < r.weather.size(); ++i)
      std::snprintf(e.weather[i], sizeof e.weather[i], "%s", r.weather[i].c_str());
    size_t v = 0;
    for (; v < r.variants.size(); ++v) e.skyVariants[v] = r.variants[v];
    e.skyVariants[v] = 6;
  }
  return m;
}

TEST(WeatherRecords, FallbacksOfAWeather) {
  const auto map = Map({
      {"fog", {"default"}, {0}},        // 0
      {"fog", {"rainy", "rain"}, {0}},  // 1
      {"fog", {"rain"}, {0}},           // 2: the first holding the name wins
      {"sk2", {"default"}, {1, 2}},     // 3: not variant 0
      {"sk2", {"default"}, {4}},        // 4
      {"sk2", {"default"}, {0}},        // 5
      {"sk2", {"rain"}, {2}},           // 6
      {"posteffect", {"night"}, {0}},   // 7
  });
  struct Case {
    const char* kind;
    const char* name;
    int32_t variant;
    int want;  // record index, -1 for none
  } cases[] = {
      {"fog", "rain", 0, 1},
      {"fog", "rain2", 0, 1},  // stem
      {"fog", "rain9", 0, 1},
      {"fog", "rain1", 0, 0},     // 1 is kept: default
      {"fog", "snow2", 0, 0},     // neither the name nor the stem
      {"fog", "Rain", 0, 0},      // case matters
      {"fog", "rai", 0, 0},       // whole words only
      {"fog", "DEFAULT", 0, -1},  // "default" in other case: no retry
      {"sk2", "rain", 2, 6},
      {"sk2", "rain2", 2, 6},
      {"sk2", "rain", 4, 4},  // default of the variant
      {"sk2", "rain", 3, 5},  // then default of variant 0
      {"sk2", "default", 1, 3},
      {"sk2", "default", 3, 5},
      {"light", "rain", 0, -1},
      {"posteffect", "night2", 0, 7},
      {"posteffect", "default", 0, -1},
  };
  for (const Case& c : cases) {
    const MapEnvironmentRecord* e = MapChooseEnvRecord(*map, c.kind, c.name, c.variant);
    EXPECT_EQ(e, c.want < 0 ? nullptr : &map->environment[c.want]) << c.kind << " " << c.name << " " << c.variant;
  }
  // Without fallbacks: the variant list decides.
  EXPECT_EQ(MapFindEnvRecord(*map, "sk2", "default", 0), &map->environment[5]);
  EXPECT_EQ(MapFindEnvRecord(*map, "fog", "rain", 1), nullptr);
  EXPECT_EQ(MapFindEnvRecord(*map, "fog", nullptr, 0), nullptr);
}

}  // namespace
