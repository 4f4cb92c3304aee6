// Steering: the defaults and setters, each behaviour on its edges (arrive at
// rest, evade's 100-unit reach, pursuit head-on), weighted and prioritised
// sums with the maximum force, the persisting force, the start ramp, the
// turn brake and damping, following a path, and the plain control unit.
#include "field/npc/steering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A vehicle whose every value the test sets.
struct Unit : ControlUnit {
  Vec3 pos{0, 0, 0}, vel{0, 0, 0}, heading{0, 0, 1};
  float maxSpeed = 150.0f, maxForce = 1000.0f, turnRate = 0.3f, damping = 0.0f;
  float angleX = 0.0f, angleY = 0.0f;
  int32_t frames = 14;
  const Vec3* GetPosition() const override { return &pos; }
  const Vec3* GetVelocity() const override { return &vel; }
  const Vec3* GetHeading() const override { return &heading; }
  float GetParamB() const override { return maxSpeed; }
  float GetParamC() const override { return maxForce; }
  float GetMaxTurnRate() const override { return turnRate; }
  float GetSpeed() const override { return Vec3Length(&vel); }
  float GetParamD() const override { return damping; }
  float GetAngleX() const override { return angleX; }
  float GetAngleY() const override { return angleY; }
  int32_t GetIntParam() const override { return frames; }
};

void ExpectVec(const Vec3& got, float x, float y, float z, const char* what = "") {
  EXPECT_NEAR(got.x, x, 1e-3f) << what;
  EXPECT_NEAR(got.y, y, 1e-3f) << what;
  EXPECT_NEAR(got.z, z, 1e-3f) << what;
}

TEST(Steering, DefaultsAndSetters) {
  Unit u;
  Steering s(&u);
  EXPECT_TRUE(s.IsEnabled());
  EXPECT_EQ(s.GetVehicle(), &u);
  EXPECT_EQ(s.GetSummingMethod(), 0);
  EXPECT_TRUE(s.IsBehaviourOn(-1));
  EXPECT_EQ(s.GetDeceleration(), 2);
  EXPECT_FLOAT_EQ(s.GetTurnThreshold(), 0.10471976f);
  EXPECT_EQ(s.GetRampFrames(), 12);
  EXPECT_EQ(s.GetTurnFrames(), 180);
  for (int i = 0; i < Steering::kWeightCount; ++i) EXPECT_EQ(s.GetWeight(i), 1.0f) << i;
  EXPECT_EQ(s.GetWeight(7), 0.0f);
  EXPECT_EQ(s.GetWeight(-1), 0.0f);
  s.SetWeight(7, 5.0f);  // ignored
  EXPECT_FALSE(s.HasPath());
  EXPECT_FALSE(s.GetWaypoint(nullptr));

  s.SetBehaviour(Steering::kSeek, true);
  s.SetBehaviour(Steering::kEvade, true);
  EXPECT_EQ(s.GetBehaviours(), 0x41u);
  EXPECT_FALSE(s.IsBehaviourOn(-1));
  s.SetBehaviour(-1, false);  // only "on" clears
  EXPECT_EQ(s.GetBehaviours(), 0x41u);
  s.SetBehaviour(-1, true);
  EXPECT_EQ(s.GetBehaviours(), 0u);
  s.SetBehaviour(40, true);  // no such bit
  EXPECT_EQ(s.GetBehaviours(), 0u);

  s.SetRampFrames(-5);
  s.SetTurnFrames(-1);
  EXPECT_EQ(s.GetRampFrames(), 0);
  EXPECT_EQ(s.GetTurnFrames(), 0);
  s.SetAgent(2, &u);
  EXPECT_EQ(s.GetAgent(2), nullptr);
  s.SetAgent(1, &u);
  EXPECT_EQ(s.GetAgent(1), &u);

  const Vec3 points[2] = {{1, 2, 3}, {4, 5, 6}};
  ASSERT_TRUE(s.SetPath(points, 2, true));
  EXPECT_TRUE(s.HasPath());
  EXPECT_TRUE(s.GetPath().TestFlag(NavPath::kLoop));
  Vec3 w;
  ASSERT_TRUE(s.GetWaypoint(&w));
  EXPECT_EQ(w.z, 3.0f);
  s.SetOption(Steering::kDamping, true);
  s.SetSummingMethod(1);
  s.Init();  // everything back, the vehicle and path too
  EXPECT_FALSE(s.HasVehicle());
  EXPECT_FALSE(s.GetPath().IsValid());
  EXPECT_EQ(s.GetRampFrames(), 12);
  EXPECT_FALSE(s.TestOption(Steering::kDamping));
  EXPECT_EQ(s.GetAgent(1), nullptr);
}

