// Field areas: the area groups, the weather commands under a fixed weather
// and the random switch, the travel block table, "FieldArea", the spawn
// interval and draws, and field enemies removed one a frame while riding.
#include "field/world/field_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/crt.h"
#include "field/map/symbol_encounter.h"
#include "field/map/weather.h"
#include "field/world/world_flags.h"
#include "field/world/world_test_util.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"
#include "script/commands/command_test_fixture.h"

namespace {

using namespace field::world;
using script::commands::test::CallById;
using script::commands::test::Ptr;

class Area : public world_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    FieldAreaInit();
    RegisterFieldAreaCommands();
    ResetWeather();
  }
  void TearDown() override {
    ResetWeather();
    World::TearDown();
  }
};

TEST_F(Area, MovesInsideAGroupKeepTheGroupCount) {
  struct Case {
    int32_t to;
    int32_t groupFrames;
  };
  // Five frames in area 30, then two in the other area (restarted: 1).
  for (const Case c : {Case{41, 6}, Case{28, 6}, Case{14, 1}, Case{30, 6}}) {
    SetFieldArea(0);
    NoteGroundArea(30);
    for (int i = 0; i < 5; ++i) NoteGroundArea(30);
    EXPECT_EQ(GetFieldAreaValue(0), 5);
    NoteGroundArea(c.to);
    if (c.to != 30) NoteGroundArea(c.to);
    EXPECT_EQ(GetFieldAreaValue(1), c.groupFrames) << c.to;
    EXPECT_EQ(GetFieldAreaValue(0), c.to == 30 ? 6 : 1) << c.to;
    EXPECT_EQ(GetFieldAreaNumber(), c.to);
  }
  EXPECT_EQ(GetFieldAreaValue(2), 0);
}

TEST_F(Area, TheWeatherCommandsKeepAFixedAreaWeather) {
  SetFieldArea(7);
  const char rain[] = "rain";
  CallById(317, {7, Ptr("snow")});
  CallById(46, {Ptr(rain)});
  EXPECT_STREQ(GetWeatherName(), "default");
  CallById(317, {7, 0});
  CallById(46, {Ptr(rain)});
  EXPECT_STREQ(GetWeatherName(), "rain");
  // "random" with the switch clear does nothing.
  CallById(46, {Ptr("random")});
  EXPECT_STREQ(GetWeatherName(), "rain");
  EXPECT_FALSE(RecheckAreaWeather());
  // Areas outside 0-95 are ignored; names are cut to 15 characters.
  CallById(317, {96, Ptr("snow")});
  CallById(317, {uint64_t(int64_t(-1)), Ptr("snow")});
  EXPECT_STREQ(GetAreaWeather(96), "");
  CallById(317, {3, Ptr("a-very-long-weather-name")});
  EXPECT_STREQ(GetAreaWeather(3), "a-very-long-wea");
}

TEST_F(Area, TheTravelMaskByMeansCounterAndFlags) {
  struct Case {
    uint32_t counter;
    int32_t means;
    uint32_t mask;
  };
  const Case cases[] = {
      {3600059, -1, 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0xC0 | 0x80},
      {3600060, -1, 0x2 | 0x20 | 0x80},  // the rows that end at 3600060 drop out
      {2510009, -1, 0x4 | 0x8 | 0x10 | 0x20 | 0xC0 | 0x80},
      {2510010, 1, 0x2},
      {1000000, 0, 0x100},
      {999999, -1, 0},
  };
  for (const Case& c : cases) {
    world_test::SetCounter(c.counter);
    EXPECT_EQ(GetTravelBlockMask(c.means), c.mask) << c.counter << " " << c.means;
  }
  world_test::SetCounter(3600060);
  world_test::SetScenarioFlag(1801, true);
  world_test::SetScenarioFlag(1923, true);
  EXPECT_EQ(GetTravelBlockMask(-1), 0x2u);
}

