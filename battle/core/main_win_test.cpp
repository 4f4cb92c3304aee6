// The victory sequence: its states through the fades, the field cleared, the
// pose and the result, the finisher and pose rules, the placement, the grade
// points and the counters the tally adds to.
#include "battle/core/main_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/tables/tables.h"
#include "battle/core/test_scheduler.h"
#include "battle/core/voice_action_hooks.h"
#include "game/state/game_data.h"
#include "tools/btl_pack_writer.h"

namespace {

// The hooks in BtlWinHooks are plain function pointers and their lambdas can capture nothing, so
// what they record and what they answer lives in globals that SetUp resets.
std::vector<std::string> gLog;
float gAlpha = 0.0f;
std::vector<BTL::WinUnit> gParty;
bool gFieldClear = false;
// One placeUnit call, kept in call order so that tests can check who was placed first.
struct Placed {
  int32_t unitId;
  Vec3 at;
  int32_t motion;
};
std::vector<Placed> gPlaced;

// Stands in for the fades, the field and the party. It sets no main root, so unless a test sets
// one, MainState is null and the tally returns at once, leaving the states, the poses and the
// placement to be tested.
class MainWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    gPlaced.clear();
    gParty.clear();
    gAlpha = 0.0f;
    gFieldClear = false;
    // Zeroes the parameters, kMode among them, so a test starts with the result screen, rewards
    // and music enabled.
    std::memset(BTL::BattleParam(), 0, BTL::kBattleParamSize);
    BTL::BtlFieldHooks f;
    f.startFadeOut = [](float s, uint32_t c) {
      gLog.push_back("fadeout " + std::to_string(s) + " " + std::to_string(c));
    };
    f.startFadeIn = [](float s) { gLog.push_back("fadein " + std::to_string(s)); };
    // The tests move the fade by writing gAlpha; no time passes by itself.
    f.getFadeAlpha = [] { return gAlpha; };
    BTL::SetBtlFieldHooks(f);
    BTL::BtlWinHooks w;
    w.clearField = [] { gLog.push_back("clear field"); };
    w.isFieldClear = [] { return gFieldClear; };
    w.getPartyUnits = [](BTL::WinUnit* out, int32_t max) {
      int32_t n = 0;
      // Keeps to the buffer size given by the caller, as the hook's contract asks.
      for (const BTL::WinUnit& u : gParty)
        if (n < max) out[n++] = u;
      return n;
    };
    w.placeUnit = [](int32_t id, const Vec3& at, int32_t motion) { gPlaced.push_back({id, at, motion}); };
    w.startResultCamera = [] { gLog.push_back("result camera"); };
    BTL::SetBtlWinHooks(w);
  }
  // The hooks are global, so they are emptied again to keep later tests from calling into this
  // fixture's data.
  void TearDown() override {
    BTL::SetBtlWinHooks({});
    BTL::SetBtlFieldHooks({});
  }
  // maxHp is 100, so hp reads directly as a percentage in the pose tests.
  static BTL::WinUnit Unit(int32_t id, int32_t chara, int32_t hp, int32_t life = 0) {
    BTL::WinUnit u;
    u.unitId = id;
    u.charaId = chara;
    u.hp = hp;
    u.maxHp = 100;
    u.lifeState = life;
    return u;
  }
};

TEST_F(MainWinTest, WithoutTheResultScreenItEndsAtOnce) {
  // Sets the bit that makes UpdateK0 request k8 in place of k1.
  BTL::SetParamWord(BTL::bp::kMode, 0x2);
  BTL::CBtlMainWin win;
  win.Start();
  win.Update();
  ASSERT_EQ(win.CurrentIndex(), 0) << "the first update enters the set-up";
  win.Update();
  EXPECT_TRUE(win.IsFinished()) << "k0 to k8 in the set-up's first update";
  EXPECT_EQ(win.CurrentIndex(), 8);
  EXPECT_TRUE(gLog.empty()) << "no fade, no field cleared, no camera";
  EXPECT_TRUE(gPlaced.empty()) << "no pose";
}