TEST(Steering, BehavioursOnTheirEdges) {
  Unit u;
  Steering s(&u);
  struct Case {
    const char* what;
    Vec3 pos, vel;
    Vec3 (*run)(const Steering&, const Vec3& target);
    Vec3 target;
    Vec3 want;
  };
  auto seek = [](const Steering& st, const Vec3& t) { return st.Seek(t); };
  auto flee = [](const Steering& st, const Vec3& t) { return st.Flee(t); };
  auto arrive = [](const Steering& st, const Vec3& t) { return st.Arrive(t, 2); };
  const Case cases[] = {
      {"seek", {0, 0, 0}, {0, 0, 0}, seek, {0, 0, 300}, {0, 0, 150}},
      {"seek subtracts velocity", {0, 0, 0}, {10, 0, 20}, seek, {0, 0, 300}, {-10, 0, 130}},
      {"seek on the target", {5, 5, 5}, {1, 0, 0}, seek, {5, 5, 5}, {-1, 0, 0}},
      {"flee", {0, 0, 0}, {0, 0, 0}, flee, {0, 0, 300}, {0, 0, -150}},
      {"arrive at rest", {0, 0, 0}, {0, 0, 0}, arrive, {0, 0, 300}, {0, 0, 0}},
      {"arrive keeps the current speed", {0, 0, 0}, {0, 0, 50}, arrive, {300, 0, 0}, {50, 0, -50}},
      {"arrive slows near the target", {0, 0, 0}, {0, 0, 50}, arrive, {3, 0, 0}, {5, 0, -50}},
      {"arrive on the target", {1, 1, 1}, {0, 0, 50}, arrive, {1, 1, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    u.pos = c.pos;
    u.vel = c.vel;
    ExpectVec(c.run(s, c.target), c.want.x, c.want.y, c.want.z, c.what);
  }
  Steering none(nullptr);
  ExpectVec(none.Seek({0, 0, 100}), 0, 0, 0, "no vehicle");
}

TEST(Steering, EvadeReachAndPrediction) {
  Unit u, agent;
  Steering s(&u);
  agent.pos = {0, 0, 100};
  ExpectVec(s.Evade(agent), 0, 0, -150, "at 100: acts");
  agent.pos = {0, 0, 100.01f};
  ExpectVec(s.Evade(agent), 0, 0, 0, "at 100.01: nothing");
  // Look-ahead 60 / 150 + 10 (the agent's speed) = 10.4 frames of (10, 0, 0).
  agent.pos = {0, 0, 60};
  agent.vel = {10, 0, 0};
  const Vec3 e = s.Evade(agent);
  const float px = 104.0f, pz = 60.0f, len = std::sqrt(px * px + pz * pz);
  ExpectVec(e, -px / len * 150.0f, 0, -pz / len * 150.0f, "predicted");
  u.maxSpeed = 0.0f;  // no speed to flee at: -velocity, no division
  u.vel = {1, 2, 3};
  ExpectVec(s.Evade(agent), -1, -2, -3, "max speed 0");
}

TEST(Steering, PursuitHeadOnAndPredicted) {
  Unit u, agent;
  Steering s(&u);
  agent.pos = {0, 0, 100};
  agent.vel = {30, 0, 0};
  // The agent heads on along the line from us while we face against its
  // heading: its position is sought as it stands.
  agent.heading = {0, 0, 1};
  u.heading = {0, 0, -1};
  ExpectVec(s.Pursuit(agent), 0, 0, 150, "seek the agent");
  u.heading = {0, 0, 1};  // facing the same way: predicted, 100 / 150 frames on
  const float bx = 30.0f * 100.0f / 150.0f, blen = std::sqrt(bx * bx + 100.0f * 100.0f);
  ExpectVec(s.Pursuit(agent), bx / blen * 150.0f, 0, 100.0f / blen * 150.0f, "same heading");
  agent.heading = {1, 0, 0};  // crossing: aim ahead, 100 / 150 frames on
  const Vec3 p = s.Pursuit(agent);
  const float ax = 30.0f * 100.0f / 150.0f, len = std::sqrt(ax * ax + 100.0f * 100.0f);
  ExpectVec(p, ax / len * 150.0f, 0, 100.0f / len * 150.0f, "predicted");
}

TEST(Steering, WeightedSumCutToMaximumForceAndPersists) {
  Unit u;
  Steering s(&u);
  s.SetSummingMethod(Steering::kWeightedSum);
  s.SetBehaviour(Steering::kSeek, true);
  s.SetTarget({0, 0, 300});
  ExpectVec(s.Calculate(), 0, 0, 150, "seek");
  // The force persists: a second seek adds on top (the vehicle did not move).
  ExpectVec(s.Calculate(), 0, 0, 300, "persisting");
  s.ResetForce();
  u.maxForce = 100.0f;
  ExpectVec(s.Calculate(), 0, 0, 100, "truncated");
  s.ResetForce();
  u.maxForce = 1000.0f;
  s.SetWeight(Steering::kSeek, 0.5f);
  s.SetBehaviour(Steering::kFlee, true);
  s.SetWeight(Steering::kFlee, 0.25f);
  ExpectVec(s.Calculate(), 0, 0, 37.5f, "weights");
  // Evade needs agent 0.
  s.ResetForce();
  s.SetBehaviour(-1, true);
  s.SetBehaviour(Steering::kEvade, true);
  Unit agent;
  agent.pos = {0, 0, 50};
  ExpectVec(s.Calculate(), 0, 0, 0, "evade without an agent");
  s.SetAgent(1, &agent);
  ExpectVec(s.Calculate(), 0, 0, 0, "agent 1 is not fled from");
  s.SetAgent(0, &agent);
  s.SetWeight(Steering::kEvade, 2.0f);
  ExpectVec(s.Calculate(), 0, 0, -300, "evade x 2");
}

TEST(Steering, PrioritizedSharesWhatRoomIsLeft) {
  Unit u;
  u.maxForce = 100.0f;
  Steering s(&u);
  s.SetSummingMethod(Steering::kPrioritized);
  s.SetBehaviour(Steering::kSeek, true);
  s.SetTarget({300, 0, 0});
  // Room 40 left of 100: the seek's 150 is cut to 40 along its direction.
  const Vec3 start{0, 0, 60};
  Vec3 f = start;
  EXPECT_TRUE(s.AccumulateForce(&f, {150, 0, 0}));
  ExpectVec(f, 40, 0, 60, "accumulate cut");
  f = start;
  EXPECT_TRUE(s.AccumulateForce(&f, {30, 0, 0}));
  ExpectVec(f, 30, 0, 60, "accumulate whole");
  f = {0, 0, 100};
  EXPECT_FALSE(s.AccumulateForce(&f, {30, 0, 0}));
  ExpectVec(f, 0, 0, 100, "no room");

  // Flee comes before seek: with seek and flee of the same weight the flee
  // takes all the room.
  s.SetBehaviour(Steering::kFlee, true);
  ExpectVec(s.Calculate(), -100, 0, 0, "flee first");

  // A full force: nothing is added; with option 4 the path behind is not
  // even followed (its waypoint stays), without it the path still advances.
  // (The first waypoint is where the vehicle stands, reached at once.)
  const Vec3 points[2] = {{0, 0, 0}, {0, 0, 50}};
  for (bool stop : {true, false}) {
    s.SetOption(Steering::kStopWhenFull, stop);
    s.SetBehaviour(Steering::kFollowPath, true);
    ASSERT_TRUE(s.SetPath(points, 2, false));
    s.ResetForce();
    s.Calculate();  // fills the force
    const Vec3 full = s.GetForce();
    ASSERT_EQ(Vec3Length(&full), 100.0f);
    ASSERT_TRUE(s.SetPath(points, 2, false));
    s.Calculate();
    ExpectVec(s.GetForce(), full.x, full.y, full.z, "full: nothing added");
    EXPECT_EQ(s.GetPath().GetIndex(), stop ? 0 : 1) << stop;
  }
}

TEST(Steering, CalculateWithoutVehicleDisabledAndOtherMethods) {
  Unit u;
  Steering s(&u);
  s.SetSummingMethod(Steering::kWeightedSum);
  s.SetBehaviour(Steering::kSeek, true);
  s.SetTarget({0, 0, 300});
  s.Calculate();
  s.SetEnabled(false);
  ExpectVec(s.Calculate(), 0, 0, 0, "disabled");
  ExpectVec(s.GetForce(), 0, 0, 150, "disabled keeps the force");
  s.SetEnabled(true);
  s.SetVehicle(nullptr);
  ExpectVec(s.Calculate(), 0, 0, 0, "no vehicle");
  ExpectVec(s.GetForce(), 0, 0, 150, "no vehicle keeps the force");
  s.SetVehicle(&u);
  for (int32_t method : {0, 3, 4, -1}) {
    s.SetSummingMethod(Steering::kWeightedSum);
    s.Calculate();
    s.SetSummingMethod(method);
    ExpectVec(s.Calculate(), 0, 0, 0, "method");
    ExpectVec(s.GetForce(), 0, 0, 0, "method clears the force");
  }
}

TEST(Steering, RampTurnBrakeAndDamping) {
  // Seek (100, 100, 100) from the origin moving (0, 5, 0): a force with
  // every component non-zero, and a speed above 0.
  const float k = 150.0f / std::sqrt(3.0f);
  struct Case {
    const char* what;
    uint32_t options;
    int32_t frames, ramp;
    float angleX, angleY, damping;
    float scaleXZ;
  };
  const float s45 = std::sin(kPi / 4.0f);
  const Case cases[] = {
      {"ramp frame 6 of 12", Steering::kRampAndTurnBrake, 6, 12, 0, 0, 0, s45},
      {"ramp frame 0", Steering::kRampAndTurnBrake, 0, 12, 0, 0, 0, 0.0f},
      {"ramp frame 3 of 12", Steering::kRampAndTurnBrake, 3, 12, 0, 0, 0, std::sin(kPi / 8.0f)},
      {"ramp over", Steering::kRampAndTurnBrake, 12, 12, 0, 0, 0, 1.0f},
      {"ramp of 0 frames", Steering::kRampAndTurnBrake, 0, 0, 0, 0, 0, 1.0f},
      {"turn brake", Steering::kRampAndTurnBrake, 14, 12, 0.0f, 0.2f, 0, 0.3f},
      {"turn brake, other way", Steering::kRampAndTurnBrake, 14, 12, 0.2f, 0.0f, 0, 0.3f},
      {"turn within the threshold", Steering::kRampAndTurnBrake, 14, 12, 0.0f, 0.1f, 0, 1.0f},
      {"ramp and brake", Steering::kRampAndTurnBrake, 6, 12, 1.0f, 0.0f, 0, s45 * 0.3f},
      {"option off: no ramp", 0, 6, 12, 1.0f, 0.0f, 0, 1.0f},
      {"damping 1.5", Steering::kDamping, 6, 12, 0, 0, 1.5f, 0.0f},
      {"damping 0.25", Steering::kDamping, 6, 12, 0, 0, 0.25f, 0.75f},
      {"damping 0", Steering::kDamping, 6, 12, 0, 0, 0.0f, 1.0f},
      {"damping and ramp", Steering::kDamping | Steering::kRampAndTurnBrake, 6, 12, 0, 0, 0.5f, s45 * 0.5f},
  };
  for (const Case& c : cases) {
    Unit u;
    u.vel = {0, 5, 0};
    u.frames = c.frames;
    u.angleX = c.angleX;
    u.angleY = c.angleY;
    u.damping = c.damping;
    Steering s(&u);
    s.SetSummingMethod(Steering::kWeightedSum);
    s.SetBehaviour(Steering::kSeek, true);
    s.SetTarget({100, 100, 100});
    s.SetOption(c.options, true);
    s.SetRampFrames(c.ramp);
    const Vec3 f = s.Calculate();
    ExpectVec(f, k * c.scaleXZ, k - 5.0f, k * c.scaleXZ, c.what);
  }
  // At rest the ramp and the brake leave the force alone.
  Unit u;
  u.frames = 0;
  u.angleY = 1.0f;
  Steering s(&u);
  s.SetSummingMethod(Steering::kWeightedSum);
  s.SetBehaviour(Steering::kSeek, true);
  s.SetTarget({0, 0, 300});
  s.SetOption(Steering::kRampAndTurnBrake, true);
  ExpectVec(s.Calculate(), 0, 0, 150, "at rest");
}

TEST(Steering, FollowPathAdvancesWithinTwoUnitsAtSpeed60) {
  struct Case {
    const char* what;
    Vec3 waypoint;
    float tolerance;
    bool horizontal;
    int32_t index;  // after one frame
  };
  const Case cases[] = {
      {"2 units away", {0, 0, 2}, 0.0f, false, 1},           {"2.01 units away", {0, 0, 2.01f}, 0.0f, false, 0},
      {"3 units, tolerance 1", {0, 0, 3}, 1.0f, false, 1},   {"3.1 units, tolerance 1", {0, 0, 3.1f}, 1.0f, false, 0},
      {"above, measured in 3D", {0, 50, 1}, 0.0f, false, 0}, {"above, measured flat", {0, 50, 1}, 0.0f, true, 1},
  };
  for (const Case& c : cases) {
    Unit u;
    u.vel = {60, 0, 0};  // speed 60: a step of 1
    Steering s(&u);
    s.SetSummingMethod(Steering::kWeightedSum);
    s.SetBehaviour(Steering::kFollowPath, true);
    s.SetWaypointTolerance(c.tolerance);
    s.SetOption(Steering::kHorizontalPath, c.horizontal);
    const Vec3 points[2] = {c.waypoint, {500, 0, 0}};
    ASSERT_TRUE(s.SetPath(points, 2, false));
    const Vec3 f = s.Calculate();
    EXPECT_EQ(s.GetPath().GetIndex(), c.index) << c.what;
    // The waypoint taken before the advance is the one sought.
    const Vec3 want = s.Seek(c.waypoint);
    ExpectVec(f, want.x, want.y, want.z, c.what);
  }
  // The last waypoint is sought like any other; a finished path stays on it.
  Unit u;
  u.vel = {60, 0, 0};
  Steering s(&u);
  const Vec3 one{0, 0, 1};
  ASSERT_TRUE(s.SetPath(&one, 1, false));
  const Vec3 f = s.FollowPath();
  EXPECT_FALSE(s.GetPath().IsActive());
  EXPECT_TRUE(s.HasPath());
  const Vec3 want = s.Seek(one);
  ExpectVec(f, want.x, want.y, want.z, "last");
  s.ClearPath();
  ExpectVec(s.FollowPath(), 0, 0, 0, "no path");
}

TEST(Steering, PlainControlUnitIsAMotionlessAgent) {
  ControlUnit plain;
  EXPECT_EQ(plain.GetSpeed(), 1.0f);
  EXPECT_EQ(plain.GetParamB(), 1.0f);
  EXPECT_EQ(plain.GetParamC(), 1.0f);
  EXPECT_EQ(plain.GetMaxTurnRate(), 1.0f);
  EXPECT_EQ(plain.GetParamD(), 0.0f);
  EXPECT_EQ(plain.GetIntParam(), 0);
  EXPECT_EQ(plain.GetVelocityDir().x, 1.0f);
  ExpectVec(*plain.GetPosition(), 0, 0, 0, "position");
  const Vec3 moved{5, 5, 5};
  plain.SetPosition(&moved);
  ExpectVec(*plain.GetPosition(), 0, 0, 0, "setters do nothing");
  // Steering a plain unit: a unit-speed seek, cut to the unit force.
  Steering s(&plain);
  s.SetSummingMethod(Steering::kPrioritized);
  s.SetBehaviour(Steering::kSeek, true);
  s.SetTarget({0, 0, 10});
  ExpectVec(s.Calculate(), 0, 0, 1, "plain");
}

}  // namespace
