// Snowboard storage: the buffer indexes, the working buffer kept out of the
// save, the whole block through a save image and back, and the carry into
// a new game with and without grade bonus 11.
#include "field/event/snowboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/memory.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "script/command_table.h"

namespace {

// Drives the snowboard storage through real save images held in memory. Each test begins with a
// fresh block registry, the records at their defaults and bonus 11 off, then writes bytes through
// the buffer pointers and checks where they turn up. The working buffer belongs to no save block,
// so SetUp does not clear it and its bytes can last from one test to the next.
class SnowBoardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MainHeapInit(); }
  void SetUp() override {
    ResetSaveBlockRegistry();
    RegisterSnowBoardSaveBlock();
    // Comes after the registration, so that the records are among the blocks it resets.
    ReadSaveImage(nullptr, 0);  // every block to its defaults
    GetGameData().SetGradeBonus(11, false);
  }
  void TearDown() override {
    ReadSaveImage(nullptr, 0);
    ResetSaveBlockRegistry();
    GetGameData().SetGradeBonus(11, false);
  }
  static std::vector<uint8_t> Save() {
    std::vector<uint8_t> image(GetSaveImageSize());
    EXPECT_TRUE(WriteSaveImage(image.data(), image.size()));
    return image;
  }
};

TEST_F(SnowBoardTest, BufferIndexesThroughTheCommands) {
  script::ClearCommands();
  RegisterSnowBoardCommands();
  auto call = [](int id, int64_t index) {
    const uint64_t args[] = {uint64_t(index)};
    ScriptCall c{id, 1, args};
    return script::CallCommand(&c);
  };
  // The indexes just outside the range on both sides; the null pointer reaches the script as 0.
  EXPECT_EQ(call(942, -2), 0u);
  EXPECT_EQ(call(942, 8), 0u);
  EXPECT_EQ(call(942, -1), reinterpret_cast<uintptr_t>(GetSnowBoardBuffer(-1)));
  // Records lie back to back: 7 * 81,920 = 573,440 bytes from the first to the last.
  EXPECT_EQ(call(942, 7) - call(942, 0), 7u * kSnowBoardRecordSize);
  EXPECT_EQ(call(943, 0), 81920u);
  GetSnowBoardBuffer(-1)[5] = 0x5A;
  call(944, 8);  // ignored
  call(944, 3);
  EXPECT_EQ(GetSnowBoardBuffer(3)[5], 0x5A);
  // The neighbouring record shows that the copy landed at index 3 alone.
  EXPECT_EQ(GetSnowBoardBuffer(2)[5], 0);
  script::ClearCommands();
}

TEST_F(SnowBoardTest, RecordsRoundTripAndTheWorkingBufferIsNotSaved) {
  GetSnowBoardBuffer(0)[0] = 1;
  GetSnowBoardBuffer(7)[kSnowBoardRecordSize - 1] = 2;
  GetSnowBoardBuffer(-1)[0] = 3;
  const std::vector<uint8_t> image = Save();
  const uint8_t* block = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(FindSaveBlock("SnowBoard", &block, &length, image.data(), image.size()));
  // 8 * 81,920; with the working buffer included it would be 737,280.
  EXPECT_EQ(length, 655360u);
  ReadSaveImage(nullptr, 0);
  EXPECT_EQ(GetSnowBoardBuffer(0)[0], 0);
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_EQ(GetSnowBoardBuffer(0)[0], 1);
  EXPECT_EQ(GetSnowBoardBuffer(7)[kSnowBoardRecordSize - 1], 2);
  // Differs from the 3 present when the image was written, so a load that touched this buffer
  // would show.
  GetSnowBoardBuffer(-1)[0] = 9;
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_EQ(GetSnowBoardBuffer(-1)[0], 9) << "the working buffer is not part of the save";
}

TEST_F(SnowBoardTest, NewGameCarriesRecordsOnlyWithBonusEleven) {
  GetSnowBoardBuffer(4)[10] = 44;
  const std::vector<uint8_t> previous = Save();
  // Clears the 44 from memory. The load without the bonus leaves the records alone, so the zero
  // checked below comes from here, and the later 44 can only come from the image.
  ReadSaveImage(nullptr, 0);  // back at the title
  ASSERT_TRUE(LoadSnowBoardRecords(previous.data(), previous.size()));
  EXPECT_EQ(GetSnowBoardBuffer(4)[10], 0) << "without the bonus the records start zeroed";
  GetGameData().SetGradeBonus(11, true);
  ASSERT_TRUE(LoadSnowBoardRecords(previous.data(), previous.size()));
  EXPECT_EQ(GetSnowBoardBuffer(4)[10], 44);
  EXPECT_FALSE(LoadSnowBoardRecords(previous.data(), 100)) << "no block in a cut image";
}

}  // namespace
