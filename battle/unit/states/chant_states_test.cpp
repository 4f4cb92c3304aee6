#include <gtest/gtest.h>

#include "battle/unit/states/state_test_support.h"
#include "battle/unit/unit_arte_check.h"
#include "battle/unit/unit_effect_test_support.h"
#include "battle/unit/unit_frame.h"
#include "engine/math.h"

namespace {

using BTL::CBtlUnitBase;
using state_test::Stage;
namespace req = BTL::req;

// One whole frame: the arte runner's upkeep, the state update and the
// status work after it (the chant frames count down while chanting).
int32_t Frame(CBtlUnitBase* u, uint32_t bits = 0) {
  BTL::StepArteRunner(*u);
  return Stage::Frame(u, bits);
}

tools::ArtsRow Spell(int32_t id, int32_t kind, int32_t chant, int32_t tpCost = 0) {
  tools::ArtsRow r;
  r.id = id;
  r.kind = kind;
  r.chantFrames = chant;
  r.tpCost = tpCost;
  r.learners = {300};
  r.targetType = 4;
  return r;
}

struct ChantTest : ::testing::Test {
  Stage stage;
  ChantTest() { ::RandSeed(59); }
  static void Load(const std::vector<tools::ArtsRow>& rows) {
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
  }
  void Clear() { stage.Clear(); }
  // The unit performing arte `id` (as state 13 leaves it) put into state s.
  static void Perform(CBtlUnitBase* u, int32_t id, int32_t s) {
    u->Book().currentArte = id;
    u->SetArtsId(id);
    Stage::Enter(u, s);
  }
};

// The chain shortens a spell's chant by 8 % a link; character 9 (and enemy
// 537) keep 67 % in weapon form 0 and half in forms 2 and 3.
TEST_F(ChantTest, ChantFramesByChainAndCharacter) {
  Load({Spell(100, 1, 100), Spell(101, 0, 0)});
  const struct Case {
    int32_t chara, variant, chain, frames;
  } cases[] = {
      {300, 0, 0, 100}, {300, 0, 5, 60}, {9, 0, 0, 67},   {9, 1, 0, 100},
      {9, 2, 0, 50},    {9, 3, 0, 50},   {537, 0, 5, 40}, {9, 3, 5, 30},
  };
  for (const Case& c : cases) {
    Clear();
    CBtlUnitBase* u = stage.Add(9000, 1, 1, c.chara);
    u->SetVariant(c.variant);
    for (int32_t i = 0; i < c.chain; ++i) u->StartMagicArts(101);
    Perform(u, 100, 13);
    EXPECT_EQ(u->Book().spell, 1);
    EXPECT_EQ(u->GetParam147(), c.frames) << c.chara << " " << c.variant << " " << c.chain;
    // Not committed yet: the use count waits for the invocation.
    EXPECT_EQ(u->GetStatus()->GetArtsUseCount(100), 0);
    // Once the script is running the spell goes to the chant.
    EXPECT_EQ(Frame(u), 16);
  }
}

// Character 4 chants kinds 2 and 3 through the extra stage at gauge level
// 0 only; everybody else goes to the cast end.
TEST_F(ChantTest, ExtraChantStageOfCharacter4) {
  Load({Spell(101, 1, 10), Spell(102, 2, 10), Spell(103, 3, 10)});
  const struct Case {
    int32_t chara, arte, gaugeLevel, next;
  } cases[] = {
      {4, 102, 0, 17}, {4, 103, 0, 17}, {4, 102, 1, 19}, {4, 101, 0, 19}, {300, 102, 0, 19},
  };
  for (const Case& c : cases) {
    Clear();
    CBtlUnitBase* u = stage.Add(9000, 1, 1, c.chara);
    u->GetStatus()->SetGaugeLevel(c.gaugeLevel);
    u->GetStatus()->SetGauge(100.0f);
    Perform(u, c.arte, 16);
    u->SetArteCounter(1, 3);
    // The chant lasts until the script says it is done and no frames remain.
    EXPECT_EQ(Frame(u), 16);
    u->SetParam67(1);
    EXPECT_EQ(Frame(u), 16);  // 2 frames left
    EXPECT_EQ(Frame(u), 16);  // 1 left
    EXPECT_EQ(Frame(u), c.next) << c.chara << " " << c.arte << " " << c.gaugeLevel;
    if (c.next == 17) EXPECT_EQ(Frame(u), 19);  // the stage's motion has ended
    EXPECT_EQ(Frame(u), 20);
  }
}

// A spell held under skill 220 stays held in the free states and is
// released into the cast end when the button is let go; under skill 199
// the hold charges, which costs extra TP at the invocation.
TEST_F(ChantTest, HeldSpellIsReleasedIntoTheCastEnd) {
  Load({Spell(100, 1, 10, 50)});
  ASSERT_TRUE(
      unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({{.id = 199, .value1 = 1.0f, .value2 = 50.0f}})));
  CBtlUnitBase* u = stage.Add(9000, 1);
  unit_test::GiveSkill(u->GetStatus(), 220);
  unit_test::GiveSkill(u->GetStatus(), 199);
  Perform(u, 100, 16);
  u->SetParam67(1);
  EXPECT_EQ(Frame(u), 18);
  EXPECT_TRUE(u->TestHoldBit(0));
  EXPECT_EQ(Frame(u), 1);  // held while standing
  // No jump while a spell is held.
  for (int i = 0; i < 29; ++i) EXPECT_EQ(Frame(u, req::kJump), 1);
  EXPECT_TRUE(u->TestHoldBit(0));
  EXPECT_EQ(u->Book().heldSpellCount, 30);
  u->SetArteHold(0);  // the button let go
  EXPECT_EQ(Frame(u), 19);
  EXPECT_FALSE(u->TestHoldBit(0));
  EXPECT_EQ(u->Book().arteResume, 1);
  const int32_t cost = BTL::GetArteTpCost(9000, 100);
  EXPECT_EQ(Frame(u), 20);
  EXPECT_EQ(u->Book().arteResume, 0);
  EXPECT_EQ(u->GetStatus()->GetArtsUseCount(100), 1);
  // Charge 30 / 10 x 1 = 3 percent of the record's cost (50) on top of the
  // arte's cost.
  EXPECT_EQ(u->Book().chargePercent, 3);
  EXPECT_EQ(u->GetStatus()->GetTp(), 100 - cost - 3 * 50 / 100);
  // The script ends the spell: back to standing.
  u->Book().arteFinished = 1;
  EXPECT_EQ(Frame(u), 1);
}

