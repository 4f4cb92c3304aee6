// The unit data's accessor patterns, its status reset, the work slots and
// flag bits, and the reads that look at the battle's mode and state.
#include "battle/unit/unit_chara.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_test_support.h"

namespace {

using BTL::CBtlUnitChara;

// Each case names a write, the read that follows it and the value the limits must leave. The
// lambdas capture the unit pointer by reference, so they can run only inside this test.
TEST(UnitChara, AccessorPatternsClampAsTheirFieldsSay) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  struct Case {
    const char* what;
    std::function<void()> write;
    std::function<double()> read;
    double expected;
  };
  // The cases run in order on one unit, so a case that depends on an earlier value sets that value
  // itself. The recovery cases, for example, set the maximum first: 55 under a maximum of 40 reads
  // 40, and lowering the maximum to 25 pulls a stored 30 down to 25. For the tallies, -1 ends at
  // the upper limit, not at 0.
  const std::vector<Case> cases = {
      {"N set -5", [&] { u->SetStateCounter(0, -5); }, [&] { return u->GetParam85(); }, 0},
      {"N 3 add -10", [&] { u->SetHitCount(3), u->AddHitCount(-10); }, [&] { return u->GetHitCount(); }, 0},
      {"N add past the int range", [&] { u->SetHitCount(INT32_MAX), u->AddHitCount(5); },
       [&] { return u->GetHitCount(); }, INT32_MAX},
      {"C set -1", [&] { u->SetDamageTally(0, -1); }, [&] { return u->GetDamageTally(0); }, 999999},
      {"C 999,995 add 10", [&] { u->SetDamageTally(1, 999995), u->AddDamageTally(1, 10); },
       [&] { return u->GetDamageTally(1); }, 999999},
      {"C8 set -1", [&] { u->SetFriendlyTally(0, -1); }, [&] { return u->GetFriendlyTally(0); }, 99999999},
      {"S 250 into 0..100", [&] { u->SetParam150(250); }, [&] { return u->GetParam150(); }, 100},
      {"S 151 to 251", [&] { u->SetParam151(251); }, [&] { return u->GetParam151(); }, 100},
      {"S arte level 7", [&] { u->SetParam108(7); }, [&] { return u->GetParam108(); }, 4},
      {"S arte level -2", [&] { u->SetParam143(-2); }, [&] { return u->GetParam143(); }, 0},
      {"S chain tally", [&] { u->SetCounterA(5), u->AddCounterD(2000000); }, [&] { return u->GetCounterA(); }, 999999},
      {"multiplier 2.0", [&] { u->SetChainMultiplier(3, 2.0f); }, [&] { return u->GetChainMultiplier(3); }, 1.0},
      {"multiplier 0.1", [&] { u->SetChainMultiplier(4, 0.1f); }, [&] { return u->GetChainMultiplier(4); }, 0.5},
      {"multiplier NaN", [&] { u->SetChainMultiplier(5, std::nanf("")); }, [&] { return u->GetChainMultiplier(5); },
       0.5},
      {"F set -3", [&] { u->SetParam167(-3.0f); }, [&] { return u->GetParam167(); }, 0},
      {"recovery above its maximum", [&] { u->SetParam161(40.0f), u->SetParam160(55.0f); },
       [&] { return u->GetParam160(); }, 40},
      {"recovery add -100", [&] { u->SetParam161(40.0f), u->SetParam160(20.0f), u->AddParam160(-100.0f); },
       [&] { return u->GetParam160(); }, 0},
      {"recovery under a lowered maximum", [&] { u->SetParam161(40.0f), u->SetParam160(30.0f), u->SetParam161(25.0f); },
       [&] { return u->GetParam160(); }, 25},
      {"recovery under a maximum added down",
       [&] { u->SetParam161(40.0f), u->SetParam160(30.0f), u->AddParam161(-20.0f); }, [&] { return u->GetParam160(); },
       20},
      {"large float", [&] { u->SetLargeFloat(3e9f); }, [&] { return u->GetLargeFloat(); }, 1e8},
      {"indexed outside reads 0", [&] { u->SetVoiceCooldown(9, 50), u->SetVoiceCooldown(-1, 50); },
       [&] { return u->GetVoiceCooldown(9) + u->GetVoiceCooldown(-1); }, 0},
      {"multiplier kind outside", [&] { u->SetChainMultiplier(16, 0.5f); }, [&] { return u->GetChainMultiplier(16); },
       1.0},
  };
  for (const Case& c : cases) {
    c.write();
    EXPECT_DOUBLE_EQ(c.read(), c.expected) << c.what;
  }
  // A chain multiplier lowered 30 times by 0.025 stops at 0.5.
  u->SetChainMultiplier(0, 1.0f);
  // Thirty steps of 0.025 add up to 0.75, which would leave 0.25 without the lower limit. The
  // limit is reached after 20 steps.
  for (int i = 0; i < 30; ++i) u->AddChainMultiplier(0, -0.025f);
  EXPECT_FLOAT_EQ(u->GetChainMultiplier(0), 0.5f);
}

