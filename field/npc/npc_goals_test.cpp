// The NPC goals on real NPCs: the seek limits and the travel time, the
// path seek ending as the waypoint advances, the adjust goal held by a
// move-area message, the walking turn, the chase's phases (a lost target,
// leaving and re-entering the territory, caution's limit, the two kinds of
// return), the evaluators and the brain as the NPC task drives it.
#include <gtest/gtest.h>

#include <cmath>

#include "field/npc/npc_brain.h"
#include "field/npc/npc_chase_goals.h"
#include "field/npc/npc_evaluators.h"
#include "field/npc/npc_goal_ops.h"
#include "field/npc/npc_move_goals.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_steps.h"
#include "field/npc/npc_test_world.h"
#include "field/npc/steering.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_manager.h"

namespace {

using npc_test::World;

class NpcGoals : public World {
 protected:
  void TearDown() override {
    GetWindowManager().DestroyAllBalloons();
    World::TearDown();
  }
  // An enemy whose target is a player character at `target`.
  NpcHandle Enemy(Vec3 target, CharaHandle* player = nullptr) {
    CharaHandle p = Bare(0x7FFFFFFF, target);
    SetPlayerCharaHandle(p);
    if (player) *player = p;
    return Make(Bare(2), kNpcEnemy, kNpcCreateGoalMode);
  }
  static void MoveChara(CharaHandle c, Vec3 at) { GetCharaObject(&c)->position = at; }
  static int32_t BalloonKind(NpcHandle h) {
    CWindowManager& wm = GetWindowManager();
    const CEmotionalBalloon* b = wm.GetBalloonById(wm.FindBalloonByChara(NpcGetChara(h)));
    return b ? b->GetKind() : -1;
  }
  static int32_t FrontType(const GoalComposite<NpcHandle>& g) {
    const NpcGoal* f = g.GetFrontSubgoal();
    return f ? f->GetType() : -1;
  }
};

TEST_F(NpcGoals, SeekPositionLimitAndTravelTime) {
  const NpcHandle h = Make(Bare());
  NpcGoalSeekPosition seek(h, {0, 0, 1000}, 5);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(seek.Process(), kGoalActive) << i;
  EXPECT_EQ(seek.GetCounter(), 6);
  EXPECT_EQ(seek.Process(), kGoalFailed);
  EXPECT_TRUE(seek.IsTimedOut());

  NpcSetMaxSpeed(h, 150.0f);
  NpcGoalSeekPosition timed(h, {0, 0, 300}, -1);
  timed.Process();
  EXPECT_EQ(timed.GetLimit(), 180);
  // Within 10 units the seek completes, and its end stops the NPC.
  NpcGoalSeekPosition near(h, {0, 0, 9}, 0);
  EXPECT_EQ(near.Process(), kGoalCompleted);
  near.Terminate();
  EXPECT_EQ(NpcGetMoveMode(h), kNpcMoveStop);
  EXPECT_FALSE(NpcIsSteeringBehaviourOn(h, Steering::kSeek));
}

TEST_F(NpcGoals, SeekPathEndsWhenTheWaypointAdvances) {
  const NpcHandle h = Make(Usable());
  const Vec3 points[3] = {{0, 0, 500}, {500, 0, 500}, {500, 0, 0}};
  ASSERT_TRUE(NpcSetPath(h, points, 3, false));
  NpcGoalSeekPath seek(h, 0);
  EXPECT_EQ(seek.Process(), kGoalActive);
  EXPECT_TRUE(NpcIsSteeringBehaviourOn(h, Steering::kFollowPath));
  EXPECT_EQ(seek.Process(), kGoalActive);
  NpcFind(h)->steering->GetPath().Advance();
  EXPECT_EQ(seek.Process(), kGoalCompleted);  // 500 units from the old waypoint
  seek.Terminate();
  EXPECT_TRUE(NpcIsSteeringBehaviourOn(h, Steering::kFollowPath));
  // Without a path the seek fails at once.
  NpcClearPath(h);
  NpcGoalSeekPath none(h, 0);
  EXPECT_EQ(none.Process(), kGoalFailed);
}

TEST_F(NpcGoals, MoveGoalSeeksAlongItsHeadingAndHoldsOnMessageFive) {
  const NpcHandle h = Make(Usable());
  NpcGoalMove move(h);
  EXPECT_EQ(NpcGetGoalKind(h), 1);
  EXPECT_EQ(move.Process(), kGoalActive);
  EXPECT_EQ(FrontType(move), kGoalTypeSeekPosition);
  GoalMessage m;
  m.kind = 5;
  EXPECT_FALSE(move.HandleMessage(m));
  EXPECT_EQ(FrontType(move), kGoalTypeMoveAdjust);
  EXPECT_FALSE(move.HandleMessage(m));
  EXPECT_EQ(move.GetSubgoalCount(), 2u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(move.Process(), kGoalActive);
  EXPECT_EQ(move.GetSubgoalCount(), 2u);
  // Other kinds push nothing.
  m.kind = 6;
  move.HandleMessage(m);
  EXPECT_EQ(move.GetSubgoalCount(), 2u);
}

TEST_F(NpcGoals, WalkingTurnPlaysWalkThenStay) {
  const CharaHandle c = Usable();
  const NpcHandle h = Make(c);
  // The motion the NPC last played on its character.
  auto layerMotion = [&] { return std::string(Rec(h).view.motion); };
  NpcGoalMoveDirection turn(h, 1.5707964f, 180, true);
  EXPECT_EQ(turn.Process(), kGoalActive);
  EXPECT_EQ(layerMotion(), "WALK");
  CharaObject* o = GetCharaObject(&c);
  EXPECT_NEAR(o->yawTarget, 1.5707964f, 0.01f);
  o->yaw = o->yawTarget;  // the character has turned
  EXPECT_EQ(turn.Process(), kGoalCompleted);
  turn.Terminate();
  EXPECT_EQ(layerMotion(), "STAY");
}

TEST_F(NpcGoals, DiscoveryLosingTheTargetShowsBalloonSevenAndGoesToCaution) {
  CharaHandle player = 0;
  const NpcHandle h = Enemy({0, 0, 5000}, &player);
  NpcGoalChase chase(h, 0);
  EXPECT_EQ(NpcGetGoalKind(h), 2);
  EXPECT_EQ(chase.Process(), kGoalInactive);  // discovery failed
  EXPECT_EQ(chase.GetPhase(), NpcGoalChase::kCaution);
  EXPECT_EQ(BalloonKind(h), 7);
  chase.Process();
  EXPECT_EQ(FrontType(chase), kGoalTypeWaitCaution);
  chase.Terminate();
  EXPECT_EQ(NpcGetGoalKind(h), 0);
}

TEST_F(NpcGoals, PursuitFollowsTheTargetInAndOutOfTheTerritory) {
  CharaHandle player = 0;
  const NpcHandle h = Enemy({0, 0, 100}, &player);
  NpcSetFlag(h, 1020, true);
  NpcGoalChase chase(h, 0);
  chase.Process();  // heard at once: discovery completes
  EXPECT_EQ(BalloonKind(h), 6);
  EXPECT_EQ(chase.GetPhase(), NpcGoalChase::kPursuit);
  EXPECT_EQ(chase.Process(), kGoalActive);
  EXPECT_EQ(FrontType(chase), kGoalTypeSeekEnemy);
  EXPECT_EQ(NpcGetMoveTarget(h).z, 100.0f);
  MoveChara(player, {0, 0, 1000});  // out of the 750-unit territory
  chase.Process();
  EXPECT_EQ(chase.GetPhase(), NpcGoalChase::kCaution);
  chase.Process();
  EXPECT_EQ(FrontType(chase), kGoalTypeWaitCaution);
  MoveChara(player, {0, 0, 200});
  chase.Process();
  EXPECT_EQ(chase.GetPhase(), NpcGoalChase::kPursuit);
}

TEST_F(NpcGoals, CautionEndsAfterItsLimitOrAtOnceWithoutTarget) {
  const NpcHandle h = Enemy({0, 0, 1000});
  NpcGoalWaitCaution caution(h, 180);
  for (int i = 1; i <= 180; ++i) ASSERT_EQ(caution.Process(), kGoalActive) << i;
  EXPECT_EQ(caution.Process(), kGoalCompleted);

  NpcRemoveTarget(h, 0, 0);
  NpcGoalWaitCaution absent(h, 180);
  EXPECT_EQ(absent.Process(), kGoalCompleted);
}

TEST_F(NpcGoals, ReturnPhaseSeeksHomeOrTurnsAway) {
  const struct {
    bool returnsHome, homeFacing;
    int32_t front;
    float yaw;  // expected target facing of the turn
  } cases[] = {{true, false, kGoalTypeSeekHome, 0.0f},
               {false, true, kGoalTypeMoveDirection, 0.7853982f},
               {false, false, kGoalTypeMoveDirection, 0.2f + 3.1415927f}};
  for (const auto& c : cases) {
    CharaHandle player = 0;
    const NpcHandle h = Enemy({0, 0, 100}, &player);
    NpcSetFlag(h, 1030, c.returnsHome);
    NpcSetFlag(h, 1031, c.homeFacing);
    NpcGoalChase chase(h, 0);
    chase.Process();  // discovery completes
    chase.Process();  // pursuit
    MoveChara(player, {0, 0, 1000});
    chase.Process();  // pursuit fails: caution
    NpcRemoveTarget(h, 0, 0);
    NpcFind(h)->chase.homeFacing = 0.7853982f;
    GetCharaObject(&NpcFind(h)->view.chara)->yawTarget = 0.2f;
    chase.Process();  // caution ends at once: return
    EXPECT_EQ(chase.GetPhase(), NpcGoalChase::kReturn);
    chase.Process();
    EXPECT_EQ(FrontType(chase), c.front);
    if (c.front == kGoalTypeMoveDirection) {
      // The move command takes whole degrees.
      const float want = float(int32_t(c.yaw * 57.295776f)) * 0.017453292f;
      EXPECT_NEAR(goal_ops::NpcGetTargetFacing(h), want, 1e-4f);
    }
    NpcHandle gone = h;
    NpcRelease(&gone);
  }
}

TEST_F(NpcGoals, EvaluatorsAndTheBrainStep) {
  EXPECT_EQ(GetNpcEvaluator(3), nullptr);
  EXPECT_EQ(GetNpcEvaluator(-1), nullptr);
  EXPECT_NE(GetNpcEvaluator(0), GetNpcEvaluator(1));
  EXPECT_EQ(GetNpcEvaluator(2)->CalculateDesirability(0), 0);

  // A person: stay-to-action alone; an enemy: search-enemy too (immediate).
  const NpcHandle person = Make(Bare(3), kNpcPerson, kNpcCreateGoalMode);
  ASSERT_TRUE(NpcStartGoals(person));
  EXPECT_TRUE(NpcHasEvaluator(person, 0));
  EXPECT_FALSE(NpcHasEvaluator(person, 1));
  EXPECT_FALSE(NpcRegisterEvaluator(person, 0, false));  // no duplicate
  // An empty brain wants the move goal at once.
  EXPECT_EQ(GetNpcEvaluator(0)->CalculateDesirability(person), kGoalAtOnce);
  NpcBrainStep(NpcFind(person));
  EXPECT_EQ(NpcGetSubgoalCount(person), 1u);
  EXPECT_TRUE(NpcGetGoalBrain(person)->IsFrontSubgoal(kGoalTypeMove));
  EXPECT_EQ(GetNpcEvaluator(0)->CalculateDesirability(person), -1);  // kind 1

  // The enemy perceives its target (tested here by the territory alone)
  // and starts a chase within one step; the chase's kind then refuses it.
  const NpcHandle enemy = Enemy({0, 0, 100});
  ASSERT_TRUE(NpcStartGoals(enemy));
  EXPECT_TRUE(NpcHasEvaluator(enemy, 1));
  Rec(enemy).targetA[0].testBits = 4;
  NpcBrainStep(&Rec(enemy));
  EXPECT_TRUE(NpcGetGoalBrain(enemy)->IsFrontSubgoal(kGoalTypeChase));
  EXPECT_EQ(GetNpcEvaluator(1)->CalculateDesirability(enemy), -1);
  // Under the repel effect an enemy held back by it (flag 1023) perceives
  // nothing unless the NPCs ignore the bottles.
  const NpcHandle other = Enemy({0, 0, 100});
  Rec(other).targetA[0].testBits = 4;
  NpcSetFlag(other, 1023, true);
  SetNpcSwitch(1, true);
  EXPECT_EQ(GetNpcEvaluator(1)->CalculateDesirability(other), -1);
  SetNpcSwitch(4, true);
  EXPECT_EQ(GetNpcEvaluator(1)->CalculateDesirability(other), -1);
  NpcSetFlag(other, 1023, false);
  EXPECT_EQ(GetNpcEvaluator(1)->CalculateDesirability(other), kGoalAtOnce);
  SetNpcSwitch(1, false);
  SetNpcSwitch(4, false);
  // A state-machine NPC takes no evaluators.
  const NpcHandle fsm = Make(Bare(4));
  EXPECT_FALSE(NpcRegisterEvaluator(fsm, 0, false));
}

TEST_F(NpcGoals, MessageFiveReachesTheMoveGoalThroughTheBrain) {
  const NpcHandle h = Make(Usable(), kNpcPerson, kNpcCreateGoalMode);
  ASSERT_TRUE(NpcPushMoveGoal(h));
  NpcRecord& r = Rec(h);
  NpcBrainStep(&r);
  EXPECT_FALSE(NpcSendAiMessage(&r, kNpcMsgLeftMoveArea, nullptr, 0));
  auto* move = static_cast<NpcGoalMove*>(NpcGetGoalBrain(h)->GetFrontSubgoal());
  EXPECT_EQ(FrontType(*move), kGoalTypeMoveAdjust);
  // Releasing the NPC destroys the brain and its goals.
  NpcHandle gone = h;
  NpcRelease(&gone);
  EXPECT_EQ(NpcGetGoalBrain(h), nullptr);
}

TEST_F(NpcGoals, RingReactionTwoHoldsTheTurnLockWhileTheCounterRuns) {
  const CharaHandle c = Usable(2);
  const NpcHandle h = Make(c, kNpcEnemy, kNpcCreateGoalMode);
  NpcSetType(h, 2);
  Rec(h).ring.flashCounter = 3;
  NpcGoalSorcererRing ring(h);
  EXPECT_EQ(NpcGetGoalKind(h), 3);
  for (int frame = 1; frame <= 2; ++frame) {
    EXPECT_EQ(ring.Process(), kGoalActive) << frame;
    EXPECT_TRUE(NpcIsTurnLocked(h)) << frame;
    EXPECT_EQ(GetCharaObject(&c)->colorA[2], 3.0f);
  }
  EXPECT_EQ(ring.Process(), kGoalCompleted);
  EXPECT_FALSE(NpcIsTurnLocked(h));
  EXPECT_EQ(GetCharaObject(&c)->colorA[2], 1.0f);
  EXPECT_EQ(NpcGetType(h), 0);
  // Type 3 keeps every colour at 2 until its counter ends; any other type
  // ends at once.
  NpcSetType(h, 3);
  Rec(h).ring.flashCounter = 2;
  NpcGoalSorcererRing three(h);
  EXPECT_EQ(three.Process(), kGoalActive);
  EXPECT_EQ(GetCharaObject(&c)->colorA[0], 2.0f);
  EXPECT_EQ(three.Process(), kGoalCompleted);
  EXPECT_EQ(GetCharaObject(&c)->colorA[0], 1.0f);
  NpcSetType(h, 1);
  NpcGoalSorcererRing one(h);
  EXPECT_EQ(one.Process(), kGoalCompleted);
}

}  // namespace
