// The environment record of a weather: whole-word, case-sensitive names,
// the sky-variant list, and the fallbacks (a final digit of 2 or more
// stripped, then "default", and for the 2D sky the variant, then 0).
#include "field/map/weather.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/camera.h"
#include "field/map/fog_data.h"
#include "field/map/light_data.h"
#include "field/map/map_pool.h"
#include "gfx/render/render_system.h"
#include "tools/env_data_writer.h"
#include "tools/map_pack_writer.h"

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

// ---- weather changes ----------------------------------------------------------

tools::Bytes Fog(float value) {
  tools::FogDataDesc d;
  tools::FogADesc a;
  a.name = "A";
  a.value1 = value;
  d.a = {a};
  return tools::WriteFogData(d, base::Endian::Big);
}

struct WeatherFixture : ::testing::Test {
  void SetUp() override {
    TaskSystemInit();
    CameraPoolInit();
    MapPoolReset();
    MapInstancesInit();
    RenderSystem::Get().ResetForTest();
    ResetWeather();
    for (int f : {kFlagBattle, kFlagNoAutoResume, kFlagPaused, kFlagGameRunning}) SetSystemFlag(f, 0);
  }
  void TearDown() override {
    ResetWeather();
    MapPoolReset();
    for (int f : {kFlagBattle, kFlagNoAutoResume, kFlagPaused}) SetSystemFlag(f, 0);
  }
  static float Factor() { return RenderSystem::Get().GetSkyParams()->crossFade; }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) TaskRunQueue(1);
  }
};

TEST_F(WeatherFixture, CrossFadeOfTheSky) {
  EXPECT_STREQ(GetWeatherName(), "default");
  EXPECT_FALSE(CrossFadeWeather("DeFault", 1.0f));  // the current name in other case
  EXPECT_FALSE(CrossFadeWeather(nullptr, 1.0f));
  EXPECT_FALSE(IsWeatherCrossFading());
  EXPECT_EQ(Factor(), 0.0f);

  ASSERT_TRUE(CrossFadeWeather("rain", 1.0f));
  EXPECT_STREQ(GetWeatherName(), "rain");
  EXPECT_TRUE(IsWeatherCrossFading());
  EXPECT_EQ(Factor(), 1.0f);
  Frames(1);  // a task made between runs first runs on the next but one
  EXPECT_EQ(Factor(), 1.0f);
  Frames(30);
  EXPECT_NEAR(Factor(), 0.5f, 1e-4f);
  SetSystemFlag(kFlagPaused, 1);  // paused: nothing moves
  Frames(10);
  EXPECT_NEAR(Factor(), 0.5f, 1e-4f);
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kFlagNoAutoResume, 1);  // flag 3: no sky fade, the task waits
  Frames(1);
  EXPECT_EQ(Factor(), 0.0f);
  EXPECT_TRUE(IsWeatherCrossFading());
  SetSystemFlag(kFlagNoAutoResume, 0);
  Frames(1);
  EXPECT_NEAR(Factor(), 1.0f - 31.0f / 60.0f, 1e-4f);
  // A battle ends the fade at once.
  SetSystemFlag(kFlagBattle, 1);
  Frames(1);
  EXPECT_EQ(Factor(), 0.0f);
  EXPECT_FALSE(IsWeatherCrossFading());
  SetSystemFlag(kFlagBattle, 0);

  // Run out, and a change without time.
  ASSERT_TRUE(CrossFadeWeather("snow", 0.5f));
  Frames(30);
  EXPECT_GT(Factor(), 0.0f);
  Frames(1);
  EXPECT_EQ(Factor(), 0.0f);
  EXPECT_FALSE(IsWeatherCrossFading());
  ASSERT_TRUE(CrossFadeWeather("mist", 2.0f));
  ASSERT_TRUE(CrossFadeWeather(nullptr, 0.0f));
  EXPECT_STREQ(GetWeatherName(), "default");
  EXPECT_FALSE(IsWeatherCrossFading());
  EXPECT_EQ(Factor(), 0.0f);
}

TEST_F(WeatherFixture, MapsBindTheirWeather) {
  std::map<uint32_t, tools::MapPackEntry> e;
  e[20] = {"FOGD.DAT", "fog weather=default", Fog(100.0f)};
  e[21] = {"FOGR.DAT", "fog weather=rain", Fog(300.0f)};
  const tools::Bytes pack = tools::WriteMapPack("", e);
  uint64_t map = 0;
  ASSERT_TRUE(CreateMap(&map, pack.data(), pack.size(), false));
  EXPECT_EQ(MapGetFogView(map), nullptr);  // not applied before it is shown
  MapSetShown(map, true);
  FogDataView* fog = MapGetFogView(map);
  ASSERT_NE(fog, nullptr);
  auto value = [&] { return base::LoadF32LE(fog->FindSectionA("A") + 8); };
  EXPECT_EQ(value(), 100.0f);
  EXPECT_EQ(MapGetLightView(map)->IsBound(), false);

  // "rain2" binds the rain records, faded over 30 frames of the clock.
  ASSERT_TRUE(CrossFadeWeather("rain2", 0.5f));
  EXPECT_EQ(value(), 100.0f);
  Frames(15);
  EXPECT_EQ(value(), 200.0f);
  Frames(15);
  EXPECT_EQ(value(), 300.0f);
  ASSERT_TRUE(CrossFadeWeather("storm", 0.0f));
  EXPECT_EQ(value(), 100.0f);
  // A released map has no views.
  ReleaseMap(&map, true);
  EXPECT_EQ(MapGetFogView(map), nullptr);
}

}  // namespace