// The fields are first moved away from their starting values, because a fresh unit would pass most
// of these checks even if the reset did nothing.
TEST(UnitChara, ResetGivesTheStartingValues) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  // Dirty a few fields, then reset again.
  u->SetParam115(3.0f);
  u->SetDirection({1, 0, 0});
  u->SetParam53(5.0f);
  u->SetParam178(0);
  u->SetDownMode(0);
  u->SetUndamaged(0);
  u->SetSkillTimerMode(1, 0);
  u->SetChainMultiplier(7, 0.6f);
  u->SetWorkInt(3, 7);
  // Slot 600 lies above the cleared range of 0-511, so it shows where the reset stops, while slot
  // 3 shows that the lower range is cleared.
  u->SetWorkInt(600, 8);
  u->SetParam27(1000);
  u->ResetStatus();
  EXPECT_EQ(u->GetScale()->x, 1.0f);
  EXPECT_EQ(u->GetScale()->z, 1.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(u->GetMainColour()[i], 1.0f);
  EXPECT_EQ(u->GetDirection()->z, 1.0f);
  EXPECT_EQ(u->GetAim().x, 0.0f);
  EXPECT_EQ(u->GetAim().z, 1.0f);
  EXPECT_EQ(u->GetParam20(), 1.0f);
  EXPECT_EQ(u->GetParam53(), 20.0f);
  EXPECT_EQ(u->GetParam167(), 1.0f);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(u->GetChainMultiplier(k), 1.0f) << k;
  EXPECT_EQ(u->GetGuardFlag178(), 1);
  EXPECT_TRUE(u->IsUndamaged());
  EXPECT_EQ(u->GetDownMode(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(u->GetSkillTimerMode(i), 2);
  // After a reset the unit's status pointer leads to the status held inside the unit itself, whose
  // name reads "Unknown".
  EXPECT_EQ(u->GetStatus(), u->GetEmbeddedStatus());
  EXPECT_STREQ(u->GetStatus()->b.name, "Unknown");
  EXPECT_EQ(u->GetTargetSlot().direction.z, 1.0f);
  EXPECT_EQ(u->GetParam35(), 1);
  EXPECT_EQ(u->GetUnitFlag(0), 0);
  EXPECT_EQ(u->GetUnitFlag(6), 0);
  EXPECT_EQ(u->GetParam92(), 1);
  EXPECT_EQ(u->GetParam122(), 1);
  EXPECT_EQ(u->GetParam88(), 1);
  EXPECT_EQ(u->GetParam109(), 0);
  EXPECT_EQ(u->GetParam51(), 1);
  EXPECT_EQ(u->GetParam43(), 1);
  // Slots 0-511 are cleared; the scripts' upper slots keep their value.
  EXPECT_EQ(u->GetWorkInt(3), 0);
  EXPECT_EQ(u->GetWorkInt(600), 8);
  // Bit 1000 lies far beyond the first 32-bit word, so the reset clears more flag words than
  // ClearFlagBits, which leaves bit 1055 set in a later test.
  EXPECT_FALSE(u->TestFlagBit(1000));
}

// The reset empties the current history and keeps its artes, 10 then 11, as the previous chain.
// The second reset finds an empty history and must not overwrite that chain with nothing.
TEST(UnitChara, ResetKeepsTheLastNonEmptyChain) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  u->StartMagicArts(10);
  u->StartMagicArts(11);
  u->ResetStatus();
  EXPECT_EQ(u->GetParam33(), 0);
  EXPECT_EQ(u->GetPreviousChain(), (std::vector<int32_t>{10, 11}));
  // An empty history at reset leaves the previous chain as it was.
  u->ResetStatus();
  EXPECT_EQ(u->GetPreviousChain(), (std::vector<int32_t>{10, 11}));
  // The history step follows the same rule as the reset: with no arte started since, the previous
  // chain stays.
  u->InitChainHistoryStep();
  EXPECT_EQ(u->GetPreviousChain(), (std::vector<int32_t>{10, 11}));
}

// Both passes use the same unit, so the fields are filled again at the top of the loop. Otherwise
// the suspended pass would find values already cleared by the first.
TEST(UnitChara, StandClearsTheChainAndHitTalliesOutsideASuspension) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  for (bool suspended : {false, true}) {
    u->StartMagicArts(10);
    u->SetStateCounter(1, 5);
    u->SetStateCounter(2, 5);
    u->SetPendingArte(33);
    u->SetParam109(1);
    u->SetParam174(1);
    u->SetHitCount(4);
    u->SetDamageTally(0, 70);
    u->SetDamageTally(1, 70);
    u->SetPrevActionState(30);
    u->ClearForStand(suspended);
    EXPECT_EQ(u->GetParam33(), 0);
    EXPECT_EQ(u->GetPreviousChain(), (std::vector<int32_t>{10}));
    EXPECT_EQ(u->GetStateCounter(1), 0);
    // Of the two counters set to 5, only counter 1 is cleared; counter 2 must survive a stand.
    EXPECT_EQ(u->GetStateCounter(2), 5);
    EXPECT_EQ(u->GetPendingArte(), 0);
    EXPECT_EQ(u->GetParam109(), 0);
    EXPECT_EQ(u->GetParam174(), 0);
    EXPECT_EQ(u->GetHitCount(), 0);
    // Damage tally 0 is the one value here that depends on the suspension: 70 is kept while
    // suspended and becomes 0 otherwise. Tally 1 keeps its 70 in both passes.
    EXPECT_EQ(u->GetDamageTally(0), suspended ? 70u : 0u);
    EXPECT_EQ(u->GetDamageTally(1), 70u);
  }
}

