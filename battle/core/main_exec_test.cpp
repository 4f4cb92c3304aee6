// The battle flow over a main root with no units, camera or HUD: the units'
// answers come from the test's hooks, so each case sets who is still up.
#include "battle/core/main_exec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/test_scheduler.h"
#include "battle/core/voice_action_hooks.h"
#include "engine/sysflag.h"
#include "engine/user_tables.h"
#include "game/state/game_data.h"

namespace {

// The hooks are plain function pointers, so their lambdas can't capture anything. What they answer
// and count therefore lives in these globals, which SetUp resets.
int32_t gParty = 1, gEnemies = 1;
bool gPartyLive = true;
float gAlpha = 1.0f;
int gSteals = 0;
std::set<int32_t> gFlags;

// Builds a fresh battle for each case. Tests with several cases call TearDown and SetUp themselves
// inside the loop, so that no state, flag or parameter carries over from one case to the next.
class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BTL::EnsureTestScheduler();
    // System flags outlive a test, and a leftover pause, quit or control lock would steer the
    // flow.
    for (int i = 0; i < kSystemFlagCount; ++i) SetSystemFlag(i, 0);
    gParty = gEnemies = 1;
    gPartyLive = true;
    gAlpha = 1.0f;
    gSteals = 0;
    gFlags.clear();
    BTL::BtlFlowHooks h;
    // Side 1 is the party and side 2 the enemies, as in the fight's own checks.
    h.countLiveSideUnits = [](int32_t side) { return side == 1 ? gParty : side == 2 ? gEnemies : 0; };
    h.partyHasLiveUnit = [] { return gPartyLive; };
    h.escapeSteal = [] { ++gSteals; };
    BTL::SetBtlFlowHooks(h);
    BTL::BtlFieldHooks f;
    f.getFadeAlpha = [] { return gAlpha; };
    BTL::SetBtlFieldHooks(f);
    BTL::BtlStateHooks s;
    s.getGameFlag = [](int32_t bit) { return gFlags.count(bit) != 0; };
    s.setGameFlag = [](int32_t bit, bool on) { on ? (void)gFlags.insert(bit) : (void)gFlags.erase(bit); };
    BTL::SetBtlStateHooks(s);
    // Zeroed parameters mean mode 0, no event and chosen group 0; tests write what they need after
    // SetUp.
    std::memset(BTL::BattleParam(), 0, BTL::kBattleParamSize);
    BTL::SetParamWord(BTL::bp::kEncounterCount, 1);
    top = new BTL::CTask(&system);
    root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(root);
    root->SetBattleRunning(true);
    // With the start-up already finished the opening passes without waiting. A test of the waiting
    // turns this off again.
    root->SetStartUpFinished(true);
  }
  void TearDown() override {
    BTL::SetBtlMainRoot(nullptr);
    BTL::SetBtlFlowHooks({});
    BTL::SetBtlFieldHooks({});
    BTL::SetBtlStateHooks({});
    BTL::SetCurrentPad(nullptr);
  }
  void Frame() { root->Prepare(); }
  // Frames until state k is current; false when it never is.
  bool RunTo(int k, int limit = 20) {
    // The state is tested before each frame, so a state that is already current costs no frame,
    // and nothing runs after the wanted state is reached.
    for (int i = 0; i < limit; ++i) {
      if (exec().IsStateIndex(k)) return true;
      Frame();
    }
    return exec().IsStateIndex(k);
  }
  BTL::CBtlMainExec& exec() { return root->Exec(); }

  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* root = nullptr;
};

