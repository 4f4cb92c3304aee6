// Sector, wedge and convex polygon containment against shapely, and steering
// sums with the start ramp, turn brake and damping against a numpy model
// (the tables of anchors/make_npc_anchors.py).
#include <gtest/gtest.h>

#include <cmath>

#include "field/npc/ai_area.h"
#include "field/npc/anchors/npc_anchors.h"
#include "field/npc/steering.h"

namespace {

// Takes a reference to an array of exactly three floats, so a table row of another length does not
// compile.
Vec3 V(const float (&v)[3]) { return {v[0], v[1], v[2]}; }

class NpcAnchors : public ::testing::Test {
 protected:
  // The areas live in one pool shared by the tests. The polygon test keeps its handles to the end,
  // so the reset after it is what clears them.
  void SetUp() override { AiAreaPoolReset(); }
  void TearDown() override { AiAreaPoolReset(); }
};

TEST_F(NpcAnchors, SectorsAndWedgesMatchShapely) {
  int inside = 0, n = 0;
  for (const auto& c : npc_anchors::kSectorCases) {
    uint64_t h = 0;
    ASSERT_TRUE(AiAreaCreate(&h));
    const Vec3 centre = V(c.centre), point = V(c.point);
    // The sector stores no facing. The facing is passed with each containment query, so a single
    // area can serve an owner that turns.
    ASSERT_TRUE(AiAreaSetSector(h, &centre, c.radius, c.angle));
    EXPECT_EQ(AiAreaContains(h, &point, c.facing), c.want)
        << "case " << n << " radius " << c.radius << " angle " << c.angle << " facing " << c.facing;
    inside += c.want;
    ++n;
    AiAreaRelease(&h);
  }
  // The tables test both answers.
  EXPECT_GT(inside, n / 5);
  // With 100 cases, between 21 and 79 must be inside. A containment test that gave the same answer
  // throughout could not pass against such a table.
  EXPECT_LT(inside, n - n / 5);
}

TEST_F(NpcAnchors, ConvexPolygonsMatchShapely) {
  // Handles are stored in table order, because each point case names its polygon by that index.
  uint64_t handles[std::size(npc_anchors::kPolygons)];
  for (size_t i = 0; i < std::size(npc_anchors::kPolygons); ++i) {
    const auto& p = npc_anchors::kPolygons[i];
    // Room for 16 corners: the copy loop relies on p.count being no larger.
    Vec3 points[16];
    for (int32_t k = 0; k < p.count; ++k) points[k] = V(p.points[k]);
    ASSERT_TRUE(AiAreaCreate(&handles[i]));
    ASSERT_TRUE(AiAreaSetPolygon(handles[i], points, p.count));
  }
  int inside = 0, n = 0;
  for (const auto& c : npc_anchors::kPolygonPoints) {
    const Vec3 point = V(c.point);
    EXPECT_EQ(AiAreaContains(handles[c.polygon], &point, 0.0f), c.want)
        << "polygon " << c.polygon << " point " << c.point[0] << ", " << c.point[2];
    inside += c.want;
    ++n;
  }
  EXPECT_GT(inside, n / 5);
  EXPECT_LT(inside, n - n / 5);
}

// The vehicle of a steering case.
struct Unit : ControlUnit {
  // The getters return pointers to these members, so a Unit has to outlive the Steering that was
  // built on it.
  Vec3 pos, vel;
  float maxSpeed, maxForce, turnRate, damping, angleX, angleY;
  int32_t frames;
  const Vec3* GetPosition() const override { return &pos; }
  const Vec3* GetVelocity() const override { return &vel; }
  float GetParamB() const override { return maxSpeed; }
  float GetParamC() const override { return maxForce; }
  float GetMaxTurnRate() const override { return turnRate; }
  float GetSpeed() const override { return Vec3Length(&vel); }
  float GetParamD() const override { return damping; }
  float GetAngleX() const override { return angleX; }
  float GetAngleY() const override { return angleY; }
  int32_t GetIntParam() const override { return frames; }
};

void ExpectForce(const Vec3& got, const float (&want)[3], int caseNo, int call) {
  // The tolerance grows with the expected force: a zero vector allows 2e-4 an axis, one of length
  // 9 allows 2e-3. One scale serves the three axes, so a small component beside a large one is not
  // held to its own size.
  const float scale = 1.0f + std::sqrt(want[0] * want[0] + want[1] * want[1] + want[2] * want[2]);
  EXPECT_NEAR(got.x, want[0], 2e-4f * scale) << "case " << caseNo << " call " << call;
  EXPECT_NEAR(got.y, want[1], 2e-4f * scale) << "case " << caseNo << " call " << call;
  EXPECT_NEAR(got.z, want[2], 2e-4f * scale) << "case " << caseNo << " call " << call;
}

TEST(NpcSteeringAnchors, SumsRampAndDampingMatchNumpy) {
  int n = 0, advanced = 0;
  for (const auto& c : npc_anchors::kSteeringCases) {
    Unit u, agent;
    u.pos = V(c.pos);
    u.vel = V(c.vel);
    u.maxSpeed = c.maxSpeed;
    u.maxForce = c.maxForce;
    u.turnRate = c.turnRate;
    u.damping = c.damping;
    u.angleX = c.angleX;
    u.angleY = c.angleY;
    u.frames = c.frames;
    agent.pos = V(c.agentPos);
    agent.vel = V(c.agentVel);
    Steering s(&u);
    s.SetSummingMethod(c.method);
    // Bit n of the mask switches behaviour n, on or off: a mask of 5 turns on 0 and 2 and turns
    // the other five off.
    for (int bit = 0; bit < 7; ++bit) s.SetBehaviour(bit, (c.behaviours >> bit) & 1);
    s.SetOption(c.options, true);
    s.SetDeceleration(c.deceleration);
    for (int i = 0; i < 7; ++i) s.SetWeight(i, c.weights[i]);
    s.SetTarget(V(c.target));
    if (c.hasAgent) s.SetAgent(0, &agent);
    const Vec3 points[2] = {V(c.waypoints[0]), V(c.waypoints[1])};
    ASSERT_TRUE(s.SetPath(points, 2, false));
    s.SetWaypointTolerance(c.tolerance);
    ExpectForce(s.Calculate(), c.want1, n, 1);
    EXPECT_EQ(s.GetPath().GetIndex(), c.index1) << "case " << n;
    // The unit has not moved between the calls, so a different second result comes from what the
    // steering itself keeps, such as its waypoint index. The order of the two calls therefore
    // matters.
    ExpectForce(s.Calculate(), c.want2, n, 2);
    EXPECT_EQ(s.GetPath().GetIndex(), c.index2) << "case " << n;
    advanced += c.index2 > 0;
    ++n;
  }
  // At least one case must pass its first waypoint, or the index comparisons would hold without
  // the path ever advancing.
  EXPECT_GT(advanced, 0);
}

}  // namespace
