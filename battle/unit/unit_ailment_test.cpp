// The status-change gate: refusals by side, boss record, incapacitation,
// locks, guards, accessories and skills; the scalings; what a stored change
// sets on the status record and what clearing takes away.
#include <gtest/gtest.h>

#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_test_support.h"
#include "engine/math.h"
#include "tools/status_writer.h"
#include "tools/unit_table_writer.h"

namespace {

using BTL::CBtlUnitChara;

// Every test starts from the same small skill and enemy tables, with units created through units_.
class AilmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values are chosen to make results exact: 41 halves, 73 adds half, and 331 and 432 at 100
    // refuse on any draw. Skill 353 needs no value, since the gate only asks whether it is active.
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({{41, 0, 0, 0, 0, 0, 50.0f, 0.0f},
                                                                             {73, 0, 0, 0, 0, 0, 150.0f, 0.0f},
                                                                             {331, 0, 0, 0, 0, 0, 100.0f, 0.0f},
                                                                             {432, 0, 0, 0, 0, 0, 100.0f, 0.0f},
                                                                             {353, 0, 0, 0, 0, 0, 0.0f, 0.0f}})));
    tools::UnitEnemyRow boss, plain;
    boss.id = 600;
    // This zero is what the cases below rely on to make record 600 a boss; record 601 keeps its
    // default and is expected not to be one.
    boss.bossWord = 0;
    plain.id = 601;
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMST>(tools::WriteUnitEnemySet({boss, plain})));
  }
  unit_test::Units units_;
};

// A change refused leaves slot and bits as they were.
void ExpectUntouched(CBtlUnitChara* u, int32_t type, uint32_t ailments, uint32_t guard) {
  // Relies on the slot having been empty before the refused change, while the bits are compared
  // with values the caller saved.
  EXPECT_EQ(u->GetAilmentSlot(type)->duration, 0) << type;
  EXPECT_EQ(u->GetStatus()->GetAilmentBits(), ailments) << type;
  EXPECT_EQ(u->GetStatus()->GetGuardBits(), guard) << type;
}

TEST_F(AilmentTest, TheGateRefusesAsTheUnitAndItsRecordsSay) {
  // A zero in emst, skill or ailment skips that piece of setup, so each row names just the
  // conditions it tests.
  struct Case {
    const char* what;
    int32_t side;
    uint32_t emst;  // 0: none
    int32_t accessory;
    int32_t skill;
    uint32_t ailment;
    int32_t type;
    bool accepted;
  } cases[] = {
      {"side 3", 3, 0, 0, 0, 0, 9, false},
      {"side 0", 0, 0, 0, 0, 0, 1, false},
      {"boss enemy, type 16", 2, 600, 0, 0, 0, 16, false},
      {"boss enemy, type 18", 2, 600, 0, 0, 0, 18, false},
      {"boss enemy, type 17", 2, 600, 0, 0, 0, 17, true},
      {"plain enemy, type 18", 2, 601, 0, 0, 0, 18, true},
      {"party with a boss record, type 18", 1, 600, 0, 0, 0, 18, true},
      {"ailment bit 8, type 4", 1, 0, 0, 0, 8, 4, false},
      {"ailment bit 8, type 0", 1, 0, 0, 0, 8, 0, false},
      {"item 470, type 3", 2, 0, 470, 0, 0, 3, false},
      {"item 470, type 9", 2, 0, 470, 0, 0, 9, true},
      {"item 471, type 27", 1, 0, 471, 0, 0, 27, false},
      {"item 471, type 1", 1, 0, 471, 0, 0, 1, true},
      {"item 504, type 5", 1, 0, 504, 0, 0, 5, false},
      {"item 504, type 16", 1, 0, 504, 0, 0, 16, false},
      {"item 459, type 1", 1, 0, 459, 0, 0, 1, false},
      {"item 461, type 3", 1, 0, 461, 0, 0, 3, false},
      {"item 463, type 7", 1, 0, 463, 0, 0, 7, false},
      {"item 465, type 2", 1, 0, 465, 0, 0, 2, false},
      {"item 465, type 3", 1, 0, 465, 0, 0, 3, true},
      {"item 467, type 19", 1, 0, 467, 0, 0, 19, false},
      {"skill 331 at 100, type 6", 1, 0, 0, 331, 0, 6, false},
      {"skill 331 at 100, type 8", 1, 0, 0, 331, 0, 8, true},
      {"type 31", 1, 0, 0, 0, 0, 31, true},
  };
  // Each case gets its own unit under a new id, so equipment, skills and bits from one case cannot
  // reach the next.
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitChara* u = units_.Add(id++, c.side, 600);
    if (c.emst) u->SetEnemyRecord(BTL::CKz5BtlFileEMST::GetRecordById(c.emst));
    u->GetStatus()->SetEquip4(c.accessory);
    if (c.skill) unit_test::GiveSkill(u->GetStatus(), c.skill);
    if (c.ailment) u->GetStatus()->AddAilment(c.ailment);
    // Saved after the setup, because some cases set ailment bit 8 themselves and a refusal must
    // leave that bit standing.
    const uint32_t ailments = u->GetStatus()->GetAilmentBits(), guard = u->GetStatus()->GetGuardBits();
    // None of the rows uses an accessory with a 50 percent chance, and skill 331 stands at 100, so
    // the outcomes don't depend on the generator.
    EXPECT_EQ(u->ApplyStatusChange(c.type, 60, 10, 0, 0), c.accepted) << c.what;
    if (!c.accepted) ExpectUntouched(u, c.type, ailments, guard);
  }
}