// Checks the numbers that other code reads: the battle state of each flow state and the result
// code of each kind of end.
TEST_F(FlowTest, StateNumbersAndResultCodes) {
  const int32_t want[14] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(BTL::CBtlMainExec::kBattleStateOf[k], want[k]) << k;
  struct Case {
    int32_t kind;
    int endState;
    uint32_t result;
    int32_t battleState;
  };
  for (const Case& c : {Case{0, 8, 0, 7}, Case{1, 9, 1, 8}, Case{2, 7, 2, 6}, Case{3, 13, 3, 13}}) {
    TearDown();
    SetUp();
    ASSERT_TRUE(RunTo(4));
    // Victory writes 0, which the cleared parameters hold already. Starting from 99 proves that
    // the code is really written.
    BTL::SetParamWord(BTL::bp::kResult, 99);
    exec().RequestEnd(c.kind, 0);
    // One frame is enough to pick up the request and enter the end state.
    Frame();
    EXPECT_EQ(root->State().GetBattleState(), c.battleState) << "kind " << c.kind;
    EXPECT_EQ(BTL::GetParamWord(BTL::bp::kResult), c.result) << "kind " << c.kind;
    EXPECT_TRUE(RunTo(11, 3)) << "without show-end the end comes at once, kind " << c.kind;
    EXPECT_EQ(root->State().GetBattleState(), 10);
  }
}

// The kinds run from 0 to 3, so -1 and 4 test both edges. A refused kind must leave no request
// behind.
TEST_F(FlowTest, UnknownEndKindsDoNothing) {
  ASSERT_TRUE(RunTo(4));
  for (int32_t kind : {-1, 4, 100}) {
    exec().RequestEnd(kind, 1);
    EXPECT_FALSE(exec().IsEndRequested()) << kind;
  }
  Frame();
  EXPECT_TRUE(exec().IsStateIndex(4));
}

TEST_F(FlowTest, AnEndBeforeTheStartUpFinishedWaitsInTheOpening) {
  root->SetStartUpFinished(false);
  SetSystemFlag(kFlagPaused, 1);
  exec().RequestEnd(1, 0);
  for (int i = 0; i < 10; ++i) Frame();
  // State 3 is where the opening stops, because it also needs the finished start-up. The request
  // stays open during the wait and is served once the start-up is done.
  EXPECT_TRUE(exec().IsStateIndex(3)) << exec().CurrentIndex();
  EXPECT_FALSE(GetSystemFlag(kFlagPaused)) << "the pause flag goes off at once";
  EXPECT_TRUE(exec().IsEndRequested());
  root->SetStartUpFinished(true);
  EXPECT_TRUE(RunTo(11, 5));
  EXPECT_EQ(BTL::GetParamWord(BTL::bp::kResult), 1u);
}

// Only kind 3 is held back by the suspension. The request isn't lost: it goes through within three
// frames after the suspension ends.
TEST_F(FlowTest, AScriptedEndWaitsForTheMysticSuspension) {
  ASSERT_TRUE(RunTo(4));
  root->State().SetMysticSuspendAct(true);
  exec().RequestEnd(3, 1);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(exec().IsStateIndex(4));
  root->State().SetMysticSuspendAct(false);
  EXPECT_TRUE(RunTo(13, 3));
}

TEST_F(FlowTest, FightEndings) {
  struct Case {
    const char* name;
    int32_t party, enemies;
    bool partyLive, resultStop;
    int want;
  };
  // The first two cases show that the party count alone decides defeat, whatever the live answer
  // is. The last two have no enemy left and still stay in the fight, each for a different reason.
  const Case cases[] = {
      {"both sides down in one frame: defeat", 0, 0, false, false, 9},
      {"no party unit up", 0, 2, true, false, 9},
      {"last enemy down", 1, 0, true, false, 8},
      {"result-process stop holds victory", 1, 0, true, true, 4},
      {"party up but none live: stay", 1, 0, false, false, 4},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    ASSERT_TRUE(RunTo(4));
    gParty = c.party;
    gEnemies = c.enemies;
    gPartyLive = c.partyLive;
    root->State().SetResultProcessStop(c.resultStop);
    Frame();
    EXPECT_TRUE(exec().IsStateIndex(c.want)) << c.name << ": " << exec().CurrentIndex();
  }
  // Clearing the stop lets the victory come.
  root->State().SetResultProcessStop(false);
  // The battle of the last case is still in state 4 with one party unit counted and no enemy; a
  // live unit is what victory still needs.
  gPartyLive = true;
  EXPECT_TRUE(RunTo(8, 3));
}

