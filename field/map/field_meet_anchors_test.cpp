// Polygon scopes and wall boxes against shapely (make_field_meet_anchors.py):
// the inside test of convex polygons wound the containing way, and the
// footprint of a wall's box.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/memory.h"
#include "engine/task.h"
#include "field/map/anchors/field_meet_anchors.h"
#include "field/map/field_collider.h"
#include "field/map/scope.h"

namespace {

using namespace field_meet_anchors;

class FieldMeetAnchors : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MainHeapInit(); }
  void SetUp() override {
    TaskSystemInit();
    StartScopeTask();
    FieldColliderPoolInit();
  }
  void TearDown() override {
    StartScopeTask();  // frees every scope
    ReleaseAllFieldColliders();
  }
};

TEST_F(FieldMeetAnchors, ConvexPolygonScopesContainWhatShapelyCovers) {
  ScopeHandle h = 0;
  ASSERT_TRUE(ScopeCreate(&h, 1));
  for (const PolygonCase& c : kPolygonCases) {
    Vec3 corners[16];
    for (int32_t i = 0; i < c.count; ++i) corners[i] = Vec3{c.corners[i][0], 0, c.corners[i][1]};
    ScopeSetPolygon(h, corners, c.count);
    EXPECT_EQ(ScopeContains(h, Vec3{c.point[0], 0, c.point[1]}, 0.0f), c.want != 0)
        << c.count << " corners, point " << c.point[0] << " " << c.point[1];
  }
}

TEST_F(FieldMeetAnchors, AWallsBoxHasShapelysFootprint) {
  FieldColliderHandle h = 0;
  ASSERT_TRUE(FieldColliderCreate(&h));
  for (const WallCase& c : kWallCases) {
    const FieldWall wall{{c.a[0], c.a[1], c.a[2]}, {c.b[0], c.b[1], c.b[2]}};
    FieldColliderSetWall(h, &wall, c.height);
    FieldColliderBox box;
    ASSERT_TRUE(FieldColliderGetBox(h, &box));
    ASSERT_TRUE(box.registered);
    // The box's corners in x-z: the centre plus the half extents turned by
    // the yaw.
    const float s = std::sin(box.yaw), co = std::cos(box.yaw);
    for (const auto& want : c.corners) {
      float best = 1e9f;
      for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
          const float lx = sx * box.halfExtents.x, lz = sz * box.halfExtents.z;
          const float x = box.centre.x + lx * co + lz * s, z = box.centre.z - lx * s + lz * co;
          best = std::fmin(best, std::hypot(x - want[0], z - want[1]));
        }
      EXPECT_LT(best, 0.01f) << "wall " << c.a[0] << "," << c.a[2] << " - " << c.b[0] << "," << c.b[2] << " corner "
                             << want[0] << " " << want[1];
    }
  }
}

}  // namespace
