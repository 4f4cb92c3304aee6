// The NPC's side of a talk: the start by talk style (its turn through the
// move command, the looks, the saved turn and look), the conversation goal
// and state holding while the talk window is open and ending once it has
// gone and the script's handler has returned; and the ring reactions'
// start in the ring state and on a goal-mode hit.
#include "field/npc/npc_conversation.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "field/map/script_context.h"
#include "field/npc/npc_channels.h"
#include "field/npc/npc_fsm_states.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_steps.h"
#include "field/npc/npc_talk.h"
#include "field/npc/npc_test_world.h"
#include "script/cscript/cscript.h"
#include "tools/cscript_writer.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_test_util.h"

namespace {

std::vector<std::vector<int64_t>> gMoves, gDirs;

uint64_t Record(std::vector<std::vector<int64_t>>* into, ScriptCall* call, uint64_t result) {
  std::vector<int64_t> args;
  for (int i = 0; i < call->argc; ++i) args.push_back(int64_t(int32_t(uint32_t(call->args[i]))));
  into->push_back(args);
  return result;
}
uint64_t FakeMoveDir(ScriptCall* call) { return Record(&gMoves, call, 1); }
uint64_t FakeDirP2P(ScriptCall* call) { return Record(&gDirs, call, uint64_t(int64_t(-30))); }

class NpcConversation : public npc_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    script::RegisterCommand(116, FakeMoveDir);
    script::RegisterCommand(43, FakeDirP2P);
    gMoves.clear();
    gDirs.clear();
    savedScript_ = gMainScript;
    gMainScript = nullptr;
  }
  void TearDown() override {
    gMainScript = savedScript_;
    GetWindowManager().DestroyAllWindows();
    GetWindowManager().DestroyAllBalloons();
    World::TearDown();
  }
  // A talk window (id 5) tied to `chara`.
  static void OpenWindow(CharaHandle chara) {
    auto w = std::make_unique<window_test::TestKind>();
    w->SetChara(chara);
    ASSERT_TRUE(GetWindowManager().Entry(std::move(w), 5));
  }
  static int32_t BalloonKind(NpcHandle h) {
    CWindowManager& wm = GetWindowManager();
    const CEmotionalBalloon* b = wm.GetBalloonById(wm.FindBalloonByChara(NpcGetChara(h)));
    return b ? b->GetKind() : -1;
  }

  // A scenario script whose interrupt (the talk handler) is running.
  void StartHandler() {
    auto image = tools::AssembleCScript(".entry go\n.interrupt irq\ngo:\n  end\nirq:\n  end\n");
    ASSERT_TRUE(image.ok());
    image_ = image->bytes;
    ASSERT_TRUE(handler_.Load(image_.data(), image_.size(), nullptr, "talk", 2, true).ok());
    handler_.Interrupt(0, nullptr);
    ASSERT_TRUE(handler_.HasInterrupt());
    gMainScript = &handler_;
  }

  std::vector<uint8_t> image_;
  CScript handler_;
  CScript* savedScript_ = nullptr;
};

TEST_F(NpcConversation, TheTalkStartTurnsAndLooksByStyle) {
  struct Case {
    int32_t style, channel24;
    std::vector<int64_t> move;  // empty: no turn
    bool flag1011, turn, look;
  } cases[] = {
      {0, 180, {}, false, false, false},
      // A positive channel 24 turns over 180 frames, others over themselves.
      {1, 90, {21, -30, 180, 1}, true, true, true},
      {2, -5, {21, -30, -5, 0}, true, true, true},
      {3, 90, {}, true, false, true},
  };
  // A leader with person id 0 is asked for as the player.
  const CharaHandle leader = Bare(0, {0, 0, 100});
  SetPlayerCharaHandle(leader);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    gMoves.clear();
    gDirs.clear();
    const NpcHandle npc = Make(Bare(21));
    NpcSetIntParam(npc, 22, c.style);
    NpcSetIntParam(npc, 24, c.channel24);
    SetCharaFlag(&leader, 8, false);
    StartNpcConversation(npc);
    EXPECT_TRUE(GetCharaFlag(&leader, 8));  // the leader looks in every style
    if (c.move.empty()) {
      EXPECT_TRUE(gMoves.empty());
    } else {
      ASSERT_EQ(gMoves.size(), 1u);
      EXPECT_EQ(gMoves[0], c.move);
      ASSERT_EQ(gDirs.size(), 1u);
      EXPECT_EQ(gDirs[0], (std::vector<int64_t>{21, INT_MAX}));
    }
    EXPECT_EQ(NpcTestFlag(npc, 1011), c.flag1011);
    EXPECT_EQ(NpcIsConversationTurning(npc), c.turn);
    EXPECT_EQ(NpcIsConversationLooking(npc), c.look);
    if (c.turn) {
      EXPECT_GE(Rec(npc).turn.counter, 120);
      EXPECT_LT(Rec(npc).turn.counter, 150);
    }
    NpcHandle gone = npc;
    NpcRelease(&gone);
  }
  // Flags 1015 and 1016 keep the NPC from turning and looking back.
  const NpcHandle still = Make(Bare(21));
  NpcSetFlag(still, 1015, true);
  NpcSetFlag(still, 1016, true);
  StartNpcConversation(still);
  EXPECT_FALSE(NpcIsConversationTurning(still));
  EXPECT_FALSE(NpcIsConversationLooking(still));
}