TEST_F(FlowTest, DefeatSkippedByButtonNineAfter120FramesWithAPadOnSlotZero) {
  BTL::SetCurrentPad(&root->Pad());
  root->Pad().SetAutoRepeat(0, 9, 1);  // button 9 reads as held every frame
  // Slot 0 has a user in the first round and none in the second, with the same button held in
  // both.
  for (int32_t slot : {0, -1}) {
    TearDown();
    SetUp();
    // SetUp has made a new root with its own pad, so the pad and the held button must be set
    // again.
    BTL::SetCurrentPad(&root->Pad());
    root->Pad().SetAutoRepeat(0, 9, 1);
    gUserSlots[0] = slot;
    ASSERT_TRUE(RunTo(4));
    exec().RequestEnd(1, 1);
    ASSERT_TRUE(RunTo(9, 3));
    int frames = 0;
    // The limit of 200 frames ends the loop in the round where the text never goes away.
    while (exec().IsStateIndex(9) && frames < 200) {
      Frame();
      ++frames;
    }
    if (slot == 0) {
      EXPECT_GE(root->State().GetStateFrames(), 0);
      // The button is held from the start, so only the frame count delays the skip. The upper
      // bound leaves a few frames for the state change.
      EXPECT_GE(frames, 120) << "not before 120 frames";
      EXPECT_LE(frames, 123);
      EXPECT_TRUE(exec().IsStateIndex(11));
    } else {
      EXPECT_TRUE(exec().IsStateIndex(9)) << "no pad on slot 0: the defeat text stays";
    }
  }
  // The slot table is global and SetUp doesn't touch it.
  gUserSlots[0] = 0;
}

// The second mode has only the bit that forbids item rewards. The steal hook must run exactly once
// without it and not at all with it.
TEST_F(FlowTest, EscapeStealsOnlyWithItemRewards) {
  for (uint32_t mode : {0u, 0x100000u}) {
    TearDown();
    SetUp();
    BTL::SetParamWord(BTL::bp::kMode, mode);
    ASSERT_TRUE(RunTo(4));
    // Flag 1 is needed: with 0 the escape goes on to its end before it gets to the stealing.
    exec().RequestEnd(2, 1);
    ASSERT_TRUE(RunTo(7, 3));
    EXPECT_EQ(gSteals, mode ? 0 : 1) << std::hex << mode;
    EXPECT_EQ(BTL::GetParamWord(BTL::bp::kResult), 2u);
  }
}

// Fleeing through the battle menu: its escape outcome sets the escape flag,
// the gauge fills over 300 fighting frames, the escape ends the battle with
// result 2, and for the escape's first 120 frames every frame asks the
// party to run (then the end).
bool gMenuOpen = false;
int32_t gMenuOutcome = 0;
int gEscapeRuns = 0;
TEST_F(FlowTest, MenuEscapeFillsTheGaugeAndEndsInResultTwo) {
  BTL::BtlMenuHooks m;
  m.isMenuOpen = [] { return gMenuOpen; };
  m.getOutcome = [](int32_t* outcome, int32_t*, int32_t*) { *outcome = gMenuOutcome; };
  BTL::SetBtlMenuHooks(m);
  // Setting hooks replaces the whole table, so the unit counts have to be given again next to the
  // run counter.
  BTL::BtlFlowHooks h;
  h.countLiveSideUnits = [](int32_t side) { return side == 1 ? gParty : side == 2 ? gEnemies : 0; };
  h.partyHasLiveUnit = [] { return gPartyLive; };
  h.escapeRun = [] { ++gEscapeRuns; };
  BTL::SetBtlFlowHooks(h);
  gEscapeRuns = 0;
  ASSERT_TRUE(RunTo(4));
  // A cancelled menu leaves the flag alone; the escape choice sets it.
  for (int32_t outcome : {0, 3}) {
    BTL::BtlMenuRequest r;
    r.kind = 1;
    ASSERT_TRUE(BTL::RequestBtlMenu(&root->Menu(), r));
    gMenuOpen = true;
    gMenuOutcome = outcome;
    ASSERT_TRUE(RunTo(5, 3));
    gMenuOpen = false;
    ASSERT_TRUE(RunTo(4, 5));
    EXPECT_EQ(root->State().GetEscapeFlag() != 0, outcome == 3) << outcome;
  }
  int frames = 0;
  // The flow enters the escape by itself when the rate reaches 100; no end is requested here. The
  // limit keeps a gauge that never fills from hanging the test.
  while (!exec().IsStateIndex(7) && frames < 400) {
    Frame();
    ++frames;
  }
  ASSERT_TRUE(exec().IsStateIndex(7)) << "no escape after 400 frames";
  EXPECT_GE(frames, 299);
  EXPECT_LE(frames, 302);
  EXPECT_EQ(BTL::GetParamWord(BTL::bp::kResult), 2u);
  ASSERT_TRUE(RunTo(11, 200));
  // The run is asked for while the state's frame counter is below 120, with one frame of tolerance
  // on either side.
  EXPECT_GE(gEscapeRuns, 119);
  EXPECT_LE(gEscapeRuns, 121);
  // TearDown doesn't clear the menu hooks, so they are taken off here.
  BTL::SetBtlMenuHooks({});
  gMenuOpen = false;
}

