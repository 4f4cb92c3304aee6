// The field data view and the world-map blocks over written field data files:
// bounds of every section, the progress walk, the weather check and pick, and
// block indices, names and neighbours.
#include "field/map/field_data_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/bytes.h"
#include "engine/crt.h"
#include "field/map/world_blocks.h"
#include "tools/field_settings_writer.h"

namespace {

tools::FieldSettings Settings() {
  tools::FieldSettings s;
  s.worldWidth = 8000.0f;
  s.worldDepth = 6000.0f;
  s.blockWidth = 1000.0f;
  s.blockDepth = 1000.0f;
  s.cameras = {{{45, 60, 90, 120, 0.1f, 10, 0.5f}}, {{30, 50, 80, 100, 0.2f, 20, 0.25f}}};
  s.spawns = {{3, 120, 100, 300, 90, 5, 800}};
  s.areaKinds = {{0, -1}, {0, 2}};
  // Row 0: rain 3; row 1: rain 1; row 2: rain 255; row 3: nothing allowed.
  s.weatherRows = {{{1, 0, 0, 0, 3, 0, 0, 0}}, {{1, 0, 0, 0, 1, 0, 0, 0}}, {{0, 0, 0, 0, 255, 0, 0, 0}}, {}};
  tools::FieldSettingsProgress first, second;
  first.chapter = 5;
  first.crystal = 0;
  first.driftIce = 1;
  first.areaWeather[7] = 0;
  second.chapter = 20;
  second.crystal = 1;
  second.driftIce = 255;
  second.areaWeather[7] = 1;
  s.progress = {first, second};
  s.routes = {{0, 3, 5, 2.5f}};
  s.vehicles = {{{10, 4, 30, 1.5f}}};
  s.routePoints = {{{1, 2, 3}}, {{4, 5, 6}}, {{7, 8, 9}}};
  return s;
}

struct BoundView {
  tools::Bytes bytes;
  BoundView() : bytes(tools::WriteFieldSettings(Settings())) {
    EXPECT_TRUE(GetFieldDataView().Bind(bytes.data(), bytes.size()));
  }
  ~BoundView() { GetFieldDataView().Unbind(); }
};

TEST(FieldDataView, MagicAndCountedSectionsAreBounded) {
  tools::Bytes bytes = tools::WriteFieldSettings(Settings());
  FieldDataView view;
  for (const char* magic : {"KZ5FLDX", "KZ5CAMD"}) {
    tools::Bytes bad = bytes;
    std::memcpy(bad.data(), magic, 7);
    EXPECT_FALSE(view.Bind(bad.data(), bad.size())) << magic;
    EXPECT_FALSE(view.GetHeader());
    EXPECT_FALSE(view.GetCameraSettings(0));
    EXPECT_FALSE(view.FindProgressSettings(0));
  }
  bytes[7] = 'X';  // the terminator is part of the magic
  EXPECT_FALSE(view.Bind(bytes.data(), bytes.size()));
  bytes[7] = 0;
  EXPECT_FALSE(view.Bind(nullptr, 0));
  EXPECT_FALSE(view.Bind(bytes.data(), 127));  // no whole header
  ASSERT_TRUE(view.Bind(bytes.data(), bytes.size()));
  EXPECT_FLOAT_EQ(view.GetHeader()->blockDepth, 1000.0f);
  EXPECT_FLOAT_EQ(view.GetCameraSettings(1)->heightFactor, 0.25f);
  EXPECT_EQ(view.GetSpawnSettings(0)->interval, 120);
  EXPECT_EQ(view.GetAreaKindSettings(0)->stageAdjust, -1);
  EXPECT_FLOAT_EQ(view.GetVehicleSettings(0)->restHeight, 1.5f);
  EXPECT_FLOAT_EQ(view.GetRoute(0)->speed, 2.5f);
  EXPECT_FLOAT_EQ(view.GetRoutePoint(2)->z, 9.0f);
  // -1 and the count give none for every counted section.
  EXPECT_FALSE(view.GetCameraSettings(-1));
  EXPECT_FALSE(view.GetCameraSettings(2));
  EXPECT_FALSE(view.GetSpawnSettings(1));
  EXPECT_FALSE(view.GetAreaKindSettings(2));
  EXPECT_FALSE(view.GetRoute(1));
  EXPECT_FALSE(view.GetVehicleSettings(1));
  EXPECT_FALSE(view.GetRoutePoint(-1));
  // Route points have no count: only the end of the file bounds them.
  EXPECT_FALSE(view.GetRoutePoint(3));
  EXPECT_FALSE(view.GetRoutePoint(0x7FFFFFFF));
}

TEST(FieldDataView, RecordsOutsideTheFileReadAsNone) {
  tools::Bytes bytes = tools::WriteFieldSettings(Settings());
  FieldDataView view;
  // A count larger than the file holds: records past the end are none.
  base::StoreU32LE(&bytes[68], 1000);
  base::StoreU32LE(&bytes[100], 0x7FFFFFFF);
  ASSERT_TRUE(view.Bind(bytes.data(), bytes.size()));
  EXPECT_TRUE(view.GetCameraSettings(1));
  size_t inFile = 0;
  while (view.GetCameraSettings(int32_t(inFile))) ++inFile;
  EXPECT_LT(inFile, 1000u);
  EXPECT_TRUE(view.FindProgressSettings(999000));  // the walk stops at the file's end
  // An offset beyond the file: the whole section is none.
  base::StoreU32LE(&bytes[64], 0xFFFFFFF0u);
  base::StoreU32LE(&bytes[96], uint32_t(bytes.size()));
  EXPECT_FALSE(view.GetCameraSettings(0));
  EXPECT_FALSE(view.FindProgressSettings(0));
}

TEST(FieldDataView, ProgressWalkTakesTheLastThresholdReached) {
  BoundView b;
  const FieldDataView& view = GetFieldDataView();
  const struct {
    uint32_t counter;
    uint32_t chapter;
  } cases[] = {
      {0, 5},             // below the first threshold: the first record is the default
      {4999, 5},          //
      {5000, 5},          //
      {19999, 5},         //
      {20000, 20},        //
      {999000, 20},       // above every threshold: the last
      {1020000, 20},      // chapter is counter / 1000 mod 1000: 20
      {1004000, 5},       // chapter 4
      {0xFFFFFFFFu, 20},  // unsigned arithmetic: chapter 967
  };
  for (const auto& c : cases) EXPECT_EQ(view.FindProgressSettings(c.counter)->chapter, c.chapter) << c.counter;
  tools::FieldSettings s = Settings();
  s.progress.clear();
  tools::Bytes empty = tools::WriteFieldSettings(s);
  FieldDataView other;
  ASSERT_TRUE(other.Bind(empty.data(), empty.size()));
  EXPECT_FALSE(other.FindProgressSettings(0));
  char out[32] = "untouched";
  EXPECT_TRUE(other.CheckWeather(out, sizeof out, 0, 7, "rain"));
  EXPECT_STREQ(out, "untouched");
}

TEST(FieldDataView, WeatherCheckAgainstTheAreaRow) {
  tools::FieldSettings s = Settings();
  const struct {
    uint8_t row;
    const char* current;
    const char* expected;
    bool same;
  } cases[] = {
      {0, "rain3", "rain3", true},  // entry 3
      {1, "rain3", "rain", false},  // entry 1: the plain name, switch to it
      {2, "rain3", "rain", true},   // entry 255: whatever variant stands
      {0, "rain", "rain3", false},  //
      {0, "default", "default", true},
  };
  for (const auto& c : cases) {
    s.progress[0].areaWeather[7] = c.row;
    tools::Bytes bytes = tools::WriteFieldSettings(s);
    FieldDataView view;
    ASSERT_TRUE(view.Bind(bytes.data(), bytes.size()));
    char out[32] = "x";
    EXPECT_EQ(view.CheckWeather(out, sizeof out, 0, 7, c.current), c.same) << c.current << " row " << int(c.row);
    EXPECT_STREQ(out, c.expected);
  }
  // A row that allows nothing: the pick fails and the name stays empty.
  s.progress[0].areaWeather[7] = 3;
  tools::Bytes bytes = tools::WriteFieldSettings(s);
  FieldDataView view;
  ASSERT_TRUE(view.Bind(bytes.data(), bytes.size()));
  char out[32] = "x";
  EXPECT_FALSE(view.PickRandomWeather(out, sizeof out, 0, 7));
  EXPECT_FALSE(view.CheckWeather(out, sizeof out, 0, 7, "snow"));
  EXPECT_STREQ(out, "");
  // A weather row index past the file is no row.
  s.progress[0].areaWeather[7] = 200;
  bytes = tools::WriteFieldSettings(s);
  ASSERT_TRUE(view.Bind(bytes.data(), bytes.size()));
  std::strcpy(out, "kept");
  EXPECT_TRUE(view.CheckWeather(out, sizeof out, 0, 7, "snow"));
  EXPECT_STREQ(out, "kept");
  // Area outside 0-95.
  EXPECT_TRUE(view.CheckWeather(out, sizeof out, 0, 96, "snow"));
}

TEST(FieldDataView, RandomPickWalksFromARandomStart) {
  tools::FieldSettings s = Settings();
  s.weatherRows[0] = {{0, 0, 0, 255, 0, 0, 2, 0}};
  s.progress[0].areaWeather[7] = 0;
  tools::Bytes bytes = tools::WriteFieldSettings(s);
  FieldDataView view;
  ASSERT_TRUE(view.Bind(bytes.data(), bytes.size()));
  for (unsigned seed = 1; seed < 40; ++seed) {
    engine::srand(seed);
    const int start = engine::rand() % 8;
    engine::srand(seed);
    char out[32] = {};
    ASSERT_TRUE(view.PickRandomWeather(out, sizeof out, 0, 7));
    // From the start, the first allowed entry wrapping round: night (3) or storm (6).
    const char* expected = (start >= 4 && start <= 6) ? "storm2" : "night255";
    EXPECT_STREQ(out, expected) << "start " << start;
  }
}

TEST(WorldBlocks, PositionsIndicesAndNames) {
  BoundView b;
  WorldBlockInfo info;
  ASSERT_TRUE(GetWorldBlockInfo(&info, nullptr));
  // (0, 0) on a world 8 blocks wide lies at index 4, offset -1 (its left edge).
  EXPECT_EQ(info.xIndex, 4);
  EXPECT_EQ(info.xCount, 8);
  EXPECT_EQ(info.zIndex, 3);
  EXPECT_EQ(info.zCount, 6);
  EXPECT_FLOAT_EQ(info.offsetX, -1.0f);
  EXPECT_FLOAT_EQ(info.centreX, 500.0f);
  const float wrapped[3] = {-5500.0f, 0.0f, 2999.0f};  // past the west edge: wraps to the east
  ASSERT_TRUE(GetWorldBlockInfo(&info, wrapped));
  EXPECT_EQ(info.xIndex, 7);
  EXPECT_EQ(info.zIndex, 5);

  char name[64];
  const struct {
    int32_t x, z;
    uint32_t counter;
    const char* expected;
  } names[] = {
      {3, 3, 5000, "fieldnormalfld_a_3_3"},         // crystal value 0: a normal block
      {3, 3, 20000, "fieldF_suishou00fld_a_3_3"},   // crystal value 1 printed with 0
      {4, 3, 5000, "fieldF_ryuuhyou01fld_a_4_3"},   // drift-ice variant 1 replaces the current one
      {4, 3, 20000, "fieldF_ryuuhyou01fld_a_4_3"},  // 255 keeps it
      {-1, 9, 5000, "fieldnormalfld_a_7_3"},        // indices wrapped
  };
  SetDriftIceVariant(0);
  for (const auto& n : names) {
    ASSERT_TRUE(GetWorldBlockMapName(name, sizeof name, n.x, n.z, n.counter));
    EXPECT_STREQ(name, n.expected);
  }
  EXPECT_FALSE(GetWorldBlockMapName(name, 8, 0, 0, 0));  // does not fit
  EXPECT_TRUE(IsWorldBlockMapName("fieldnormalfld_a_5_4"));
  EXPECT_FALSE(IsWorldBlockMapName("fieldF_suishou00fld_a_3_3"));
}

TEST(WorldBlocks, NearestBlocksMeasureAcrossTheWrap) {
  BoundView b;
  WorldBlockInfo near[9];
  const float edge[3] = {-3900.0f, 0.0f, 100.0f};  // inside block 0, near the west edge
  ASSERT_EQ(GetNearestWorldBlocks(near, 9, edge), 9);
  EXPECT_EQ(near[0].xIndex, 0);
  EXPECT_EQ(near[0].zIndex, 3);
  bool eastNeighbour = false;
  for (const auto& n : near) eastNeighbour |= n.xIndex == 7;
  EXPECT_TRUE(eastNeighbour);  // the far side of the wrap is one block away
  for (int i = 1; i < 9; ++i) EXPECT_LE(near[i - 1].distance, near[i].distance);
  WorldBlockInfo all[64];
  EXPECT_EQ(GetNearestWorldBlocks(all, 64, nullptr), 48);
}

TEST(WorldBlocks, NoGridWithoutUsableSizes) {
  tools::FieldSettings s = Settings();
  WorldBlockInfo info;
  char name[64];
  for (float block : {0.0f, -10.0f, 9000.0f, 1.0f}) {  // none, negative, larger than the world, too many
    s.blockWidth = block;
    tools::Bytes bytes = tools::WriteFieldSettings(s);
    ASSERT_TRUE(GetFieldDataView().Bind(bytes.data(), bytes.size()));
    EXPECT_FALSE(GetWorldBlockInfo(&info, nullptr)) << block;
    EXPECT_FALSE(GetWorldBlockMapName(name, sizeof name, 0, 0, 0));
    EXPECT_EQ(GetNearestWorldBlocks(&info, 1, nullptr), 0);
  }
  GetFieldDataView().Unbind();
  EXPECT_FALSE(GetWorldBlockInfo(&info, nullptr));
  SetDriftIceVariant(7);
  EXPECT_GE(GetDriftIceVariant(), 0);
  EXPECT_LE(GetDriftIceVariant(), 2);
}

}  // namespace
