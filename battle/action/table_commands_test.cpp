// The table-reading battle commands through the command table, by their
// numbers, over tables written by the pack writer.
#include "battle/action/table_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/core/tables/tables.h"
#include "script/command_table.h"
#include "tools/btl_pack_writer.h"

namespace {

using tools::BtlRec;
using tools::BtlShape;

uint64_t Call(int id, std::vector<uint64_t> args) {
  ScriptCall c;
  c.id = id;
  c.argc = int32_t(args.size());
  c.args = args.data();
  return script::CallCommand(&c);
}
float AsFloat(uint64_t r) {
  const uint32_t bits = uint32_t(r);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
uint64_t Ptr(const char* s) { return reinterpret_cast<uint64_t>(s); }

struct Tables {
  std::vector<tools::Bytes> members;
  Tables() {
    BtlRec arte(400);
    arte.U32(8, 55).Text(12, "A").Text(20, "S").F32(44, 1.5f).U32(4 * 82, 820).U32(4 * 65, 650);
    BtlRec skill(68);
    skill.U32(8, 9).Text(12, "SK").U32(28, 28).F32(60, 2.5f);
    BtlRec area(32);
    area.U32(8, 1).Text(12, "AREA").U32(20, 1).Text(24, "MAP");
    BtlRec map(24 + 40 * 4 * 3);
    map.U32(8, 1).I32(12, 4).I32(16, 3).I32(384, 42);
    BtlRec treasure(164);
    treasure.U32(8, 5).Text(12, "T").I32(20, 7);
    members = {tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, {arte})}}),
               tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, {skill})}}),
               tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTXTMA", BtlShape::kStrings, {area})}}),
               tools::WriteBtlMember({{"MAP", tools::WriteBtlSet("Z5BTXTMM", BtlShape::kPlain, {map})}}),
               tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTXTMT", BtlShape::kStrings, {treasure})}})};
    BTL::CKz5BtlFileMA::Load(members[0].data(), members[0].size());
    BTL::CKz5BtlFileSK::Load(members[1].data(), members[1].size());
    BTL::CKz5BtlFileXTMA::Load(members[2].data(), members[2].size());
    BTL::CKz5BtlFileXTMM::Load(members[3].data(), members[3].size());
    BTL::CKz5BtlFileXTMT::Load(members[4].data(), members[4].size());
    BTL::RegisterBattleTableCommands();
  }
};

TEST(BattleTableCommands, ReadTheTablesByCommandNumber) {
  static Tables tables;
  float f = 1.5f;
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  EXPECT_EQ(uint32_t(Call(158, {55, 4})), bits) << "a float word as its bits";
  EXPECT_EQ(AsFloat(Call(159, {55, 4})), 1.5f);
  EXPECT_EQ(Call(158, {55, 39}), 820u);
  EXPECT_EQ(Call(158, {55, 40}), 650u);
  EXPECT_EQ(Call(158, {55, 54}), 0u);
  EXPECT_EQ(Call(156, {55, 4, 99}), 0u);
  EXPECT_EQ(Call(158, {55, 4}), uint64_t(bits)) << "the set form changed nothing";
  EXPECT_EQ(Call(687, {9, 2}), 28u);
  EXPECT_EQ(AsFloat(Call(688, {9, 10})), 2.5f);
  EXPECT_EQ(Call(687, {9, 11}), 0u);
  EXPECT_EQ(Call(841, {}), 1u);
  EXPECT_EQ(Call(842, {0}), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(Call(843, {0, 0})), "MAP");
  EXPECT_EQ(Call(843, {0, 1}), 0u);
  EXPECT_EQ(Call(844, {Ptr("MAP")}), 4u);
  EXPECT_EQ(Call(845, {Ptr("MAP")}), 3u);
  EXPECT_EQ(Call(846, {Ptr("MAP"), 1, 2, 2}), 42u);
  // Outside the map or the types: 0.
  EXPECT_EQ(Call(846, {Ptr("MAP"), 4, 2, 2}), 0u);
  EXPECT_EQ(Call(846, {Ptr("MAP"), 1, 2, 12}), 0u);
  EXPECT_EQ(Call(846, {Ptr("NONE"), 1, 2, 2}), 0u);
  EXPECT_EQ(Call(877, {5, 2}), 7u);
  EXPECT_EQ(Call(877, {5, 38}), 0u);
  EXPECT_EQ(AsFloat(Call(878, {5, 2})), 7.0f);
}

}  // namespace