TEST_F(FlowTest, MissionFlagsClearedOnDefeatEscapeAndScriptedEndOnly) {
  struct Case {
    int32_t kind;
    bool cleared;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}}) {
    TearDown();
    SetUp();
    // Group 1722 is paired with bit 4041. Bit 4040 belongs to group 1645, which isn't in this
    // battle, so it must survive each kind of end.
    BTL::SetParamWord(BTL::bp::kChosenGroups, 1722);
    gFlags = {4041, 4040};
    ASSERT_TRUE(RunTo(4));
    exec().RequestEnd(c.kind, 0);
    Frame();
    Frame();
    EXPECT_EQ(gFlags.count(4041) == 0, c.cleared) << "kind " << c.kind;
    EXPECT_EQ(gFlags.count(4040), 1u) << "a pair of another group stays, kind " << c.kind;
  }
  for (const BTL::MissionPair& p : BTL::kMissionPairs) EXPECT_TRUE(p.bit >= 4026 && p.bit <= 4053);
}

// Even 0.999 must not end the battle, since the flow compares with exactly 1.
TEST_F(FlowTest, TheEndWaitsForAFullyOpaqueFade) {
  ASSERT_TRUE(RunTo(4));
  exec().RequestEnd(1, 0);
  ASSERT_TRUE(RunTo(11, 3));
  for (float alpha : {0.0f, 0.5f, 0.999f}) {
    // RunTo stopped as soon as state 11 was current, so the first value is in place before the
    // fade is looked at.
    gAlpha = alpha;
    Frame();
    Frame();
    EXPECT_TRUE(exec().IsStateIndex(11)) << alpha;
  }
  gAlpha = 1.0f;
  Frame();
  EXPECT_TRUE(exec().IsStateIndex(0));
}

TEST_F(FlowTest, TheEndWritesTheBattleRecords) {
  struct Case {
    int32_t fastest, wantFastest;
  };
  // With a battle time of 300: no record yet takes it, 500 is beaten and 200 stays.
  for (const Case& c : {Case{0, 300}, Case{500, 300}, Case{200, 200}}) {
    TearDown();
    SetUp();
    CGameData& game = GetGameData();
    game.SetFastestBattle(c.fastest);
    // The game data is global, so each starting value is written again for each case.
    game.SetTotalBattleTime(1000);
    game.SetBattleTotalA(10);
    game.SetBattleTotalB(1);
    game.SetBattleRecord(3);
    game.SetMaxDamage(100);
    game.SetMaxHits(50);
    game.SetBattleTotalC(0);
    game.SetBattleTotalD(0);
    ASSERT_TRUE(RunTo(4));
    BTL::CBtlMainState& s = root->State();
    s.SetBattleTime(300);
    s.SetEnemiesDefeated(4);
    s.SetDefeatBonus(7);
    // Lower than the record of 3, as the 40 hits are lower than 50, so both records stay. The
    // damage of 150 beats 100 and replaces it.
    s.SetMostPartBreaks(2);
    s.SetMaxDamage(150);
    s.SetMaxComboHits(40);
    s.SetHealedHp(12);
    s.SetPartBreaks(5);
    // An escape will do here, because the statistics are written in state 11, which each ending
    // reaches.
    exec().RequestEnd(2, 0);
    ASSERT_TRUE(RunTo(11, 4));
    EXPECT_EQ(game.GetFastestBattle(), c.wantFastest) << c.fastest;
    EXPECT_EQ(game.data.totalBattleTime, 1300);
    EXPECT_EQ(game.data.battleTotalA, 14);
    EXPECT_EQ(game.GetBattleTotalB(), 8);
    EXPECT_EQ(game.GetBattleRecord(), 3) << "only a larger value is taken";
    EXPECT_EQ(game.GetMaxDamage(), 150);
    EXPECT_EQ(game.GetMaxHits(), 50);
    EXPECT_EQ(game.GetBattleTotalC(), 12);
    EXPECT_EQ(game.GetBattleTotalD(), 5);
  }
}

