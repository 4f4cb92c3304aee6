// The battle-wide record: bounds of clocks and gauges, the time stops the
// flow's states allow, the reverb's sleep count and the escape gauge's
// skill and equipment factors.
#include "battle/core/main_state.h"

#include <gtest/gtest.h>

#include <set>

#include "battle/core/tables/tables.h"
#include "game/online/game_flags.h"
#include "sound/game/sound_listener.h"
#include "tools/battle_table_writer.h"
#include "tools/btl_pack_writer.h"
#include "tools/status_writer.h"

namespace {

// One table serves the three clamped clocks, since they share the same bounds. The frame counter
// is checked apart because it wraps: 3596399 plus 2 is 3596401, which leaves 1.
TEST(MainState, ClocksAreClampedAndTheFrameCounterWraps) {
  BTL::CBtlMainState s;
  struct Case {
    int32_t start, add, want;
  };
  // The rows cover a plain step, a step past the ceiling, one below 0, one from the ceiling
  // itself, and a step so large that a 32-bit sum could overflow.
  for (const Case& c : {Case{0, 5, 5}, Case{3596399, 10, 3596400}, Case{10, -20, 0}, Case{3596400, 1, 3596400},
                        Case{0, 0x7FFFFFFF, 3596400}}) {
    s.SetBattleTime(c.start);
    s.AddBattleTime(c.add);
    EXPECT_EQ(s.GetBattleTime(), c.want) << c.start << "+" << c.add;
    s.SetStateFrames(c.start);
    s.AddStateFrames(c.add);
    EXPECT_EQ(s.GetStateFrames(), c.want);
    s.SetStopTimer(c.start);
    s.AddStopTimer(c.add);
    EXPECT_EQ(s.GetStopTimer(), c.want);
  }
  s.SetBattleTime(5000000);
  EXPECT_EQ(s.GetBattleTime(), 3596400);
  s.SetFrame(3596399);
  s.AdvanceFrame(2);
  EXPECT_EQ(s.GetFrame(), 1);
  // A new battle state starts its frame count again; the same one keeps it.
  s.SetBattleState(3);
  // A value other than 0 is needed here to tell keeping the count from restarting it.
  s.SetStateFrames(40);
  s.SetBattleState(3);
  EXPECT_EQ(s.GetStateFrames(), 40);
  s.SetBattleState(4);
  EXPECT_EQ(s.GetStateFrames(), 0);
}

TEST(MainState, TimeStopsOnlyWhileFightingButClearingAlways) {
  BTL::CBtlMainState s;
  s.SetBattleState(4);
  s.SetTimeStop(1, 120);
  EXPECT_EQ(s.GetTimeStop(1), 0);
  s.SetBattleState(3);
  s.SetTimeStop(1, 120);
  s.AddTimeStop(1, 30);
  EXPECT_EQ(s.GetTimeStop(1), 150);
  EXPECT_TRUE(s.IsTimeStop(1));
  EXPECT_TRUE(s.IsAnyTimeStop());
  s.SetMysticSuspendAct(true);
  EXPECT_FALSE(s.IsTimeStop(1)) << "a mystic arte suspends every time stop";
  EXPECT_FALSE(s.IsAnyTimeStop());
  s.SetMysticSuspendAct(false);
  s.SetBattleState(4);
  // The sum of 160 is above 0 and the state is 4, so the counter must stay at 150.
  s.AddTimeStop(1, 10);
  EXPECT_EQ(s.GetTimeStop(1), 150) << "no growth outside the fight";
  // 150 minus 200 is below 0, so it applies in state 4 too, and the result is held at 0.
  s.AddTimeStop(1, -200);
  EXPECT_EQ(s.GetTimeStop(1), 0) << "a sum at or below 0 always applies";
  s.SetBattleState(3);
  s.SetTimeStop(2, 9);
  s.SetBattleState(5);
  s.SetTimeStop(2, 0);
  EXPECT_EQ(s.GetTimeStop(2), 0);
  for (int bad : {-1, 4, 100}) {
    // State 3 would allow a raise, so a refusal here can only come from the index.
    s.SetBattleState(3);
    s.SetTimeStop(bad, 50);
    s.AddTimeStop(bad, 50);
    EXPECT_EQ(s.GetTimeStop(bad), 0);
    EXPECT_FALSE(s.IsTimeStop(bad));
  }
  EXPECT_FALSE(s.IsAnyTimeStop()) << "a bad index changed a counter";
}

TEST(MainState, ReverbSleepsUntilTheLastWake) {
  // The suspension lives in the sound system and not in the record, so it is put into a known
  // state first.
  RestoreReverb(0);
  BTL::CBtlMainState s;
  s.SleepReverb(0);
  s.SleepReverb(0);
  s.WakeupReverb(0);
  EXPECT_TRUE(IsReverbSuspended());
  EXPECT_EQ(s.GetReverbSleepCount(), 1);
  s.WakeupReverb(0);
  EXPECT_FALSE(IsReverbSuspended());
  // One wake too many. The count has to return to 0, because at -1 the next SleepReverb would skip
  // suspending the reverb.
  s.WakeupReverb(0);
  EXPECT_EQ(s.GetReverbSleepCount(), 0);
  s.SleepReverb(0);
  s.Term();
  EXPECT_FALSE(IsReverbSuspended()) << "the record wakes the reverb when it ends";
  EXPECT_EQ(s.GetReverbSleepCount(), 0);
}

TEST(MainState, ComboAchievement) {
  struct Case {
    int32_t hits;
    bool tutorial;
    uint8_t raised;
  };
  // The rows sit on both sides of the limit of 150. In the tutorial the flag stays down, but the
  // hit count is stored all the same.
  for (const Case& c : {Case{150, false, 1}, Case{149, false, 0}, Case{150, true, 0}, Case{400, false, 1}}) {
    // Achievement flags are global, so without this the flag raised by the first row would still
    // be up in the second.
    InitAchievementFlags();
    BTL::CBtlMainState s;
    s.SetTutorialRun(c.tutorial);
    s.SetMaxComboHits(c.hits);
    EXPECT_EQ(game::online::GetFlag(73), c.raised) << c.hits << " tutorial " << c.tutorial;
    EXPECT_EQ(s.GetMaxComboHits(), c.hits);
  }
}

// The hooks are plain function pointers and cannot capture, so their answers are set through these
// globals for each row.
bool gHasUnits = true;
std::set<int32_t> gSkills;
bool gWears529 = false;

TEST(MainState, EscapeGaugeWithSkillAndEquipment) {
  // The skill's 150.0 is the percentage AddEscape reads from the record, which gives a factor of
  // 1.5.
  static tools::Bytes member =
      tools::WriteBtlMember({{"ALL", tools::WriteSkillSet({{183, 1, 1, 1, 0, 0, 150.0f, 0.0f}})}});
  ASSERT_TRUE(BTL::CKz5BtlFileSK::Load(member.data(), member.size()));
  BTL::BtlStateHooks h;
  h.partyHasUnits = [] { return gHasUnits; };
  h.partyHasSkill = [](int32_t id) { return gSkills.count(id) != 0; };
  h.partyWearsEquipment = [](int32_t slot, int32_t id) { return gWears529 && slot == 3 && id == 529; };
  BTL::SetBtlStateHooks(h);
  struct Case {
    bool units, skill, equipment;
    float start, amount, want;
  };
  // With a gain of 1 from 10, the skill gives 11.5, the equipment 11.2 and both 11.8. Without
  // units neither factor applies, and a loss of 1 stays 1 with both present. The last row shows
  // the cap after the factors: 299 plus 1.8 would be 300.8 and ends at 300.
  for (const Case& c :
       {Case{true, false, false, 10, 1, 11}, Case{true, true, false, 10, 1, 11.5f},
        Case{true, false, true, 10, 1, 11.2f}, Case{true, true, true, 10, 1, 11.8f}, Case{false, true, true, 10, 1, 11},
        Case{true, true, true, 10, -1, 9}, Case{true, false, false, 299.5f, 1, 300},
        Case{true, false, false, 0.5f, -1, 0}, Case{true, true, true, 299, 1, 300}}) {
    gHasUnits = c.units;
    gSkills = c.skill ? std::set<int32_t>{183} : std::set<int32_t>{};
    gWears529 = c.equipment;
    BTL::CBtlMainState s;
    s.ResetEscapeStep(c.start);
    s.AddEscape(c.amount);
    EXPECT_FLOAT_EQ(s.GetEscapeGauge(), c.want) << c.units << c.skill << c.equipment << " " << c.amount;
  }
  BTL::CBtlMainState s;
  s.ResetEscapeStep(500);
  EXPECT_EQ(s.GetEscapeGauge(), 300.0f);
  EXPECT_EQ(s.GetEscapeRate(), 100.0f);
  s.ResetEscapeStep(-3);
  EXPECT_EQ(s.GetEscapeGauge(), 0.0f);
  // The hooks are shared by all records, so they are removed to keep them out of later tests.
  BTL::SetBtlStateHooks({});
  BTL::CKz5BtlFileSK::Load(nullptr, 0);
}

TEST(MainState, BoundedValues) {
  BTL::CBtlMainState s;
  EXPECT_EQ(s.GetNotItemUseTimeMax(), 180.0f);
  s.SetNotItemUseTime(500);
  EXPECT_EQ(s.GetNotItemUseTime(), 180.0f);
  s.AddNotItemUseTime(-1000);
  EXPECT_EQ(s.GetNotItemUseTime(), 0.0f);
  s.SetNotItemUseTime(90);
  EXPECT_EQ(s.GetNotItemUseRate(), 50.0f);
  // The top is the maximum level of 4 times 100 points, so 1000 ends at 400 and level 4 is still
  // reached there.
  s.AddEnemyOverLimitsPoint(1000);
  EXPECT_EQ(s.GetEnemyOverLimitsPoint(), 400.0f);
  EXPECT_EQ(s.GetEnemyOverLimitsLevel(), 4);
  s.AddEnemyOverLimitsPoint(-1000);
  EXPECT_EQ(s.GetEnemyOverLimitsPoint(), 0.0f);
  s.AddPartyDowns(-5);
  s.AddHealedHp(-1);
  s.SetDefeatBonus(-9);
  // None of the three can be negative, so a sum of 0 means each of them is 0.
  EXPECT_EQ(s.GetPartyDowns() + s.GetHealedHp() + s.GetDefeatBonus(), 0);
  EXPECT_EQ(s.GetBgRadius(), 1100.0f);
  s.SetStageType(1);
  EXPECT_EQ(s.GetBgRadius(), 1400.0f);
  for (int bad : {-1, 1024, 5000}) {
    s.SetCounter(bad, 7);
    s.AddCounter(bad, 7);
    EXPECT_EQ(s.GetCounter(bad), 0);
  }
  // 1023 is the last valid index. Its neighbour is read afterwards to show that the write went to
  // one counter only.
  s.AddCounter(1023, 4);
  s.AddCounter(1023, 4);
  EXPECT_EQ(s.GetCounter(1023), 8);
  EXPECT_EQ(s.GetCounter(1022), 0);
  BTL::CBtlMainState::DefeatedEnemy e{};
  for (int i = 0; i < 9; ++i) {
    // The loop number marks each record, so that reading back index 8 proves the order and that
    // the refused tenth record overwrote nothing.
    e.v[0] = i;
    EXPECT_TRUE(s.AddDefeatedEnemy(e));
  }
  EXPECT_FALSE(s.AddDefeatedEnemy(e));
  EXPECT_EQ(s.GetDefeatedEnemyCount(), 9);
  EXPECT_EQ(s.GetDefeatedEnemy(8)->v[0], 8);
  EXPECT_EQ(s.GetDefeatedEnemy(9), nullptr);
  EXPECT_TRUE(s.GetEncountCameraEnable());
  EXPECT_EQ(s.GetResultExpRate(), 1.0f);
}

}  // namespace