TEST_F(MainWinTest, WhiteOutClearPoseFadeInThenTheResult) {
  // All three are live and at full HP, and with no main root the finisher falls to the first of
  // them; this gives pose 1.
  gParty = {Unit(9000, 1, 100), Unit(9001, 2, 100), Unit(9002, 3, 100)};
  BTL::CBtlMainWin win;
  win.Start();
  // The first update enters k0 and the second runs it and enters k1, which starts the fade.
  win.Update();
  win.Update();
  ASSERT_EQ(win.CurrentIndex(), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"fadeout 0.400000 4294967295"})) << "to white over 0.4 s";
  // Close to opaque is not enough, since UpdateK1 compares with exactly 1.
  gAlpha = 0.99f;
  win.Update();
  EXPECT_EQ(win.CurrentIndex(), 1) << "only a fully opaque fade counts";
  gAlpha = 1.0f;
  win.Update();
  ASSERT_EQ(win.CurrentIndex(), 2);
  EXPECT_EQ(gLog.back(), "clear field");
  win.Update();
  EXPECT_EQ(win.CurrentIndex(), 2) << "the enemies have not gone yet";
  gFieldClear = true;
  win.Update();
  ASSERT_EQ(win.CurrentIndex(), 3);
  // One update is enough to leave k3 here, because a missing areBanksReady hook counts as ready.
  // The placement happens on that exit.
  win.Update();
  ASSERT_EQ(win.CurrentIndex(), 4);
  // A party of three without an entry: the finisher (the first up) at the
  // origin, the others 250 apart 50 behind.
  ASSERT_EQ(gPlaced.size(), 3u);
  const Vec3 want[3] = {{0, 0, 0}, {-125, 0, -50}, {125, 0, -50}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(gPlaced[i].unitId, gParty[i].unitId);
    EXPECT_FLOAT_EQ(gPlaced[i].at.x, want[i].x) << i;
    EXPECT_FLOAT_EQ(gPlaced[i].at.z, want[i].z) << i;
    // Only the finisher takes the motion of the pose; the others get 500.
    EXPECT_EQ(gPlaced[i].motion, i == 0 ? 503 : 500) << "a clean victory: pose 1";
  }
  // Read from the end of the log, where entering k4 writes the fade and then the camera.
  EXPECT_EQ(gLog[gLog.size() - 2], "fadein 0.400000");
  EXPECT_EQ(gLog.back(), "result camera");
  win.Update();
  EXPECT_EQ(win.CurrentIndex(), 4) << "the fade in has not ended";
  gAlpha = 0.0f;
  win.Update();
  ASSERT_EQ(win.CurrentIndex(), 5);
  // k5 has nothing to wait for and both growth lists are missing, so NextAfterResult gives 8 at
  // once.
  win.Update();
  EXPECT_TRUE(win.IsFinished()) << "no result display and nobody grown";
}

// A grown fighting member's notice points the winner camera at that unit.
TEST_F(MainWinTest, GrowthNoticeStartsTheWinnerCameraOnTheGrownUnit) {
  // Static, so that the lambdas below can use it without a capture; it is set again on the next
  // line because a static keeps its value between runs.
  static int32_t grown;
  grown = 9001;
  gParty = {Unit(9000, 1, 100), Unit(9001, 2, 100)};
  // Starts from the hooks that SetUp installed, so only the growth hooks are added.
  BTL::BtlWinHooks w = BTL::GetBtlWinHooks();
  w.nextGrown = [](int32_t list) { return list == 0 ? grown : 0; };
  w.openGrowthNotice = [](int32_t list) {
    const int32_t id = list == 0 ? grown : 0;
    // Opening the notice takes the unit off the list, as the real hook is described to do. If it
    // stayed, UpdateK6 would ask for k6 again and again.
    if (list == 0) grown = 0;
    return id;
  };
  w.startWinnerCamera = [](int32_t id) { gLog.push_back("winner camera " + std::to_string(id)); };
  BTL::SetBtlWinHooks(w);
  gFieldClear = true;
  BTL::CBtlMainWin win;
  win.Start();
  // The limit of 20 ends the loop if the sequence gets stuck, and the assertion after it then
  // reports the state.
  for (int i = 0; i < 20 && win.CurrentIndex() != 6; ++i) {
    // Opaque only during k1 and clear otherwise, which satisfies the fade-out wait in k1 and the
    // fade-in wait in k4.
    gAlpha = win.CurrentIndex() == 1 ? 1.0f : 0.0f;
    win.Update();
  }
  ASSERT_EQ(win.CurrentIndex(), 6);
  EXPECT_EQ(gLog.back(), "winner camera 9001");
  // The list is now empty and isGrowthNoticeRunning is missing, so this update goes from k6
  // straight to k8.
  win.Update();
  EXPECT_TRUE(win.IsFinished());
  // Makes sure that the notice was not entered twice for the same unit.
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "winner camera 9001"), 1);
}

