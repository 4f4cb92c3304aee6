// The placement's variant choice on written data files: day and night
// variants by the weather's case-insensitive prefix, hidden variants, the
// weather mask and the any-weather bit, removed symbols staying away until
// the area changes, defeated special enemies and the "mysd" maps.
#include "field/npc/npc_placement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/memory.h"
#include "field/npc/npc_test_world.h"
#include "field/npc/standby_enemy.h"
#include "field/object/enemy_files.h"
#include "field/object/npc_files.h"
#include "tools/field_data_writer.h"

namespace {

using npc_test::World;

// Checks the variant index the placement picks from data files built in memory. Each test
// describes entries with the tools' writers, and Take copies the bytes into a 16-byte aligned
// engine block that it hands to the file object. The choice then runs with a PlacementContext
// filled by hand, and the result is the variant's position in its entry, or -1. The fixture holds
// one file of each sort. The enemy management file is loaded only by the test on special enemies;
// the others pass it unloaded.
bool Take(AIFileBase& file, const tools::Bytes& bytes) {
  void* p = MemAlloc(bytes.size(), 16);
  std::memcpy(p, bytes.data(), bytes.size());
  return file.Create(p, bytes.size(), false);
}

class NpcPlacement : public World {
 protected:
  // The save block and the person list outlive a test, so both are emptied here and again in
  // TearDown. Otherwise a removal recorded by one test could hide an entry in the next.
  void SetUp() override {
    World::SetUp();
    ResetPersonSaveBlock();
    ClearPersonList();
  }
  void TearDown() override {
    persons_.Release();
    enemies_.Release();
    manage_.Release();
    ResetPersonSaveBlock();
    ClearPersonList();
    World::TearDown();
  }
  NpcDataFile persons_;
  EnemyDataFile enemies_;
  EnemyManageFile manage_;
};

TEST_F(NpcPlacement, DayAndNightVariantsByTheWeatherPrefix) {
  tools::NpcVariantDesc day, night, hidden;
  day.bits = 0x04;
  night.bits = 0x08;
  // 0x0C holds the day and the night bit together, so only the hidden rule can keep this variant
  // out. As it comes first in entry 8, it wins at index 0 as soon as kPlaceHidden is given.
  hidden.bits = 0x0C | 0x100;
  ASSERT_TRUE(Take(persons_, tools::WriteNpcData({{7, "DAYONLY", {day}}, {8, "BOTH", {hidden, day, night}}}, {})));
  // "nigh" is one letter short of the prefix and counts as day, while "Night_rain" shows that text
  // after the prefix does not matter.
  const struct {
    const char* weather;
    int32_t dayOnly, both, bothHidden;
  } cases[] = {{"default", 0, 1, 0}, {"NIGHT", -1, 2, 0}, {"Night_rain", -1, 2, 0},
               {"nIgHt", -1, 2, 0},  {"nigh", 0, 1, 0},   {"sunset", 0, 1, 0}};
  for (const auto& c : cases) {
    PlacementContext game;
    game.weather = c.weather;
    EXPECT_EQ(ChoosePersonVariant(persons_, 7, 0, game), c.dayOnly) << c.weather;
    EXPECT_EQ(ChoosePersonVariant(persons_, 8, 0, game), c.both) << c.weather;
    EXPECT_EQ(ChoosePersonVariant(persons_, 8, kPlaceHidden, game), c.bothHidden) << c.weather;
  }
  PlacementContext game;
  EXPECT_EQ(ChoosePersonVariant(persons_, 99, 0, game), -1);
}

TEST_F(NpcPlacement, StoryRangeOfPersons) {
  tools::NpcVariantDesc early, late;
  // Both limits are inclusive: 100 still picks variant 0 and 101 picks variant 1. A limit left at
  // its default does not restrict, so 0 and 5000 fit too.
  early.to = 100;
  late.from = 101;
  ASSERT_TRUE(Take(persons_, tools::WriteNpcData({{5, "P", {early, late}}}, {})));
  PlacementContext game;
  for (uint32_t progress : {0u, 100u, 101u, 5000u}) {
    game.progress = progress;
    EXPECT_EQ(ChoosePersonVariant(persons_, 5, 0, game), progress <= 100 ? 0 : 1) << progress;
  }
}

TEST_F(NpcPlacement, WeatherMaskAndTheAnyWeatherBit) {
  tools::EnemyVariantDesc rain, any, never;
  rain.weather = 16 | 32;  // rain and snow
  // An empty mask alone fits no weather; together with bit 0x8000 it fits each name in the list
  // below.
  any.weather = 0;
  any.bits = 0x8000;
  never.weather = 0;
  ASSERT_TRUE(Take(enemies_, tools::WriteEnemyData(
                                 {{1, "RAIN", 0, {rain}}, {2, "ANY", 0, {any}}, {3, "NEVER", 0, {never}}}, {}, {})));
  for (const char* weather : {"default", "Rain", "SNOWY", "storm", "night", "", "unknown"}) {
    PlacementContext game;
    game.weather = weather;
    // The expectation takes its bit from the same name lookup, so the test checks the mask and not
    // the table of names.
    const bool wet = NpcWeatherBit(weather) & (16 | 32);
    EXPECT_EQ(ChooseEnemyVariant(enemies_, manage_, 1, 0, game), wet ? 0 : -1) << weather;
    EXPECT_EQ(ChooseEnemyVariant(enemies_, manage_, 2, 0, game), 0) << weather;
    EXPECT_EQ(ChooseEnemyVariant(enemies_, manage_, 3, 0, game), -1) << weather;
  }
}

TEST_F(NpcPlacement, RemovedSymbolStaysAwayUntilTheAreaChanges) {
  tools::EnemyVariantDesc v;
  v.weather = 1;
  ASSERT_TRUE(Take(enemies_, tools::WriteEnemyData({{4001, "SLIME", 0, {v}}}, {}, {})));
  PlacementContext game;
  game.weather = "default";
  game.map = "field03";
  game.areaValue = 12;
  ASSERT_EQ(ChooseEnemyVariant(enemies_, manage_, 4001, 0, game), 0);
  // Placed, defeated, recorded.
  const NpcHandle h = Make(Bare(4001), kNpcEnemy);
  ASSERT_TRUE(AddStandbyEnemy(h, 4001, 0, 0));
  // NpcRelease zeroes the handle it is given, so it gets a copy of the const one. The release has
  // to come before the recording, which notes entries whose NPC is gone.
  NpcHandle gone = h;
  NpcRelease(&gone);
  RecordStandbyEnemies({12, "field03", 0});
  EXPECT_EQ(ChooseEnemyVariant(enemies_, manage_, 4001, 0, game), -1);
  // The removal holds for the map it was recorded on; another map of the same area still offers
  // the entry.
  game.map = "field04";
  EXPECT_EQ(ChooseEnemyVariant(enemies_, manage_, 4001, 0, game), 0);
  // A new area clears the record when the next removals are recorded.
  ClearPersonList();
  RecordStandbyEnemies({13, "field03", 0});
  game.map = "field03";
  EXPECT_EQ(ChooseEnemyVariant(enemies_, manage_, 4001, 0, game), 0);
}

int32_t Fifty() { return 50; }
bool AllDefeated(int32_t) { return true; }

TEST_F(NpcPlacement, DefeatedSpecialEnemiesAndMysdMaps) {
  tools::EnemyVariantDesc rare, common;
  rare.model = "BOSS";
  rare.weather = common.weather = 1;
  common.model = "SLIME";
  tools::Bytes data = tools::WriteEnemyData({{1, "A", 0, {rare, common}}}, {}, {});
  ASSERT_TRUE(Take(enemies_, data));
  // The row spells the model in lower case and the variant in upper case, so the match must ignore
  // case.
  const std::vector<tools::EnemyManageRowDesc> tables[3] = {{}, {{"boss", 0, 3}}, {}};
  ASSERT_TRUE(Take(manage_, tools::WriteEnemyManage(tables)));
  PlacementContext game;
  game.weather = "default";
  game.percent = Fifty;
  // Not defeated: the first variant; defeated with appearance 0 < 50: the
  // second.
  EXPECT_EQ(ChooseEnemyVariant(enemies_, manage_, 1, 0, game), 0);
  game.specialDefeated = AllDefeated;
  EXPECT_EQ(ChooseEnemyVariant(enemies_, manage_, 1, 0, game), 1);
  // On a numbered "mysd" map only the appearance value equal to the "mysd"
  // number passes (both are 0 here); "mysd34" is not numbered.
  game.specialDefeated = nullptr;
  game.map = "MYSD05";
  game.mysdNumber = 5;
  EXPECT_EQ(ChooseEnemyVariant(enemies_, manage_, 1, 0, game), -1);
  game.mysdNumber = 0;
  EXPECT_EQ(ChooseEnemyVariant(enemies_, manage_, 1, 0, game), 0);
  EXPECT_TRUE(IsNumberedMysdMap("mysd05"));
  EXPECT_FALSE(IsNumberedMysdMap("Mysd34b"));
  EXPECT_FALSE(IsNumberedMysdMap("mys"));
}

TEST(NpcPlacementBits, CreationBits) {
  EXPECT_EQ(PlacementCreationBits(0x10, false, 0), 1);
  EXPECT_EQ(PlacementCreationBits(0x10, true, 0), 0);
  // The symbol bit 0x20 gives 1 and the goal brain gives 2, together 3. With the keep bit, the 1
  // is left out and 2 remains.
  EXPECT_EQ(PlacementCreationBits(0x20, true, kPlaceGoalBrain), 3);
  EXPECT_EQ(PlacementCreationBits(0x20, true, kPlaceGoalBrain | kPlaceKeepCreateBit), 2);
}

}  // namespace
