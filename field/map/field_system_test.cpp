// The floor visit flags live in the "FIELD_SAVE" block and travel with it.
#include "field/map/field_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/save/save_image.h"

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

}  // namespace