TEST_F(MainWinTest, TheFinisherAndThePose) {
  // wantIndex is the finisher's place in the party, not its unit id.
  struct Case {
    const char* name;
    std::vector<BTL::WinUnit> party;
    int32_t finisherId;
    bool mystic;
    int32_t wantIndex, wantPose;
  };
  // Down with 0 HP, so it can neither be the finisher nor leave the party in the clean pose.
  BTL::WinUnit down = Unit(9000, 1, 0, 1);
  // The values sit on the limits: 90 % still allows pose 1 while 89 % gives 2, and 25 % gives 2
  // while 24 % gives 3. The mystic case has 10 % HP to show that pose 4 wins over pose 3.
  const Case cases[] = {
      {"a clean victory", {Unit(9000, 1, 100), Unit(9001, 2, 90)}, 9001, false, 1, 1},
      {"a finisher below 25 %", {Unit(9000, 1, 24), Unit(9001, 2, 100)}, 9000, false, 0, 3},
      {"exactly 25 % is not below", {Unit(9000, 1, 25), Unit(9001, 2, 100)}, 9000, false, 0, 2},
      {"another below 90 %", {Unit(9000, 1, 100), Unit(9001, 2, 89)}, 9000, false, 0, 2},
      {"a mystic finish", {Unit(9000, 1, 10)}, 9000, true, 0, 4},
      {"a down finisher gives way to the first up", {down, Unit(9001, 2, 100)}, 9000, false, 1, 2},
      {"no finisher id: the first up", {Unit(9000, 1, 100)}, 0, false, 0, 1},
  };
  for (const Case& c : cases) {
    // Works on a copy, since the cases are const and the mystic flag is set only after the
    // finisher is known.
    std::vector<BTL::WinUnit> party = c.party;
    const int32_t f = BTL::PickFinisher(party, c.finisherId);
    EXPECT_EQ(f, c.wantIndex) << c.name;
    if (f < 0) continue;
    party[size_t(f)].mysticFinish = c.mystic;
    EXPECT_EQ(BTL::ChooseResultPose(party[size_t(f)], party), c.wantPose) << c.name;
  }
  // A party with nobody up has no finisher, even when the id matches.
  EXPECT_EQ(BTL::PickFinisher({down}, 9000), -1);
}