TEST_F(AilmentTest, TypesOutsideTheSlotsAreRefused) {
  CBtlUnitChara* u = units_.Add(9000, 1);
  // -1 and 32 lie just outside the valid range 0 to 31; the other two check values far from it.
  for (int32_t t : {-1, 32, 1000, INT32_MIN}) {
    EXPECT_FALSE(u->ApplyStatusChange(t, 10, 10, 0, 0)) << t;
    EXPECT_EQ(u->GetAilmentSlot(t), nullptr) << t;
    // There is no result to check here; the call has to return before it indexes the slots.
    u->ClearAilment(t);
  }
}

TEST_F(AilmentTest, StoredChangesLocksAndScalings) {
  CBtlUnitChara* u = units_.Add(9000, 1, 1);
  CPCStatus* s = u->GetStatus();
  // Duration 0, strength 30, lock 1 and value 7. The duration is expected back as 1, since 0 would
  // mean an empty slot.
  ASSERT_TRUE(u->ApplyStatusChange(9, 0, 30, 1, 7));
  const BTL::AilmentSlot* nine = u->GetAilmentSlot(9);
  EXPECT_EQ(nine->duration, 1);
  EXPECT_EQ(nine->strength, 30);
  EXPECT_EQ(nine->value, 7);
  EXPECT_EQ(nine->lock, 1);
  // Type 9 is the second of the run that starts at type 8, hence bit 1 << 1.
  EXPECT_TRUE(s->TestGuardBits(2));
  EXPECT_FALSE(u->ApplyStatusChange(9, 10, 30, 0, 0));  // locked
  // Clearing removes the lock along with the bit, which is why the next change is accepted.
  u->ClearAilment(9);
  EXPECT_FALSE(s->TestGuardBits(2));
  EXPECT_TRUE(u->ApplyStatusChange(9, 10, 30, 0, 0));

  // A lock of 1 is passed, but the gate zeroes it for types 16 and 19, so these slots can be
  // overwritten later.
  ASSERT_TRUE(u->ApplyStatusChange(16, 10, 5, 1, 0));
  EXPECT_EQ(u->GetAilmentSlot(16)->lock, 0);
  EXPECT_TRUE(s->TestGuardBits(0x400));
  ASSERT_TRUE(u->ApplyStatusChange(19, 10, 5, 1, 0));
  EXPECT_EQ(u->GetAilmentSlot(19)->lock, 0);
  EXPECT_TRUE(s->TestGuardBits(0x400000));
  ASSERT_TRUE(u->ApplyStatusChange(18, 10, 5, 1, 0));
  EXPECT_TRUE(s->TestGuardBits(0x8000));
  ASSERT_TRUE(u->ApplyStatusChange(3, 10, 5, 0, 0));
  // Type 3 gives 1 << 2. The exact comparison also shows that types 9, 16, 18 and 19 left the
  // lasting set alone.
  EXPECT_EQ(s->GetAilmentBits(), 4u);

  // Skill 41 scales group 2, skill 73 the default group.
  CBtlUnitChara* v = units_.Add(9001, 1, 1);
  unit_test::GiveSkill(v->GetStatus(), 41);
  unit_test::GiveSkill(v->GetStatus(), 73);
  // Both skills are active, so each result shows that just one applies: 30 at 50 percent is 15,
  // whereas both together would give 22.
  ASSERT_TRUE(v->ApplyStatusChange(9, 10, 30, 0, 0));
  EXPECT_EQ(v->GetAilmentSlot(9)->strength, 15);
  ASSERT_TRUE(v->ApplyStatusChange(10, 10, 30, 0, 0));
  EXPECT_EQ(v->GetAilmentSlot(10)->strength, 45);
  ASSERT_TRUE(v->ApplyStatusChange(22, 10, 30, 0, 0));  // guards take no scaling
  EXPECT_EQ(v->GetAilmentSlot(22)->strength, 30);

  // Item 466 halves a type-19 duration; each type-19 change counts.
  CBtlUnitChara* w = units_.Add(9002, 1, 1);
  w->GetStatus()->SetEquip4(466);
  // The counter is read first and compared as a difference, so its starting value doesn't matter.
  const int32_t before = w->GetStatus()->GetCounter(3);
  ASSERT_TRUE(w->ApplyStatusChange(19, 301, 5, 0, 0));
  // 301 shifted right by one is 150; the odd unit is dropped.
  EXPECT_EQ(w->GetAilmentSlot(19)->duration, 150);
  EXPECT_EQ(w->GetStatus()->GetCounter(3), before + 1);
  // Skill 353 refuses type 19 while the gauge level is not 0.
  unit_test::GiveSkill(w->GetStatus(), 353);
  // Level 1 is the smallest that triggers the refusal.
  w->GetStatus()->SetGaugeLevel(1);
  w->ClearAilment(19);
  EXPECT_FALSE(w->ApplyStatusChange(19, 10, 5, 0, 0));
}

