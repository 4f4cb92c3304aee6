// Talk targets over characters of the pool and recording scopes: which of
// several requested people is talked to (distances and headings worked out
// by hand), requests dropped under the control lock, targets without an
// icon or a model, re-registration, deleted characters, the commands and
// the interrupt handed to the main script.
#include "field/event/talk_targets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/anchors/talk_anchors.h"
#include "field/event/event_test_util.h"
#include "field/event/event_system.h"
#include "field/event/fake_scopes_test_util.h"
#include "field/event/person_script_commands.h"
#include "field/event/script_hosts_test_util.h"
#include "field/map/field_waits.h"
#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_release.h"
#include "script/command_table.h"
#include "script/drema/drema_runtime.h"
#include "testsupport/scripted_input.h"
#include "tools/cscript_writer.h"
#include "tools/packed_writer.h"

namespace {

using field_event_test::Call;
using field_event_test::FakeScopes;
using field_event_test::Fire;

// Runs the talk choice against recording scopes, with characters from the real pool and scripted
// input. A test registers targets, fires a scope event to make a request, then calls
// TalkTargetsFrame directly and compares the returned handle. The act action is held at pressed
// from SetUp on, so firing code 2 counts as a request until a test moves the input forward. The
// requests depend on that order: an unregistered character has no scope to fire.
constexpr int32_t kAct = 15;

// Gives each test an empty table, an unlocked control flag and a player at the origin.
class TalkTargetsTest : public field_event_test::TaskFixture {
 protected:
  void SetUp() override {
    InitCharaPool();
    // Installed before any target is registered, because registration creates the scope and sets
    // its callback.
    field_event_test::InstallFakeScopes();
    InitTalkTargets();
    SetSystemFlagForce(kFlagControlLock, 0);
    player_ = Make(1, {0, 0, 0});
    SetPlayerCharaHandle(player_);
    input_.Plan(kAct, 0, 1);
    input_.Next();  // the act action is pressed on frame 0
  }
  void TearDown() override {
    // Goes before the fakes are removed, so that each scope is released through the functions that
    // created it.
    ReleaseTalkTargets();
    SetSystemFlagForce(kFlagControlLock, 0);
    SetPlayerCharaHandle(0);
    field_event_test::RemoveFakeScopes();
    script::ClearCommands();
    InitCharaPool();
  }
  // A character with its model in place (or not).
  static CharaHandle Make(int32_t person, Vec3 at, bool ready = true) {
    CharaHandle c = 0;
    EXPECT_TRUE(CreateChara(&c, person));
    CharaObject* o = GetCharaObject(&c);
    o->position = at;
    // A model name and one part are enough for the character to count as ready; with `ready` false
    // both are left out and its requests are refused.
    if (ready && o->modelSet) {
      std::snprintf(o->modelSet->modelName, sizeof o->modelSet->modelName, "MAN");
      o->modelSet->partCount = 1;
    }
    return c;
  }
  // Returns 0 for a character that is not in the table.
  static uint64_t ScopeOf(CharaHandle c) {
    const TalkTargets& t = GetTalkTargets();
    for (int32_t i = 0; i < t.count; ++i)
      if (t.entries[i].chara == c) return t.entries[i].scope;
    return 0;
  }
  // Goes through the scope callback instead of setting the flag, so the model check and the act
  // action apply here too.
  static void Request(CharaHandle c) { Fire(ScopeOf(c), 2); }

