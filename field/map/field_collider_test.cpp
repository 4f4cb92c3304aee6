// Field colliders: the wall rule, boxes placed in the shared ground world
// (found by a ray and mapped back to their collider), moves before and
// after registering, groups and the wall commands.
#include "field/map/field_collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/memory.h"
#include "field/map/map_pool.h"
#include "gfx/model/collision/shape_world.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"

namespace {

using script::commands::test::CallById;
using script::commands::test::CScriptCaller;
using script::commands::test::Ptr;

class FieldColliders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MainHeapInit(); }
  void SetUp() override {
    script::ClearCommands();
    FieldColliderPoolInit();
  }
  void TearDown() override { ReleaseAllFieldColliders(); }
  // The collider a horizontal ray along +x at (y, z) meets first, or 0.
  static FieldColliderHandle HitAlongX(float y, float z, float* x = nullptr) {
    CollisionHit hit;
    ShapeWorld::RayCast(GetSharedGroundWorld(), SegmentQuery{{-200, y, z}, {200, y, z}}, &hit);
    if (!hit.found) return 0;
    if (x) *x = hit.origin.x + hit.move.x;
    return FindFieldColliderByObject(reinterpret_cast<const CollisionObject*>(hit.ownerValue));
  }
};

TEST_F(FieldColliders, AWallBetweenTwoPointsStandsInTheGroundWorld) {
  FieldColliderHandle h = 0;
  ASSERT_TRUE(FieldColliderCreate(&h));
  const FieldWall wall{{0, 0, 0}, {0, 0, 100}};
  FieldColliderSetWall(h, &wall, 40);
  FieldColliderBox box;
  ASSERT_TRUE(FieldColliderGetBox(h, &box));
  EXPECT_TRUE(box.registered);
  EXPECT_FLOAT_EQ(box.yaw, -kPi / 2);
  EXPECT_FLOAT_EQ(box.halfExtents.x, 50);
  EXPECT_FLOAT_EQ(box.halfExtents.y, 20);
  EXPECT_FLOAT_EQ(box.halfExtents.z, 5);
  EXPECT_FLOAT_EQ(box.centre.x, 0);
  EXPECT_FLOAT_EQ(box.centre.y, 10);
  EXPECT_FLOAT_EQ(box.centre.z, 50);
  // The box is 10 thick across x and 100 long along z; it reaches 10 below
  // the lower end and 30 above it.
  float x = 0;
  EXPECT_EQ(HitAlongX(5, 50, &x), h);
  EXPECT_NEAR(x, -5, 1e-3);
  EXPECT_EQ(HitAlongX(29, 99, &x), h);
  EXPECT_EQ(HitAlongX(-9, 1, &x), h);
  EXPECT_EQ(HitAlongX(31, 50), 0u);
  EXPECT_EQ(HitAlongX(5, 101), 0u);
  // A height of 0 takes the wall out but keeps the collider.
  FieldColliderSetWall(h, &wall, 0);
  EXPECT_EQ(HitAlongX(5, 50), 0u);
  EXPECT_TRUE(FieldColliderIsValid(h));
  FieldColliderRelease(&h);
  EXPECT_EQ(h, 0u);
}

TEST_F(FieldColliders, SlopedWallsReachFromBelowTheLowerEnd) {
  FieldColliderHandle h = 0;
  ASSERT_TRUE(FieldColliderCreate(&h));
  const FieldWall wall{{-100, 20, 0}, {100, 0, 0}};
  FieldColliderSetWall(h, &wall, 40);
  FieldColliderBox box;
  ASSERT_TRUE(FieldColliderGetBox(h, &box));
  EXPECT_FLOAT_EQ(box.halfExtents.x, 100);
  EXPECT_FLOAT_EQ(box.halfExtents.y, 30);
  EXPECT_FLOAT_EQ(box.centre.y, 15);
  EXPECT_NEAR(std::fabs(box.yaw), 0.0f, 1e-6f);
}

TEST_F(FieldColliders, MovesBeforeAndAfterRegistering) {
  FieldColliderHandle h = 0;
  ASSERT_TRUE(FieldColliderCreate(&h));
  FieldColliderMove(h, Vec3{0, 0, 50});
  FieldColliderBox box;
  ASSERT_TRUE(FieldColliderGetBox(h, &box));
  EXPECT_FALSE(box.registered);
  EXPECT_EQ(HitAlongX(0, 50), 0u);
  const Vec3 half{10, 20, 10};
  FieldColliderSetBox(h, &half, 0);
  ASSERT_TRUE(FieldColliderGetBox(h, &box));
  // Placed at the stored centre unchanged.
  EXPECT_FLOAT_EQ(box.centre.y, 0);
  EXPECT_EQ(HitAlongX(-19, 50), h);
  // A move of a registered box lifts it by half its half height.
  FieldColliderMove(h, Vec3{0, 0, 50});
  ASSERT_TRUE(FieldColliderGetBox(h, &box));
  EXPECT_FLOAT_EQ(box.centre.y, 10);
  EXPECT_EQ(HitAlongX(-19, 50), 0u);
  EXPECT_EQ(HitAlongX(29, 50), h);
  Vec3 p{1, 1, 1};
  FieldColliderGetPosition(h, &p);
  EXPECT_FLOAT_EQ(p.y, 0);
  FieldColliderSetBox(h, nullptr, 0);
  EXPECT_EQ(HitAlongX(29, 50), 0u);
  EXPECT_EQ(FindFieldColliderByObject(nullptr), 0u);
  CollisionObject other;
  EXPECT_EQ(FindFieldColliderByObject(&other), 0u);
}