TEST_F(AilmentTest, TypeFourClearsTheOthersAndResetsClearTheirGroups) {
  CBtlUnitChara* u = units_.Add(9000, 1, 1);
  // Type 4 is held back to the end, because its bit would refuse every change after it.
  for (int32_t t = 0; t < 32; ++t)
    if (t != 4) ASSERT_TRUE(u->ApplyStatusChange(t, 100, 1, 0, 0)) << t;
  ASSERT_TRUE(u->ApplyStatusChange(4, 100, 1, 0, 0));
  // Slot 4 keeps its 100 although the reset covers it, since the gate stores the new change after
  // resetting.
  for (int32_t t = 1; t < 32; ++t) EXPECT_EQ(u->GetAilmentSlot(t)->duration, t == 4 ? 100 : 0) << t;
  EXPECT_EQ(u->GetAilmentSlot(0)->duration, 100);  // type 0 is only cleared by its own clear
  EXPECT_EQ(u->GetStatus()->GetAilmentBits(), 8u);
  EXPECT_EQ(u->GetStatus()->GetGuardBits(), 0u);
  EXPECT_EQ(u->GetLifeState(), 2);
  // Needed before the next changes, which would otherwise be refused by type 4's bit.
  u->ClearAilment(4);
  ASSERT_TRUE(u->ApplyStatusChange(2, 100, 1, 0, 0));
  ASSERT_TRUE(u->ApplyStatusChange(12, 100, 1, 0, 0));
  // Passes a lock of 1, which the gate discards for type 25.
  ASSERT_TRUE(u->ApplyStatusChange(25, 100, 1, 1, 0));
  EXPECT_EQ(u->GetAilmentSlot(25)->lock, 0);
  u->ResetBattleStatus();
  // Type 2 belongs to the lasting set, so it survives this reset and goes with the full one below.
  EXPECT_EQ(u->GetAilmentSlot(2)->duration, 100);
  EXPECT_EQ(u->GetAilmentSlot(12)->duration, 0);
  EXPECT_EQ(u->GetAilmentSlot(25)->duration, 0);
  u->ResetAllAilments();
  EXPECT_EQ(u->GetAilmentSlot(2)->duration, 0);
  EXPECT_EQ(u->GetStatus()->GetAilmentBits(), 0u);
}

// The chance refusals follow the game's generator: each case seeds it,
// replays the draws the gate makes and expects what they decide.
TEST_F(AilmentTest, ChanceRefusalsFollowSeededDraws) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // Accessory 472: one draw below 50 refuses group 1.
    RandSeed(seed);
    // Looks ahead at the number the gate will draw: 49 refuses, 50 does not. Seeding again
    // afterwards makes the gate see the same number.
    const bool refused472 = RandNext() % 100 < 50;
    CBtlUnitChara* u = units_.Add(int32_t(9000 + seed), 1, 1);
    u->GetStatus()->SetEquip4(472);
    RandSeed(seed);
    // Type 1 with no guard, skill or other accessory costs exactly one draw, so the replay stays
    // in step.
    EXPECT_EQ(u->ApplyStatusChange(1, 10, 1, 0, 0), !refused472) << seed;

    // Guard slot 22 of strength 30: one draw below 30 refuses group 1.
    RandSeed(seed);
    const bool refusedGuard = RandNext() % 100 < 30;
    CBtlUnitChara* v = units_.Add(int32_t(9050 + seed), 1, 1);
    // Setting the guard itself draws nothing, and the generator is seeded again before the change
    // under test.
    ASSERT_TRUE(v->ApplyStatusChange(22, 10, 30, 0, 0));
    RandSeed(seed);
    EXPECT_EQ(v->ApplyStatusChange(5, 10, 1, 0, 0), !refusedGuard) << seed;
    // Both the registry and the owned units are emptied, so no unit carries over to the next seed.
    BTL::ClearUnitRegistry();
    units_.units.clear();
  }
}

TEST_F(AilmentTest, SkillFourThirtyTwoLooksForCharacterEightAmongTheAllies) {
  CBtlUnitChara* u = units_.Add(9000, 1, 1);
  unit_test::GiveSkill(u->GetStatus(), 432);
  // With no character 8 to find, the loop ends without a draw.
  EXPECT_TRUE(u->ApplyStatusChange(1, 10, 1, 0, 0));  // no character 8 on the side
  u->ClearAilment(1);
  units_.Add(9001, 2, 8);  // on the other side
  EXPECT_TRUE(u->ApplyStatusChange(1, 10, 1, 0, 0));
  u->ClearAilment(1);
  // Now on the same side. The skill's chance is 100, so the refusal needs no seeding.
  units_.Add(9002, 1, 8);
  EXPECT_FALSE(u->ApplyStatusChange(1, 10, 1, 0, 0));  // chance 100
}

}  // namespace
