// Carry-over: each grade-bonus bit takes its part of the cleared game, the
// always-carried parts always arrive, the scenario flag bits always and the
// progress bytes only with bit 11, and only what the stored blocks hold.
#include "game/save/flow/carry_over.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "game/save/save_image.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_test_tables.h"
#include "tools/status_writer.h"
#include "tools/save_image_writer.h"

namespace {

using game::state::PartyData;

// Builds save images in memory, runs CarryOverFromImage on them and reads the result back from the
// live game data, members, settings and scenario arrays. OldGame makes a cleared game with a
// recognisable value in each part under test. The live state is global, so the fixture resets it
// before each test, and a test must set its grade bonuses after a reset and before the carry-over,
// which reads them from the live data.
tools::Bytes OldGame(size_t partySize = 18904) {
  tools::PartyDataFields p;
  p.money = 5000;
  p.size = uint32_t(partySize);
  p.words = {{offsetof(PartyData, playTime), 123456},     {offsetof(PartyData, everHeld), 0xF0},
             {offsetof(PartyData, monsterBookBits), 0x3}, {offsetof(PartyData, recipeBits), 0x7},
             {offsetof(PartyData, worldMapBits), 0x9},    {offsetof(PartyData, completionLevel), 4},
             {offsetof(PartyData, maxHits), 321},         {offsetof(PartyData, cookHistory), 77}};
  // 4864 bytes are 4352 plus the 512 flag bytes, so each flag byte the carry-over asks for is
  // present.
  tools::Bytes scenario(4864, 0);
  scenario[4352 + 342] = 0x10;
  scenario[4352 + 509] = 0xA0;
  // Work bytes 396 and 2391 are the first byte of the second carried range and the last byte of
  // the third, so a range that is off by one at either place shows.
  scenario[256 + 396] = 0x55;
  scenario[256 + 2391] = 0x66;
  return tools::WriteSaveImage({{"PARTY_DATA", tools::WritePartyData(p), 128},
                                {"Scenario", scenario, 200},
                                {"SnowBoard", tools::Bytes(16, 9), 128}});
}

class CarryOver : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSaveBlockRegistry();
    GameDataReset();
    std::memset(ScenarioWorkArea(), 0, 4096);
    std::memset(ScenarioFlags(), 0, 512);
    ScenarioFlags()[509] = 0x40;  // cleared by the stored bits
  }
};

TEST_F(CarryOver, EachGradeBonusTakesItsPart) {
  const struct {
    int bit;
    bool (*carried)(const PartyData&);
  } cases[] = {
      {3, [](const PartyData& d) { return d.money == 5000; }},
      {5, [](const PartyData& d) { return d.everHeld[0] == 0xF0; }},
      {6, [](const PartyData& d) { return d.monsterBookBits[0] == 0x3; }},
      {7, [](const PartyData& d) { return d.recipeBits[0] == 0x7; }},
      {9, [](const PartyData& d) { return d.worldMapBits[0] == 0x9; }},
      {10, [](const PartyData& d) { return d.completionLevel == 4; }},
      {11, [](const PartyData& d) { return d.maxHits == 321; }},
  };
  const tools::Bytes image = OldGame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bit);
    // Each bonus runs without and then with its bit, which proves both that the part arrives and
    // that nothing but this bit lets it through.
    for (int with = 0; with < 2; ++with) {
      // Resets again for each round, because the bonus and the values taken in the round before
      // would otherwise still be there.
      GameDataReset();
      CGameData& g = GetGameData();
      if (with) g.SetGradeBonus(c.bit, true);
      EXPECT_TRUE(game::save::CarryOverFromImage(image.data(), image.size()));
      EXPECT_EQ(c.carried(g.data), with == 1);
      EXPECT_EQ(g.data.playTime, 123456u);  // always
      EXPECT_EQ(g.data.cookHistory[0][0], 0);
    }
  }
}

TEST_F(CarryOver, ScenarioFlagsAlwaysProgressOnlyWithRecords) {
  const tools::Bytes image = OldGame();
  EXPECT_TRUE(game::save::CarryOverFromImage(image.data(), image.size()));
  EXPECT_EQ(ScenarioFlags()[342], 0x10);
  EXPECT_EQ(ScenarioFlags()[509], 0xA0);
  // The image holds 0x55 here, but without bonus 11 the work area stays untouched.
  EXPECT_EQ(ScenarioWorkArea()[396], 0);
  GetGameData().SetGradeBonus(11, true);
  EXPECT_TRUE(game::save::CarryOverFromImage(image.data(), image.size()));
  EXPECT_EQ(ScenarioWorkArea()[396], 0x55);
  EXPECT_EQ(ScenarioWorkArea()[2391], 0x66);
}

TEST_F(CarryOver, MissingOrShortBlocksKeepTheNewGame) {
  const tools::Bytes none = tools::WriteSaveImage({});
  // Set by hand so that a carry-over treating the missing "Scenario" as zeros would clear it and
  // fail the check below.
  ScenarioFlags()[342] = 0x10;
  // This image has no "SnowBoard" block, and the result follows those records.
  EXPECT_FALSE(game::save::CarryOverFromImage(none.data(), none.size()));
  EXPECT_EQ(ScenarioFlags()[342], 0x10);
  EXPECT_EQ(GetGameData().data.playTime, 0u);
  // A short "PARTY_DATA": what it does not hold reads as zero.
  const tools::Bytes cut = OldGame(60);
  GetGameData().SetGradeBonus(11, true);
  // A nonzero start shows that the value is really overwritten: the stored 321 lies beyond the 60
  // bytes kept, so bonus 11 copies a zero over the 9.
  GetGameData().data.maxHits = 9;
  EXPECT_TRUE(game::save::CarryOverFromImage(cut.data(), cut.size()));
  EXPECT_EQ(GetGameData().data.maxHits, 0);
}

// Every member takes its own stored record and wears its stored title again;
// the settings come from the stored "CUSTOM_DATA"; a member without a block
// keeps its new-game record.
TEST_F(CarryOver, MembersAndSettingsTakeTheirStoredBlocks) {
  game::state::test_tables::ResetGame();
  GetGameData().SetGradeBonus(4, true);  // titles
  // The 5 and the 6 written here come back below as member 1's title and strategy value.
  const tools::Bytes member = tools::WritePcStatusBlock({{68, 1}, {92, 5}, {15504, 1 << 5}, {14096, 6}});
  const tools::Bytes settings = tools::WriteCustomDataBlock(game::state::kConfigVersion, {{4, 7}});
  const tools::Bytes image = tools::WriteSaveImage(
      {{"PC_STATUS1", member, 128}, {"CUSTOM_DATA", settings, 128}, {"SnowBoard", tools::Bytes(16, 9), 128}});
  // Differs from the stored 7, so the last check cannot pass on a leftover value.
  CConfigData::Get()->c.messageSpeed = 2;
  EXPECT_TRUE(game::save::CarryOverFromImage(image.data(), image.size()));
  EXPECT_EQ(GetPCStatus(1)->GetTitle(), 5);
  EXPECT_EQ(GetPCStatus(1)->GetStrategyValue(0, 0), 6);
  // The image has no block for member 2, so 51 is the title it had before the call.
  EXPECT_EQ(GetPCStatus(2)->GetTitle(), 51);
  EXPECT_EQ(CConfigData::Get()->GetMessageSpeed(), 7);
}

}  // namespace