TEST_F(NpcConversation, TheGoalHoldsUntilTheWindowHasGoneAndTheHandlerEnded) {
  const CharaHandle leader = Bare(7, {0, 0, 100});
  SetPlayerCharaHandle(leader);
  const CharaHandle c = Bare(21);
  const NpcHandle npc = Make(c, kNpcPerson, kNpcCreateGoalMode);
  NpcBrain* brain = Rec(npc).ai.brain.get();
  ASSERT_NE(brain, nullptr);
  ASSERT_TRUE(NpcBeginConversation(npc));
  NpcGoal* goal = brain->GetFrontSubgoal();
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(goal->GetType(), kGoalTypeConversation);
  // The start, then waiting for the talk window.
  EXPECT_EQ(goal->Process(), kGoalActive);
  EXPECT_EQ(Rec(npc).inConversation, 2);
  EXPECT_TRUE(GetCharaFlag(&leader, 8));
  EXPECT_EQ(goal->Process(), kGoalActive);
  EXPECT_EQ(Rec(npc).inConversation, 2);
  OpenWindow(c);
  EXPECT_EQ(goal->Process(), kGoalActive);
  EXPECT_EQ(Rec(npc).inConversation, 3);
  EXPECT_EQ(Rec(npc).messageWindow, 5);
  EXPECT_EQ(goal->Process(), kGoalActive);
  // The window closes while the script's talk handler still runs: the NPC
  // keeps still until it has ended.
  StartHandler();
  GetWindowManager().DestroyAllWindows();
  EXPECT_EQ(goal->Process(), kGoalActive);
  gMainScript = nullptr;
  EXPECT_EQ(goal->Process(), kGoalCompleted);
  goal->Terminate();
  EXPECT_FALSE(GetCharaFlag(&leader, 8));
  EXPECT_EQ(Rec(npc).turn.restore, 1);
  EXPECT_EQ(Rec(npc).look.restore, 1);
  // Ending the conversation completes a fresh goal at once.
  ASSERT_TRUE(NpcEndConversation(npc));
  NpcGoalConversation ended(npc);
  EXPECT_EQ(ended.Process(), kGoalCompleted);
  EXPECT_EQ(CreateNpcGoalByType(3, npc), nullptr);
  EXPECT_NE(CreateNpcGoalByType(kGoalTypeConversation, npc), nullptr);
}

// The conversation check unties the window it finds; the state still
// follows that window and returns to wandering once it has gone.
TEST_F(NpcConversation, TheStateFollowsTheWindowTheCheckTook) {
  const CharaHandle c = Usable(21);
  const NpcHandle npc = Make(c);
  NpcRecord& r = Rec(npc);
  ASSERT_TRUE(NpcRequestFsmState(npc, 1, false, true));
  OpenWindow(c);
  NpcConversationCheck(&r);
  ASSERT_EQ(NpcGetFsmStateType(npc), 4);
  EXPECT_EQ(GetWindowManager().FindWindowByChara(c), -1);
  r.fsm.Update();
  EXPECT_EQ(r.inConversation, 3);
  r.fsm.Update();
  EXPECT_EQ(GetWindowManager().FindWindowByChara(c), 5);  // tied again
  EXPECT_EQ(NpcGetFsmStateType(npc), 4);
  GetWindowManager().DestroyAllWindows();
  r.fsm.Update();
  EXPECT_EQ(NpcGetFsmStateType(npc), 1);
  EXPECT_EQ(r.conversationRequested, 0);
  EXPECT_EQ(r.turn.restore, r.turn.active);
}

