// The arts family over small battle tables: index 0 and missing records,
// index-to-id conversion both ways, the slot list, the strategy kinds whose
// keys are swapped, the key-8 kind names, and the party checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/core/tables/tables.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "tools/btl_pack_writer.h"

namespace {

using menu_if_test::FacadeState;
using tools::BtlRec;
using tools::BtlShape;

// An arts record: id, name and help text ids, the slot values of words 12-17
// and the id list of word 97.
BtlRec ArtsRecord(uint32_t id, uint32_t name, std::vector<int32_t> slots = {}, std::vector<int32_t> list = {}) {
  // The fixed part is 392 bytes, words 0-97, and the list follows from word 98 with 4 bytes an
  // entry.
  BtlRec r(392 + 4 * uint32_t(list.size()));
  // Offsets are in bytes, so 8, 28, 32 and 36 are words 2, 7, 8 and 9. The help id is the name id
  // plus one, which lets a test tell the two texts apart, and word 9 is ten times the id.
  r.U32(8, id).Text(12, "").Text(20, "").U32(28, name).U32(32, name + 1).I32(36, int32_t(id) * 10);
  // Byte 48 is word 12, the first slot that GetArtsComboWord looks at.
  for (size_t k = 0; k < slots.size(); ++k) r.I32(48 + 4 * uint32_t(k), slots[k]);
  r.U32(388, uint32_t(list.size()));
  for (size_t k = 0; k < list.size(); ++k) r.I32(392 + 4 * uint32_t(k), list[k]);
  return r;
}

BtlRec SkillRecord(uint32_t id, bool available, float rate) {
  // 68 bytes make words 0-16, so word 16 is the last one GetSkillWord16 can find. The rate sits at
  // byte 52, which is word 13.
  BtlRec r(68);
  r.U32(8, id).Text(12, "").U32(20, 3000 + id).U32(24, 4000 + id).U32(36, available ? 1 : 0).F32(52, rate);
  return r;
}

BtlRec StrategyMain(uint32_t id) {
  BtlRec r(388);
  // The id goes to word 1, and the name and help ids to words 4 and 5, in separate ranges so that
  // a mixed-up word shows in the text.
  r.U32(4, id).Text(8, "").U32(16, 5000 + id).U32(20, 6000 + id).U32(312, id);
  return r;
}
BtlRec StrategySub(uint32_t key, uint32_t id, uint32_t number) {
  BtlRec r(36);
  // Word 1 is the key, word 2 the id, and word 8 the record's number within its key. Word 7 is
  // twice the id, so a test can predict it.
  r.U32(4, key).U32(8, id).Text(12, "").U32(20, 7000 + id).U32(24, 8000 + id).U32(28, id * 2).U32(32, number);
  return r;
}

TEST(MenuIfArts, IndexZeroAndMissingRecords) {
  FacadeState state({1});
  // Index 0 is no entry, whatever the table holds.
  EXPECT_EQ(MenuIF::GetArtsId(0), 0);
  // No arts table is loaded yet at this point; the same answers must hold after loading one whose
  // record 0 exists.
  EXPECT_EQ(MenuIF::GetArtsName(0), "");
  EXPECT_EQ(MenuIF::GetArtsHelp(0), "");
  // Records 1 and 3 share id 31 but have different names, which shows which of them a search by id
  // returns. Record 1 also carries the slots and the list used further down.
  ASSERT_TRUE((state.Load<BTL::CKz5BtlFileMA>(
      "Z5BTMA  ", BtlShape::kStrings,
      {ArtsRecord(0, 0), ArtsRecord(31, 100, {0, 5, 0, -1, 2, 0}, {4, 9}), ArtsRecord(17, 200), ArtsRecord(31, 300)})));
  EXPECT_EQ(MenuIF::GetArtsCount(), 4);
  EXPECT_EQ(MenuIF::GetArtsId(0), 0);
  EXPECT_EQ(MenuIF::GetArtsName(0), "");
  EXPECT_EQ(MenuIF::GetArtsId(2), 17);
  EXPECT_EQ(MenuIF::GetArtsName(1), state.TextOf(100));
  EXPECT_EQ(MenuIF::GetArtsHelp(1), state.TextOf(101));
  EXPECT_EQ(MenuIF::GetArtsWord9(2), 170);
  EXPECT_EQ(MenuIF::ArtsIndexOf(31), 1);  // the first record with the id
  EXPECT_EQ(MenuIF::ArtsIndexOf(99), 0);
  // Outside the table: no name, the fallback help, no words.
  for (int32_t i : {4, -1, 100000}) {
    // Index 4 is the first one past the four records, -1 tests the sign check, and 100000 lies far
    // outside.
    EXPECT_EQ(MenuIF::GetArtsName(i), "");
    EXPECT_EQ(MenuIF::GetArtsHelp(i), MenuIF::facade::kHelpFallback);
    EXPECT_EQ(MenuIF::GetArtsWord85(i), 0);
    EXPECT_EQ(MenuIF::GetArtsComboWord(i, 0), -1);
  }
  // Words past the record's own length read 0.
  EXPECT_EQ(MenuIF::GetArtsWord61(1, 100), 0);
  // 61 - 70 is word -9, which must read 0 as well.
  EXPECT_EQ(MenuIF::GetArtsWord61(1, -70), 0);
  // A script's largest index reads no word rather than wrapping round.
  for (int32_t j : {INT32_MAX, INT32_MAX - 61, INT32_MIN}) {
    // INT32_MAX - 61 added to 61 just fits in 32 bits, but added to 76 it does not, so the two
    // getters test both sides of the limit.
    EXPECT_EQ(MenuIF::GetArtsWord61(1, j), 0) << j;
    EXPECT_EQ(MenuIF::GetArtsWord76(1, j), 0) << j;
    EXPECT_FLOAT_EQ(MenuIF::GetSkillRate(2, j), 0.0f) << j;
  }

  // Record 1 has the slots 0, 5, 0, -1, 2, 0. Just 5 and 2 are positive, so the answers are slots
  // 1 and 4, and the zeros and the -1 are passed over.
  const int32_t combo[7] = {1, 4, -1, -1, -1, -1, -1};
  for (int32_t j = 0; j < 7; ++j) EXPECT_EQ(MenuIF::GetArtsComboWord(1, j), combo[j]) << j;
  EXPECT_EQ(MenuIF::GetArtsComboWord(1, 7), -1);
  EXPECT_TRUE(MenuIF::HasArtsListEntry(1, 9));
  // 5 is one of the record's slot values but not in its list, so this fails if the two areas are
  // mixed up.
  EXPECT_FALSE(MenuIF::HasArtsListEntry(1, 5));
  // Record 2 has an empty list; key 0 must not match the zeros that are read past its end.
  EXPECT_FALSE(MenuIF::HasArtsListEntry(2, 0));
}

TEST(MenuIfArts, CharacterStateKeepsIdsAndTheMenusSeeIndexes) {
  // Character 3 stands at position 0 and character 1 at position 1, so a position taken for a
  // character id gives a wrong result.
  FacadeState state({3, 1});
  ASSERT_TRUE((state.Load<BTL::CKz5BtlFileMA>("Z5BTMA  ", BtlShape::kStrings,
                                              {ArtsRecord(0, 0), ArtsRecord(31, 100), ArtsRecord(17, 200)})));
  // The arguments are set 1, position 0, slot 2 and arts index 2, whose record has id 17.
  MenuIF::SetMemberArtsValue(1, 0, 2, 2);
  EXPECT_EQ(GetPCStatus(3)->GetArtsValue(2, 1), 17);
  EXPECT_EQ(MenuIF::GetMemberArtsValue(1, 0, 2), 2);
  GetPCStatus(3)->SetArtsValue(2, 555, 1);  // an id no record has
  EXPECT_EQ(MenuIF::GetMemberArtsValue(1, 0, 2), 0);
  // The value 9 is stored unchanged, while arts index 1 is stored as id 31.
  MenuIF::SetMemberArtsPair(0, 1, 3, 9, 1);
  EXPECT_EQ(GetPCStatus(1)->GetArtsPairFirst(3, 0), 9);
  EXPECT_EQ(GetPCStatus(1)->GetArtsPairSecond(3, 0), 31);
  EXPECT_EQ(MenuIF::GetMemberArtsValue32(0, 1, 3), 1);
  EXPECT_EQ(MenuIF::GetMemberArtsValue16(0, 1, 3), 9);
  MenuIF::ClearMemberArtsPair(0, 1, 3);
  EXPECT_EQ(MenuIF::GetMemberArtsValue16(0, 1, 3), 0);
  // Learned arts are bits by id, 32 to a word, so id 17 is bit 17 of word 0. That is index 2;
  // index 1 has id 31 and stays unlearned.
  GetPCStatus(3)->b.artsLearned[0] = 1u << 17;
  EXPECT_TRUE(MenuIF::IsMemberArtsLearned(0, 2));
  EXPECT_FALSE(MenuIF::IsMemberArtsLearned(0, 1));
  EXPECT_TRUE(MenuIF::IsCharaArtsLearned(3, 2));
  MenuIF::SetMemberAutoArts(1, 1);
  EXPECT_TRUE(GetPCStatus(1)->IsAutoArts(31));
  EXPECT_TRUE(MenuIF::IsMemberAutoArts(1, 1));
  // Added by party position and read back by character id below: both lead to the status of
  // character 3.
  MenuIF::AddMemberArtsUseCount(0, 2);
  MenuIF::AddMemberArtsUseCount(0, 2);
  EXPECT_EQ(GetPCStatus(3)->GetArtsUseCount(17), 2);
  EXPECT_EQ(MenuIF::GetCharaArtsUseCount(3, 2), 2);
  for (int32_t c : {0, 10, -1}) {
    EXPECT_EQ(MenuIF::GetCharaArtsTpCost(c, 2), 0) << c;
    EXPECT_EQ(MenuIF::GetCharaArtsUseCount(c, 2), 0) << c;
    EXPECT_FALSE(MenuIF::IsCharaArtsLearned(c, 2)) << c;
  }
  EXPECT_EQ(MenuIF::GetMemberArtsValue(1, 5, 2), 0);  // an empty position
}

TEST(MenuIfSkills, ConversionGradeBonusAndThePartyCount) {
  FacadeState state({2});
  ASSERT_TRUE((state.Load<BTL::CKz5BtlFileSK>(
      "Z5BTSK  ", BtlShape::kStrings,
      {SkillRecord(0, false, 0), SkillRecord(40, true, 1.5f), SkillRecord(41, false, 2.5f)})));
  EXPECT_EQ(MenuIF::GetSkillCount(), 3);
  EXPECT_EQ(MenuIF::GetSkillIndex(41), 2);
  EXPECT_EQ(MenuIF::GetSkillIndex(77), 0);
  EXPECT_EQ(MenuIF::GetSkillName(1), state.TextOf(3040));
  EXPECT_EQ(MenuIF::GetSkillHelp(2), state.TextOf(4041));
  EXPECT_EQ(MenuIF::GetSkillName(3), "");
  EXPECT_EQ(MenuIF::GetSkillHelp(3), MenuIF::facade::kHelpFallback);
  EXPECT_FLOAT_EQ(MenuIF::GetSkillRate(2, 0), 2.5f);
  EXPECT_FLOAT_EQ(MenuIF::GetSkillRate(2, 50), 0.0f);
  // The SP cost: the record's, or 1 for every skill under grade bonus 36.
  EXPECT_EQ(MenuIF::IsSkillAvailable(1), 1);
  EXPECT_EQ(MenuIF::IsSkillAvailable(2), 0);
  EXPECT_EQ(MenuIF::IsSkillAvailable(9), 0);
  // With the bonus on, the record's own word no longer counts, so even index 9, which has no
  // record, gives 1.
  GetGameData().SetGradeBonus(36, true);
  for (int32_t i : {0, 1, 2, 9}) EXPECT_EQ(MenuIF::IsSkillAvailable(i), 1) << i;

  // Position 2 holds a member but lies beyond the party count (1).
  GetGameData().data.party[2] = 5;
  ASSERT_EQ(MenuIF::GetPartyCount(), 1);
  // Skill id 41 is bit 41 - 32 = 9 of word 1. Character 5 gets it too, so the refusal at position
  // 2 below can come only from the party count and not from an unlearned skill.
  for (int32_t id : {2, 5}) GetPCStatus(id)->b.skillLearned[1] = 1u << (41 - 32);
  EXPECT_TRUE(MenuIF::IsMemberSkillLearned(0, 2));
  EXPECT_FALSE(MenuIF::IsMemberSkillLearned(0, 1));
  EXPECT_FALSE(MenuIF::IsMemberSkillLearned(2, 2));
  // -1 is below the party count, so here the missing status gives the answer.
  EXPECT_FALSE(MenuIF::IsMemberSkillLearned(-1, 2));
}

TEST(MenuIfStrategy, SwappedKindsKindNamesAndSubNumbers) {
  FacadeState state({1, 4});
  std::vector<BtlRec> subs;
  // Key 6: two records, key 7: three, key 8: the kind names (44-51, 55).
  subs.push_back(StrategySub(6, 60, 0));
  subs.push_back(StrategySub(6, 61, 1));
  for (uint32_t i = 0; i < 3; ++i) subs.push_back(StrategySub(7, 70 + i, i));
  // 52 follows 51 in the table although no kind uses it, which shows that kind 9 picks 55 by value
  // and not the ninth record.
  for (uint32_t v : {44u, 45u, 46u, 47u, 48u, 49u, 50u, 51u, 52u, 55u}) subs.push_back(StrategySub(8, v, 0));
  // The ids 0, 3 and 5 differ from the indexes 1 and 2 where it matters, so a forgotten conversion
  // is noticed.
  ASSERT_TRUE((state.Load<BTL::CKz5BtlFileTA>("Z5BTTA  ", BtlShape::kStrategy,
                                              {StrategyMain(0), StrategyMain(3), StrategyMain(5)}, subs)));
  // The counts are taken at the first call in the process and kept, so this table has to be loaded
  // before it.
  EXPECT_EQ(MenuIF::CountStrategySubRecords(6), 3);  // key 7
  EXPECT_EQ(MenuIF::CountStrategySubRecords(7), 2);  // key 6
  EXPECT_EQ(MenuIF::CountStrategySubRecords(8), 10);
  EXPECT_EQ(MenuIF::CountStrategySubRecords(9), 0);
  EXPECT_EQ(MenuIF::CountStrategySubRecords(-1), 0);
  EXPECT_EQ(MenuIF::GetStrategyParamId(6, 1), 71);
  EXPECT_EQ(MenuIF::GetStrategyParamId(7, 1), 61);
  EXPECT_EQ(MenuIF::GetStrategyParamName(6, 2), state.TextOf(7072));
  EXPECT_EQ(MenuIF::GetStrategyParamName(6, 3), "");
  EXPECT_EQ(MenuIF::GetStrategyParamHelp(6, 3), MenuIF::facade::kHelpFallback);
  // Kind 7 reads key 6, whose first record has id 60, and word 7 is twice the id.
  EXPECT_EQ(MenuIF::GetStrategyParamWord7(7, 0), 120);
  EXPECT_EQ(MenuIF::GetStrategyKindName(9), state.TextOf(7055));  // 55, not 52
  EXPECT_EQ(MenuIF::GetStrategyKindName(1), state.TextOf(7044));
  EXPECT_EQ(MenuIF::GetStrategyKindHelp(6), state.TextOf(8049));             // no swap for the names
  EXPECT_EQ(MenuIF::GetStrategyKindName(0), MenuIF::facade::kHelpFallback);  // value 0: none
  EXPECT_EQ(MenuIF::GetStrategyKindName(10), MenuIF::facade::kHelpFallback);

  EXPECT_EQ(MenuIF::GetStrategyCount(), 3);
  // Two records under key 6, three under key 7 and ten under key 8.
  EXPECT_EQ(MenuIF::GetStrategySubCount(), 15);
  EXPECT_EQ(MenuIF::GetStrategyId(2), 5);
  EXPECT_EQ(MenuIF::GetStrategyId(3), 0);
  EXPECT_EQ(MenuIF::GetStrategyDefaultName(1), state.TextOf(5003));
  EXPECT_EQ(MenuIF::GetStrategyHelp(7), MenuIF::facade::kHelpFallback);
  // Indexes 0 and 1 are the key-6 records, so 3 is the second key-7 record.
  EXPECT_EQ(MenuIF::GetStrategySubId(3), 71);
  MenuIF::SetFormationValue(1, 2);
  EXPECT_EQ(GetGameData().GetFormationValue(1), 5);
  // The slot received id 5 from index 2, and this lookup returns the table's number for that id,
  // not the index 2.
  EXPECT_EQ(MenuIF::GetStrategySlotIndex(1), 5);
  GetGameData().SetFormationValue(1, 9);
  EXPECT_EQ(MenuIF::GetStrategySlotIndex(1), -1);

  // The n-th record of the screen's kind 6 is stored as its id under key 7.
  MenuIF::SetMemberStrategyParam(1, 1, 6, 2);
  // Position 1 is character 4, strategy index 1 is id 3, and the third record under key 7 has id
  // 72.
  EXPECT_EQ(GetPCStatus(4)->GetStrategyValue(3, 7), 72);
  EXPECT_EQ(MenuIF::GetMemberStrategyParam(1, 1, 6), 2);
  // No record under key 7 has id 99, so reading it back must give -1.
  GetPCStatus(4)->SetStrategyValue(3, 7, 99);
  EXPECT_EQ(MenuIF::GetMemberStrategyParam(1, 1, 6), -1);
  EXPECT_EQ(MenuIF::GetMemberStrategyParam(5, 1, 6), -1);

  MenuIF::SetStrategyName(2, "Mine");
  EXPECT_EQ(MenuIF::GetStrategyName(2), "Mine");
  // The name was set through index 2 and is found under the strategy's id 5.
  EXPECT_STREQ(GetGameData().GetStrategyName(5), "Mine");
}

}  // namespace