// A second unit is created beside the first so that a write outside the arrays has a neighbour
// whose values can be checked.
TEST(UnitChara, WorkSlotsAndFlagBitsStayInsideTheirArrays) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  CBtlUnitChara* other = units.Add(9001, 1);
  // Fresh units start with every slot at 0, the upper ones included.
  for (int32_t slot : {0, 511, 512, 1023}) EXPECT_EQ(u->GetWork64(slot), 0u) << slot;
  u->SetWorkInt(5, -7);
  EXPECT_EQ(u->GetWorkInt(5), -7);
  u->SetWorkFloat(6, 2.5f);
  EXPECT_EQ(u->GetWorkFloat(6), 2.5f);
  // 1023 is the last valid slot. The value fills all 64 bits, so a slot that kept only its lower
  // half would be noticed.
  u->SetWork64(1023, 0x1122334455667788ull);
  EXPECT_EQ(u->GetWork64(1023), 0x1122334455667788ull);
  // The slots just outside both ends and the two int extremes must ignore writes and read 0. The
  // extremes also catch an index calculation that overflows before its range check.
  for (int32_t slot : {-1, 1024, INT32_MIN, INT32_MAX}) {
    u->SetWorkInt(slot, 99);
    u->SetWorkFloat(slot, 1.0f);
    u->SetWork64(slot, 1);
    EXPECT_EQ(u->GetWorkInt(slot), 0) << slot;
    EXPECT_EQ(u->GetWorkFloat(slot), 0.0f) << slot;
  }
  EXPECT_EQ(other->GetWork64(0), 0u);
  // The unit id is read back to show that the writes outside the range did not land in the unit's
  // other fields.
  EXPECT_EQ(u->GetUnitId(), 9000);
  u->ClearWorkSlots();
  EXPECT_EQ(u->GetWorkInt(5), 0);
  // ClearWorkSlots empties the lower slots only, so slot 5 is 0 while slot 1023 keeps its value.
  EXPECT_EQ(u->GetWork64(1023), 0x1122334455667788ull);

  // In 32-bit words these bits fall into word 0, word 17 and word 32. Bit 1055 is the last valid
  // one, since 33 words hold 1056 bits.
  u->SetParam27(0);
  u->SetParam27(550);
  u->SetParam27(1055);
  EXPECT_TRUE(u->TestFlagBit(550));
  EXPECT_TRUE(u->TestFlagBit(1055));
  for (int32_t bit : {-1, 1056, INT32_MAX}) {
    u->SetParam27(bit);
    EXPECT_FALSE(u->TestFlagBit(bit)) << bit;
  }
  // SetParam28 is the counterpart of SetParam27: it clears the single bit it is given.
  u->SetParam28(550);
  EXPECT_FALSE(u->TestFlagBit(550));
  // Clearing all touches the first word only.
  u->ClearFlagBits();
  EXPECT_FALSE(u->TestFlagBit(0));
  EXPECT_TRUE(u->TestFlagBit(1055));
}

