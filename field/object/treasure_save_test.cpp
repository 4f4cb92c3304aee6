// The "TreasureSaveData" block: its registration and layout (bit n in byte
// n / 8 of each area, the counters at the end), flags set only for ids the
// management tables list and counted once, a load dropping the flags of
// unlisted ids with their traps, uses and counters, a block of another size
// reset, and the rates while the tables are missing or empty.
#include "field/object/treasure_save.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "engine/memory.h"
#include "field/object/field_data_manager.h"
#include "field/object/treasure_test_util.h"
#include "game/save/save_image.h"
#include "tools/treasure_file_writer.h"

namespace {

using treasure_test::Take;

using tools::Bytes;

struct TreasureSave : ::testing::Test {
  TreasureSave() {
    ResetSaveBlockRegistry();
    TreasureInit();
    EXPECT_TRUE(Take(GetTreasureBoxManageFile(), tools::WriteTreasureManage({{"BOX"}, {3, 9, 40, 1023}})));
    EXPECT_TRUE(Take(GetSearchBoxManageFile(), tools::WriteSearchManage({{"SPARK"}, {}, {2, 7, 255}})));
  }
  ~TreasureSave() override {
    GetTreasureBoxManageFile().Release();
    GetSearchBoxManageFile().Release();
    ResetSaveBlockRegistry();
  }
  static Bytes Block() { return Bytes(TreasureSaveBytes(), TreasureSaveBytes() + Treasure::kSaveSize); }
  static int32_t Word(const Bytes& b, size_t at) { return int32_t(base::LoadU32LE(b.data() + at)); }
};

TEST_F(TreasureSave, FlagsLieBitNInByteNOverEightAndCountOnce) {
  ASSERT_EQ(game::save::RegisteredBlockCount(), 1);
  const SaveBlockEntry* e = game::save::RegisteredBlock(0);
  EXPECT_STREQ(e->name, "TreasureSaveData");
  EXPECT_EQ(e->size, 588u);
  EXPECT_EQ(e->priority, 128);

  SetTreasureFlag(9, true);
  SetTreasureFlag(9, true);  // already set: counted once
  SetTreasureFlag(1023, true);
  SetTreasureFlag(4, true);     // not listed
  SetTreasureFlag(-1, true);    // outside
  SetTreasureFlag(1024, true);  // outside
  SetTrapFought(40, true);
  SetSearchFlag(7, true);
  SetSearchFlag(8, true);  // not listed
  SetSearchExhausted(255, true);
  SetSearchUsesLeft(2, 5);
  SetSearchItemTotal(12);
  Bytes b = Block();
  EXPECT_EQ(b[1], 0x02);    // treasure 9
  EXPECT_EQ(b[127], 0x80);  // treasure 1023
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[128 + 5], 0x01);   // trap 40
  EXPECT_EQ(b[256], 0x80);       // search 7
  EXPECT_EQ(b[256 + 31], 0x80);  // search 255, set with its exhausted flag
  EXPECT_EQ(b[288 + 31], 0x80);
  EXPECT_EQ(b[320 + 2], 5);
  EXPECT_EQ(Word(b, 576), 2);
  EXPECT_EQ(Word(b, 580), 2);
  EXPECT_EQ(Word(b, 584), 12);
  EXPECT_TRUE(IsTreasureFlagSet(1023));
  EXPECT_FALSE(IsTreasureFlagSet(4));
  EXPECT_FALSE(IsTreasureFlagSet(-9));
  EXPECT_TRUE(IsTrapFought(40));
  EXPECT_FALSE(IsSearchFlagSet(8));
  EXPECT_FALSE(IsSearchExhausted(256));

  // An exhausted flag already set sets no search flag; clearing it keeps
  // the search flag.
  SetSearchFlag(255, false);
  SetSearchExhausted(255, true);
  EXPECT_FALSE(IsSearchFlagSet(255));
  SetSearchExhausted(255, false);
  SetSearchExhausted(2, true);
  SetSearchExhausted(2, false);
  EXPECT_TRUE(IsSearchFlagSet(2));
  EXPECT_FALSE(IsSearchExhausted(2));
  // Clearing counts down once.
  SetTreasureFlag(9, false);
  SetTreasureFlag(9, false);
  EXPECT_EQ(GetTreasureFoundCount(), 1);
  // The search reset keeps the flags and counters.
  SetSearchExhausted(7, true);
  ResetSearchUses();
  EXPECT_FALSE(IsSearchExhausted(7));
  EXPECT_EQ(GetSearchUsesLeft(2), 0);
  EXPECT_TRUE(IsSearchFlagSet(7));
  EXPECT_EQ(GetSearchItemTotal(), 12);
}

