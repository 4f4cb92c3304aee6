// Game flags: listeners once per change and without duplicates, compute
// functions, the "Situation" reset, ids outside the table.
#include "game/online/game_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::pair<int, int>> gHeard;
void ListenA(int32_t id, uint8_t v) { gHeard.emplace_back(id, v); }
void ListenB(int32_t id, uint8_t v) { gHeard.emplace_back(id + 1000, v); }
uint8_t ComputeThree(int32_t, const void* args) { return *static_cast<const uint8_t*>(args); }

class GameFlags : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSaveBlockRegistry();
    game::online::ClearFlagListeners();
    InitAchievementFlags();
    gHeard.clear();
  }
};

TEST_F(GameFlags, ListenersHearEachChangeOnce) {
  AddAchievementFlagListener(ListenA);
  AddAchievementFlagListener(ListenB);
  AddAchievementFlagListener(ListenA);  // already listed
  SetAchievementFlag(25, 1);
  SetAchievementFlag(25, 1);  // no change
  SetAchievementFlag(25, 0);
  EXPECT_EQ(gHeard, (std::vector<std::pair<int, int>>{{25, 1}, {1025, 1}, {25, 0}, {1025, 0}}));
  gHeard.clear();
  for (int id : {-1, 104, 1000}) {
    SetAchievementFlag(id, 1);
    EXPECT_EQ(game::online::GetFlag(id), 0);
    EXPECT_EQ(UpdateAchievementFlag(id, nullptr), 0);
  }
  EXPECT_TRUE(gHeard.empty());
}

TEST_F(GameFlags, ComputedFlagsAndTheSituationReset) {
  AddAchievementFlagListener(ListenA);
  SetAchievementFlagCallback(20, ComputeThree);
  const uint8_t three = 3, zero = 0;
  EXPECT_EQ(UpdateAchievementFlag(20, &three), 3);
  EXPECT_EQ(UpdateAchievementFlag(21, &zero), 0);  // no compute function
  SetAchievementFlag(7, 1);
  // The block is registered with size 0 and priority 128; its reset clears
  // the set flags and tells the listeners.
  ASSERT_EQ(game::save::RegisteredBlockCount(), 1);
  const SaveBlockEntry* e = game::save::RegisteredBlock(0);
  EXPECT_STREQ(e->name, "Situation");
  EXPECT_EQ(e->size, 0u);
  EXPECT_EQ(e->priority, 128);
  gHeard.clear();
  ASSERT_TRUE(ReadSaveImage(nullptr, 0));
  EXPECT_EQ(gHeard, (std::vector<std::pair<int, int>>{{7, 0}, {20, 0}}));
  // Init drops the compute functions but keeps the listeners.
  InitAchievementFlags();
  EXPECT_EQ(UpdateAchievementFlag(20, &three), 0);
  gHeard.clear();
  SetAchievementFlag(1, 1);
  EXPECT_EQ(gHeard.size(), 1u);
}

}  // namespace
