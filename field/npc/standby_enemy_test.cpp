// The standby-enemy record: the block against Python's struct layout both
// ways, damaged blocks, recording gone symbols per map with aging records,
// the area-35 name rule used by both recording and placement, the save
// callback, and the weather bits against str.lower().startswith.
#include "field/npc/standby_enemy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "field/npc/anchors/standby_anchors.h"
#include "field/npc/npc_test_world.h"
#include "game/save/save_image.h"

namespace {

using npc_test::World;
namespace sa = standby_anchors;

TEST(StandbyBlock, MatchesPythonStructBothWays) {
  StandbyEnemyRecord r;
  ASSERT_TRUE(ReadStandbyEnemyBlock(sa::kBlock, sizeof sa::kBlock, &r));
  EXPECT_EQ(r.areaValue, sa::kArea);
  ASSERT_EQ(r.specialCount, std::size(sa::kSpecials));
  for (size_t i = 0; i < std::size(sa::kSpecials); ++i) EXPECT_EQ(r.specials[i], sa::kSpecials[i]);
  EXPECT_STREQ(r.maps[0].name, sa::kMapName0);
  EXPECT_EQ(r.maps[0].age, sa::kMapAge0);
  ASSERT_EQ(r.maps[0].count, std::size(sa::kMapIds0));
  EXPECT_EQ(r.maps[0].ids[16], sa::kMapIds0[16]);
  EXPECT_STREQ(r.maps[1].name, sa::kMapName1);
  EXPECT_EQ(r.maps[1].age, sa::kMapAge1);
  ASSERT_EQ(r.maps[1].count, 128u);
  EXPECT_EQ(r.maps[1].ids[127], sa::kMapIds1[127]);
  // The game writes what Python packs.
  std::vector<uint8_t> out(kStandbyBlockSize, 0xCC);
  WriteStandbyEnemyBlock(r, out.data(), out.size());
  EXPECT_EQ(std::memcmp(out.data(), sa::kBlock, kStandbyBlockSize), 0);
}

TEST(StandbyBlock, DamagedBlocksResetOrClamp) {
  std::vector<uint8_t> b(sa::kBlock, sa::kBlock + sizeof sa::kBlock);
  StandbyEnemyRecord r;
  // Wrong size (the given one or the stored one) or version: reset.
  EXPECT_FALSE(ReadStandbyEnemyBlock(b.data(), b.size() - 1, &r));
  EXPECT_EQ(r.areaValue, 0u);
  for (size_t at : {size_t(0), size_t(4)}) {
    std::vector<uint8_t> bad = b;
    bad[at] ^= 1;
    EXPECT_FALSE(ReadStandbyEnemyBlock(bad.data(), bad.size(), &r)) << at;
    EXPECT_EQ(r.specialCount, 0u);
    EXPECT_EQ(r.maps[0].name[0], '\0');
  }
  // Counts beyond their tables are clamped; a name without its end stops
  // within its 32 bytes.
  std::vector<uint8_t> big = b;
  std::memset(big.data() + 12, 0xFF, 4);
  std::memset(big.data() + 32 + 32, 0xFF, 4);
  std::memset(big.data() + 32, 'A', 32);
  ASSERT_TRUE(ReadStandbyEnemyBlock(big.data(), big.size(), &r));
  EXPECT_EQ(r.specialCount, 256u);
  EXPECT_EQ(r.maps[0].count, 128u);
  EXPECT_EQ(std::strlen(r.maps[0].name), 31u);
}

TEST(StandbyWeather, BitsMatchPythonPrefixRule) {
  for (const auto& c : sa::kWeathers) EXPECT_EQ(NpcWeatherBit(c.name), c.bit) << '"' << c.name << '"';
  EXPECT_EQ(NpcWeatherBit(nullptr), 0u);
}

class StandbyRecord : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    ResetPersonSaveBlock();
    ClearPersonList();
  }
  void TearDown() override {
    ClearPersonList();
    ResetPersonSaveBlock();
    World::TearDown();
  }
  // An enemy symbol of a person id, on the standby list with a class.
  NpcHandle Symbol(int32_t person, int32_t cls, int32_t value) {
    const NpcHandle h = Make(Bare(person), kNpcEnemy);
    EXPECT_TRUE(AddStandbyEnemy(h, person, cls, value));
    return h;
  }
  static void Defeat(NpcHandle h) { NpcRelease(&h); }
};

