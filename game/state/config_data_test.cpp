// Game settings: defaults, the "CUSTOM_DATA" block by version, clamps of a
// loaded block, steps and the font-set row.
#include "game/state/config_data.h"

#include <gtest/gtest.h>

#include "game/state/status_test_tables.h"

using namespace game::state;
using game::state::test_tables::T;

namespace {

// All tests work on the one shared CConfigData instance, so without the reset in SetUp the
// settings changed by one test would reach the next.
class ConfigData : public ::testing::Test {
 protected:
  void SetUp() override {
    test_tables::ResetGame();
    config->ResetOnLoad();
  }
  CConfigData* config = CConfigData::Get();
};

TEST_F(ConfigData, LoadByVersion) {
  const uint32_t keys[8] = {0x2000, 0x1000, 0x4000, 0x8000, 0x200, 0x100, 0x20000, 0x10000};
  // Pairs of byte offset and value: message speed, horizontal screen position, volume of group 1
  // and the first two keys of pad 0.
  const tools::Fields stored = {{4, 7}, {28, 10}, {104, 55}, {136, 1}, {140, 1}};
  // 104 is accepted although older than the current 105; 100 is refused by its own check and 106
  // for being too new.
  for (int32_t version : {104, 100, 106}) {
    config->ResetOnLoad();
    const tools::Bytes block = tools::WriteCustomDataBlock(version, stored);
    ASSERT_TRUE(CustomDataCallback(1, nullptr, const_cast<uint8_t*>(block.data()), 292, 0));
    const bool kept = version == 104;
    EXPECT_EQ(config->GetMessageSpeed(), kept ? 7 : 2) << version;
    EXPECT_EQ(config->GetScreenAdjustX(), kept ? 10 : 0) << version;
    EXPECT_EQ(config->GetGroupVolume(1), kept ? 55 : 100) << version;
    EXPECT_EQ(config->c.version, 105);
    // The stored keys of 1 must not survive even in the accepted block, because Load puts the
    // default assignment back.
    for (int pad = 0; pad < 4; ++pad)
      for (int a = 0; a < 8; ++a) EXPECT_EQ(config->GetKeyAssign(pad, a), keys[a]);
  }
}

TEST_F(ConfigData, LoadedFieldsAreClampedAndCopiesStopAt292) {
  // The listed values lie outside their ranges, on both sides, and the 400 bytes exceed the 292
  // that may be copied.
  const tools::Bytes block = tools::WriteCustomDataBlock(
      105, {{4, 50}, {28, -100}, {32, 99}, {36, 4000}, {92, 7}, {132, 9}, {264, -3}, {268, 5}, {276, 1000}}, 400);
  ASSERT_TRUE(CustomDataCallback(1, nullptr, const_cast<uint8_t*>(block.data()), 400, 0));
  EXPECT_EQ(config->GetMessageSpeed(), 9);
  EXPECT_EQ(config->GetScreenAdjustX(), -48);
  EXPECT_EQ(config->GetScreenAdjustY(), 24);
  EXPECT_EQ(config->GetLanguageOption(), 2);
  EXPECT_EQ(config->GetNaviStateA(), 0);
  EXPECT_EQ(config->GetNaviStateB(), 2);
  EXPECT_EQ(config->GetMovieVolume(), 100);
  EXPECT_LE(config->GetBattleRank(), 31);
  // A block shorter than its version word is a reset.
  ASSERT_TRUE(CustomDataCallback(1, nullptr, const_cast<uint8_t*>(block.data()), 2, 0));
  EXPECT_EQ(config->GetMessageSpeed(), 2);
}

TEST_F(ConfigData, StepsAndRanks) {
  EXPECT_EQ(config->StepNaviStateA(false), 1);
  EXPECT_EQ(config->StepNaviStateA(false), 2);
  // At 2 an unforced step stays put; only the forced one wraps to 0.
  EXPECT_EQ(config->StepNaviStateA(false), 2);
  EXPECT_EQ(config->StepNaviStateA(true), 0);
  config->c.messageSpeed = 0;
  EXPECT_EQ(config->StepMessageSpeed(-1, true), 9);
  config->c.messageSpeed = 0;
  EXPECT_EQ(config->StepMessageSpeed(-1, false), 0);
  // The default is 1, so a step of -2 reaches -1, which wraps to 2.
  EXPECT_EQ(config->StepThreeWayValue(-2, true), 2);
  EXPECT_FALSE(config->TestBattleRank(3));
  GetGameData().SetGradeBonus(34, true);
  EXPECT_TRUE(config->TestBattleRank(3));
  // Rank 3 stays selected when the bonus goes; operation 0 then clears its bit and falls back to
  // rank 1, which the reset had unlocked.
  GetGameData().SetGradeBonus(34, false);
  ASSERT_TRUE(CustomDataCallback(0, nullptr, nullptr, 0, 0));
  EXPECT_EQ(config->GetBattleRank(), 1);
  EXPECT_FALSE(config->IsBattleRankEnabled(3));
}

TEST_F(ConfigData, FontRowByLanguageAndOption) {
  // Each row is base plus option: 3 + 1, 0 + 2, 6 + 0 and 9 + 0.
  const struct { int32_t language, option, row; } cases[] = {{9, 1, 4}, {0, 2, 2}, {1, 0, 6}, {10, 0, 9}};
  for (const auto& c : cases) {
    T().language = c.language;
    config->SetLanguageOption(c.option);
    EXPECT_EQ(T().fontRow, c.row) << c.language;
  }
}

}  // namespace
