// Shape world queries against boxes and meshes, and the ground query the
// engine reaches through its hook.
#include "gfx/model/collision/shape_world.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/model/collision/geometry.h"
#include "tools/trsh_writer.h"

namespace {

// Upward-facing square [x0, x1] x [z0, z1] at height y, two triangles.
void AddFloor(std::vector<tools::TrshTriangle>* out, float x0, float z0, float x1, float z1, float y) {
  out->push_back({{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, 0, 0, {}});
  out->push_back({{x0, y, z0}, {x1, y, z1}, {x1, y, z0}, 0, 0, {}});
}

struct World {
  tools::Bytes block;
  std::unique_ptr<KW::trMeshShape> mesh;
  CollisionObject meshObject;
  ShapeWorld world;

  explicit World(const std::vector<tools::TrshTriangle>& tris) {
    tools::TrshOptions o;
    o.cellSizeX = o.cellSizeZ = 16;
    block = tools::WriteTrsh(tris, o);
    mesh = std::make_unique<KW::trMeshShape>(block.data(), block.size());
    EXPECT_TRUE(mesh->HasData());
    CollisionObjectDesc d;
    d.shape = mesh.get();
    CollisionObject::Init(&meshObject, d);
    ShapeWorld::Create(&world);
    ShapeWorld::Add(&world, &meshObject);
  }
  ~World() { ShapeWorld::Destroy(&world); }
};

TEST(ShapeGeometry, SegmentTestIsOneSided) {
  const Vec3 a{0, 0, 0}, b{0, 0, 10}, c{10, 0, 0};  // front face up
  struct Case {
    Vec3 p, q;
    bool hit;
  };
  const Case cases[] = {
      {{2, 5, 2}, {2, -5, 2}, true},   // down through the front
      {{2, -5, 2}, {2, 5, 2}, false},  // up through the back
      {{2, 5, 2}, {2, 1, 2}, false},   // stops short
      {{9, 5, 9}, {9, -5, 9}, false},  // beside the triangle
      {{0, 5, 0}, {0, -5, 0}, true},   // on a corner
  };
  for (const Case& c0 : cases) {
    Vec3 x{};
    EXPECT_EQ(IntersectSegmentTriangle(&x, &c0.p, &c0.q, &a, &b, &c), c0.hit) << c0.p.x << " " << c0.p.y;
    if (c0.hit) EXPECT_FLOAT_EQ(x.y, 0.0f);
  }
}

TEST(ShapeGeometry, QuatFromAxisAngleRoundsToAngleUnits) {
  EXPECT_EQ(AngleUnitsFromRadians(-kPi), -32768);
  EXPECT_EQ(AngleUnitsFromRadians(0.0001f), 1);
  EXPECT_EQ(AngleUnitsFromRadians(kHalfPi), 16384);
  Quat q;
  const Vec3 y{0, 1, 0};
  QuatFromAxisAngle(&q, &y, kHalfPi);
  EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
}

// scipy.spatial.transform.Rotation.from_matrix(m.T).as_quat() (row vectors:
// the matrix here is the transpose of scipy's); see gfx/model/testdata/make_anchors.py.
TEST(ShapeGeometry, QuatFromMatrixMatchesAnchors) {
  struct Case {
    float euler[3];  // X then Y then Z, radians
    float q[4];
  };
  const Case cases[] = {
#include "testdata/quat_from_matrix_anchors.inc"
  };
  for (const Case& c : cases) {
    Matrix4 x, y, z, xy, m;
    MtxRotationX(&x, c.euler[0]);
    MtxRotationY(&y, c.euler[1]);
    MtxRotationZ(&z, c.euler[2]);
    MtxMultiply(&m, MtxMultiply(&xy, &x, &y), &z);
    Quat q;
    QuatFromMatrix(&q, &m);
    const float sign = (q.x * c.q[0] + q.y * c.q[1] + q.z * c.q[2] + q.w * c.q[3]) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x * sign, c.q[0], 2e-6f);
    EXPECT_NEAR(q.y * sign, c.q[1], 2e-6f);
    EXPECT_NEAR(q.z * sign, c.q[2], 2e-6f);
    EXPECT_NEAR(q.w * sign, c.q[3], 2e-6f);
  }
}

TEST(ShapeGeometry, ProjectOntoPolygonFansFromPointZeroOrCentre) {
  // A square whose corner 2 is raised: the fan from point 0 splits it on
  // the 0-2 diagonal, the fan from the centre into four.
  const Vec3 pts[4] = {{0, 0, 0}, {0, 0, 10}, {10, 10, 10}, {10, 0, 0}};
  Vec3 out{};
  const Vec3 ref{2, 50, 7};  // in triangle (0, 1, 2)
  ASSERT_TRUE(ProjectOntoPolygon(&out, pts, 4, &ref, false));
  EXPECT_NEAR(out.y, 2.0f, 1e-4f);  // plane y = x on that triangle
  EXPECT_FLOAT_EQ(out.x, 2.0f);
  ASSERT_TRUE(ProjectOntoPolygon(&out, pts, 4, &ref, true));
  // Centre (5, 2.5, 5); triangle (centre, 0, 1): y = x / 2 there.
  EXPECT_NEAR(out.y, 1.0f, 1e-4f);
  const Vec3 outside{20, 0, 5};
  EXPECT_FALSE(ProjectOntoPolygon(&out, pts, 4, &outside, false));
  EXPECT_FALSE(ProjectOntoPolygon(&out, pts, 4, &outside, true));
  EXPECT_FALSE(ProjectOntoPolygon(&out, pts, 2, &ref, false));
  EXPECT_FALSE(ProjectOntoPolygon(&out, pts, 0, &ref, true));
}

TEST(ShapeWorld, AddAndRemoveKeepOneEntryPerObject) {
  ShapeWorld world;
  CollisionObject o;
  CollisionObject::Init(&o, {});
  EXPECT_EQ(ShapeWorld::Add(&world, &o), nullptr);  // no set yet
  ShapeWorld::Create(&world);
  EXPECT_EQ(ShapeWorld::Add(&world, &o), &o);
  EXPECT_EQ(ShapeWorld::Add(&world, &o), nullptr);
  EXPECT_EQ(world.objects->size(), 1u);
  EXPECT_TRUE(ShapeWorld::Remove(&world, &o));
  EXPECT_FALSE(ShapeWorld::Remove(&world, &o));
  ShapeWorld::Destroy(&world);
}

TEST(ShapeWorld, BoxWinsATieWithinAThousandthOverTheMesh) {
  std::vector<tools::TrshTriangle> tris;
  AddFloor(&tris, -50, -50, 50, 50, 0.0f);
  World w(tris);
  KW::trBoxShape box(5, 5, 5);
  CollisionObjectDesc d;
  d.shape = &box;
  d.position = {0, -5.0005f, 0};
  CollisionObject boxObject;
  CollisionObject::Init(&boxObject, d);
  ShapeWorld::Add(&w.world, &boxObject);

  CollisionHit hit;
  ShapeWorld::RayCast(&w.world, SegmentQuery{{1, 10, 2}, {1, -10, 2}}, &hit);
  ASSERT_TRUE(hit.found);
  EXPECT_EQ(hit.ownerValue, reinterpret_cast<uintptr_t>(&boxObject));
  EXPECT_NEAR(hit.move.y, -10.0f, 1e-3f);
  // At exactly the same height the vertical probe reports the box too.
  boxObject.position.y = -5.0f;
  boxObject.placementFlags |= CollisionObject::kRebuild;
  ShapeWorld::Candidates list;
  w.world.Gather({{-10, -20, -10}, {10, 20, 10}}, 0, 0, &list);
  ASSERT_TRUE(ShapeWorld::ProbeFloorList(&w.world, list, Vec3{1, 3, 2}, 5.0f, &hit));
  EXPECT_EQ(hit.ownerValue, reinterpret_cast<uintptr_t>(&boxObject));
  EXPECT_FLOAT_EQ(hit.move.y, -3.0f);
  // Lower by more than the tolerance: the mesh is nearer and wins.
  boxObject.position.y = -5.01f;
  boxObject.placementFlags |= CollisionObject::kRebuild;
  ShapeWorld::RayCast(&w.world, SegmentQuery{{1, 10, 2}, {1, -10, 2}}, &hit);
  EXPECT_EQ(hit.ownerValue, reinterpret_cast<uintptr_t>(&w.meshObject));
  // From below the floor's back faces give nothing.
  ShapeWorld::RayCast(&w.world, SegmentQuery{{20, -10, 20}, {20, 10, 20}}, &hit);
  EXPECT_FALSE(hit.found);
  EXPECT_FLOAT_EQ(hit.origin.y, -10.0f);
}

TEST(ShapeWorld, FindFloorPicksTheNearerFloor) {
  std::vector<tools::TrshTriangle> tris;
  AddFloor(&tris, -20, -20, 20, 20, 0.0f);
  AddFloor(&tris, -20, -20, 20, 20, 10.0f);
  World w(tris);
  struct Case {
    float y, floor;
  };
  for (const Case& c : {Case{7, 10}, Case{4, 0}, Case{-3, 0}, Case{30, 10}}) {
    CollisionHit hit;
    ShapeWorld::FindFloor(&w.world, FloorQuery{{3, c.y, 4}}, &hit);
    ASSERT_TRUE(hit.found);
    EXPECT_FLOAT_EQ(hit.origin.y + hit.move.y, c.floor) << c.y;
    EXPECT_NEAR(hit.angles.x, 0.0f, 1e-6f);
  }
  CollisionHit miss;
  ShapeWorld::FindFloor(&w.world, FloorQuery{{300, 0, 4}}, &miss);
  EXPECT_FALSE(miss.found);
}

TEST(ShapeWorld, QueryGroundHitNeedsAWorldAndSumsTheHeights) {
  std::vector<tools::TrshTriangle> tris;
  AddFloor(&tris, -20, -20, 20, 20, 2.5f);
  World w(tris);
  const Vec3 pos{1, 9, 1};
  float height = -1.0f;
  CollisionHit hit;
  InstallCollisionHooks();
  EXPECT_FALSE(QueryGroundHit(&height, nullptr, &pos, &hit, 0, 0));
  EXPECT_FLOAT_EQ(height, -1.0f);
  ASSERT_TRUE(QueryGroundHit(&height, &w.world, &pos, &hit, 0, 0));
  EXPECT_FLOAT_EQ(height, 2.5f);
  EXPECT_FLOAT_EQ(hit.origin.y, 9.0f);
  EXPECT_FLOAT_EQ(hit.move.y, -6.5f);
  EXPECT_TRUE(QueryGroundHit(nullptr, &w.world, &pos, nullptr, 0, 0));
  const Vec3 off{500, 9, 1};
  EXPECT_FALSE(QueryGroundHit(&height, &w.world, &off, &hit, 0, 0));
  SetGroundQueryHooks({});
  EXPECT_FALSE(QueryGroundHit(&height, &w.world, &pos, &hit, 0, 0));
}

TEST(ShapeWorld, SweepAgainstAWallAt30DegreesDeflectsTo40) {
  std::vector<tools::TrshTriangle> tris;
  AddFloor(&tris, -100, -100, 100, 100, 0.0f);
  // Wall on the line z = 5 + x tan 60 (30 degrees off the +z movement),
  // front face towards the start.
  const float t = std::tan(60.0f * kPi / 180.0f);
  const float P[3] = {-20, -10, 5 - 20 * t}, Q[3] = {20, -10, 5 + 20 * t};
  const float Pu[3] = {-20, 50, 5 - 20 * t}, Qu[3] = {20, 50, 5 + 20 * t};
  tris.push_back({{P[0], P[1], P[2]}, {Pu[0], Pu[1], Pu[2]}, {Q[0], Q[1], Q[2]}, 0, 0, {}});
  tris.push_back({{Q[0], Q[1], Q[2]}, {Pu[0], Pu[1], Pu[2]}, {Qu[0], Qu[1], Qu[2]}, 0, 0, {}});
  World w(tris);
  CollisionHit hit;
  ShapeWorld::SweepCylinder(&w.world, CylinderQuery{{0, 0, 0}, {0, 0, 20}, 0, 0, 1.0f, 5.0f}, &hit);
  ASSERT_TRUE(hit.found);
  EXPECT_EQ(hit.deflected, 1);
  EXPECT_NEAR(std::atan2(hit.move.x, hit.move.z) * 180.0f / kPi, 40.0f, 1e-3f);
  EXPECT_NEAR(Vec3Length(&hit.move), 20.0f, 1e-3f);

  // Straight along the wall nothing is deflected.
  ShapeWorld::SweepCylinder(&w.world, CylinderQuery{{0, 0, 0}, {0, 0, -20}, 0, 0, 1.0f, 5.0f}, &hit);
  EXPECT_EQ(hit.deflected, 0);
  EXPECT_NEAR(hit.move.z, -20.0f, 1e-3f);

  // MoveCylinder stops a unit short of the wall.
  ShapeWorld::MoveCylinder(&w.world, CylinderQuery{{0, 0, 0}, {0, 0, 20}, 0, 0, 1.0f, 5.0f}, &hit);
  EXPECT_EQ(hit.blocked, 1);
  EXPECT_NEAR(hit.move.z, 4.0f, 1e-3f);
}

}  // namespace