// A path meets the boxes of the ground world with their group; with no
// world of the map's own it follows the ground and ends where the ground
// does.
TEST_F(FieldColliders, APathMeetsBoxesAndEndsWhereTheGroundEnds) {
  FieldColliderHandle floor = 0, post = 0;
  ASSERT_TRUE(FieldColliderCreate(&floor));
  ASSERT_TRUE(FieldColliderCreate(&post));
  FieldColliderSetGroup(floor, 7);
  FieldColliderSetGroup(post, 5);
  FieldColliderMove(floor, Vec3{0, -10, 0});
  const Vec3 slab{500, 10, 500}, pole{10, 50, 10};
  FieldColliderSetBox(floor, &slab, 0);  // its top at height 0
  FieldColliderMove(post, Vec3{100, 0, 200});
  FieldColliderSetBox(post, &pole, 0);
  Vec3 at{};
  int32_t group = -1;
  // Into the post: its near face, its group.
  ASSERT_TRUE(CastFieldPath(nullptr, Vec3{0, 30, 200}, Vec3{200, 30, 200}, 0, 0, &at, &group));
  EXPECT_NEAR(at.x, 90, 0.01);
  EXPECT_EQ(group, 5);
  // Over the ground: nothing met.
  EXPECT_FALSE(CastFieldPath(nullptr, Vec3{0, 30, 0}, Vec3{20, 30, 0}, 0, 0, &at, &group));
  // Past the ground's edge: met where the cylinder ended, at the path's
  // height above the ground.
  group = -1;
  ASSERT_TRUE(CastFieldPath(nullptr, Vec3{490, 30, 0}, Vec3{530, 30, 0}, 0, 0, &at, &group));
  EXPECT_GT(at.x, 500);
  EXPECT_NEAR(at.y, 30, 0.01);
  EXPECT_EQ(group, 0);
  // The map's own world is tested first, and with one the ground is not
  // followed.
  ShapeWorld own;
  ShapeWorld::Create(&own);
  EXPECT_FALSE(CastFieldPath(&own, Vec3{490, 30, 0}, Vec3{530, 30, 0}, 0, 0, &at, &group));
  ShapeWorld::Destroy(&own);
}

TEST_F(FieldColliders, ThePoolHolds128AndStaleHandlesDoNothing) {
  std::vector<FieldColliderHandle> all(kFieldColliderCount);
  for (FieldColliderHandle& h : all) ASSERT_TRUE(FieldColliderCreate(&h));
  FieldColliderHandle extra = 5;
  EXPECT_FALSE(FieldColliderCreate(&extra));
  EXPECT_EQ(extra, 0u);
  FieldColliderHandle stale = all[3];
  FieldColliderRelease(&all[3]);
  FieldColliderSetGroup(stale, 4);
  EXPECT_EQ(FieldColliderGetGroup(stale), 0);
  const Vec3 half{1, 1, 1};
  FieldColliderSetBox(stale, &half, 0);
  FieldColliderBox box;
  EXPECT_FALSE(FieldColliderGetBox(stale, &box));
  ReleaseAllFieldColliders();
  EXPECT_EQ(GetFieldColliderCount(), 0);
}

TEST_F(FieldColliders, WallCommandsMakeAndDeleteByGroup) {
  const float wall[6] = {0, 0, 0, 0, 0, 100};
  const float centre[3] = {100, 0, 0}, half[3] = {10, 10, 10};
  CallById(127, {3, Ptr(wall), 40});
  CallById(127, {4, Ptr(wall), 40});
  CallById(394, {3, Ptr(centre), Ptr(half), 90});
  // A treasure box's body (a native collider of its own group).
  FieldColliderHandle treasure = 0;
  ASSERT_TRUE(FieldColliderCreate(&treasure));
  FieldColliderSetGroup(treasure, 0x7FFF0000);
  EXPECT_EQ(GetFieldColliderCount(), 4);
  FieldColliderIterator it;
  int n = 0;
  for (FieldColliderIterator::Begin(&it, 3); !FieldColliderIterator::IsEnd(&it); FieldColliderIterator::Next(&it)) {
    FieldColliderBox box;
    ASSERT_TRUE(FieldColliderGetBox(FieldColliderIterator::GetHandle(&it), &box));
    if (n++ == 0) EXPECT_NEAR(box.yaw, kPi / 2, 1e-6f);  // the box, newest first
  }
  EXPECT_EQ(n, 2);
  CallById(128, {3});
  EXPECT_EQ(GetFieldColliderCount(), 2);
  CallById(128, {0});
  EXPECT_EQ(GetFieldColliderCount(), 0);
  EXPECT_FALSE(FieldColliderIsValid(treasure));
  // A script's points must lie in its own memory.
  CScriptCaller caller("w: .float 0 0 0 0 0 100\n");
  CallById(127, {1, Ptr(wall), 40}, caller.script());
  EXPECT_EQ(GetFieldColliderCount(), 0);
  CallById(127, {1, Ptr(caller.At("w")), 40}, caller.script());
  EXPECT_EQ(GetFieldColliderCount(), 1);
}

}  // namespace
