// The floor visit flags live in the "FIELD_SAVE" block and travel with it.
#include "field/map/field_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/save/save_image.h"
#include "ui/window/window_manager.h"

namespace {

TEST(FieldSystem, FloorVisitsAreSavedWithTheFieldBlock) {
  ResetSaveBlockRegistry();
  LoadWorldNavi();
  SetFieldInfoEntry(57, 1);
  SetFieldInfoEntry(61, 1);  // past the 61 flags: ignored
  EXPECT_EQ(GetFieldInfoEntry(61), 0);
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  const uint8_t* block = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(FindSaveBlock("FIELD_SAVE", &block, &size, image.data(), image.size()));
  ASSERT_EQ(size, 1244u);
  EXPECT_EQ(block[1180 + 57], 1);
  EXPECT_EQ(block[1180 + 61], 0);
  SetFieldInfoEntry(57, 0);
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_EQ(GetFieldInfoEntry(57), 1);
  ResetSaveBlockRegistry();
}

TEST(FieldSystem, ReleasingThePacksForABattleResetsTheWindowSystem) {
  // Settings 3-6 and 11-14 go back to their defaults; 1 and 2 stay.
  const int changed[][2] = {{1, 9}, {2, 0}, {3, 0}, {4, 1}, {5, 7}, {6, 1}, {11, 1}, {12, 4}, {13, 8}, {14, 50}};
  for (const auto& c : changed) SetWindowSystemSetting(c[0], c[1]);
  ReleaseFieldPacksForBattle();
  EXPECT_FALSE(PollFieldPackTransition());
  const int expected[][2] = {{1, 9}, {2, 0}, {3, 1}, {4, 0}, {5, 2}, {6, 0}, {11, 0}, {12, 1}, {13, -1}, {14, 100}};
  for (const auto& e : expected) EXPECT_EQ(GetWindowSystemSetting(e[0]), e[1]) << "setting " << e[0];
}

}  // namespace