TEST_F(Area, TheBlockHolds2048BytesAndReadsNamesWithinTheirFields) {
  ASSERT_EQ(game::save::RegisteredBlockCount(), 1);
  EXPECT_STREQ(game::save::RegisteredBlock(0)->name, "FieldArea");
  EXPECT_EQ(game::save::RegisteredBlock(0)->size, 2048u);
  SetAreaWeather(5, "mist");
  SetAreaWeatherRandom(true);
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  uint8_t* block = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(FindSaveBlock("FieldArea", const_cast<const uint8_t**>(&block), &size, image.data(), image.size()));
  EXPECT_EQ(std::memcmp(block + 5 * 16, "mist", 5), 0);
  EXPECT_EQ(block[1792], 1);
  // A stored name that fills its 16 bytes reads as its first 15.
  std::memset(block + 9 * 16, 'x', 16);
  SetAreaWeather(5, "");
  SetAreaWeatherRandom(false);
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_STREQ(GetAreaWeather(5), "mist");
  EXPECT_EQ(std::strlen(GetAreaWeather(9)), 15u);
  EXPECT_TRUE(IsAreaWeatherRandom());
  FieldAreaSaveCallback(0, nullptr, nullptr, 0, 0);
  EXPECT_STREQ(GetAreaWeather(5), "");
  EXPECT_FALSE(IsAreaWeatherRandom());
}

TEST_F(Area, SpawnsWaitForTheIntervalAndEmptyRangesDrawNothing) {
  SetLastSpawnFrame(1000);
  EXPECT_FALSE(SpawnIntervalPassed(1600, 600));
  EXPECT_TRUE(SpawnIntervalPassed(1601, 600));
  engine::srand(3);
  const int32_t first = engine::rand();
  engine::srand(3);
  EXPECT_EQ(DrawSpawnDistance(100, 100.9f), 100.0f);  // truncates to 0
  EXPECT_EQ(DrawSpawnBearing(30, 0.5f), 30.0f);
  EXPECT_EQ(engine::rand(), first);  // nothing was drawn
  engine::srand(3);
  EXPECT_EQ(DrawSpawnDistance(100, 300), float(first % 200) + 100.0f);
}

// The main script's spawn handler reads the record at the address it is
// given: area and point as found, and last spawn taken.
TEST_F(Area, TheSpawnRequestIsReadableByTheMainScript) {
  world_test::RecordReaderScript reader(4);
  SetLastSpawnFrame(7);
  PostSpawnRequest(30, -1737, 0, -124);
  reader.Run();
  EXPECT_EQ(reader.Word(0), 30);
  EXPECT_EQ(reader.Word(1), -1737);
  EXPECT_EQ(reader.Word(2), 0);
  EXPECT_EQ(reader.Word(3), -124);
  EXPECT_EQ(GetLastSpawnFrame(), uint64_t(TaskQueueGetFrameCount(1)));
}

TEST_F(Area, RidingRemovesOneEnemyAFrame) {
  SymbolEncounterHooks hooks;
  hooks.isAlive = [](int32_t, uint64_t h) { return IsCharaValid(&h); };
  hooks.mayRegister = [](uint64_t) { return true; };
  SetSymbolEncounterHooks(hooks);
  SymbolEncounterInit();
  SetSystemFlag(kFlagWorldMap, 1);
  SetSystemFlag(kFlagGameRunning, 1);
  Chara(Vec3{0, 0, 0}, 0, true);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(RegisterCharaEncounter(Chara(Vec3{100.0f * float(i + 1), 0, 0}, 10), 1, 1));
  SetSystemFlag(kFlagRiding, 1);
  for (int frame = 1; frame <= 3; ++frame) {
    FieldAreaStep();
    EXPECT_EQ(GetEncounterSymbolCount(), 3 - frame);
    EXPECT_EQ(CountDestroyEnemyTasks(), frame);
  }
  // The removed enemies fade out over 20 frames, then go.
  for (int i = 0; i < 21; ++i) TaskRunQueue(1);
  EXPECT_EQ(CountDestroyEnemyTasks(), 0);
  SymbolEncounterInit();
  SetSymbolEncounterHooks({});
}

}  // namespace
