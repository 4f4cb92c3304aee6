// The map's geometry against tables made by numpy and shapely
// (anchors/make_map_anchors.py): part world matrices, camera-area
// containment and the area-blend weight between two areas.
#include <gtest/gtest.h>

#include <cmath>

#include "field/map/anchors/map_anchors.h"
#include "field/map/camera_data.h"
#include "field/map/map_work.h"
#include "tools/map_pack_writer.h"

namespace {

// An area of record `record` over the corners at height 0, its circle
// wide enough to hold every corner.
tools::CameraAreaDesc Area(uint32_t record, int32_t count, const float (*corners)[2]) {
  tools::CameraAreaDesc a;
  a.record = record;
  a.radius = 2000.0f;
  // The tables hold flat corners; the second number becomes z, and y stays 0 like the height of
  // the points tested.
  for (int32_t i = 0; i < count; ++i) a.points.push_back({corners[i][0], 0.0f, corners[i][1]});
  return a;
}

// Only the name is filled in; an area points at its record by index in `records`, 0 for the first.
tools::CameraRecordDesc Record(const char* name) {
  tools::CameraRecordDesc r;
  r.name = name;
  return r;
}

TEST(MapAnchors, PartWorldMatricesMatchNumpy) {
  for (const map_anchors::PartMatrixCase& c : map_anchors::kPartMatrixCases) {
    Matrix4 world;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) world.m[i][j] = c.world[i][j];
    Matrix4 m;
    MapPartMatrix(&m, c.scale, c.rotation, c.position, world);
    // The tolerance grows with the expected value: 0.0001 for an expected 0, about 0.1 for 1000,
    // since a float keeps relative, not absolute, precision.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(m.m[i][j], c.want[i][j], 1e-4f * (1.0f + std::fabs(c.want[i][j])))
            << "row " << i << " column " << j << " of the case at " << c.position[0];
  }
}

TEST(MapAnchors, CameraAreasHoldWhatShapelyCovers) {
  int inside = 0;
  for (const map_anchors::AreaCase& c : map_anchors::kAreaCases) {
    tools::CameraDataDesc d;
    // One area alone, so a name found means that the point lies in it and null means that it does
    // not.
    d.records = {Record("AREA")};
    d.areas = {Area(0, c.count, c.corners)};
    const tools::Bytes image = tools::WriteCameraData(d);
    CameraDataView view;
    ASSERT_TRUE(view.Bind(image.data(), image.size()));
    const char* name = view.FindCameraNameAt(Vec3{c.point[0], 0.0f, c.point[1]});
    EXPECT_EQ(name != nullptr, c.want == 1) << "point (" << c.point[0] << ", " << c.point[1] << ")";
    // `want` is 1 for a covered point, so the sum counts those, and the two checks below fail if
    // the table holds one kind only.
    inside += c.want;
  }
  // Both answers are among the cases.
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, int(std::size(map_anchors::kAreaCases)));
}

TEST(MapAnchors, AreaBlendWeightsFollowShapelysEdgeDistances) {
  for (const map_anchors::BlendCase& c : map_anchors::kBlendCases) {
    tools::CameraDataDesc d;
    d.records = {Record("A"), Record("B")};
    d.areas = {Area(0, c.countA, c.cornersA), Area(1, c.countB, c.cornersB)};
    const tools::Bytes image = tools::WriteCameraData(d);
    CameraDataView view;
    ASSERT_TRUE(view.Bind(image.data(), image.size()));
    // The last two arguments name the areas in the order A, B; the weight is held to a fixed
    // tolerance of 0.0001.
    EXPECT_NEAR(view.AreaBlendWeight(Vec3{c.point[0], 0.0f, c.point[1]}, 0, 1), c.want, 1e-4f)
        << "point (" << c.point[0] << ", " << c.point[1] << ")";
  }
}

}  // namespace
