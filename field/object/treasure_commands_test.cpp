// The treasure commands from native code: the file fields by selector (the
// 16-bit fields of a point read signed), the flags by kind with bit -1
// naming every listed id, the rates by kind truncated, and the search
// reset.
#include "field/object/treasure_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "base/bytes.h"
#include "engine/memory.h"
#include "field/object/field_data_manager.h"
#include "field/object/treasure_save.h"
#include "field/object/treasure_test_util.h"
#include "game/save/save_image.h"
#include "script/command_table.h"
#include "tools/treasure_file_writer.h"

namespace {

using treasure_test::Call;
using treasure_test::Take;

using tools::Bytes;

struct TreasureCommands : ::testing::Test {
  TreasureCommands() {
    script::ClearCommands();
    RegisterTreasureCommands();
    ResetSaveBlockRegistry();
    TreasureInit();
  }
  ~TreasureCommands() override {
    for (AIFileBase* f : std::initializer_list<AIFileBase*>{&GetTreasureBoxFile(), &GetSearchBoxFile(),
                                                            &GetTreasureBoxManageFile(), &GetSearchBoxManageFile()})
      f->Release();
    script::ClearCommands();
    ResetSaveBlockRegistry();
  }
};

TEST_F(TreasureCommands, FileFieldsBySelector) {
  EXPECT_EQ(Call(874, {0, 1, 0}), 0);  // no file yet
  tools::TreasureBoxDesc box;
  box.id = 40;
  box.from = 3;
  box.to = 9;
  box.kind = 2;
  box.bits = 0x11;
  box.x = -100;
  box.y = 5;
  box.z = 6;
  box.angle = 90;
  box.viewDistance = 1500;
  box.weatherMask = 0x10;
  box.trapGroup = 7;
  box.trapStage = 8;
  box.reported = -4;
  ASSERT_TRUE(Take(GetTreasureBoxFile(), tools::WriteTreasureBoxes({box})));
  const int64_t boxFields[] = {0, 40, 3, 9, 2, 0x11, -100, 5, 6, 90, 1500, 0x10, 7, 8, -4, 0};
  for (int s = 0; s <= 15; ++s) EXPECT_EQ(Call(874, {0, s, 0}), boxFields[s]) << "selector " << s;
  EXPECT_EQ(Call(874, {0, 1, 1}), 0);  // no entry 1

  tools::SearchPointDesc point;
  point.id = 7;
  point.kind = 1;
  point.x = 23311;
  point.angle = -45;
  point.chance = 60;
  point.viewDistance = 900;
  point.trapGroup = 2;
  point.trapStage = 3;
  point.maxUses = 4;
  point.scopeHeight = -1;
  ASSERT_TRUE(Take(GetSearchBoxFile(), tools::WriteSearchPoints({point})));
  const int64_t pointFields[] = {0, 7, 0, -1, 1, 0, 23311, 0, 0, -45, 900, 0, 2, 3, 4, -1, 60, 0};
  for (int s = 0; s <= 17; ++s) EXPECT_EQ(Call(874, {1, s, 0}), pointFields[s]) << "selector " << s;
  EXPECT_EQ(Call(874, {2, 1, 0}), 0);
}

TEST_F(TreasureCommands, FlagsRatesAndTheSearchReset) {
  ASSERT_TRUE(Take(GetTreasureBoxManageFile(), tools::WriteTreasureManage({{"BOX"}, {3, 9, 40}})));
  ASSERT_TRUE(Take(GetSearchBoxManageFile(), tools::WriteSearchManage({{"SPARK"}, {}, {2, 7, 11, 12}})));
  Call(872, {0, -1, 1});
  EXPECT_EQ(GetTreasureFoundCount(), 3);
  EXPECT_EQ(Call(871, {0, 40}), 1);
  EXPECT_EQ(Call(871, {1, 40}), 0);
  Call(872, {0, 9, 0});
  Call(872, {1, 7, 1});
  Call(872, {2, 2, 1});  // another kind: nothing
  EXPECT_EQ(Call(871, {1, 7}), 1);
  EXPECT_EQ(Call(871, {1, 2}), 0);
  EXPECT_EQ(Call(871, {2, 7}), 0);
  // Kind 0 answers the search rate (1 of 4), any other the treasure rate
  // (2 of 3, truncated).
  EXPECT_EQ(Call(636, {0}), 25);
  EXPECT_EQ(Call(636, {1}), 66);
  EXPECT_EQ(Call(636, {5}), 66);
  EXPECT_EQ(Call(691, {}), 0);

  SetSearchExhausted(11, true);
  SetSearchUsesLeft(12, 3);
  Call(330, {});
  EXPECT_FALSE(IsSearchExhausted(11));
  EXPECT_EQ(GetSearchUsesLeft(12), 0);
  EXPECT_TRUE(IsSearchFlagSet(11));
  // Bit -1 clears every listed id.
  Call(872, {1, -1, 0});
  EXPECT_EQ(GetSearchFoundCount(), 0);

  // A loaded counter far above the id count: the rate is held to the int32
  // range rather than converted out of it.
  base::StoreU32LE(TreasureSaveBytes() + Treasure::kFoundTreasuresAt, 0x7FFFFFFF);
  base::StoreU32LE(TreasureSaveBytes() + Treasure::kFoundSearchesAt, 0x80000000u);
  EXPECT_EQ(Call(636, {1}), 2147483647);
  EXPECT_EQ(Call(636, {0}), -2147483648LL);
}

}  // namespace
