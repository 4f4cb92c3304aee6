// The scripted fixed camera: holds, the command queue, the six channels
// with their four curves, unit targets seen from behind, the blend-in and
// the winner camera.
#include "battle/present/camera_fix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/present/camera_math.h"
#include "battle/present/camera_test_world.h"

namespace {

using BTL::kDeg;
using Fix = BTL::CBtlCameraMoveFixTask;

// The tests mostly call Update on the fix mover directly, so one call is one frame of its curves.
class FixCamera : public camtest::CameraFixture {
 protected:
  Fix* fix() { return cam->GetFixMover(); }
  // The fix mover held by unit 9000 with a target in world space.
  void HoldWithWorldTarget() {
    // The hold has to come first, because the queue refuses commands while nobody holds the mover.
    // The Update then applies the queued target, so moves queued later by a test start from
    // channels that already have one.
    fix()->Hold(9000, false);
    ASSERT_TRUE(fix()->SetFixTarget(0, 0, 0, 0, -1));
    fix()->Update(false);
  }
  // Scalar channels live in x of their vector; for channel 0 this reads just one component of the
  // position offset.
  float Value(int c) const { return cam->GetFixMover()->GetChannel(c).value.x; }
};

TEST_F(FixCamera, HoldsAndReleasesByOwner) {
  // Two holds by one owner count as two, so the first Release(9000) leaves the mover active. The
  // unforced calls for 9001 change neither owner nor count.
  fix()->Hold(9000, false);
  fix()->Hold(9000, false);
  fix()->Hold(9001, false);  // another owner without force
  EXPECT_EQ(fix()->GetOwnerId(), 9000);
  fix()->Release(9001);
  fix()->Release(9000);
  EXPECT_TRUE(fix()->IsActive());
  fix()->Release(9000);
  EXPECT_FALSE(fix()->IsActive());
  fix()->Hold(9000, false);
  fix()->Hold(9001, true);  // force takes it over, reset
  EXPECT_EQ(fix()->GetOwnerId(), 9001);
  EXPECT_EQ(fix()->GetHoldCount(), 1u);
}

TEST_F(FixCamera, QueueTakes32AndDropsBadCommands) {
  EXPECT_FALSE(fix()->SetFixTarget(0, 0, 0, 0, -1));  // not held
  fix()->Hold(9000, false);
  struct Bad {
    int32_t channel, curve;
  };
  // Channels run from 0 to 5 and curves from 0 to 3; each row oversteps a single bound, so a
  // missing check shows up by itself.
  for (const Bad& b : {Bad{-1, 1}, Bad{6, 1}, Bad{0, 4}, Bad{1, -1}})
    EXPECT_FALSE(fix()->StartFixMove(b.channel, 0, b.curve, 0, 5, 1, 2, 3, 0, 0));
  EXPECT_FALSE(fix()->SetFixTarget(3, 0, 0, 0, -1));
  EXPECT_FALSE(fix()->SetFixTarget(-1, 0, 0, 0, -1));
  EXPECT_EQ(fix()->QueuedCommands(), 0u);
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(fix()->StartFixMove(5, 0, 1, 0, 10, 60, 0, 0, 0, 0));
  EXPECT_FALSE(fix()->StartFixMove(5, 0, 1, 0, 10, 60, 0, 0, 0, 0));
  // A switch is refused too once 32 moves wait, as the command types share one queue.
  EXPECT_FALSE(fix()->SetFixPos(false));
  EXPECT_EQ(fix()->QueuedCommands(), 32u);
  // One Update empties the whole queue, even though no target was set.
  fix()->Update(false);
  EXPECT_EQ(fix()->QueuedCommands(), 0u);
}

TEST_F(FixCamera, FieldOfViewMovesBeforeATargetOthersWait) {
  fix()->Hold(9000, false);
  fix()->StartFixMove(5, 0, 1, 0, 0, 30, 0, 0, 0, 0);
  fix()->StartFixMove(3, 0, 1, 0, 0, 777, 0, 0, 0, 0);
  fix()->Update(false);
  // Time 0 lets the field of view land at once without a target, while the distance keeps its
  // initial 0.
  EXPECT_EQ(Value(5), 30.0f);
  EXPECT_EQ(Value(3), 0.0f);
  EXPECT_EQ(fix()->GetTargetKind(), -1);
}

TEST_F(FixCamera, TimeZeroJumpsAndBadTimesCount) {
  HoldWithWorldTarget();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  fix()->StartFixMove(3, 0, 1, 0, 0, 640, 0, 0, 0, 0);
  fix()->StartFixMove(1, 0, 3, 0, nan, 0.5f, 0, 0, 0, 0);  // NaN counts as 0
  fix()->StartFixMove(4, 0, 2, 0, -5, 0.25f, 0, 0, 0, 0);  // below 0 raised to 0
  fix()->Update(false);
  EXPECT_EQ(Value(3), 640.0f);
  EXPECT_EQ(Value(1), 0.5f);
  EXPECT_EQ(Value(4), 0.25f);
  // The value is added to where the channel stands, 640 + 10 = 650. 1e30 frames don't fit 32 bits,
  // and converting such a float directly is undefined, so the length has to stop at the largest
  // uint32.
  fix()->StartFixMove(3, 1, 1, 0, 1e30f, 10, 0, 0, 0, 0);  // relative, an endless move
  fix()->Update(false);
  EXPECT_EQ(fix()->GetChannel(3).length, 0xFFFFFFFFu);
  EXPECT_EQ(fix()->GetChannel(3).goal.x, 650.0f);
  EXPECT_TRUE(std::isfinite(Value(3)));
}

TEST_F(FixCamera, LinearDistanceAndFovArriveAFrameAfterTheAngles) {
  HoldWithWorldTarget();
  fix()->StartFixMove(1, 0, 1, 0, 4, 0.4f, 0, 0, 0, 0);
  fix()->StartFixMove(3, 0, 1, 0, 4, 1400, 0, 0, 0, 0);
  fix()->StartFixMove(5, 0, 1, 0, 4, 65, 0, 0, 0, 0);
  const float d0 = Value(3);
  fix()->Update(false);               // commands and the first step
  EXPECT_NEAR(Value(1), 0.1f, 1e-6);  // 1/4 of the way
  EXPECT_EQ(Value(3), d0);            // its first step is the start
  // Four updates in all complete the pitch move; distance and field of view need a fifth, because
  // their first step only gave the start.
  for (int i = 0; i < 3; ++i) fix()->Update(false);
  EXPECT_EQ(Value(1), 0.4f);
  EXPECT_NE(Value(3), 1400.0f);
  EXPECT_NE(Value(5), 65.0f);
  fix()->Update(false);
  EXPECT_EQ(Value(3), 1400.0f);
  EXPECT_EQ(Value(5), 65.0f);
}

TEST_F(FixCamera, CubicSolvesAOrB) {
  HoldWithWorldTarget();
  const float start = Value(3);
  // a from b and c: the curve ends on the goal.
  fix()->StartFixMove(3, 0, 3, 0, 10, start + 500, 0, 0, 2.0f, 0.1f);
  fix()->Update(false);
  const Fix::ChannelState& c = fix()->GetChannel(3);
  // With b 2 and c 0.1 over 10 frames, a = 50 - (10 + 20) = 20. The first frame adds 20 + 2 + 0.1
  // = 22.1, and frame 10 gives 200 + 200 + 100 = 500, the full difference.
  EXPECT_NEAR(c.a, 500.0f / 10 - (10 * 0.1f * 10 + 10 * 2.0f), 1e-4);
  EXPECT_NEAR(Value(3), start + (1 * c.b + 1 * c.a + 1 * c.c), 1e-3);
  for (int i = 0; i < 9; ++i) fix()->Update(false);
  EXPECT_EQ(Value(3), start + 500);
  // Turn bit 3: a is the current velocity and b is solved.
  fix()->StartFixMove(1, 0, 1, 0, 5, 1.0f, 0, 0, 0, 0);
  fix()->Update(false);
  // Copied out, since GetChannel returns a reference to live state that the next command
  // overwrites.
  const float v = fix()->GetChannel(1).velocity;
  EXPECT_NEAR(v, 0.2f, 1e-6);
  fix()->StartFixMove(1, 0, 3, 8, 10, 0.5f, 0, 0, 0, 0.05f);
  fix()->Update(false);
  const Fix::ChannelState& d = fix()->GetChannel(1);
  EXPECT_EQ(d.a, v);
  // For a start at 0.2, b = 0.3 / 100 - (0.02 + 0.5) = -0.517; after 10 frames 2 - 51.7 + 50 = 0.3
  // closes the gap.
  EXPECT_NEAR(d.b, std::fabs(0.5f - d.start.x) / 100 - (v / 10 + 10 * 0.05f), 1e-6);
}

TEST_F(FixCamera, UnitSeenFromBehindIsTurnedAround) {
  // The relative yaws of the rows are 90, -60, 150, 150 and 150. The first two leave the shot as
  // it is; 150 turns it around unless targetFlags has bit 0 set, and bit 1 doesn't prevent it.
  struct Case {
    float facingDeg;
    uint32_t targetFlags;
    bool reversed;
  };
  // The camera's yaw is 0; a unit facing f gives the relative yaw 90 - f.
  const Case cases[] = {{0, 0, false}, {150, 0, false}, {-60, 0, true}, {-60, 1, false}, {-60, 2, true}};
  for (const Case& c : cases) {
    // gtest runs SetUp once per test, so the fixture is rebuilt by hand to keep the hold and fix
    // flags of one case out of the next.
    TearDown();
    world = camtest::World();
    SetUp();
    world.Add(9050, 2, {100, 0, 200}).facing = c.facingDeg * kDeg;
    cam->SetDistance(500);
    fix()->Hold(9000, false);
    fix()->SetFixTarget(1, c.targetFlags, 9050, 0, -1);
    fix()->Update(true);
    EXPECT_EQ(fix()->CheckFixReverse(), c.reversed) << c.facingDeg << " " << c.targetFlags;
    // Entering takes the camera over without a jump.
    EXPECT_NEAR(fix()->GetResultRotation().y, 0.0f, 1e-3) << c.facingDeg;
    EXPECT_NEAR(fix()->GetResultDistance(), 500.0f, 1e-3);
    // The unit stands at x 100, so a shot point near 0 shows that entering kept the camera's own
    // point instead of snapping to the unit.
    EXPECT_NEAR(fix()->GetShotPoint().x, 0.0f, 0.05f);
  }
}

TEST_F(FixCamera, BlendGivesFifteenStepsThenTheResult) {
  fix()->Hold(9000, false);
  fix()->SetFixTarget(0, 0, 0, 0, -1);
  // Time 0 puts the shot itself at 2000 on the first Update, so the values in between come from
  // the blend alone.
  fix()->StartFixMove(3, 0, 1, 0, 0, 2000, 0, 0, 0, 0);
  fix()->StartBlend();
  cam->SetDistance(1000);
  float last = 1000;
  for (int i = 1; i <= 15; ++i) {
    fix()->Update(true);
    EXPECT_EQ(fix()->GetBlendCounter(), uint32_t(i));
    EXPECT_GT(cam->GetDistance(), last);
    EXPECT_LT(cam->GetDistance(), 2000.0f) << i;
    last = cam->GetDistance();
  }
  fix()->Update(true);
  EXPECT_EQ(cam->GetDistance(), 2000.0f);
  EXPECT_FALSE(fix()->GetFixFlags() & Fix::kBlending);
}

TEST_F(FixCamera, WinnerCameraRisesFromStartToEnd) {
  world.priority = 9000;
  auto& u = world.Add(9000, 1, {300, 0, -200}, 0);
  u.charaId = 7;
  cam->StartWinnerCamera(9000);
  const BTL::WinnerCameraRow* row = BTL::GetWinnerCameraRow(7);
  ASSERT_NE(row, nullptr);
  // Checked before a frame runs: StartWinnerCamera itself already puts the camera at the start of
  // the row.
  EXPECT_NEAR(cam->GetFocusPoint().y, row->start.y, 1e-3);
  EXPECT_NEAR(cam->GetDistance(), 230.0f, 1e-3);
  cam->SelectMode();
  ASSERT_EQ(cam->GetMode(), BTL::CameraMode::Fix);
  float last = cam->GetFocusPoint().y;
  for (int i = 0; i < 120; ++i) {
    Frame();
    EXPECT_GE(cam->GetFocusPoint().y, last);
    last = cam->GetFocusPoint().y;
  }
  EXPECT_NEAR(last, row->end.y, 1e-3);
  EXPECT_EQ(BTL::GetWinnerCameraRow(0), nullptr);
  EXPECT_EQ(BTL::GetWinnerCameraRow(10), nullptr);
}

TEST_F(FixCamera, WinnerCameraWithoutARowHoldsTheUnit) {
  world.priority = 9000;
  world.Add(9000, 1, {300, 0, -200}, 0).charaId = 12;
  cam->SetDistance(900);
  cam->StartWinnerCamera(9000);
  // Without a row for 12 the mover is still held and aimed at the unit, and ten frames leave the
  // distance at 900.
  EXPECT_TRUE(fix()->IsActive());
  EXPECT_EQ(fix()->GetTargetKind(), 1);
  Frames(10);
  EXPECT_NEAR(cam->GetDistance(), 900.0f, 1e-3);
}

}  // namespace