// A talk begun before the NPC was ready: the set-up's move state replaces
// the conversation; ending the conversation then leaves the NPC moving, and
// the next talk starts a conversation again.
TEST_F(NpcConversation, AConversationLeftMeanwhileEndsWithoutGoingBackIntoIt) {
  const CharaHandle c = Usable(21);
  const NpcHandle npc = Make(c);
  ASSERT_TRUE(NpcBeginConversation(npc));
  ASSERT_EQ(NpcGetFsmStateType(npc), 4);
  ASSERT_TRUE(NpcRequestFsmState(npc, 1, false, true));
  ASSERT_TRUE(NpcEndConversation(npc));
  EXPECT_EQ(NpcGetFsmStateType(npc), 1);
  EXPECT_TRUE(NpcBeginConversation(npc));
  EXPECT_EQ(NpcGetFsmStateType(npc), 4);
  // Ended in the conversation state, the machine goes back to moving.
  EXPECT_TRUE(NpcEndConversation(npc));
  EXPECT_EQ(NpcGetFsmStateType(npc), 1);
}

TEST_F(NpcConversation, TheRingStateStartsTheChosenReaction) {
  const CharaHandle c = Usable(2);
  const NpcHandle npc = Make(c, kNpcEnemy);
  NpcRecord& r = Rec(npc);
  ASSERT_TRUE(NpcRequestFsmState(npc, 1, false, true));
  // No reaction: back to the previous state at once, balloon 7 with 1039.
  for (int j = 1; j <= 3; ++j) r.ring.chances[j] = 0;
  NpcSetFlag(npc, 1039, true);
  ASSERT_TRUE(NpcRequestFsmState(npc, 5, false, true));
  EXPECT_EQ(NpcGetFsmStateType(npc), 1);
  EXPECT_EQ(BalloonKind(npc), 7);
  // Reaction 2: balloon 12, the turn lock while the counter runs, then back.
  r.ring.chances[2] = 50;
  ASSERT_TRUE(NpcRequestFsmState(npc, 5, false, true));
  EXPECT_EQ(NpcGetType(npc), 2);
  EXPECT_EQ(r.ring.flashCounter, 120);
  EXPECT_EQ(BalloonKind(npc), 12);
  r.ring.flashCounter = 3;
  for (int frame = 1; frame <= 2; ++frame) {
    r.fsm.Update();
    EXPECT_TRUE(NpcIsTurnLocked(npc)) << frame;
    EXPECT_EQ(GetCharaObject(&c)->colorA[2], 3.0f);
  }
  r.fsm.Update();
  EXPECT_FALSE(NpcIsTurnLocked(npc));
  EXPECT_EQ(GetCharaObject(&c)->colorA[2], 1.0f);
  // Reaction 1: the speed and the red kept for the ring step, balloon 4.
  r.ring.chances[2] = 0;
  r.ring.chances[1] = 50;
  NpcSetFlag(npc, 1029, true);
  NpcSetFlag(npc, 1019, true);
  r.move.animSpeed = 0.8f;
  GetCharaObject(&c)->colorA[0] = 0.2f;
  ASSERT_TRUE(NpcRequestFsmState(npc, 5, false, true));
  EXPECT_EQ(NpcGetType(npc), 1);
  EXPECT_EQ(r.ring.savedWords[0], 80);
  EXPECT_EQ(r.ring.savedWords[1], 51);
  EXPECT_EQ(r.ring.flashCounter, 120);
  EXPECT_EQ(BalloonKind(npc), 4);
}

TEST_F(NpcConversation, AGoalModeHitStartsItsReaction) {
  const CharaHandle c = Usable(2);
  const NpcHandle npc = Make(c, kNpcEnemy, kNpcCreateGoalMode);
  NpcRecord& r = Rec(npc);
  r.ring.chances[1] = r.ring.chances[3] = 0;
  r.ring.chances[2] = 50;
  EXPECT_TRUE(NpcOnRingHit(npc));
  EXPECT_EQ(NpcGetType(npc), 2);
  EXPECT_EQ(r.ring.flashCounter, 120);
  EXPECT_EQ(BalloonKind(npc), 12);
  // Reaction 3 asks for "E_S027", which no pack holds here: no effect.
  StartRingReaction(npc, 3);
  EXPECT_EQ(r.ring.flashCounter, 128);
  EXPECT_EQ(r.ring.effect, 0u);
}

}  // namespace
