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

// The arguments are taken by value, so the array that c.args points to lives until the command has
// returned.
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

// Keeps the member bytes beside the tables loaded from them. The test holds this object as a
// static, so the bytes outlast each read.
struct Tables {
  std::vector<tools::Bytes> members;
  Tables() {
    BtlRec arte(400);
    // Parameter numbers are not word indices: parameter 4 reads the float at byte 44, 39 the word
    // at 4 * 82 and 40 the word at 4 * 65.
    arte.U32(8, 55).Text(12, "A").Text(20, "S").F32(44, 1.5f).U32(4 * 82, 820).U32(4 * 65, 650);
    BtlRec skill(68);
    // Skill type 2 reads byte 28 and type 10 byte 60, eight words further on.
    skill.U32(8, 9).Text(12, "SK").U32(28, 28).F32(60, 2.5f);
    members = {tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, {arte})}}),
               tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, {skill})}})};
    BTL::CKz5BtlFileMA::Load(members[0].data(), members[0].size());
    BTL::CKz5BtlFileSK::Load(members[1].data(), members[1].size());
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
  // Parameter 54 is outside the known types, so an existing arte still answers 0.
  EXPECT_EQ(Call(158, {55, 54}), 0u);
  EXPECT_EQ(Call(156, {55, 4, 99}), 0u);
  EXPECT_EQ(Call(158, {55, 4}), uint64_t(bits)) << "the set form changed nothing";
  EXPECT_EQ(Call(687, {9, 2}), 28u);
  EXPECT_EQ(AsFloat(Call(688, {9, 10})), 2.5f);
  // Type 11 is one past the last skill type, 10.
  EXPECT_EQ(Call(687, {9, 11}), 0u);
}

}  // namespace