TEST_F(MainWinTest, DefaultPlacementByPartyCount) {
  // Two units have fixed points of their own, with the finisher slightly off the origin.
  const auto two = BTL::DefaultWinPlacement(2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_FLOAT_EQ(two[0].x, -25.0f);
  EXPECT_FLOAT_EQ(two[1].x, 100.0f);
  EXPECT_FLOAT_EQ(two[1].z, -125.0f);
  // One and four share the circle rule: the finisher is at the origin and the rest, if there are
  // others, are at 60, 180 and 300 degrees. Three is checked in the sequence test above.
  for (int32_t n : {1, 4}) {
    const auto at = BTL::DefaultWinPlacement(n);
    ASSERT_EQ(at.size(), size_t(n));
    EXPECT_FLOAT_EQ(at[0].x, 0.0f);
    for (size_t g = 1; g < at.size(); ++g) {
      const float a = float((g - 1) * 120 + 60) * float(M_PI) / 180.0f;
      EXPECT_NEAR(at[g].x, 175.0f * std::cos(a), 1e-3) << n << " " << g;
      EXPECT_NEAR(at[g].z, 175.0f * std::sin(a), 1e-3) << n << " " << g;
    }
  }
  EXPECT_TRUE(BTL::DefaultWinPlacement(0).empty());
}

TEST_F(MainWinTest, GradePointsAndTheCountersTheTallyAdds) {
  // t = combo x 0.765, + 30 - time / 60 under 1800 frames, + the level
  // term without damage.
  EXPECT_NEAR(BTL::WinGradePoints(100, 1800, false, 10, 20), 76.5f, 1e-3);
  // One frame below the limit: 1799 / 60 is 29 in whole numbers, which leaves 30 - 29 = 1.
  EXPECT_NEAR(BTL::WinGradePoints(0, 1799, false, 10, 20), 1.0f, 1e-3);
  // 119 frames are one whole second, so 30 - 1 = 29.
  EXPECT_NEAR(BTL::WinGradePoints(0, 119, false, 10, 20), 29.0f, 1e-3);
  EXPECT_NEAR(BTL::WinGradePoints(0, 1800, true, 21, 20), 2.0f, 1e-3) << "party above the enemies";
  EXPECT_NEAR(BTL::WinGradePoints(0, 1800, true, 15, 20), 7.0f, 1e-3) << "the gap plus 2";
  // INT32_MAX - 1 + 2 is 2^31, one more than a 32-bit int can hold, so this passes only with a
  // 64-bit gap.
  EXPECT_FLOAT_EQ(BTL::WinGradePoints(0, 1800, true, 1, INT32_MAX), 2147483648.0f) << "the widest gap";
  // The first value of each step, together with 9 and 249 as the last values before the next one.
  const struct {
    int32_t combo, counter;
  } combos[] = {{9, -1}, {10, 8}, {25, 9}, {50, 10}, {100, 11}, {249, 11}, {250, 26}, {500, 27}, {999, 28}};
  for (const auto& c : combos) EXPECT_EQ(BTL::ComboCounter(c.combo), c.counter) << c.combo;
  // Time limits are inclusive, unlike the 1800 frames of the grade points: 120 still belongs to
  // counter 31, and 121 is the first for 32.
  const struct {
    int32_t time, counter;
  } times[] = {{120, 31}, {121, 32}, {300, 32}, {600, 13}, {1200, 14}, {1201, -1}};
  for (const auto& t : times) EXPECT_EQ(BTL::TimeCounter(t.time), t.counter) << t.time;
}

// The tally's drops: a drop bonus raises the chance by the bonus count times
// the record's raise per slot, whatever size the record gives the raise.
TEST_F(MainWinTest, TallyDropChanceRaisedByALargeBonus) {
  BTL::EnsureTestScheduler();
  BTL::CTaskSystem system;
  BTL::CBtlMainRoot* root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(new BTL::CTask(&system));
  // The tally needs a main state, so this test sets a root; it has to be in place before k5 is
  // entered.
  BTL::SetBtlMainRoot(root);
  // Enemy 700: slot 0 drops item 55 at chance 0, drop bonus 0 raising slot
  // 0 by 2^30 a count.
  tools::BtlRec r(328);
  r.U32(28, 700).Text(12, "").Text(20, "").Text(32, "").Text(232, "").Text(248, "");
  // With a base chance of 0 the drop can come only from the bonus. The index 0 at +212 selects
  // v[1] and v[4] of the defeated enemy.
  r.I32(156, 55).I32(172, 0).I32(212, 0).I32(216, 1 << 30);
  static tools::Bytes member;
  member = tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings, {r})}});
  ASSERT_TRUE(BTL::CKz5BtlFileEMST::Load(member.data(), member.size()));
  // The other fields stay zero, so v[9] adds no percentage to the raise.
  BTL::CBtlMainState::DefeatedEnemy q{};
  q.v[0] = 700;
  q.v[1] = 1;  // bonus 0 active
  // Four counts of 2^30 make 2^32, which a 32-bit product cannot hold; the low 32 bits alone would
  // be 0 and leave no chance at all.
  q.v[4] = 4;  // four counts of it
  ASSERT_TRUE(root->State().AddDefeatedEnemy(q));
  static std::vector<int32_t> drops;
  drops.clear();
  BTL::BtlWinHooks w = BTL::GetBtlWinHooks();
  w.addItem = [](int32_t item) { drops.push_back(item); };
  BTL::SetBtlWinHooks(w);
  gParty = {Unit(9000, 1, 100)};
  gFieldClear = true;
  BTL::CBtlMainWin win;
  win.Start();
  // The updates walk through k0, k1, k2 and k3 to k4. The opaque fade set for k1 also holds k4
  // until gAlpha returns to 0, and the tally runs on entering k5.
  win.Update();
  win.Update();
  gAlpha = 1.0f;
  win.Update();
  win.Update();
  win.Update();
  gAlpha = 0.0f;
  win.Update();
  ASSERT_EQ(win.CurrentIndex(), 5);
  EXPECT_EQ(drops, std::vector<int32_t>{55}) << "a chance of 4 x 2^30 always drops";
  // Root and records are global, so both are taken away again for the tests that expect no main
  // state.
  BTL::SetBtlMainRoot(nullptr);
  BTL::CKz5BtlFileEMST::Load(nullptr, 0);
}