TEST(UnitChara, AnyTestsAndLinkedFlags) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  EXPECT_FALSE(u->GetParam52());
  // The area flags are cleared before each step, so the test shows that any one of the five is
  // enough on its own.
  for (int i = 0; i < 5; ++i) {
    u->ClearAreaFlags();
    u->SetAreaFlag(i, 1);
    EXPECT_TRUE(u->GetParam52()) << i;
  }
  u->ClearAreaFlags();
  EXPECT_FALSE(u->GetParam52());
  // The setter takes a number but the getter answers yes or no: 5 reads false and 4 reads true. In
  // the same way SetParam159 reads false for 3 and true for 2.
  u->SetParam50(5);
  EXPECT_FALSE(u->GetParam50());
  u->SetParam50(4);
  EXPECT_TRUE(u->GetParam50());
  u->SetParam159(3);
  EXPECT_FALSE(u->GetParam159());
  u->SetParam159(2);
  EXPECT_TRUE(u->GetParam159());
  // These flags are linked: after SetParam90(0) flag 153 reads 0 and flag 29 reads 1, and setting
  // the unit as supported takes flag 29 back to 0.
  u->SetParam90b(1);
  u->SetParam90(0);
  EXPECT_EQ(u->GetParam153(), 0);
  EXPECT_EQ(u->GetParam29(), 1);
  u->SetSupported(1);
  EXPECT_EQ(u->GetParam29(), 0);
  u->SetBounds({0, 10, 0}, {0, 40, 0});
  u->SetParam115(2.0f);
  EXPECT_FLOAT_EQ(u->GetParam60(), 60.0f);
  // The multiplier takes effect only while its timer runs. The stored 1.5 reads as 1 until the
  // timer is set to 3, and it does not have to be set again.
  u->SetHitMultiplier(1.5f);
  EXPECT_EQ(u->GetHitMultiplier(), 1.0f);
  u->SetHitMultiplierTimer(3);
  EXPECT_EQ(u->GetHitMultiplier(), 1.5f);
}

TEST(UnitChara, PadControlAndGuardFollowTheBattle) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  u->SetPadControlled(1);
  EXPECT_TRUE(u->IsPadControlled());
  // With 0x200 in the mode word the unit no longer reads as pad controlled, although the flag was
  // set before.
  BTL::SetParamWord(BTL::bp::kMode, 0x200);
  EXPECT_FALSE(u->IsPadControlled());
  // A request made under this mode is not remembered: when the mode word returns to 0, the unit
  // still reads as not pad controlled.
  u->SetPadControlled(1);
  BTL::SetParamWord(BTL::bp::kMode, 0);
  EXPECT_FALSE(u->IsPadControlled());

  // Guard 178 holds only while fighting and flag 118 is clear.
  EXPECT_FALSE(u->GetParam178());
  // Before this point there is no main state, and the guard reads false. The state is a local
  // object, so the global pointer to it must be reset before the test ends, or later tests would
  // read a dead object.
  BTL::CBtlMainState state;
  BTL::SetBtlMainState(&state);
  state.SetBattleState(3);
  EXPECT_TRUE(u->GetParam178());
  u->SetParam118(1);
  EXPECT_FALSE(u->GetParam178());
  u->SetParam118(0);
  // State 3 is the fighting state for this guard. Flag 118 is cleared again first, so the false
  // that follows comes from state 4 alone.
  state.SetBattleState(4);
  EXPECT_FALSE(u->GetParam178());
  BTL::SetBtlMainState(nullptr);
}

}  // namespace