TEST_F(TreasureSave, ALoadDropsUnlistedFlagsAndLowersTheCounters) {
  Bytes b(588, 0);
  b[0] = 0x18;    // treasures 3 (listed) and 4 (not)
  b[128] = 0x30;  // traps 4 (dropped with its box) and 5 (its box not found: kept)
  b[1] = 0x02;    // treasure 9, listed
  b[256] = 0x05;  // searches 0 (not listed) and 2
  b[288] = 0x03;  // exhausted 0 (dropped) and 1 (its point not found: kept)
  b[320] = 4;     // uses of 0: dropped
  b[321] = 6;     // uses of 1: kept
  b[322] = 2;     // uses of 2
  base::StoreU32LE(&b[576], 3);
  base::StoreU32LE(&b[580], 2);
  base::StoreU32LE(&b[584], 70);
  ASSERT_TRUE(TreasureSaveCallback(1, game::save::RegisteredBlock(0), b.data(), 588, 0));
  const Bytes got = Block();
  EXPECT_EQ(got[0], 0x08);
  EXPECT_EQ(got[128], 0x20);
  EXPECT_EQ(got[1], 0x02);
  EXPECT_EQ(got[256], 0x04);
  EXPECT_EQ(got[288], 0x02);
  EXPECT_EQ(got[320], 0);
  EXPECT_EQ(got[321], 6);
  EXPECT_EQ(got[322], 2);
  EXPECT_EQ(Word(got, 576), 2);
  EXPECT_EQ(Word(got, 580), 1);
  EXPECT_EQ(Word(got, 584), 70);

  // Without the tables nothing is dropped.
  GetTreasureBoxManageFile().Release();
  GetSearchBoxManageFile().Release();
  ASSERT_TRUE(TreasureSaveCallback(1, game::save::RegisteredBlock(0), b.data(), 588, 0));
  EXPECT_EQ(Block(), b);

  // A block of another size, or none, resets; saving copies the block out.
  for (uint32_t size : {0u, 587u, 589u}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(TreasureSaveCallback(1, game::save::RegisteredBlock(0), b.data(), 588, 0));
    Bytes other(size + 1, 0xFF);
    ASSERT_TRUE(TreasureSaveCallback(1, game::save::RegisteredBlock(0), size ? other.data() : nullptr, size, 0));
    EXPECT_EQ(Block(), Bytes(588, 0));
  }
  ASSERT_TRUE(TreasureSaveCallback(1, game::save::RegisteredBlock(0), b.data(), 588, 0));
  Bytes out(588, 0);
  ASSERT_TRUE(TreasureSaveCallback(2, game::save::RegisteredBlock(0), out.data(), 588, 0));
  EXPECT_EQ(out, b);
  ASSERT_TRUE(TreasureSaveCallback(0, game::save::RegisteredBlock(0), nullptr, 0, 0));
  EXPECT_EQ(Block(), Bytes(588, 0));
}

TEST_F(TreasureSave, ASaveImageKeepsTheBlock) {
  SetTreasureFlag(40, true);
  SetSearchFlag(7, true);
  SetSearchUsesLeft(7, 3);
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  const Bytes before = Block();
  ASSERT_TRUE(ReadSaveImage(nullptr, 0));
  EXPECT_FALSE(IsTreasureFlagSet(40));
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_EQ(Block(), before);
}

TEST_F(TreasureSave, RatesAndTheItemTotal) {
  SetTreasureFlag(3, true);
  EXPECT_FLOAT_EQ(GetTreasureRate(), 25.0f);
  SetSearchFlag(2, true);
  SetSearchFlag(7, true);
  EXPECT_FLOAT_EQ(GetSearchRate(), 2.0f / 3.0f * 100.0f);
  // A table that lists no ids, or none at all: 0.
  ASSERT_TRUE(Take(GetTreasureBoxManageFile(), tools::WriteTreasureManage({{"BOX"}, {}})));
  EXPECT_EQ(GetTreasureRate(), 0.0f);
  GetSearchBoxManageFile().Release();
  EXPECT_EQ(GetSearchRate(), 0.0f);

  struct Case {
    int32_t set, got;
  };
  for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{2147483646, 2147483646}, Case{2147483647, 2147483646}}) {
    SetSearchItemTotal(c.set);
    EXPECT_EQ(GetSearchItemTotal(), c.got) << c.set;
  }
}

TEST_F(TreasureSave, CountersOfALoadedBlockWrapWithoutFault) {
  Bytes b(588, 0);
  b[0] = 0x10;  // treasure 4, not listed
  base::StoreU32LE(&b[576], 0x80000000u);
  ASSERT_TRUE(TreasureSaveCallback(1, game::save::RegisteredBlock(0), b.data(), 588, 0));
  EXPECT_EQ(GetTreasureFoundCount(), 2147483647);
}

}  // namespace
