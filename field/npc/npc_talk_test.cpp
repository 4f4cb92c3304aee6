// The NPC talk over a message file: a group of lines said in turn, the
// simulated talk that does not advance, a better group taking over; the
// conversation start and end; the ring-shot scope and the hit reactions.
#include "field/npc/npc_talk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "field/map/scope.h"
#include "field/npc/npc_goal_ops.h"
#include "field/npc/npc_steps.h"
#include "field/npc/npc_tasks.h"
#include "field/npc/npc_test_world.h"
#include "field/object/field_data_manager.h"
#include "field/object/npc_files.h"
#include "tools/field_data_writer.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_test_util.h"

namespace {

int32_t gLeader = 1;

class NpcTalk : public npc_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    gLeader = 1;
    NpcTalkQueries q;
    q.leader = [] { return gLeader; };
    q.leaderTitle = [] { return -1; };
    q.testGameFlagBit = [](int32_t) { return false; };
    SetNpcTalkQueries(q);
    ReleaseAllScopes();
  }
  void TearDown() override {
    GetNpcMessageFile().Release();
    SetNpcTalkQueries({});
    SetNpcRingShotHooks({});
    ReleaseAllScopes();
    World::TearDown();
  }
  // Person 20: a group of three lines for every leader (texts 1-3), then
  // a group of two for leader 3 (texts 31, 32).
  void LoadMessages() {
    std::vector<tools::NpcMessageDesc> lines;
    for (uint32_t t : {1u, 2u, 3u}) lines.push_back({0, 100, t, 0x0C, "", ""});
    for (uint32_t t : {31u, 32u}) {
      tools::NpcMessageDesc m{0, 100, t, 0x0C, "", ""};
      m.leader = 3;
      lines.push_back(m);
    }
    const tools::Bytes file = tools::WriteNpcMessages({{20, lines}, {21, {}}});
    // The file takes over a block of its own.
    void* image = MemAlloc(file.size(), 16);
    std::memcpy(image, file.data(), file.size());
    ASSERT_TRUE(GetNpcMessageFile().Create(image, file.size(), false)) << GetNpcMessageFile().GetError();
    ASSERT_TRUE(IsNpcMessageFileReady());
  }
};

TEST_F(NpcTalk, AGroupIsSaidInTurnAndItsLastLineRepeats) {
  LoadMessages();
  const NpcHandle npc = Make(Bare(20));
  std::vector<int32_t> said, simulated;
  for (int i = 0; i < 5; ++i) {
    simulated.push_back(NpcTalkExecute(npc, true));
    said.push_back(NpcTalkExecute(npc, false));
  }
  EXPECT_EQ(said, (std::vector<int32_t>{1, 2, 3, 3, 3}));
  // A simulated talk shows what the next talk says, and changes nothing.
  EXPECT_EQ(simulated, said);
  EXPECT_EQ(Rec(npc).talk.realTalkCount, 5);
  EXPECT_EQ(Rec(npc).talk.talkCount, 3);
  // A better group takes over and starts at its first line.
  gLeader = 3;
  EXPECT_EQ(NpcTalkExecute(npc, false), 31);
  EXPECT_EQ(Rec(npc).talk.bestScore, 1000);
  EXPECT_EQ(NpcTalkExecute(npc, false), 32);
  EXPECT_EQ(NpcTalkExecute(npc, false), 32);
  // Once it is not eligible any more the talk starts over.
  gLeader = 1;
  EXPECT_EQ(NpcTalkExecute(npc, false), 1);
}

TEST_F(NpcTalk, ANewNpcInAReusedRecordStartsItsTalkAfresh) {
  LoadMessages();
  NpcHandle npc = Make(Bare(20));
  NpcRecord* record = &Rec(npc);
  NpcTalkExecute(npc, false);
  NpcTalkExecute(npc, false);
  ASSERT_TRUE(NpcEnableRingScope(npc));
  const int32_t scopes = GetScopeCount();
  NpcRelease(&npc);
  EXPECT_EQ(GetScopeCount(), scopes - 1);  // the ring scope went with it
  const NpcHandle again = Make(Bare(20));
  ASSERT_EQ(&Rec(again), record);
  EXPECT_EQ(Rec(again).talk.realTalkCount, 0);
  EXPECT_EQ(NpcTalkExecute(again, false), 1);
}

