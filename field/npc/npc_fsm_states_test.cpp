// The state-machine states on real NPCs: the wander timers, the return to
// a released move area, the move-area and wall messages, discovery, the
// chase stopping at its territory's edge and the two ways home.
#include "field/npc/npc_fsm_states.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/crt.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_goal_ops.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_steps.h"
#include "field/npc/npc_test_world.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_manager.h"

namespace {

using npc_test::World;

class NpcStates : public World {
 protected:
  void TearDown() override {
    GetWindowManager().DestroyAllBalloons();
    World::TearDown();
  }
  // A state-machine NPC in the wander state.
  NpcHandle Wanderer(int32_t kind = kNpcPerson) {
    const NpcHandle h = Make(Usable(kind == kNpcPerson ? 1 : 2), kind);
    EXPECT_TRUE(NpcRequestFsmState(h, 1, false, true));
    return h;
  }
  static int32_t Sub(NpcHandle h) { return Rec(h).ai.work.subState; }
};

TEST_F(NpcStates, IdleTimersDrawWithinTheirRanges) {
  const NpcHandle h = Wanderer();
  NpcWander& w = Rec(h).wander;
  int lo = 1000, hi = -1000;
  for (int i = 0; i < 2000; ++i) {
    NpcFsmMove::SetSubState(h, NpcFsmMove::kIdle, true);
    lo = std::min(lo, w.timerTarget);
    hi = std::max(hi, w.timerTarget);
  }
  EXPECT_GE(lo, 150);
  EXPECT_LE(hi, 209);
  EXPECT_LT(lo, 160);
  EXPECT_GT(hi, 199);
  // The short first idle: 20 to 139 frames, once.
  for (int i = 0; i < 200; ++i) {
    w.bits |= 4;
    NpcFsmMove::SetSubState(h, NpcFsmMove::kIdle, true);
    EXPECT_GE(w.timerTarget, 20);
    EXPECT_LE(w.timerTarget, 139);
    EXPECT_EQ(w.bits & 4, 0);
  }
  // A base of 0 leaves the sub-state untimed.
  w.walkBase = 0;
  NpcFsmMove::SetSubState(h, NpcFsmMove::kWalk, true);
  EXPECT_EQ(w.untimed, 1);
  EXPECT_EQ(NpcGetMoveMode(h), kNpcMoveRamp);
}

TEST_F(NpcStates, ReleasedMoveAreaMakesTheNextIdleEndInAWalk) {
  const NpcHandle h = Wanderer();
  NpcRecord& r = Rec(h);
  AiAreaRelease(&r.move.moveArea);
  NpcFsmMove::SetSubState(h, NpcFsmMove::kReturn, true);
  EXPECT_EQ(Sub(h), NpcFsmMove::kIdle);
  EXPECT_EQ(r.wander.idleBase, 0);
  EXPECT_EQ(r.wander.untimed, 1);
  // An idle base of 0 walks as soon as the idle is due: untimed here, so
  // give it a timer and let the turn be done.
  r.wander.untimed = 0;
  r.wander.timerTarget = 0;
  GetCharaObject(&r.view.chara)->yaw = GetCharaObject(&r.view.chara)->yawTarget;
  r.wander.turnBase = 0;
  GetNpcFsmMove()->Execute(h);
  EXPECT_EQ(Sub(h), NpcFsmMove::kWalk);
}

TEST_F(NpcStates, MoveAreaMessageStartsTheReturnOnce) {
  const NpcHandle h = Wanderer();
  NpcRecord& r = Rec(h);
  NpcFsmMove::SetSubState(h, NpcFsmMove::kWalk, true);
  EXPECT_FALSE(NpcSendAiMessage(&r, kNpcMsgLeftMoveArea, nullptr, 0));
  EXPECT_EQ(Sub(h), NpcFsmMove::kReturn);
  r.ai.work.frames = 7;
  EXPECT_TRUE(NpcSendAiMessage(&r, kNpcMsgLeftMoveArea, nullptr, 0));
  EXPECT_EQ(r.ai.work.frames, 7);  // nothing changed
  // A wall while returning is taken and changes nothing either.
  EXPECT_TRUE(NpcSendAiMessage(&r, kNpcMsgWall, nullptr, 0));
  EXPECT_EQ(Sub(h), NpcFsmMove::kReturn);
  // A disabled move area is not returned to.
  NpcFsmMove::SetSubState(h, NpcFsmMove::kWalk, true);
  AiAreaSetEnabled(r.move.moveArea, false);
  EXPECT_FALSE(NpcSendAiMessage(&r, kNpcMsgLeftMoveArea, nullptr, 0));
  EXPECT_EQ(Sub(h), NpcFsmMove::kWalk);
  // Hold (kind 4) keeps it idle until released.
  EXPECT_FALSE(NpcSendAiMessage(&r, kNpcMsgHearPlayer, nullptr, 1));
  EXPECT_EQ(Sub(h), NpcFsmMove::kIdle);
  NpcFsmMove::SetSubState(h, NpcFsmMove::kWalk, true);
  EXPECT_EQ(Sub(h), NpcFsmMove::kIdle);
  NpcSendAiMessage(&r, kNpcMsgHearPlayer, nullptr, 0);
  NpcFsmMove::SetSubState(h, NpcFsmMove::kWalk, true);
  EXPECT_EQ(Sub(h), NpcFsmMove::kWalk);
}

TEST_F(NpcStates, DiscoveryWithoutTheTargetGoesBackToWandering) {
  const NpcHandle h = Wanderer(kNpcEnemy);
  NpcRecord& r = Rec(h);
  NpcSetFlag(h, 1020, true);
  ASSERT_TRUE(NpcRequestFsmState(h, 6, false, true));
  const CWindowManager& wm = GetWindowManager();
  EXPECT_EQ(wm.GetBalloonById(wm.FindBalloonByChara(r.view.chara))->GetKind(), 6);
  r.ai.work.frames = 1;
  r.fsm.Update();  // no target at all: lost
  EXPECT_EQ(wm.GetBalloonById(wm.FindBalloonByChara(r.view.chara))->GetKind(), 7);
  EXPECT_EQ(NpcGetFsmStateType(h), 1);
}

class NpcChaseState : public NpcStates {
 protected:
  NpcHandle Chaser(Vec3 target) {
    player_ = Bare(0x7FFFFFFF, target);
    SetPlayerCharaHandle(player_);
    const NpcHandle h = Make(Usable(2), kNpcEnemy);
    EXPECT_TRUE(NpcRequestFsmState(h, 2, false, true));
    return h;
  }
  CharaHandle player_ = 0;
};

TEST_F(NpcChaseState, StopsWhenTheNextStepLeavesTheTerritory) {
  const NpcHandle h = Chaser({0, 0, 300});
  NpcRecord& r = Rec(h);
  EXPECT_EQ(Sub(h), NpcFsmChase::kChase);
  EXPECT_EQ(NpcGetMoveTarget(h).z, 300.0f);
  // Running at its target near the territory's edge (radius 750): the
  // target is inside, the next step is not.
  GetCharaObject(&player_)->position = {0, 0, 745};
  r.move.position = {0, 0, 740};
  r.move.velocity = {0, 0, 1200};
  r.fsm.Update();
  EXPECT_EQ(NpcGetMoveTarget(h).z, 745.0f);
  EXPECT_EQ(Sub(h), NpcFsmChase::kStop);
  // Stopped, it waits for the stop timer, then returns home.
  r.move.velocity = {0, 0, 0};
  GetCharaObject(&r.view.chara)->yaw = GetCharaObject(&r.view.chara)->yawTarget;
  GetCharaObject(&player_)->position = {0, 0, 5000};
  r.ai.work.frames = r.chase.timerTarget - 1;
  r.fsm.Update();
  EXPECT_EQ(Sub(h), NpcFsmChase::kStop);
  r.ai.work.frames = r.chase.timerTarget;
  r.fsm.Update();
  EXPECT_EQ(Sub(h), NpcFsmChase::kReturn);
}

TEST_F(NpcChaseState, ReturnWithoutWalkingHomeRequestsTheWanderState) {
  const struct {
    bool returnsHome, territory, homeFacing;
    bool territoryMovedToPosition;
  } cases[] = {{false, true, true, false}, {false, true, false, false}, {true, false, false, true}};
  for (const auto& c : cases) {
    const NpcHandle h = Chaser({0, 0, 5000});  // absent from the territory
    NpcRecord& r = Rec(h);
    NpcRemoveTarget(h, 0, 0);
    NpcFsmChase::SetSubState(h, NpcFsmChase::kReturn, true);
    EXPECT_EQ(Sub(h), NpcFsmChase::kReturn);
    NpcSetFlag(h, 1030, c.returnsHome);
    NpcSetFlag(h, 1035, c.territory);
    NpcSetFlag(h, 1031, c.homeFacing);
    r.chase.homeFacing = 1.0f;
    r.move.position = {40, 0, 40};
    r.fsm.Update();
    EXPECT_EQ(NpcGetFsmStateType(h), 1);
    if (c.homeFacing) EXPECT_FLOAT_EQ(goal_ops::NpcGetTargetFacing(h), 1.0f);
    const Vec3 centre = AiAreaGetCentre(r.sense.territory, 1);
    EXPECT_EQ(centre.x == 40.0f, c.territoryMovedToPosition);
    NpcHandle gone = h;
    NpcRelease(&gone);
  }
}

TEST_F(NpcStates, StateTable) {
  EXPECT_EQ(GetNpcFsmState(0), GetNpcFsmState(3));
  EXPECT_EQ(GetNpcFsmState(1), GetNpcFsmMove());
  EXPECT_EQ(GetNpcFsmState(2), GetNpcFsmChase());
  EXPECT_EQ(GetNpcFsmState(6), GetNpcFsmDiscovery());
  EXPECT_NE(GetNpcFsmState(4), nullptr);
  EXPECT_NE(GetNpcFsmState(5), nullptr);
  EXPECT_EQ(GetNpcFsmState(7), nullptr);
  EXPECT_EQ(GetNpcFsmState(-1), nullptr);
}

}  // namespace
