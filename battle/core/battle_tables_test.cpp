// The enemy and strategy tables as the game state reads them from their
// pack members: lookups by index and id, nothing before a load, damaged
// sets refused.
#include <gtest/gtest.h>

#include "battle/core/tables/tables.h"
#include "tools/battle_table_writer.h"
#include "tools/btl_pack_writer.h"

namespace {

using BTL::CKz5BtlFileEMST;
using BTL::CKz5BtlFileTA;

// Loads `set` as the "ALL" set of a member kept alive for the table.
template <class Table>
bool LoadAll(const tools::Bytes& set) {
  static std::vector<tools::Bytes> keep;
  keep.push_back(tools::WriteBtlMember({{"ALL", set}}));
  return bool(Table::Load(keep.back().data(), keep.back().size()));
}

bool Listed(const uint8_t* r) { return r && BTL::BtlU32(r, 256) != 0; }

TEST(BattleTables, EnemyLookups) {
  CKz5BtlFileEMST::Load(nullptr, 0);
  EXPECT_EQ(CKz5BtlFileEMST::GetCount(), 0u);
  EXPECT_EQ(CKz5BtlFileEMST::GetRecordById(0), nullptr);
  // Ids 0, 5, 2 with records of unequal length; a later 5 replaces the
  // earlier one by id.
  ASSERT_TRUE(LoadAll<CKz5BtlFileEMST>(tools::WriteEmstSet({{0, false}, {5, true, 340}, {2, true}, {5, false}})));
  EXPECT_EQ(CKz5BtlFileEMST::GetCount(), 4u);
  EXPECT_EQ(BTL::BtlU32(CKz5BtlFileEMST::GetRecordByIndex(2), 28), 2u);
  EXPECT_EQ(CKz5BtlFileEMST::GetRecordById(3), nullptr);
  EXPECT_EQ(CKz5BtlFileEMST::GetRecordById(6), nullptr);
  EXPECT_FALSE(Listed(CKz5BtlFileEMST::GetRecordById(5)));
  EXPECT_TRUE(Listed(CKz5BtlFileEMST::GetRecordByIndex(1)));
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
    EXPECT_FALSE(LoadAll<CKz5BtlFileEMST>(c.set)) << c.what;
    EXPECT_EQ(CKz5BtlFileEMST::GetCount(), 0u) << c.what;
  }
}

TEST(BattleTables, StrategyPresets) {
  tools::TaRow row;
  row.id = 3;
  row.nameText = 4242;
  row.presets[7][8] = 77;
  row.presets[0][0] = 10;
  ASSERT_TRUE(LoadAll<CKz5BtlFileTA>(tools::WriteTaSet({tools::TaRow{}, row})));
  const uint8_t* r = CKz5BtlFileTA::GetRecordById(3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(BTL::BtlU32(r, 16), 4242u);
  EXPECT_EQ(CKz5BtlFileTA::DefaultParam(r, 7, 9), 77);
  EXPECT_EQ(CKz5BtlFileTA::DefaultParam(r, 0, 1), 10);
  EXPECT_EQ(CKz5BtlFileTA::DefaultParam(r, 0, 10), 0);
  EXPECT_EQ(CKz5BtlFileTA::GetRecordById(4), nullptr);
  CKz5BtlFileTA::Load(nullptr, 0);
  EXPECT_EQ(CKz5BtlFileTA::GetRecordById(3), nullptr);
}

}  // namespace
