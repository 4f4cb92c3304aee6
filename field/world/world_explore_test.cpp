// The exploration state and "FIELD_SAVE": the new game's block, the floor
// visits saved with it, the commands' ranges, the cell ahead by the camera
// yaw, the completion's achievement, the develop timer and step.
#include "field/world/world_explore.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/crt.h"
#include "field/world/world_navi.h"
#include "field/world/world_test_util.h"
#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "script/commands/command_test_fixture.h"

namespace {

using namespace field::world;
using script::commands::test::CallById;

// Runs the exploration state through its own functions and through the script commands by number,
// on the fixture's test world. Each test starts from a new game's block: SetUp empties the save
// registry, registers the block and resets it. The tests then change cells, develop entries, floor
// flags or the player's place, call a step, and read the state or the saved bytes back. A cell
// index is row * 32 + column.
class Explore : public world_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    InitAchievementFlags();
    // This has to come between the achievements' setup and the field block's registration, so that
    // FIELD_SAVE is the one block left, at index 0.
    ResetSaveBlockRegistry();  // the achievements' "Situation" block
    RegisterFieldSaveBlock();
    RegisterWorldExploreCommands();
    ResetFieldSave();
  }
  // Arguments travel as unsigned 64-bit values, so a negative one must be cast by the caller, and
  // the result is turned back to signed here.
  int64_t Call(int id, std::vector<uint64_t> args) { return int64_t(CallById(id, args)); }
};

TEST_F(Explore, ANewGameSeesSevenCellsAndHasFourDevelopedEntries) {
  ASSERT_EQ(game::save::RegisteredBlockCount(), 1);
  EXPECT_STREQ(game::save::RegisteredBlock(0)->name, "FIELD_SAVE");
  EXPECT_EQ(game::save::RegisteredBlock(0)->size, 1244u);
  // In rows and columns: 441 and 442 are row 13, columns 25 and 26; 473 is row 14, column 25; the
  // pairs 504-505 and 536-537 are columns 24 and 25 of rows 15 and 16.
  const std::vector<int32_t> seen = {441, 442, 473, 504, 505, 536, 537};
  std::vector<int32_t> actual;
  for (int32_t i = 0; i < kWorldCells; ++i)
    if (GetWorldCell(i)) actual.push_back(i);
  EXPECT_EQ(actual, seen);
  std::vector<int32_t> developed;
  for (int32_t e = 0; e < kDevelopEntries; ++e) {
    int32_t s = 0;
    ASSERT_TRUE(GetDevelopState(e, &s));
    if (s == 2) developed.push_back(e);
  }
  EXPECT_EQ(developed, (std::vector<int32_t>{65, 67, 69, 70}));
  EXPECT_EQ(Call(637, {0}), 0);  // 7 / 1024 x 100 cut to 0
  EXPECT_EQ(Call(954, {3}), 76);
  EXPECT_EQ(Call(954, {4}), 74);
  // The four developed entries out of 74 give 5.4, cut to 5.
  EXPECT_EQ(Call(954, {7}), 5);  // 4 / 74 x 100
  EXPECT_EQ(Call(954, {10}), 0);
}

TEST_F(Explore, TheRegisteredBlockIsTheNewGamesBeforeAnyReset) {
  // A game saved straight after start-up and one saved after a reset (a
  // refused image starts a new game) hold the same block.
  SetWorldCell(441, 0);
  // The cell and the entry are cleared first, so the two images match only if registering alone
  // puts the new game's values back.
  SetDevelopState(65, 0);
  ResetSaveBlockRegistry();
  RegisterFieldSaveBlock();
  std::vector<uint8_t> first(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(first.data(), first.size()));
  ASSERT_TRUE(ReadSaveImage(nullptr, 0));
  std::vector<uint8_t> reset(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(reset.data(), reset.size()));
  EXPECT_EQ(first, reset);
  EXPECT_TRUE(GetWorldCell(441));
}

TEST_F(Explore, FloorVisitsAreSavedWithTheBlockAndKeepTheirRange) {
  SetFieldInfoEntry(57, 1);
  SetFieldInfoEntry(61, 1);  // past the 61 flags: ignored
  // The valid indices are 0-60; a write outside them is dropped and a read there gives 0.
  SetFieldInfoEntry(-1, 1);
  EXPECT_EQ(GetFieldInfoEntry(61), 0);
  EXPECT_EQ(GetFieldInfoEntry(-1), 0);
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  const uint8_t* block = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(FindSaveBlock("FIELD_SAVE", &block, &size, image.data(), image.size()));
  ASSERT_EQ(size, 1244u);
  EXPECT_EQ(block[1180 + 57], 1);
  // Byte 1241 lies past the flags but still inside the 1244 bytes, so a write for index 61 would
  // show up here.
  EXPECT_EQ(block[1180 + 61], 0);
  // Clearing the live flag leaves the load as the only source of the 1 expected below.
  SetFieldInfoEntry(57, 0);
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_EQ(GetFieldInfoEntry(57), 1);
  // The load asks the navigation map for a full redraw.
  EXPECT_FALSE(IsNaviFullyDrawn());
}