// A spell whose record is found only byte-swapped chants as its record says.
TEST_F(ChantTest, SwappedArteIdChantsAndCommits) {
  Load({Spell(102, 2, 10, 20)});
  CBtlUnitBase* u = stage.Add(9000, 1, 1, 4);
  const int32_t swapped = int32_t(__builtin_bswap32(102u));
  Perform(u, swapped, 16);
  u->SetParam67(1);
  u->SetArteCounter(1, 0);
  EXPECT_EQ(Frame(u), 17);
  EXPECT_EQ(Frame(u), 19);
  EXPECT_EQ(Frame(u), 20);
  EXPECT_EQ(u->GetStatus()->GetArtsUseCount(102), 1);
  // A current arte without any record commits nothing.
  Perform(u, 0x0BAD0000, 20);
  EXPECT_EQ(Frame(u), 1);
  EXPECT_EQ(u->GetStatus()->GetArtsUseCount(102), 1);
}

// Getting up under skills 350 and 363 starts their timers, which the status
// work counts down; while skill 363's runs a spell of user slot 1, 2, 3 or
// 11 chants SK 363 b frames, and once it has run out its own again.
TEST_F(ChantTest, GetUpChantTimerShortensSpellsUntilItRunsOut) {
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(
      tools::WriteSkillSet({{.id = 350, .value1 = 20.0f}, {.id = 363, .value1 = 30.0f, .value2 = 5.0f}})));
  tools::ArtsRow own = Spell(100, 1, 100), foreign = Spell(101, 1, 100);
  own.users[1] = 11;
  foreign.users[0] = 4;
  Load({own, foreign});
  CBtlUnitBase* u = stage.Add(9000, 1, 23);
  unit_test::GiveSkill(u->GetStatus(), 350);
  unit_test::GiveSkill(u->GetStatus(), 363);
  ASSERT_EQ(Stage::Step(u), 1);  // up without a lying motion
  EXPECT_EQ(u->GetTimer1(), 20);
  EXPECT_EQ(u->GetTimer2(), 30);
  for (int i = 0; i < 29; ++i) Stage::Frame(u);
  EXPECT_EQ(u->GetTimer1(), 0);
  EXPECT_EQ(u->GetTimer2(), 1);
  Perform(u, 101, 13);
  EXPECT_EQ(u->GetParam147(), 100) << "not an arte of the listed user slots";
  Stage::Enter(u, 1);
  Perform(u, 100, 13);
  EXPECT_EQ(u->GetParam147(), 5) << "the get-up chant";
  Stage::Enter(u, 1);
  u->PostUpdate();
  EXPECT_EQ(u->GetTimer2(), 0);
  Perform(u, 100, 13);
  EXPECT_EQ(u->GetParam147(), 100) << "the timer has run out";
}

