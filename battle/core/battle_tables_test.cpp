// The enemy and strategy tables: lookups by index and id, nothing before a
// load, damaged sets refused.
#include "battle/core/battle_tables.h"

#include <gtest/gtest.h>

#include "tools/battle_table_writer.h"

namespace {

using BTL::CKz5BtlFileEMST;
using BTL::CKz5BtlFileTA;

TEST(BattleTables, EnemyLookups) {
  CKz5BtlFileEMST::Unload();
  EXPECT_EQ(CKz5BtlFileEMST::GetCount(), 0u);
  EXPECT_EQ(CKz5BtlFileEMST::GetRecordById(0), nullptr);
  // Ids 0, 5, 2 with records of unequal length; a later 5 replaces the
  // earlier one by id.
  const tools::Bytes set = tools::WriteEmstSet({{0, false}, {5, true, 300}, {2, true}, {5, false}});
  ASSERT_TRUE(CKz5BtlFileEMST::Load(set.data(), set.size()).ok());
  EXPECT_EQ(CKz5BtlFileEMST::GetCount(), 4u);
  EXPECT_EQ(CKz5BtlFileEMST::Id(CKz5BtlFileEMST::GetRecordByIndex(2)), 2u);
  EXPECT_EQ(CKz5BtlFileEMST::GetRecordById(3), nullptr);
  EXPECT_EQ(CKz5BtlFileEMST::GetRecordById(6), nullptr);
  EXPECT_FALSE(CKz5BtlFileEMST::IsBookListed(CKz5BtlFileEMST::GetRecordById(5)));
  EXPECT_TRUE(CKz5BtlFileEMST::IsBookListed(CKz5BtlFileEMST::GetRecordByIndex(1)));
  EXPECT_EQ(CKz5BtlFileEMST::GetRecordByIndex(4), nullptr);
}

TEST(BattleTables, DamagedSetsLeaveTheTableUnloaded) {
  const struct {
    const char* what;
    tools::Bytes set;
  } cases[] = {
      {"count past the records", tools::WriteEmstSet({{1, true}}, 1)},
      {"length past the set", tools::WriteEmstSet({{1, true}, {2, true, 100000}})},
      {"length below the fields", tools::WriteEmstSet({{1, true, 8}})},
      {"id far out of range", tools::WriteEmstSet({{0x7FFFFFFF, true}})},
      {"header cut", tools::Bytes(10, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CKz5BtlFileEMST::Load(c.set.data(), c.set.size()).ok()) << c.what;
    EXPECT_EQ(CKz5BtlFileEMST::GetCount(), 0u) << c.what;
  }
}

TEST(BattleTables, StrategyPresets) {
  tools::TaRow row;
  row.id = 3;
  row.nameText = 4242;
  row.presets[7][8] = 77;
  row.presets[0][0] = 10;
  const tools::Bytes set = tools::WriteTaSet({tools::TaRow{}, row});
  ASSERT_TRUE(CKz5BtlFileTA::Load(set.data(), set.size()).ok());
  const uint8_t* r = CKz5BtlFileTA::GetRecordById(3);
  EXPECT_EQ(CKz5BtlFileTA::DefaultNameText(r), 4242u);
  EXPECT_EQ(CKz5BtlFileTA::PresetValue(r, 9, 7), 77);
  EXPECT_EQ(CKz5BtlFileTA::PresetValue(r, 1, 0), 10);
  EXPECT_EQ(CKz5BtlFileTA::PresetValue(r, 10, 0), 0);
  EXPECT_EQ(CKz5BtlFileTA::GetRecordById(4), nullptr);
  CKz5BtlFileTA::Unload();
  EXPECT_EQ(CKz5BtlFileTA::GetRecordById(3), nullptr);
}

}  // namespace
