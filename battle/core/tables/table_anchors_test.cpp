// Members written independently in Python (table_anchors.py, struct from
// the documented layouts) read back through the views as that writer says.
#include <gtest/gtest.h>

#include <vector>

#include "battle/core/tables/table_anchors.h"
#include "battle/core/tables/tables.h"

namespace {

// Loads prepared skill, strategy and attack members and compares what the table classes return
// with the expected values. The arrays are const while Load is given writable bytes, so each test
// first takes a copy through this helper. The copies sit in a static list, which keeps the bytes
// alive after the test that loaded them has ended.
template <size_t N>
std::vector<uint8_t>& Copy(const uint8_t (&bytes)[N]) {
  static std::vector<std::vector<uint8_t>> keep;
  keep.emplace_back(bytes, bytes + N);
  return keep.back();
}

TEST(BtlTableAnchors, SkillsAsThePythonWriterWroteThem) {
  std::vector<uint8_t>& m = Copy(table_anchors::kSkillMember);
  ASSERT_TRUE(BTL::CKz5BtlFileSK::Load(m.data(), m.size()));
  using SK = BTL::CKz5BtlFileSK;
  ASSERT_EQ(SK::GetCount(), std::size(table_anchors::kSkills));
  uint32_t index = 0;
  for (const table_anchors::Skill& s : table_anchors::kSkills) {
    const uint8_t* r = SK::GetRecordById(s.id);
    ASSERT_NE(r, nullptr) << s.name;
    // Looking up by id and by index must give the same record, with indexes following the order of
    // kSkills.
    EXPECT_EQ(r, SK::GetRecordByIndex(index++));
    EXPECT_EQ(BTL::BtlLength(r), s.length);
    EXPECT_STREQ(BTL::BtlText(r, 12), s.name);
    EXPECT_EQ(SK::GetNoById(s.id), s.number);
    EXPECT_EQ(SK::GetNoByName(s.name), s.number);
    EXPECT_EQ(BTL::BtlU32(r, 32), s.mask);
    EXPECT_EQ(BTL::BtlU32(r, 36), s.cost);
    EXPECT_EQ(BTL::BtlU32(r, 40), s.points);
    EXPECT_EQ(BTL::GetSkillParamF(s.id, 8), s.a);
  }
  EXPECT_NE(SK::FindSet("Other"), nullptr);
  // Set names are matched with their case.
  EXPECT_EQ(SK::FindSet("OTHER"), nullptr);
}

TEST(BtlTableAnchors, StrategiesAndTheirChoices) {
  std::vector<uint8_t>& m = Copy(table_anchors::kStrategyMember);
  ASSERT_TRUE(BTL::CKz5BtlFileTA::Load(m.data(), m.size()));
  using TA = BTL::CKz5BtlFileTA;
  EXPECT_EQ(TA::GetNoById(1), 501u);
  EXPECT_EQ(TA::GetNoByName("TA_B"), 504u);
  float x = 0, y = 0;
  ASSERT_TRUE(TA::FormationPoint(TA::GetRecordById(4), 3, &x, &y));
  // The expected point is exact in binary, so plain equality is enough.
  EXPECT_EQ(x, -2.5f);
  EXPECT_EQ(TA::CountSubRecords(2), 2u);
  EXPECT_STREQ(BTL::BtlText(TA::GetSubRecordByKey(2, 1), 12), "CH_2_6");
  EXPECT_EQ(TA::GetSubNo(2, 5), 25u);
  EXPECT_EQ(TA::GetSubNoByName("CH_0_1"), 11u);
}

TEST(BtlTableAnchors, AttackShapesAndWindows) {
  std::vector<uint8_t>& m = Copy(table_anchors::kAttackMember);
  ASSERT_TRUE(BTL::CKz5BtlFileAT::Load(m.data(), m.size()));
  BTL::CKz5BtlFileAT view;
  view.Bind(BTL::FindMotionAttackSet("BOK", 7));
  ASSERT_EQ(view.Count(), 2u);
  EXPECT_TRUE(BTL::IsAttackShapeActive(view.RecordById(2), 11.0f));
  // Record 2 is active at 11 but no longer at 12.5, whereas record 0 is still active at 99.
  EXPECT_FALSE(BTL::IsAttackShapeActive(view.RecordById(2), 12.5f));
  EXPECT_TRUE(BTL::IsAttackShapeActive(view.RecordById(0), 99.0f));
}

}  // namespace
