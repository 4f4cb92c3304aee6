// The automatic movers over scripted battles of synthetic units: what each
// frames, how it turns, which side of the attack line it keeps, and the
// limits every framing keeps.
#include "battle/present/camera_movers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/present/camera_math.h"
#include "battle/present/camera_test_world.h"

namespace {

using BTL::CameraMode;
using BTL::kDeg;

class CameraMovers : public camtest::CameraFixture {
 protected:
  // The cast is unchecked, so call this only while an automatic mover is current. The start,
  // result and magic movers derive straight from CBtlCameraMoveTask and have no goal to read.
  BTL::CBtlCameraMoveAutoBase* Mover() { return static_cast<BTL::CBtlCameraMoveAutoBase*>(cam->GetCurrentMover()); }
};

TEST_F(CameraMovers, AllWithOnlyEnemiesFramesNothing) {
  world.priority = 9000;
  world.Add(9000, 1, {0, 0, 0});
  world.Add(9050, 2, {300, 0, 300});
  world.Add(9051, 2, {-300, 0, 300});
  world.rootControl = 0x20000006;
  world.marked = 9050;
  Frame();
  ASSERT_EQ(cam->GetMode(), CameraMode::All);
  // From here ComputeGoal has no party unit to frame and must return false, which leaves the
  // camera as the first frame put it. The comparisons below are exact because even one small
  // approach step would count as a failure.
  world.Unit(9000)->side = 2;  // nobody of the party in the list any more
  const Vec3 look = cam->GetFocusPoint();
  const float dist = cam->GetDistance();
  Frames(5);
  // The second half repeats the check with the priority unit gone from the world altogether, not
  // merely on the other side.
  world.Remove(9000);
  Frames(5);
  EXPECT_EQ(cam->GetFocusPoint().x, look.x);
  EXPECT_EQ(cam->GetDistance(), dist);
}

TEST_F(CameraMovers, AutoTurnsATenthOfADegreeEachFrame) {
  LeaderAndEnemy(2);
  Frame();
  ASSERT_EQ(cam->GetMode(), CameraMode::Auto);
  for (int i = 0; i < 10; ++i) {
    const float before = cam->GetRotation().y;
    Frame();
    // Wrapping the difference keeps a step across the half-turn seam small: from 179.95 to -179.95
    // degrees reads as 0.1, not -359.9.
    EXPECT_NEAR(BTL::WrapPi(cam->GetRotation().y - before), 0.1f * kDeg, 1e-6);
  }
}

TEST_F(CameraMovers, MultiWithOneUnitCircles) {
  LeaderAndEnemy();
  world.Unit(9000)->hp = 0;  // a knocked-out leader alone: mode 5 with one unit
  Frame();
  ASSERT_EQ(cam->GetMode(), CameraMode::Multi);
  ASSERT_EQ(cam->GetUnitCount(), 1);
  float last = cam->GetRotation().y;
  // The yaw in `last` was taken before these frames, so the first comparison in the loop spans
  // four frames of turning and the others one each.
  Frames(3);
  for (int i = 0; i < 20; ++i) {
    Frame();
    EXPECT_GT(BTL::WrapPi(cam->GetRotation().y - last), 0.0f);
    last = cam->GetRotation().y;
  }
}

// Two pad players and an enemy on the x axis: the camera looks at the
// attack line from the side it is on, or crosses when the side value asks.
TEST_F(CameraMovers, MultiKeepsItsSideOfTheAttackLine) {
  struct Case {
    float startYaw;  // the camera's side before
    // 0 keeps the side the camera is on, 1 asks for yaw 0 and 2 for yaw 180. So from 10 degrees, 2
    // has to cross the line while 1 and 0 both settle at yaw 0.
    int32_t lr;
    float wantYaw;
  };
  // The line runs along +x; the sides are the eye at -z (yaw 0) and at +z
  // (yaw 180).
  const Case cases[] = {{10 * kDeg, 0, 0.0f},  {170 * kDeg, 0, 180 * kDeg}, {10 * kDeg, 2, 180 * kDeg},
                        {170 * kDeg, 1, 0.0f}, {10 * kDeg, 1, 0.0f},        {170 * kDeg, 2, 180 * kDeg}};
  for (const Case& c : cases) {
    // Each case needs a camera with no history. The order matters: the old fixture is torn down
    // while its world still stands, and the new one is set up on an empty world. The framework's
    // own SetUp and TearDown pair up with these calls.
    TearDown();
    world = camtest::World();
    SetUp();
    world.priority = 9000;
    world.Add(9000, 1, {0, 0, 0}, 0).target = 9050;
    world.Add(9001, 1, {0, 0, -100}, 1).target = 9050;
    world.Add(9050, 2, {800, 0, 0});
    cam->SetRotation({0.4f, c.startYaw, 0});
    cam->SetPlayerLr(c.lr);
    Frames(600);
    ASSERT_EQ(cam->GetMode(), CameraMode::Multi);
    // The wrap makes -180 and 180 degrees the same answer, since the camera may reach the far side
    // from either direction.
    EXPECT_NEAR(std::fabs(BTL::WrapPi(cam->GetRotation().y - c.wantYaw)), 0.0f, 1e-3)
        << c.startYaw / kDeg << " lr " << c.lr;
    if (c.lr != 0) EXPECT_EQ(cam->GetPlayerLr(), 0) << "cleared once on the asked side";
  }
}

TEST_F(CameraMovers, MultiYawLevelsByDifference) {
  struct Case {
    float diffDeg;
    uint32_t level;
  };
  const Case cases[] = {{60, 4}, {30, 3}, {12, 2}, {3, 1}};
  for (const Case& c : cases) {
    TearDown();
    world = camtest::World();
    SetUp();
    world.priority = 9000;
    world.Add(9000, 1, {0, 0, 0}, 0).target = 9050;
    world.Add(9001, 1, {0, 0, -100}, 1).target = 9050;
    world.Add(9050, 2, {800, 0, 0});
    // Starting at minus the difference leaves exactly that much to turn. All four values are under
    // 90 degrees, so the camera is still on the yaw 0 side and the goal does not flip. A single
    // frame follows, because further approach would shrink the difference into a lower level.
    cam->SetRotation({0.4f, -c.diffDeg * kDeg, 0});  // goal yaw 0 (the eye on -z)
    Frame();
    auto* m = static_cast<BTL::CBtlCameraMoveMultiTask*>(cam->GetCurrentMover());
    EXPECT_EQ(m->GetLevel(), c.level) << c.diffDeg;
  }
}

TEST_F(CameraMovers, TargetRemembersAndForgets) {
  world.priority = 9000;
  world.Add(9000, 1, {0, 0, 0}, 0);
  world.marked = 9000;
  world.Unit(9000)->cameraKind = 2;
  for (int i = 0; i < 40; ++i) world.Add(9050 + i, 2, {float(50 * i), 0, 500});
  root->State().SetBattleState(12);
  Frame();
  ASSERT_EQ(cam->GetMode(), CameraMode::Target);
  // Targets 9050 to 9081 fill slots 0 to 31, and 9082 to 9089 find the list full.
  for (int i = 0; i < 40; ++i) {
    world.Unit(9000)->target = 9050 + i;
    Frame();
  }
  auto* t = static_cast<BTL::CBtlCameraMoveTargetTask*>(cam->GetCurrentMover());
  EXPECT_EQ(t->Remembered()[31], 9081);  // the 33rd and later are not stored
  // With no target, nothing new can take the slot that the removal frees. Unit 9055 sat in slot 5,
  // so the later entries move down by one: 9056 to slot 5, 9081 to slot 30, and slot 31 becomes 0.
  world.Unit(9000)->target = 0;
  world.Remove(9055);
  Frame();
  EXPECT_EQ(t->Remembered()[5], 9056);
  EXPECT_EQ(t->Remembered()[30], 9081);
  EXPECT_EQ(t->Remembered()[31], 0);
  world.Unit(9000)->target = 9089;
  Frame();
  EXPECT_EQ(t->Remembered()[31], 9089);
}

TEST_F(CameraMovers, LinearKeepsItsYawForACloseTarget) {
  LeaderAndEnemy();
  Frames(200);
  ASSERT_EQ(cam->GetMode(), CameraMode::Linear);
  const float goal = Mover()->GoalRot().y;
  // This point is about 15.6 from the origin and would swing the line by some 40 degrees. The goal
  // yaw must be the earlier one exactly, not a recomputed value.
  world.Unit(9050)->position = {10, 0, 12};  // closer than 20
  Frames(3);
  EXPECT_EQ(Mover()->GoalRot().y, goal);
}

TEST_F(CameraMovers, LinearPitchGrowsWithDistance) {
  LeaderAndEnemy();
  for (float z : {150.0f, 600.0f, 2000.0f, 2700.0f}) {
    world.Unit(9050)->position = {0, 0, z};
    Frame();
    ASSERT_EQ(cam->GetMode(), CameraMode::Linear);
    const float d = Mover()->GoalDistance();
    EXPECT_GE(d, 500.0f);
    EXPECT_LE(d, 3000.0f);
    // The pitch is 3 degrees at distance 500 and gains 0.002 degrees per unit: 1500 gives 5
    // degrees, 3000 gives 8. The goal is checked, not the camera, which lags behind it.
    EXPECT_NEAR(Mover()->GoalRot().x, 3 * kDeg + (d - 500.0f) * 0.002f * kDeg, 1e-6) << z;
  }
  world.Unit(9050)->position = {0, 0, 150};
  Frame();
  EXPECT_NEAR(Mover()->GoalRot().x, 3 * kDeg, 1e-6);
  // A giant leader drives the camera back to its farthest distance, where
  // it looks down 8 degrees.
  world.Unit(9000)->boxMax.y = 4000;
  Frame();
  EXPECT_EQ(Mover()->GoalDistance(), 3000.0f);
  EXPECT_NEAR(Mover()->GoalRot().x, 8 * kDeg, 1e-6);
}

TEST_F(CameraMovers, LinearTurnsAtLevelOneInTheWindow) {
  LeaderAndEnemy();
  Frames(300);
  auto* m = static_cast<BTL::CBtlCameraMoveLinearTask*>(cam->GetCurrentMover());
  ASSERT_FALSE(cam->IsTurnWindow());
  world.Unit(9050)->position = {600, 0, 0};  // new line: a quarter turn
  // The second enemy stands where the first does, so changing the target opens the window without
  // moving the attack line again.
  world.Add(9051, 2, {600, 0, 0});
  world.Unit(9000)->target = 9051;  // a new target opens the window
  Frame();
  ASSERT_TRUE(cam->IsTurnWindow());
  // Inside the window the level stays at 1 although about a quarter turn remains; once it closes,
  // the same kind of gap selects level 5.
  EXPECT_EQ(m->GetLevel(), 1u);
  const float before = cam->GetRotation().y;
  Frame();
  const float step = std::fabs(BTL::WrapPi(cam->GetRotation().y - before));
  EXPECT_GE(step, 0.5f * kDeg - 1e-6);
  EXPECT_LT(step, 0.7f * kDeg);
  Frames(40);
  EXPECT_FALSE(cam->IsTurnWindow());
  EXPECT_EQ(m->GetLevel(), 5u);  // more than 40 degrees left
}

TEST_F(CameraMovers, FreerunAndLonelyNeverTurn) {
  LeaderAndEnemy();
  cam->SetRotation({0.2f, 0.7f, 0});
  world.Unit(9000)->freeRunHeld = true;
  for (int i = 0; i < 30; ++i) {
    world.Unit(9000)->position = {float(i * 20), 0, float(i * 7)};
    Frame();
    ASSERT_EQ(cam->GetMode(), CameraMode::Freerun);
    EXPECT_EQ(cam->GetRotation().y, 0.7f);
  }
  world.Unit(9000)->freeRunHeld = false;
  world.Unit(9000)->target = 0;
  for (int i = 0; i < 30; ++i) {
    // The first pass jumps the leader from (580, 203) back to the origin, so even a sudden move
    // must leave the yaw untouched.
    world.Unit(9000)->position = {float(i * -20), 0, float(i * 7)};
    Frame();
    EXPECT_EQ(cam->GetRotation().y, 0.7f);
  }
  EXPECT_EQ(cam->GetMode(), CameraMode::Lonely);
}

TEST_F(CameraMovers, DynamicCutsEvery300FramesAndAlternates) {
  LeaderAndEnemy(2);
  world.Add(9001, 1, {-300, 0, 0}, 2);
  world.cameraSwitch = true;
  Frame();
  ASSERT_EQ(cam->GetMode(), CameraMode::Dynamic);
  auto* d = static_cast<BTL::CBtlCameraMoveDynamicTask*>(cam->GetCurrentMover());
  EXPECT_EQ(d->GetFocusUnit(), 9000);
  // The frame that enters the mode already counts as 1, so 299 more bring the counter to 300
  // without a cut.
  EXPECT_EQ(d->GetFrame(), 1u);
  Frames(299);
  EXPECT_EQ(d->GetFrame(), 300u);
  EXPECT_EQ(d->GetTurnDirection(), 1.0f);
  EXPECT_FALSE(IsScreenCrossfadeStarting());
  // The 301st frame cuts: a one-second cross-fade and the other direction.
  system.Reap();
  system.RunPhase1();
  system.RunPhase3();
  EXPECT_TRUE(IsScreenCrossfadeStarting());
  EXPECT_TRUE(CrossfadeLasts(1.0f));
  EXPECT_EQ(d->GetTurnDirection(), -1.0f);
  EXPECT_EQ(d->GetFrame(), 0u);
  // The cutting frame is stepped by hand so that the checks above see the cross-fade before this
  // call.
  cam->PreCameraUpdate();
  // The cut left the counter at 0: 300 frames bring it to 300 and the next one cuts again,
  // restoring the first direction.
  Frames(301);
  EXPECT_EQ(d->GetTurnDirection(), 1.0f);
}

TEST_F(CameraMovers, DynamicPicksAnotherUnitWhenItsFocusIsDown) {
  LeaderAndEnemy(2);
  world.Add(9001, 1, {-300, 0, 0}, 2);
  world.cameraSwitch = true;
  Frames(2);
  auto* d = static_cast<BTL::CBtlCameraMoveDynamicTask*>(cam->GetCurrentMover());
  ASSERT_EQ(d->GetFocusUnit(), 9000);
  // The replacement is expected on the very next frame, not at the next cut. Unit 9001 is the one
  // candidate left, so the draw has a single possible result.
  world.Unit(9000)->lifeState = 1;
  Frame();
  EXPECT_EQ(d->GetFocusUnit(), 9001);  // alive and not an enemy
  world.Unit(9001)->lifeState = 1;
  Frame();
  EXPECT_EQ(d->GetFocusUnit(), 0);  // nobody left: the camera stays
}

TEST_F(CameraMovers, PickLiveUnitDrawsNothingFromNothing) {
  EXPECT_EQ(BTL::PickLiveUnit(nullptr, 0), 0);
  const int32_t ids[] = {9050, 1234};
  world.Add(9050, 2, {0, 0, 0});
  // Neither id qualifies: 9050 is an enemy and 1234 was never added to the world.
  EXPECT_EQ(BTL::PickLiveUnit(ids, 2), 0);
  world.Add(9000, 1, {0, 0, 0});
  const int32_t more[] = {9050, 9000, 1234};
  EXPECT_EQ(BTL::PickLiveUnit(more, 3), 9000);
}

// Every framing distance stays within [500, 3000], for units near, far and
// far outside the arena.
TEST_F(CameraMovers, FramingDistancesStayInRange) {
  const CameraMode modes[] = {CameraMode::Linear, CameraMode::Freerun, CameraMode::Lonely, CameraMode::Multi,
                              CameraMode::Auto,   CameraMode::All,     CameraMode::Target, CameraMode::Dynamic};
  const Vec3 places[] = {{0, 0, 30}, {0, 0, 400}, {5000, 3000, -5000}, {-2000, 0, 2000}};
  LeaderAndEnemy(0);
  world.Add(9001, 1, {100, 0, -100}, 1).target = 9050;
  for (CameraMode m : modes) {
    for (const Vec3& p : places) {
      world.Unit(9050)->position = p;
      cam->SelectMode();
      // Going through None makes the next call a change of mode for every place, though `m` was
      // already forced for the previous one.
      cam->ChangeMode(CameraMode::None);
      cam->ChangeMode(m);
      // Updating the mover directly keeps the forced mode, where a whole frame could select
      // another from the units' state.
      cam->GetCurrentMover()->Update();
      const float d = Mover()->GoalDistance();
      // The lower limit also catches a mover that computed no goal, since its goal distance starts
      // at 0.
      EXPECT_GE(d, 500.0f) << int(m);
      EXPECT_LE(d, 3000.0f) << int(m);
    }
  }
}

TEST_F(CameraMovers, CutCopiesTheGoalOnce) {
  LeaderAndEnemy();
  Frame();
  cam->SetCut(true);
  Frame();
  EXPECT_FALSE(cam->IsCut());
  // Equality is exact because a cut copies the goal instead of approaching it.
  EXPECT_EQ(cam->GetDistance(), Mover()->GoalDistance());
  EXPECT_EQ(cam->GetRotation().x, Mover()->GoalRot().x);
  // The far enemy moves the goal well away, so one frame of ordinary approach cannot reach it.
  // Equality here would mean the cut was still in force.
  world.Unit(9050)->position = {0, 0, 2500};
  Frame();
  EXPECT_NE(cam->GetDistance(), Mover()->GoalDistance());  // approaching again
}

}  // namespace