TEST_F(Explore, CommandsStayInsideTheirTables) {
  Call(951, {1024, 1});
  Call(951, {uint64_t(int64_t(-1)), 1});
  // Neither 1024 nor -1 touched a cell, so the count is still the new game's seven.
  EXPECT_EQ(CountSeenCells(), 7);
  Call(951, {1023, 5});
  // A value other than 0 is kept as 1, whatever was passed.
  EXPECT_EQ(GetWorldCell(1023), 1);
  EXPECT_EQ(Call(950, {1023}), 1);
  EXPECT_EQ(Call(950, {1024}), 0);
  // The result tells whether the state changed: 1 for a new value, 0 for the same value again or
  // an entry past 75.
  EXPECT_EQ(Call(949, {12, 1}), 1);
  EXPECT_EQ(Call(949, {12, 1}), 0);  // unchanged
  EXPECT_EQ(Call(949, {76, 1}), 0);
  EXPECT_EQ(Call(948, {12}), 1);
  EXPECT_EQ(Call(948, {76}), 0);
  Call(953, {60, 9});
  Call(953, {61, 1});
  EXPECT_EQ(Call(952, {60}), 1);
  EXPECT_EQ(Call(952, {61}), 0);
  // 33 mod 32 is bit 1, value 2; the next call clears that same bit, which brings the result to 0.
  EXPECT_EQ(Call(560, {33, 1}), 2);  // bit 33 mod 32
  EXPECT_EQ(Call(560, {1, 0}), 0);
}

TEST_F(Explore, TheCellAheadFollowsTheCameraYaw) {
  struct Case {
    float yaw;
    int32_t column, row;
  };
  // From cell (10, 10).
  const Case cases[] = {{0, 10, 9},    {44.9f, 10, 9}, {45, 10, 10}, {90, 11, 10},  {135, 10, 10},    {135.1f, 10, 11},
                        {180, 10, 11}, {-45, 10, 10},  {-90, 9, 10}, {-135, 9, 10}, {-135.1f, 10, 11}};
  for (const Case& c : cases) EXPECT_EQ(CellAhead(10, 10, c.yaw), c.row * 32 + c.column) << c.yaw;
  // Wrapping at the edges.
  EXPECT_EQ(CellAhead(31, 0, 90), 0);
  // Row -1 wraps to row 31 in the same column, which is cell 992.
  EXPECT_EQ(CellAhead(0, 0, 0), 31 * 32);
  EXPECT_EQ(CellAhead(0, 31, 180), 0);
}

TEST_F(Explore, ExploringRevealsTheOwnCellThenTheOneAheadOnceTheMapIsDrawn) {
  WorldPlayerPlace p;
  p.column = 3, p.row = 4;
  // The place holds its yaw in radians, so the degrees are divided by 57.29578.
  p.cameraYaw = 90.0f / 57.29578f;  // column + 1
  SetWorldPlayerPlace(p);
  MarkNaviForFullRedraw();
  ExploreStep();
  EXPECT_EQ(GetWorldCell(4 * 32 + 3), 1);
  EXPECT_EQ(GetWorldCell(4 * 32 + 4), 0);
  // With the map marked as drawn, the second step goes on to the cell ahead, 132, after the own
  // cell 131.
  GetWorldNaviDisplay().fullDrawn = true;
  ExploreStep();
  EXPECT_EQ(GetWorldCell(4 * 32 + 4), 1);
  // An exact 45 keeps the own cell.
  p.cameraYaw = 45.0f / 57.29578f;
  p.column = 20, p.row = 20;
  SetWorldPlayerPlace(p);
  ExploreStep();
  // The three new cells are 131, 132 and 660 (20 * 32 + 20); none of them is among the seven seen
  // at the start.
  EXPECT_EQ(CountSeenCells(), 7 + 3);
}

TEST_F(Explore, TheLastCellRaisesAchievement49AndFlag3526Once) {
  // Static, so that the lambda reaches it without a capture; it is set to 0 again because it
  // outlives a single run of the test.
  static int raises = 0;
  raises = 0;
  game::online::ClearFlagListeners();
  AddAchievementFlagListener([](int32_t id, uint8_t v) { raises += id == 49 && v == 1; });
  for (int32_t i = 0; i < kWorldCells - 1; ++i) SetWorldCell(i, 1);
  EXPECT_EQ(game::online::GetFlag(49), 0);
  WorldPlayerPlace p;
  // Column 31, row 31 is cell 1023, the one the loop above left out.
  p.column = 31, p.row = 31;
  SetWorldPlayerPlace(p);
  GetWorldNaviDisplay().fullDrawn = false;
  ExploreStep();
  EXPECT_EQ(raises, 1);
  // Flag 3526 is bit 6 of byte 440.
  EXPECT_TRUE((ScenarioFlagBits()[3526 / 8] >> (3526 % 8)) & 1);
  ExploreStep();
  EXPECT_EQ(raises, 1);
  game::online::ClearFlagListeners();
}