TEST_F(StandbyRecord, GoneSymbolsStayAwayUntilTheAreaChanges) {
  const StandbyContext map{5, "town01", 0};
  const NpcHandle a = Symbol(301, 0, 0);
  Symbol(302, 0, 0);  // still there
  const NpcHandle special = Symbol(303, 2, 77);
  EXPECT_FALSE(AddStandbyEnemy(a, 301, 0, 0));  // no duplicate
  Defeat(a);
  Defeat(special);
  RecordStandbyEnemies(map);
  EXPECT_TRUE(IsStandbyEnemyRemoved(map, 301, 0));
  EXPECT_FALSE(IsStandbyEnemyRemoved(map, 302, 0));
  // The special value is removed on every map; the id only on its own.
  EXPECT_TRUE(IsStandbyEnemyRemoved({5, "TOWN01", 0}, 301, 0));
  EXPECT_FALSE(IsStandbyEnemyRemoved({5, "field02", 0}, 301, 0));
  EXPECT_TRUE(IsStandbyEnemyRemoved({5, "field02", 0}, 999, 77));
  // Recording again adds nothing twice.
  RecordStandbyEnemies(map);
  EXPECT_EQ(GetStandbyEnemyRecord().maps[0].count, 1u);
  EXPECT_EQ(GetStandbyEnemyRecord().specialCount, 1u);
  // Another area clears the record.
  ClearPersonList();
  RecordStandbyEnemies({6, "town01", 0});
  EXPECT_FALSE(IsStandbyEnemyRemoved(map, 301, 0));
  EXPECT_EQ(GetStandbyEnemyRecord().areaValue, 6u);
  // Area 0 clears it too.
  RecordStandbyEnemies({0, "town01", 0});
  EXPECT_EQ(GetStandbyEnemyRecord().areaValue, 0u);
}

TEST_F(StandbyRecord, ThirdMapReplacesTheOldestRecord) {
  RecordStandbyEnemies({5, "a", 0});
  RecordStandbyEnemies({5, "b", 0});
  RecordStandbyEnemies({5, "b", 0});  // "a" is now two records old
  RecordStandbyEnemies({5, "c", 0});
  const StandbyEnemyRecord& r = GetStandbyEnemyRecord();
  EXPECT_STREQ(r.maps[0].name, "c");
  EXPECT_STREQ(r.maps[1].name, "b");
  EXPECT_EQ(r.maps[0].age, 0);
  EXPECT_EQ(r.maps[1].age, 1);
}

TEST_F(StandbyRecord, AreaThirtyFiveMapsAreFoundUnderTheirMysdNumber) {
  const NpcHandle a = Symbol(401, 0, 0);
  Defeat(a);
  RecordStandbyEnemies({35, "mysd07b", 7});
  EXPECT_STREQ(GetStandbyEnemyRecord().maps[0].name, "mys07");
  // The placement looks it up by the same rule, so it stays away.
  EXPECT_TRUE(IsStandbyEnemyRemoved({35, "mysd07b", 7}, 401, 0));
  EXPECT_FALSE(IsStandbyEnemyRemoved({35, "mysd07b", 8}, 401, 0));
  char name[kStandbyNameSize];
  StandbyRecordName("MYSD34", 35, 7, name);
  EXPECT_STREQ(name, "MYSD34");
  StandbyRecordName("mysd07b", 34, 7, name);
  EXPECT_STREQ(name, "mysd07b");
}

TEST_F(StandbyRecord, SaveCallbackKeepsTheRecordAcrossAnImage) {
  ResetSaveBlockRegistry();
  RegisterPersonSaveBlock();
  const NpcHandle a = Symbol(501, 0, 0);
  Defeat(a);
  RecordStandbyEnemies({9, "town09", 0});
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  ResetPersonSaveBlock();
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_TRUE(IsStandbyEnemyRemoved({9, "town09", 0}, 501, 0));
  ASSERT_TRUE(ReadSaveImage(nullptr, 0));  // a new game
  EXPECT_FALSE(IsStandbyEnemyRemoved({9, "town09", 0}, 501, 0));
  ResetSaveBlockRegistry();
}

}  // namespace