TEST_F(NpcTalk, NothingToSay) {
  const NpcHandle npc = Make(Bare(20));
  EXPECT_EQ(NpcTalkExecute(npc, false), 0);  // no message file
  LoadMessages();
  for (int32_t person : {21, 22}) {  // an empty list, no list
    const NpcHandle other = Make(Bare(person));
    EXPECT_EQ(NpcTalkExecute(other, false), 0) << person;
    EXPECT_EQ(Rec(other).talk.realTalkCount, 0);
  }
  EXPECT_EQ(NpcTalkExecute(0, false), 0);
}

TEST_F(NpcTalk, ConversationStartsOnceAndEndsOnce) {
  const NpcHandle npc = Make(Bare(20));
  EXPECT_TRUE(NpcBeginConversation(npc));
  EXPECT_TRUE(NpcGetTalkFlag(npc));
  EXPECT_FALSE(NpcBeginConversation(npc));
  EXPECT_TRUE(NpcEndConversation(npc));
  EXPECT_FALSE(NpcGetTalkFlag(npc));
  EXPECT_FALSE(NpcEndConversation(npc));
}

// The turn value is kept in degrees: a facing turn speed of pi rad/s is
// saved as 180 and comes back as pi, directly or through the delayed
// restore, which turns a half turn at pi rad/s.
TEST_F(NpcTalk, AConversationTurnPutsTheFacingBack) {
  const CharaHandle c = Bare(20);
  const NpcHandle npc = Make(c);
  CharaObject* o = GetCharaObject(&c);
  o->yaw = o->yawTarget = 0.0f;
  o->yawSpeed = kPi;
  ASSERT_TRUE(NpcBeginConversationTurn(npc, 2, false, false));
  EXPECT_EQ(Rec(npc).turn.savedFrames, 180);
  EXPECT_FALSE(NpcBeginConversationTurn(npc, 5, false, false));
  EXPECT_TRUE(NpcBeginConversationTurn(npc, 2, true, false));
  o->yawTarget = 1.0f;
  o->yawSpeed = 9.0f;
  EXPECT_TRUE(NpcEndConversationTurn(npc, true));
  EXPECT_FLOAT_EQ(o->yawTarget, 0.0f);
  EXPECT_NEAR(o->yawSpeed, kPi, 1e-5f);
  EXPECT_FALSE(NpcIsConversationTurning(npc));
  EXPECT_FALSE(NpcEndConversationTurn(npc, true));
  // The delayed restore: two control steps after the request.
  o->yaw = o->yawTarget = 0.0f;
  o->yawSpeed = kPi;
  ASSERT_TRUE(NpcBeginConversationTurn(npc, 2, false, false));
  o->yaw = o->yawTarget = kPi;
  NpcRequestTurnRestore(npc);
  NpcPostAiStep(&Rec(npc));
  EXPECT_FLOAT_EQ(o->yawTarget, kPi);
  NpcPostAiStep(&Rec(npc));
  EXPECT_FLOAT_EQ(o->yawTarget, 0.0f);
  EXPECT_NEAR(o->yawSpeed, kPi, 1e-4f);
}

TEST_F(NpcTalk, AConversationLookPutsFlag8Back) {
  const CharaHandle c = Bare(20);
  const NpcHandle npc = Make(c);
  SetCharaFlag(&c, 8, true);
  ASSERT_TRUE(NpcBeginConversationLook(npc, 0, false, false));
  SetCharaFlag(&c, 8, false);
  EXPECT_TRUE(NpcIsConversationLooking(npc));
  EXPECT_TRUE(NpcEndConversationLook(npc, true));
  EXPECT_TRUE(GetCharaFlag(&c, 8));
  EXPECT_FALSE(NpcIsConversationLooking(npc));
  EXPECT_EQ(Rec(npc).look.boneId, 4117u);
}