// The voice actions as the flow drives them.
struct FlowVoices {
  int32_t phase = 0, picks = 0, resets = 0, pick = 0;
  bool running = false;
  std::vector<int32_t> phases, selected;
};
FlowVoices gVoices;

class FlowVoiceTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    gVoices = FlowVoices{};
    BTL::BtlVoiceActionHooks v;
    v.setPhase = [](int32_t p) {
      gVoices.phase = p;
      gVoices.phases.push_back(p);
    };
    v.getPhase = [] { return gVoices.phase; };
    // Counts the call first, then answers with the id the test has chosen.
    v.pick = [] { return ++gVoices.picks, gVoices.pick; };
    v.select = [](int32_t id) { gVoices.selected.push_back(id); };
    v.isReady = [] { return gVoices.running; };
    v.reset = [] { ++gVoices.resets; };
    BTL::SetBtlVoiceActionHooks(v);
  }
  void TearDown() override {
    BTL::SetBtlVoiceActionHooks({});
    FlowTest::TearDown();
  }
};

TEST_F(FlowVoiceTest, TheStartAndMiddleLinesArePickedAtTheirMoments) {
  struct Case {
    const char* name;
    bool boss, tutorial, running;
    uint32_t event;
    std::vector<int32_t> phases;
    int32_t picks;
  };
  // The pick counts come from one at the start of the battle plus one for each of three fighting
  // frames: 1 + 3 = 4. Boss and event battles lose the first, 0 + 3 = 3; a tutorial or a running
  // entry loses the rest, 1 + 0 = 1.
  const Case cases[] = {
      {"a field battle", false, false, false, 0, {1, 2}, 4},
      {"a boss battle has no start lines", true, false, false, 0, {2}, 3},
      {"nor has an event battle", false, false, false, 5, {2}, 3},
      {"no middle lines in a tutorial", false, true, false, 0, {1}, 1},
      {"none while an entry runs", false, false, true, 0, {1}, 1},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // Set before the first frame, because the opening lines are decided on leaving state 1.
    root->State().SetBossFlag(c.boss);
    root->State().SetTutorialRun(c.tutorial);
    BTL::SetParamWord(BTL::bp::kEvent, c.event);
    gVoices.running = c.running;
    gVoices.pick = 6;
    ASSERT_TRUE(RunTo(4));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(gVoices.phases, c.phases) << c.name << ": the middle phase is set once";
    EXPECT_EQ(gVoices.picks, c.picks) << c.name;
    // Each pick must be passed on to select, so the list holds the chosen id once per pick.
    EXPECT_EQ(gVoices.selected, std::vector<int32_t>(size_t(c.picks), 6)) << c.name;
  }
}

// State 11 resets the voices for each ending. Victory, defeat and the scripted end also do so on
// entry, which makes two; the escape doesn't, which leaves one.
TEST_F(FlowVoiceTest, EndsResetTheVoiceActions) {
  const struct {
    int32_t kind;
    int resets;  // by the end state, then by the end
  } cases[] = {{0, 2}, {1, 2}, {2, 1}, {3, 2}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    // An entry that counts as running keeps the fight from starting the middle lines.
    gVoices.running = true;
    ASSERT_TRUE(RunTo(4));
    exec().RequestEnd(c.kind, 0);
    ASSERT_TRUE(RunTo(11, 5));
    EXPECT_EQ(gVoices.resets, c.resets) << c.kind;
  }
}

}  // namespace