TEST_F(Explore, TheDevelopTimerRunsOnlyUnderItsFlags) {
  SetDevelopCountdown(0);
  DevelopTimerStep();
  EXPECT_EQ(GetDevelopCountdown(), 0);  // flag 1731 clear
  world_test::SetScenarioFlag(1731, true);
  world_test::SetScenarioFlag(1734, true);
  DevelopTimerStep();
  EXPECT_EQ(GetDevelopCountdown(), 0);
  // The timer needs flag 1731 set and flag 1734 clear; each of the two checks above breaks one of
  // these conditions.
  world_test::SetScenarioFlag(1734, false);
  // The countdown as the same draws give it: the step's two draws, then
  // the new countdown's.
  engine::srand(7);
  const int32_t r0 = engine::rand();
  (void)r0;
  const int32_t r1 = engine::rand();
  (void)r1;
  const int32_t r2 = engine::rand();
  // The same seed again makes the step draw r0, r1 and r2 itself, and the third draw sets the
  // countdown.
  engine::srand(7);
  DevelopTimerStep();
  // The new countdown lies between 10800 and 10800 + 60 * 119 = 17940, and each later step takes 1
  // off.
  EXPECT_EQ(GetDevelopCountdown(), 10800 + 60 * (r2 % 120));
  const int32_t before = GetDevelopCountdown();
  DevelopTimerStep();
  EXPECT_EQ(GetDevelopCountdown(), before - 1);
}

TEST_F(Explore, TheDevelopStepFillsARegionNeverTouchesEntry29AndStopsAtFiveComplete) {
  // Region 3 (24-47) all developed but for 29, which stays as it is.
  for (int32_t e = 24; e <= 47; ++e)
    if (e != 29) SetDevelopState(e, 2);
  EXPECT_TRUE(IsDevelopRegionComplete(3));
  // Many seeds are tried because the step picks by random draws; a single one might miss entry 29
  // by chance.
  for (int32_t seed = 1; seed < 200; ++seed) {
    engine::srand(uint32_t(seed));
    SetDevelopRegion(3);
    DevelopStep();
    int32_t s = 0;
    GetDevelopState(29, &s);
    ASSERT_EQ(s, 0);
  }
  // Five complete regions: nothing changes any more.
  for (int32_t e = 1; e <= 75; ++e)
    if (e != 29 && !(e >= 13 && e <= 23)) SetDevelopState(e, 2);
  // The steps above developed entries of the regions beside 3: region 2
  // (13-23) is made the one left undeveloped.
  for (int32_t e = 13; e <= 23; ++e) SetDevelopState(e, 0);
  // The whole block is compared, so a change to any saved byte in the 50 steps would fail the
  // test.
  std::vector<uint8_t> before(FieldSaveBytes(), FieldSaveBytes() + kFieldSaveSize);
  for (int32_t i = 0; i < 50; ++i) DevelopStep();
  EXPECT_EQ(std::vector<uint8_t>(FieldSaveBytes(), FieldSaveBytes() + kFieldSaveSize), before);
  // 74 is the 75 entries without 29; with the 11 of region 2 undeveloped, 63 / 74 gives 85.
  EXPECT_EQ(int32_t(GetDevelopPercent(2)), int32_t(float(74 - 11) / 74.0f * 100.0f));
}

TEST_F(Explore, MapCoordinatesFollowTheWorldSizes) {
  float u = 0, v = 0;
  ASSERT_TRUE(WorldToMap(0, 0, &u, &v));
  EXPECT_FLOAT_EQ(u, 0.5f);
  EXPECT_FLOAT_EQ(v, 0.5f);
  // The test world is 8000 wide and 6000 deep around its origin, and v runs against z, so the
  // largest z is the top edge.
  ASSERT_TRUE(WorldToMap(-4000, 3000, &u, &v));
  EXPECT_FLOAT_EQ(u, 0.0f);
  EXPECT_FLOAT_EQ(v, 0.0f);
  int32_t c = 0, r = 0;
  // Both values lie off the grid: u = 1.0 would be column 32 and wraps to 0, and v just below 0
  // wraps to row 31.
  MapToCell(1.0f, -0.01f, &c, &r);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(r, 31);
  Vec3 at{0, 0, 0};
  ASSERT_TRUE(FindWorldNaviEntry(&at, 126));  // (511, 513)
  // The place's map units turned back to world units: x is -7.8125 and z is about -5.86.
  EXPECT_FLOAT_EQ(at.x, 511.0f * 8000 / 1024 - 4000);
  EXPECT_FLOAT_EQ(at.z, 3000 - 513.0f * 6000 / 1024);
  EXPECT_FALSE(FindWorldNaviEntry(&at, 5));  // hidden
  EXPECT_FALSE(FindWorldNaviEntry(&at, 999));
}

}  // namespace