// The victory lines as the voice actions offer them.
struct FakeVoiceActions {
  int32_t phase = 0, pick = 0, offered = 0;
  bool banksReady = false, running = false;
  std::vector<int32_t> banks, selected;
  std::vector<int32_t> codes;  // by character 1-9
  // The callback handed over by UpdateK0; it is empty again once the destructor has withdrawn it.
  BTL::BtlVoiceActionHooks::Subtitle subtitle;
};
FakeVoiceActions gVa;

class VictoryVoiceTest : public MainWinTest {
 protected:
  void SetUp() override {
    // Builds on the base fixture, so the fades, the field and the party work here as they do
    // there.
    MainWinTest::SetUp();
    gVa = FakeVoiceActions{};
    BTL::BtlVoiceActionHooks v;
    v.setPhase = [](int32_t p) { gVa.phase = p; };
    v.pick = [] { return gVa.pick; };
    v.candidateCount = [] { return gVa.offered; };
    v.select = [](int32_t id) { gVa.selected.push_back(id); };
    // This hook stands behind the running check in UpdateK5, so gVa.running decides whether k5
    // waits for the lines.
    v.isReady = [] { return gVa.running; };
    v.prepareBanks = [](int32_t id) { gVa.banks.push_back(id); };
    v.areBanksReady = [] { return gVa.banksReady; };
    // Looks up codes by character, counted from 1. A character beyond the list gets 0, which
    // leaves it to the circle.
    v.placement = [](int32_t, int32_t c) { return c >= 1 && size_t(c) <= gVa.codes.size() ? gVa.codes[c - 1] : 0; };
    v.setSubtitleCallback = [](BTL::BtlVoiceActionHooks::Subtitle s) { gVa.subtitle = std::move(s); };
    BTL::SetBtlVoiceActionHooks(v);
    // Forgets the last victory entry, which is kept in the shared game data and could otherwise
    // suppress a test's pick.
    GetGameData().SetValue167884(0);
  }
  void TearDown() override {
    BTL::SetBtlVoiceActionHooks({});
    GetGameData().SetValue167884(0);
    MainWinTest::TearDown();
  }
  // Through the white out and the cleared field into the pose.
  static void ToPose(BTL::CBtlMainWin& win) {
    // Entering k3 already picks the entry, so a test must set up gVa and gParty before this call.
    // It stops with k3 entered but not left, before the units are placed.
    win.Start();
    win.Update();
    win.Update();
    gAlpha = 1.0f;
    win.Update();
    gFieldClear = true;
    win.Update();
    ASSERT_EQ(win.CurrentIndex(), 3);
  }
};