// A dormant person leaves the talk targets and comes back with its talk
// radius and value B; a dormant enemy symbol was never one.
TEST_F(NpcTalk, DormantPeopleCannotBeTalkedTo) {
  static std::vector<std::string> calls;
  calls.clear();
  NpcTalkTargetHooks hooks;
  hooks.registerTarget = [](uint64_t, float radius, float angle, float value, int32_t kind) {
    calls.push_back("+" + std::to_string(int(radius)) + "/" + std::to_string(int(angle)) + "/" +
                    std::to_string(int(value)) + "/" + std::to_string(kind));
    return true;
  };
  hooks.unregisterTarget = [](uint64_t) { calls.push_back("-"); };
  SetNpcTalkTargetHooks(hooks);
  const NpcHandle person = Make(Bare(20));
  Rec(person).talkRadius = 70.0f;
  NpcSetDormant(person, true);
  NpcSetDormant(person, true);
  NpcSetDormant(person, false);
  const NpcHandle enemy = Make(Bare(21), kNpcEnemy);
  NpcSetDormant(enemy, true);
  NpcSetDormant(enemy, false);
  SetNpcTalkTargetHooks({});
  EXPECT_EQ(calls, (std::vector<std::string>{"-", "+70/0/50/0"}));
}

TEST_F(NpcTalk, TheRingScopeFollowsTheNpcAndGoesWithIt) {
  const CharaHandle c = Bare(20, {100, 0, 50});
  const NpcHandle npc = Make(c);
  const int32_t before = GetScopeCount();
  ASSERT_TRUE(NpcEnableRingScope(npc));
  const ScopeHandle scope = Rec(npc).ring.scope;
  ASSERT_TRUE(ScopeIsValid(scope));
  EXPECT_EQ(GetScopeCount(), before + 1);
  EXPECT_FALSE(NpcEnableRingScope(npc));  // one at a time
  EXPECT_FALSE(ScopeTestFlag(scope, kScopeEnabled));
  EXPECT_FLOAT_EQ(ScopeGetHeight(scope), 60.0f);
  EXPECT_TRUE(ScopeContains(scope, Vec3{100, 0, 120}, 0.0f));  // radius 80
  EXPECT_FALSE(ScopeContains(scope, Vec3{100, 0, 140}, 0.0f));
  GetCharaObject(&c)->position = Vec3{0, 0, 0};
  NpcPlaceRingScope(npc);
  EXPECT_TRUE(ScopeContains(scope, Vec3{0, 0, 70}, 0.0f));
  // The attachments' release frees the scope itself.
  NpcReleaseAttachments(npc);
  EXPECT_FALSE(ScopeIsValid(scope));
  EXPECT_EQ(GetScopeCount(), before);
  // Asleep or switched off: nothing to do, and no scope.
  Rec(npc).ring.scopeEnabled = 0;
  EXPECT_TRUE(NpcEnableRingScope(npc));
  EXPECT_EQ(Rec(npc).ring.scope, 0u);
  Rec(npc).ring.scopeEnabled = 1;
  ASSERT_TRUE(NpcEnableRingScope(npc));
  EXPECT_TRUE(NpcReleaseRingScope(npc));
  EXPECT_FALSE(NpcReleaseRingScope(npc));
  EXPECT_EQ(GetScopeCount(), before);
}

