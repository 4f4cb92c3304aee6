// The status tables the member records read (level, skills, arts, the
// strategies' formation points) from their pack members, and the battle's
// random float.
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "battle/core/battle_math.h"
#include "battle/core/tables/tables.h"
#include "engine/math.h"
#include "tools/battle_table_writer.h"
#include "tools/btl_pack_writer.h"
#include "tools/status_writer.h"

namespace {

// Wraps the set in a member under the key "ALL" and loads it into Table. The static vector keeps
// the bytes alive after the call, since records fetched later may still point into them.
template <class Table>
bool LoadAll(const tools::Bytes& set) {
  static std::vector<tools::Bytes> keep;
  keep.push_back(tools::WriteBtlMember({{"ALL", set}}));
  return bool(Table::Load(keep.back().data(), keep.back().size()));
}

TEST(StatusTables, LevelSkillAndArtsViews) {
  // The table is shared static state, so an empty load first makes sure no record is present.
  BTL::CKz5BtlFileLV::Load(nullptr, 0);
  EXPECT_EQ(BTL::CKz5BtlFileLV::GetFirstRecord(), nullptr);
  // Each pair is a word index and its raw 32-bit value: index 2 is read back at byte 8, and 2045 +
  // 3 = 2048 at byte 8192.
  const tools::Bytes lv = tools::WriteLevelSet({{2, tools::FloatBits(300.0f)}, {2045 + 3, 999}});
  ASSERT_TRUE(LoadAll<BTL::CKz5BtlFileLV>(lv));
  const uint8_t* first = BTL::CKz5BtlFileLV::GetFirstRecord();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(BTL::BtlLength(first), 4045u * 4);
  EXPECT_EQ(base::LoadF32LE(first + 8), 300.0f);
  EXPECT_EQ(base::LoadU32LE(first + 4 * 2048), 999u);
  // A level record shorter than its 4045 words is refused.
  tools::Bytes cut = lv;
  base::StoreU32LE(&cut[12], 4000);
  EXPECT_FALSE(LoadAll<BTL::CKz5BtlFileLV>(cut));
  // The refused load also drops the level table that had loaded before it.
  EXPECT_EQ(BTL::CKz5BtlFileLV::GetFirstRecord(), nullptr);

  ASSERT_TRUE(LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({{81, 1, 2, 100, 3, 5, 150.0f, 0.0f}, {7, 2, 1, 50}})));
  EXPECT_EQ(BTL::CKz5BtlFileSK::GetCount(), 2u);
  const uint8_t* s = BTL::CKz5BtlFileSK::GetRecordById(81);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(base::LoadU32LE(s + 44), 3u);  // category at offset 44
  EXPECT_EQ(base::LoadF32LE(s + 52), 150.0f);
  // Character mask, point cost and learning points at +32, +36 and +40.
  EXPECT_EQ(base::LoadU32LE(s + 32), 1u);
  EXPECT_EQ(base::LoadU32LE(s + 36), 2u);
  EXPECT_EQ(base::LoadU32LE(s + 40), 100u);
  EXPECT_STREQ(BTL::BtlText(s, 12), "SK_81");
  // Indexes follow the order of the rows written, not the ids: 81 is at 0 and 7 at 1. Index 2
  // equals the count, so it yields null.
  EXPECT_EQ(BTL::CKz5BtlFileSK::GetRecordByIndex(1), BTL::CKz5BtlFileSK::GetRecordById(7));
  EXPECT_EQ(BTL::CKz5BtlFileSK::GetRecordByIndex(2), nullptr);

  tools::ArtsRow arts;
  arts.id = 473;
  arts.tpCost = 9;
  arts.learners = {1, 4};
  const tools::Bytes ma = tools::WriteArtsSet({arts});
  ASSERT_TRUE(LoadAll<BTL::CKz5BtlFileMA>(ma));
  const uint8_t* a = BTL::CKz5BtlFileMA::GetRecordById(473);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(base::LoadU32LE(a + 4 * 7), 50473u);  // name text id
  // Word 97 holds the number of learners, and word 99 the second of them, 4.
  EXPECT_EQ(base::LoadU32LE(a + 4 * 97), 2u);
  EXPECT_EQ(base::LoadU32LE(a + 4 * 99), 4u);
  tools::Bytes badCount = ma;
  // The set holds one row, so a count of 2 must make the load fail.
  base::StoreU32LE(&badCount[8], 2);
  EXPECT_FALSE(LoadAll<BTL::CKz5BtlFileMA>(badCount));
}

TEST(StatusTables, FormationPoints) {
  tools::TaRow row;
  row.id = 2;
  // The arrays count from 0 but FormationPoint counts from 1, so slot 6 is read back as point 7.
  row.x[6] = 1.5f;
  row.z[6] = -2.0f;
  ASSERT_TRUE(LoadAll<BTL::CKz5BtlFileTA>(tools::WriteTaSet({row})));
  float x = 0, z = 0;
  ASSERT_TRUE(BTL::CKz5BtlFileTA::FormationPoint(BTL::CKz5BtlFileTA::GetRecordById(2), 7, &x, &z));
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(z, -2.0f);
  EXPECT_FALSE(BTL::CKz5BtlFileTA::FormationPoint(BTL::CKz5BtlFileTA::GetRecordById(2), 10, &x, &z));
  EXPECT_FALSE(BTL::CKz5BtlFileTA::FormationPoint(nullptr, 1, &x, &z));
}

TEST(StatusTables, RandomFloatTakesTheLowSixteenBitsOfRandNext) {
  // From state 0 the generator yields 12345, then 12345 x 1812433253 + 12345.
  RandSeed(0);
  // A range of 65535 cancels the divisor, leaving the raw low sixteen bits.
  EXPECT_EQ(BTL::RandomFloat(65535.0f), 12345.0f);
  // The unsigned product wraps at 32 bits before the mask keeps 31. This value holds only if
  // exactly one draw came before it since seeding.
  const uint32_t second = (12345u * 1812433253u + 12345u) & 0x7FFFFFFFu;
  EXPECT_FLOAT_EQ(BTL::RandomFloat(10.0f), float(second & 0xFFFF) * 10.0f / 65535.0f);
  EXPECT_EQ(BTL::RandomFloat(0.0f), 0.0f);
}

}  // namespace