  testsupport::ScriptedInput input_;
  CharaHandle player_ = 0;
};

TEST_F(TalkTargetsTest, TheNearerWinsUnlessTheOtherIsBarelyFartherAndBetterFaced) {
  // The player stands at the origin facing +z; every radius is 15, so a
  // target's distance is its range less 30.
  struct Case {
    // `first` is registered before `second`, and that order decides some cases. A target at (50,
    // 0, 50) is 70.71 away, so its distance is 40.71, and it lies 45 degrees off. In the fifth
    // case the first target holds 42 at 0 degrees; the second is nearer but worse faced and does
    // not replace it. In the last case both comparisons are equal, which lets the later entry take
    // over.
    Vec3 first, second;
    int winner;  // 1 or 2
    const char* why;
  } cases[] = {
      {{0, 0, 100}, {0, 0, 90}, 2, "same heading: the nearer"},
      {{0, 0, 90}, {0, 0, 100}, 1, "same heading: the nearer, registered first"},
      {{50, 0, 50}, {0, 0, 72}, 2, "42 is within 3.0 of 40.71 and faced"},
      {{50, 0, 50}, {0, 0, 75}, 1, "45 is more than 3.0 beyond 40.71"},
      {{0, 0, 72}, {50, 0, 50}, 1, "the nearer one lies 45 degrees off"},
      {{0, 0, 80}, {0, 0, 80}, 2, "a tie goes to the later entry"},
  };
  for (const Case& c : cases) {
    const CharaHandle a = Make(10, c.first), b = Make(20, c.second);
    ASSERT_TRUE(RegisterTalkTarget(a, 0, 0, 0, 0));
    ASSERT_TRUE(RegisterTalkTarget(b, 0, 0, 0, 0));
    Request(a);
    Request(b);
    EXPECT_EQ(TalkTargetsFrame(), c.winner == 1 ? a : b) << c.why;
    // Both flags were cleared by the first run, the loser's too, so the loser does not get its
    // turn one frame later.
    EXPECT_EQ(TalkTargetsFrame(), 0u) << c.why << ": the requests were used up";
    // Empties the table for the next case; the characters are then given back to the pool.
    ReleaseTalkTargets();
    CharaHandle ha = a, hb = b;
    ReleaseChara(&ha, true);
    ReleaseChara(&hb, true);
  }
}

// Random players and requested targets, the choice worked out by numpy.
TEST_F(TalkTargetsTest, TheChoiceMatchesTheReference) {
  // The cases reuse one player, whose position, heading and radius are overwritten each time. A
  // case can have at most four targets, the size of the handle array.
  for (const auto& c : field_event_anchors::kTalkCases) {
    CharaObject* p = GetCharaObject(&player_);
    p->position = {c.player[0], c.player[1], c.player[2]};
    p->yaw = c.heading;
    p->sweepRadius = c.radius;
    CharaHandle targets[4] = {};
    for (int32_t i = 0; i < c.count; ++i) {
      targets[i] = Make(10 + i, {c.targets[i][0], c.targets[i][1], c.targets[i][2]});
      // The fourth value of a target is its body radius, which is subtracted from the range along
      // with the player's.
      GetCharaObject(&targets[i])->sweepRadius = c.targets[i][3];
      ASSERT_TRUE(RegisterTalkTarget(targets[i], 0, 0, 0, 0));
    }
    // Requests are made only after all targets are registered; the frame function compares them in
    // table order, whatever the order of the requests.
    for (int32_t i = 0; i < c.count; ++i) Request(targets[i]);
    EXPECT_EQ(TalkTargetsFrame(), targets[c.chosen]) << c.player[0] << " " << c.player[2];
    ReleaseTalkTargets();
    for (int32_t i = 0; i < c.count; ++i) ReleaseChara(&targets[i], true);
  }
}

TEST_F(TalkTargetsTest, ScopesFollowTheTargetsAndShowTheIconOnlyWhenTalkable) {
  const CharaHandle talker = Make(10, {100, 0, 0}), silent = Make(20, {0, 0, 100}),
                    unready = Make(30, {0, 0, -100}, false);
  ASSERT_TRUE(RegisterTalkTarget(talker, 20, 1.0f, 30, 4));
  ASSERT_TRUE(RegisterTalkTarget(silent, 0, 0, 0, -1));
  ASSERT_TRUE(RegisterTalkTarget(unready, 0, 0, 0, 0));
  TalkTargetsFrame();
  const auto& t = FakeScopes()[ScopeOf(talker)];
  // The target's body radius, its registered radius of 20 and the player's body radius: 50 in all.
  EXPECT_FLOAT_EQ(t.radius, 15 + 20 + 15);
  EXPECT_FLOAT_EQ(t.centre.x, 100);
  EXPECT_FLOAT_EQ(t.arc, 1.0f);
  EXPECT_FLOAT_EQ(t.height, 30);
  EXPECT_EQ(t.flags & 1u, 1u);
  EXPECT_EQ(t.iconKind, 4);
  EXPECT_EQ(t.iconSize, 8);
  EXPECT_EQ(t.iconValue, 1);
  EXPECT_EQ(FakeScopes()[ScopeOf(silent)].flags & 1u, 0u) << "icon kind -1";
  // With a kind below 0 the icon call is skipped, so the recorded kind is still -1.
  EXPECT_EQ(FakeScopes()[ScopeOf(silent)].iconKind, -1);
  EXPECT_EQ(FakeScopes()[ScopeOf(unready)].flags & 1u, 0u) << "no model yet";
  // Entering (or re-arming) enables a scope only for a character with a model.
  Fire(ScopeOf(unready), 1);
  EXPECT_EQ(FakeScopes()[ScopeOf(unready)].flags & 1u, 0u);
  // Code 4 takes the same path as code 1, and this character has its model, so the scope is
  // enabled.
  Fire(ScopeOf(talker), 4);
  EXPECT_EQ(FakeScopes()[ScopeOf(talker)].flags & 1u, 1u);
  // A character without its model cannot be asked.
  Request(unready);
  EXPECT_EQ(TalkTargetsFrame(), 0u);
  // Nor can the player talk to itself.
  ASSERT_TRUE(RegisterTalkTarget(player_, 0, 0, 0, 0));
  // The callback accepts this request, as the player has a model; the frame function then uses it
  // up and passes over the entry.
  Request(player_);
  EXPECT_EQ(TalkTargetsFrame(), 0u);
}

TEST_F(TalkTargetsTest, ARequestUnderTheControlLockIsDropped) {
  const CharaHandle a = Make(10, {0, 0, 60});
  ASSERT_TRUE(RegisterTalkTarget(a, 0, 0, 0, 0));
  Request(a);
  SetSystemFlag(kFlagControlLock, 1);
  // The lock is tested before the choice and clears the flag, which is why unlocking does not
  // bring the talk back.
  EXPECT_EQ(TalkTargetsFrame(), 0u);
  SetSystemFlag(kFlagControlLock, 0);
  EXPECT_EQ(TalkTargetsFrame(), 0u) << "not kept for later";
  // Without the act action pressed this frame, being inside asks nothing.
  input_.Next();
  Request(a);
  EXPECT_EQ(TalkTargetsFrame(), 0u);
}

TEST_F(TalkTargetsTest, RegisteringTwiceKeepsOneEntryAndItsScope) {
  const CharaHandle a = Make(10, {0, 0, 60});
  ASSERT_TRUE(RegisterTalkTarget(a, 30, 1.0f, 40, 2));
  const uint64_t scope = ScopeOf(a);
  // The -5 and the 0 both fall back to the defaults, while 70 and kind 6 replace the earlier
  // values; nothing of the first registration's settings is kept.
  ASSERT_TRUE(RegisterTalkTarget(a, -5, 0, 70, 6));
  const TalkTargets& t = GetTalkTargets();
  ASSERT_EQ(t.count, 1);
  EXPECT_EQ(t.entries[0].scope, scope);
  EXPECT_FLOAT_EQ(t.entries[0].radius, 50.0f) << "not above 0: the default";
  EXPECT_FLOAT_EQ(t.entries[0].halfAngle, 2.0943952f);
  EXPECT_FLOAT_EQ(t.entries[0].parameter, 70.0f);
  EXPECT_EQ(t.entries[0].iconKind, 6);
  // The second registration reused the scope and created no other.
  EXPECT_EQ(FakeScopes().size(), 1u);
  EXPECT_FALSE(RegisterTalkTarget(0, 0, 0, 0, 0));
  EXPECT_FALSE(RegisterTalkTarget(a + 0x10000, 0, 0, 0, 0)) << "a stale handle";
}

TEST_F(TalkTargetsTest, ADeletedCharacterLeavesWithItsScope) {
  CharaHandle a = Make(10, {0, 0, 60});
  const CharaHandle b = Make(20, {0, 0, 80});
  ASSERT_TRUE(RegisterTalkTarget(a, 0, 0, 0, 0));
  ASSERT_TRUE(RegisterTalkTarget(b, 0, 0, 0, 0));
  ReleaseChara(&a, true);
  // Releasing the character does not touch the table; this run finds the handle invalid, releases
  // its scope and moves b down to entry 0.
  TalkTargetsFrame();
  const TalkTargets& t = GetTalkTargets();
  ASSERT_EQ(t.count, 1);
  EXPECT_EQ(t.entries[0].chara, b);
  EXPECT_EQ(field_event_test::FakeScopeReleases(), 1);
  // This character is still valid, so its entry goes at once, without a frame.
  UnregisterTalkTarget(b);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(field_event_test::FakeScopeReleases(), 2);
}

TEST_F(TalkTargetsTest, TheTableRefusesA1025thTarget) {
  // Starts at 1 because the player already takes one place in the pool: 1,023 others and the
  // player make 1,024 entries.
  for (int32_t i = 1; i < kTalkTargetsMax; ++i) ASSERT_TRUE(RegisterTalkTarget(Make(100, {0, 0, 0}), 0, 0, 0, 0));
  ASSERT_TRUE(RegisterTalkTarget(player_, 0, 0, 0, 0));
  // The pool holds 1024 characters: one goes (its entry stays until the
  // task runs) to make room for a 1025th.
  CharaHandle gone = GetTalkTargets().entries[5].chara;
  ReleaseChara(&gone, true);
  // The new character itself is valid. It is refused because the released one still counts as an
  // entry until TalkTargetsFrame runs.
  EXPECT_FALSE(RegisterTalkTarget(Make(200, {0, 0, 0}), 0, 0, 0, 0));
  EXPECT_EQ(GetTalkTargets().count, kTalkTargetsMax);
  EXPECT_TRUE(RegisterTalkTarget(player_, 10, 0, 0, 0)) << "an entry already there is still updated";
}

TEST_F(TalkTargetsTest, CommandsRegisterTheFirstCharacterOfAPerson) {
  RegisterTalkTargetCommands();
  Make(10, {0, 0, 60});
  // A second character of the same person; the command registers just the one that
  // FirstPersonChara finds.
  Make(10, {0, 0, 90});
  CharaHandle a = 0;
  ASSERT_TRUE(FirstPersonChara(10, &a));
  // The arguments are person, radius, half angle in degrees, height parameter and icon kind.
  EXPECT_EQ(Call(142, {10, 25, 90, 35, 3}), 1u);
  EXPECT_EQ(Call(142, {11, 25, 90, 35, 3}), 0u) << "no such person";
  const TalkTargets& t = GetTalkTargets();
  ASSERT_EQ(t.count, 1);
  EXPECT_EQ(t.entries[0].chara, a);
  // 90 degrees in radians, compared with a tolerance because the conversion is done in float.
  EXPECT_NEAR(t.entries[0].halfAngle, 1.5707963f, 1e-6f);
  EXPECT_FLOAT_EQ(t.entries[0].radius, 25.0f);
  EXPECT_EQ(Call(143, {10}), 0u);
  EXPECT_EQ(t.count, 0);
}

// The main script's interrupt handler counts its runs with command 218.
int gInterrupts = 0;

TEST_F(TalkTargetsTest, TheChosenPersonInterruptsTheMainScriptOnce) {
  // The script has to be waiting before the request is made; without a main script the choice is
  // returned but raises no interrupt.
  field_event_test::InstallWaitingMainScript("  native 0 218\n  end\n");
  if (HasFatalFailure()) return;
  script::RegisterCommand(218, [](ScriptCall*) -> uint64_t {
    ++gInterrupts;
    return 0;
  });
  // The counter is a global, so it is set back in case the test runs more than once.
  gInterrupts = 0;
  const CharaHandle a = Make(42, {0, 0, 60});
  ASSERT_TRUE(RegisterTalkTarget(a, 0, 0, 0, 0));
  Request(a);
  EXPECT_EQ(TalkTargetsFrame(), a);
  EXPECT_EQ(GetTalkTargets().personId, 42);
  EXPECT_TRUE(gMainScript->HasInterrupt());
  // A second request before the handler ran starts no second talk.
  Request(a);
  // The choice is still reported, but the pending interrupt stops a second one from being raised.
  EXPECT_EQ(TalkTargetsFrame(), a);
  // Lets the main script run its handler; the count of 1 shows that the two requests led to a
  // single talk.
  ScenarioFrame();
  EXPECT_EQ(gInterrupts, 1);
  field_event_test::EndMainScript();
}

}  // namespace