// The spell's effects through the chant: the circle from the chant on, the
// aura of character 4's extra stage, the glow of a held spell, and the
// spell's effect at the invocation, which ends the circle and the aura; a
// released held spell keeps its glow and shows its effect at full size.
struct ChantEffects : ChantTest {
  unit_effect_test::Effects effects;
  static std::vector<int32_t> On(CBtlUnitBase* u, int32_t group) {
    return unit_effect_test::Running(u->GetEffectGroup(group));
  }
};
using Rows = std::vector<int32_t>;

TEST_F(ChantEffects, ExtraStageAuraThenTheSpell) {
  tools::ArtsRow fire = Spell(102, 2, 10);
  fire.element = 1;
  Load({fire});
  CBtlUnitBase* u = stage.Add(9000, 1, 1, 4);
  Perform(u, 102, 16);
  EXPECT_EQ(On(u, 7), Rows{128});
  EXPECT_EQ(unit_effect_test::TaskOf(u->GetEffectGroup(7), 128)->GetColourPattern(), 3);
  u->SetParam67(1);
  EXPECT_EQ(Frame(u), 17);
  EXPECT_EQ(On(u, 8), Rows{177});
  EXPECT_EQ(Frame(u), 19);
  EXPECT_EQ(Frame(u), 20);
  EXPECT_TRUE(On(u, 7).empty());
  EXPECT_TRUE(On(u, 8).empty());
  EXPECT_EQ(On(u, 10), Rows{178});
  EXPECT_FLOAT_EQ(u->GetGroupScale(10).x, 0.0f);  // grows from nothing
  u->EndArte();
  EXPECT_TRUE(On(u, 10).empty());
}

TEST_F(ChantEffects, HeldSpellKeepsItsGlow) {
  Load({Spell(100, 1, 10)});
  CBtlUnitBase* u = stage.Add(9000, 1);
  unit_test::GiveSkill(u->GetStatus(), 220);
  Perform(u, 100, 16);
  u->SetParam67(1);
  EXPECT_EQ(Frame(u), 18);
  EXPECT_TRUE(On(u, 7).empty());
  EXPECT_EQ(On(u, 9), Rows{129});
  EXPECT_EQ(Frame(u), 1);
  u->SetArteHold(0);
  EXPECT_EQ(Frame(u), 19);
  EXPECT_EQ(Frame(u), 20);
  EXPECT_EQ(On(u, 9), Rows{129});
  EXPECT_EQ(On(u, 10), Rows{130});
  EXPECT_FLOAT_EQ(u->GetGroupScale(10).x, 1.0f);
  u->EndArte();
  EXPECT_TRUE(On(u, 9).empty());
  EXPECT_TRUE(On(u, 10).empty());
}

// Without a hold skill, a chant the pad extends shows the glow in place of
// the circle until it ends.
TEST_F(ChantEffects, ExtendedChantGlowsInPlaceOfTheCircle) {
  Load({Spell(100, 1, 10)});
  CBtlUnitBase* u = stage.Add(9000, 1);
  Perform(u, 100, 16);
  u->SetParam67(1);
  u->Book().chantExtend = 1;
  EXPECT_EQ(Frame(u), 16);
  EXPECT_TRUE(On(u, 7).empty());
  EXPECT_EQ(On(u, 9), Rows{129});
  u->Book().chantExtend = 0;
  EXPECT_EQ(Frame(u), 19);
  EXPECT_TRUE(On(u, 9).empty());
}

// A burst arte shows the arte effect (group 6) from its commit until the
// hold at the origin ends it.
TEST_F(ChantEffects, BurstArteEffectUntilTheHoldAtTheOrigin) {
  Load({Spell(108, 8, 0)});
  CBtlUnitBase* u = stage.Add(9000, 1);
  Perform(u, 108, 20);
  EXPECT_EQ(On(u, 6), Rows{104});
  EXPECT_EQ(On(u, 10), Rows{130});
  Stage::Enter(u, 28);
  EXPECT_TRUE(On(u, 6).empty());
}

}  // namespace