TEST_F(VictoryVoiceTest, TheEntryPlacesThePartyAndSpeaksTheLines) {
  BTL::WinUnit away = Unit(9002, 3, 100);
  // A position that matches no placement point, so it shows whether the unit was left where it
  // stood.
  away.position = {7, 0, 8};
  gParty = {Unit(9000, 1, 100), Unit(9001, 2, 100), away, Unit(9003, 4, 0, 1)};
  gVa.pick = 12;
  gVa.offered = 3;
  // For characters 1 to 4: a point, no code, a code outside 1-12, and another point for the unit
  // that is down.
  gVa.codes = {2, 0, 99, 11};
  {
    // The inner scope destroys the sequence before the last check, which looks at what the
    // destructor did.
    BTL::CBtlMainWin win;
    ToPose(win);
    EXPECT_EQ(gVa.phase, 3);
    EXPECT_EQ(win.GetVictoryEntry(), 12);
    EXPECT_EQ(GetGameData().GetValue167884(), 12) << "kept as the last victory entry";
    EXPECT_EQ(gVa.banks, std::vector<int32_t>{12});
    ASSERT_TRUE(gVa.subtitle) << "the lines reach the subtitles";
    // Calls the stored callback as a voice action would, to show that it leads to this object's
    // subtitles.
    gVa.subtitle("NAME", 2, "VB02_1701");
    EXPECT_EQ(win.Subtitles().Lines().size(), 1u);
    // banksReady is still false, so k3 holds and nothing has been selected or placed yet.
    win.Update();
    EXPECT_EQ(win.CurrentIndex(), 3) << "until the entry's voice banks have loaded";
    gVa.banksReady = true;
    win.Update();
    ASSERT_EQ(win.CurrentIndex(), 4);
    EXPECT_EQ(gVa.selected, std::vector<int32_t>{12});
    // By code: 2 (125, 0); 99 leaves the unit; 11 (-125, -125), down; the
    // one collected unit behind at (0, -250).
    ASSERT_EQ(gPlaced.size(), 4u);
    // Coded units come first in party order and the circle follows, so 9001 is last although it is
    // second in the party. The unit that is down plays 504 in place of the shared 500.
    const struct {
      int32_t unit;
      Vec3 at;
      int32_t motion;
    } want[] = {
        {9000, {125, 0, 0}, 500}, {9002, {7, 0, 8}, 500}, {9003, {-125, 0, -125}, 504}, {9001, {0, 0, -250}, 500}};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(gPlaced[i].unitId, want[i].unit) << i;
      EXPECT_FLOAT_EQ(gPlaced[i].at.x, want[i].at.x) << i;
      EXPECT_FLOAT_EQ(gPlaced[i].at.z, want[i].at.z) << i;
      EXPECT_EQ(gPlaced[i].motion, want[i].motion) << i;
    }
    // The result waits for the lines the first time the entry plays.
    GetGameData().SetResultVoiceFlag(12, false);
    // With the flag unset and the lines running, UpdateK5 has to stay in k5; clearing running lets
    // it go on and set the flag.
    gVa.running = true;
    gAlpha = 0.0f;
    win.Update();
    ASSERT_EQ(win.CurrentIndex(), 5);
    win.Update();
    EXPECT_EQ(win.CurrentIndex(), 5);
    gVa.running = false;
    win.Update();
    EXPECT_TRUE(win.IsFinished());
    EXPECT_TRUE(GetGameData().TestResultVoiceFlag(12));
    // The flag lives in the shared game data, so it is unset again for later tests.
    GetGameData().SetResultVoiceFlag(12, false);
  }
  EXPECT_FALSE(gVa.subtitle) << "the callback goes with the subtitles";
}

TEST_F(VictoryVoiceTest, EveryUnitCollectedTakesTheDefaultPlacement) {
  gParty = {Unit(9000, 1, 100), Unit(9001, 2, 100)};
  gVa.pick = 3;
  gVa.banksReady = true;
  // Both units are left to the circle, so PlaceFromEntry returns false without placing one.
  gVa.codes = {0, 0};
  BTL::CBtlMainWin win;
  ToPose(win);
  win.Update();
  // Exactly two calls show that the units were not placed twice, once by the entry and once by
  // default.
  ASSERT_EQ(gPlaced.size(), 2u);
  EXPECT_FLOAT_EQ(gPlaced[0].at.x, -25.0f);
  EXPECT_FLOAT_EQ(gPlaced[1].at.z, -125.0f);
  // The finisher stands in the default place but has no motion of its own, since an entry was
  // chosen.
  for (const Placed& p : gPlaced) EXPECT_EQ(p.motion, 500) << "everyone in the same stance";
}

TEST_F(VictoryVoiceTest, TheLastEntryIsNotUsedAgainUnlessOnlyOneIsOffered) {
  gParty = {Unit(9000, 1, 100)};
  const struct {
    // A repeat is dropped for two on offer and also for none, because only a count of exactly one
    // allows it. The last case picks nothing, and the remembered 5 is replaced by 0.
    int32_t last, pick, offered, want;
  } cases[] = {{5, 5, 2, 0}, {5, 5, 1, 5}, {5, 5, 0, 0}, {4, 5, 2, 5}, {5, 0, 0, 0}};
  for (const auto& c : cases) {
    GetGameData().SetValue167884(c.last);
    gVa.pick = c.pick;
    gVa.offered = c.offered;
    gVa.banks.clear();
    // A new sequence for each case, so the entry checked below comes from this case's pick.
    BTL::CBtlMainWin win;
    ToPose(win);
    EXPECT_EQ(win.GetVictoryEntry(), c.want) << c.last << " " << c.pick << " " << c.offered;
    // The stored value follows the outcome and not the pick, so a dropped repeat leaves 0 behind.
    EXPECT_EQ(GetGameData().GetValue167884(), c.want);
    // Banks are prepared only for an entry that will be used.
    EXPECT_EQ(gVa.banks.size(), c.want ? 1u : 0u);
  }
}

}  // namespace