TEST_F(NpcTalk, ARingHitReachesTheNpcThroughItsScope) {
  static int stops = 0;
  stops = 0;
  SetNpcRingShotHooks({[](bool finish) { stops += finish ? 1 : 100; }});
  // An enemy symbol: persons do not react to the ring (flag 1038).
  const NpcHandle npc = Make(Bare(20), kNpcEnemy);
  Rec(npc).ai.mode = 1;
  for (int j = 1; j <= 3; ++j) Rec(npc).ring.chances[j] = 0;
  ASSERT_TRUE(NpcEnableRingScope(npc));
  SetNpcSwitch(3, true);
  ScopeFireEvent(Rec(npc).ring.scope, 0, kScopeRingShot);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(Rec(npc).ring.hits, 1);
  EXPECT_EQ(NpcGetType(npc), 0);  // no reaction chosen
  // With ring reactions off the shot still stops, but the NPC does not react.
  SetNpcSwitch(3, false);
  ScopeFireEvent(Rec(npc).ring.scope, 0, kScopeRingShot);
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(Rec(npc).ring.hits, 1);
  // Other codes are not the ring's.
  SetNpcSwitch(3, true);
  ScopeFireEvent(Rec(npc).ring.scope, 0, kScopeEntered);
  EXPECT_EQ(stops, 2);
  // A chosen reaction is kept in the type word; a reacting NPC ignores hits.
  Rec(npc).ring.chances[3] = 50;
  EXPECT_TRUE(NpcOnRingHit(npc));
  EXPECT_EQ(NpcGetType(npc), 3);
  ScopeFireEvent(Rec(npc).ring.scope, 0, kScopeRingShot);
  EXPECT_EQ(Rec(npc).ring.hits, 2);
}

}  // namespace

namespace {

// The talk window, ring counter and reaction chances by handle; a stale
// handle answers -1 and changes nothing.
TEST_F(NpcTalk, WindowCounterAndChancesByHandle) {
  const NpcHandle npc = Make(Bare(20));
  EXPECT_FALSE(NpcSetWindow(npc, 9)) << "no such window";
  EXPECT_EQ(NpcGetWindowId(npc), -1);
  ASSERT_TRUE(GetWindowManager().Entry(std::make_unique<window_test::TestKind>(), 9));
  EXPECT_TRUE(NpcSetWindow(npc, 9));
  EXPECT_EQ(NpcGetWindowId(npc), 9);
  GetWindowManager().DestroyAllWindows();
  EXPECT_EQ(NpcGetWindowId(npc), -1) << "a window gone";
  NpcSetRingCounter(npc, 3);
  EXPECT_EQ(NpcAddRingCounter(npc, -1), 2);
  EXPECT_EQ(NpcGetRingCounter(npc), 2);
  NpcSetReactionChance(npc, 2, 7);
  NpcSetReactionChance(npc, 4, 9);
  const int32_t chances[][2] = {{0, 50}, {1, 50}, {2, 7}, {3, 50}, {4, -1}, {-1, -1}};
  for (const auto& k : chances) EXPECT_EQ(NpcGetReactionChance(npc, k[0]), k[1]) << k[0];
  NpcHandle gone = npc;
  NpcRelease(&gone);
  EXPECT_EQ(NpcGetRingCounter(npc), -1);
  EXPECT_EQ(NpcAddRingCounter(npc, 1), -1);
  EXPECT_EQ(NpcGetReactionChance(npc, 0), -1);
  EXPECT_FALSE(NpcSetEffectObject(npc, 0));
}

// Hiding the NPC's effects hides the balloon over it.
TEST_F(NpcTalk, EffectsHideWithTheBalloon) {
  const CharaHandle c = Usable(20);
  const NpcHandle npc = Make(c);
  ASSERT_GE(goal_ops::NpcShowBalloon(npc, 6, 0, 120, false), 0);
  CWindowManager& wm = GetWindowManager();
  CEmotionalBalloon* b = wm.GetBalloonById(wm.FindBalloonByChara(c));
  ASSERT_NE(b, nullptr);
  NpcSetEffectVisible(npc, false);
  EXPECT_FALSE(b->IsEnabled());
  NpcSetEffectVisible(npc, true);
  EXPECT_TRUE(b->IsEnabled());
  EXPECT_FALSE(NpcSetEffectObject(npc, 12345)) << "not a live effect";
  goal_ops::NpcCloseBalloon(npc);
  EXPECT_EQ(wm.FindBalloonByChara(c), -1);
}

}  // namespace
