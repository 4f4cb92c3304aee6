// The attachment code reads its records from the pack's ATCH table: a
// wildcard pattern matches a model name of the same length only, and a
// reload of the table is seen.
#include "app/battle_table_hooks.h"

#include <gtest/gtest.h>

#include "battle/core/tables/tables.h"
#include "gfx/model/chara_attach.h"
#include "tools/btl_pack_writer.h"

namespace {

tools::Bytes AttachMember(const char* pattern) {
  tools::BtlRec r(24 + 28 * 2);
  r.U32(8, 1).Text(12, "ATCH_1").U32(20, 2);
  r.Text(24, "eff_%s").Text(32, pattern).U32(40, 4100).Text(44, "gad_%s");
  r.Text(52, "").Text(60, "ZAK_C000").U32(68, 4101).Text(72, "");
  return tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTATCH", tools::BtlShape::kStrings, {r})}});
}

TEST(BattleTableHooks, AttachmentPatternsComeFromThePack) {
  CharaAttachHooks hooks;
  hooks.getRecord = FindPackAttachRecord;
  SetCharaAttachHooks(hooks);
  tools::Bytes member = AttachMember("BOK_C00*");
  ASSERT_TRUE(BTL::CKz5BtlFileATCH::Load(member.data(), member.size()));
  ASSERT_NE(FindPackAttachRecord(1), nullptr);
  EXPECT_EQ(FindPackAttachRecord(1)->entries.size(), 2u);
  EXPECT_EQ(FindPackAttachRecord(0), nullptr);
  EXPECT_EQ(FindPackAttachRecord(2), nullptr);
  EXPECT_EQ(CountMatchingAttachEntries(1, "BOK_C001"), 1);
  EXPECT_EQ(CountMatchingAttachEntries(1, "BOK_C0010"), 0);
  EXPECT_EQ(CountMatchingAttachEntries(1, "ZAK_C000"), 1);
  // A new load of the table is read anew.
  tools::Bytes other = AttachMember("MIV_C00*");
  ASSERT_TRUE(BTL::CKz5BtlFileATCH::Load(other.data(), other.size()));
  EXPECT_EQ(CountMatchingAttachEntries(1, "BOK_C001"), 0);
  EXPECT_EQ(CountMatchingAttachEntries(1, "MIV_C001"), 1);
  BTL::CKz5BtlFileATCH::Load(nullptr, 0);
  EXPECT_EQ(FindPackAttachRecord(1), nullptr);
  SetCharaAttachHooks({});
}

}  // namespace
