// The camera data file: binding, records applied to pooled cameras, the area
// search (radius margin, nearest floor, ties, bad point ranges) and the
// area-blend weight.
#include "field/map/camera_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/bytes.h"
#include "tools/map_pack_writer.h"

namespace {

// Builds a flat rectangle at height y. The radius is half the diagonal, so the circle reaches the
// corners: about 70.7 for a 100 by 100 square.
tools::CameraAreaDesc Square(uint32_t record, float x0, float z0, float x1, float z1, float y) {
  tools::CameraAreaDesc a;
  a.record = record;
  a.centre[0] = (x0 + x1) / 2;
  a.centre[1] = y;
  a.centre[2] = (z0 + z1) / 2;
  a.radius = std::hypot(x1 - x0, z1 - z0) / 2;
  a.points = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
  return a;
}

tools::CameraRecordDesc Record(const std::string& name) {
  tools::CameraRecordDesc r;
  r.name = name;
  return r;
}

struct CameraDataFixture : ::testing::Test {
  // The pool is set up before each test because the tests look cameras up by name and count their
  // references.
  void SetUp() override { CameraPoolInit(); }
  // The returned view reads the caller's bytes in place, so the buffer has to stay alive as long
  // as the view.
  CameraDataView Bind(const tools::Bytes& b) {
    CameraDataView v;
    EXPECT_TRUE(v.Bind(b.data(), b.size()));
    return v;
  }
};

TEST_F(CameraDataFixture, RefusesWhatIsNotCameraData) {
  CameraDataView v;
  tools::Bytes b = tools::WriteCameraData({});
  EXPECT_FALSE(v.Bind(nullptr, 0));
  // 20 bytes are fewer than the 36 of the header.
  EXPECT_FALSE(v.Bind(b.data(), 20));
  // Byte 6 is the last letter of the magic.
  b[6] = 'X';
  EXPECT_FALSE(v.Bind(b.data(), b.size()));
  // After a refused Bind the queries still have defined answers: no name, an even weight, no
  // cameras, and a release that does nothing.
  EXPECT_EQ(v.FindCameraNameAt(Vec3{}), nullptr);
  EXPECT_EQ(v.AreaBlendWeight(Vec3{}, 0, 1), 0.5f);
  EXPECT_FALSE(v.CreateCameras());
  v.ReleaseCameras();
  // A record table that leaves the file counts as empty.
  tools::CameraDataDesc d;
  d.records = {Record("A")};
  tools::Bytes c = tools::WriteCameraData(d);
  // Offset 34 holds the record count. 500 records of 284 bytes need 142000 bytes, far more than
  // this file has.
  base::StoreU16LE(c.data() + 34, 500);
  ASSERT_TRUE(v.Bind(c.data(), c.size()));
  EXPECT_EQ(v.RecordCount(), 0);
}

TEST_F(CameraDataFixture, RecordsMakeReferencedCameras) {
  tools::CameraDataDesc d;
  d.records = {Record("Follow"), Record("Fixed")};
  d.records[0].target = "myself";
  d.records[0].followMode = 0;
  d.records[0].focus[1] = 80;
  d.records[0].eye[1] = 300;
  d.records[0].eye[2] = -600;
  d.records[0].fovDeg = 60;
  d.records[0].areaA = 0x10000;  // reads as 0
  d.records[0].areaB = 0xFFFF;
  // Preset 0 stays empty, so this also shows that a name keeps its own index.
  d.records[0].presetNames[1] = "Fixed";
  d.records[0].presetTimes[1] = 0.5f;
  d.records[1].followMode = 1;
  d.records[1].focus[0] = 7;
  d.records[1].eye[2] = -50;
  const tools::Bytes b = tools::WriteCameraData(d);
  CameraDataView v = Bind(b);
  CameraRecordParams p;
  ASSERT_TRUE(v.GetRecord(0, &p));
  EXPECT_EQ(p.focusOffset[1], 80.0f);
  // With a target set, the stored focus goes to the offset and the plain focus keeps its default.
  EXPECT_EQ(p.focus[1], 0.0f);
  EXPECT_EQ(p.eyeOffset[2], -600.0f);
  EXPECT_NEAR(p.fov, 60 * 0.017453292f, 1e-6f);
  EXPECT_EQ(p.areaA, 0);
  EXPECT_EQ(p.areaB, 0xFFFF);
  EXPECT_STREQ(p.presets[1].name, "Fixed");
  EXPECT_FALSE(v.GetRecord(2, &p));
  ASSERT_TRUE(v.GetRecord(1, &p));
  EXPECT_EQ(p.focus[0], 7.0f);  // target "none": the point is the focus
  EXPECT_EQ(p.eye[2], -50.0f);  // fixed eye
  ASSERT_TRUE(v.CreateCameras());
  // The second call adds a reference to each camera and makes no new ones, hence the count of 2
  // below and the two releases at the end.
  ASSERT_TRUE(v.CreateCameras());
  const uint64_t follow = FindCamera(nullptr, "Follow");
  ASSERT_NE(follow, 0u);
  EXPECT_EQ(CameraGetRefCount(follow), 2);
  EXPECT_STREQ(CameraGetTargetName(follow), "myself");
  // A following camera on "myself" looks at the player point plus the offset.
  CameraView view;
  ASSERT_TRUE(CameraGetViewBlock(follow, &view));
  const Vec3 me = GetCameraMyselfPoint();
  EXPECT_NEAR(view.look[1], me.y + 80.0f, 1e-3f);
  EXPECT_NEAR(view.eye[2], me.z - 600.0f, 1e-3f);
  v.ReleaseCameras();
  // One release takes back one reference, so the camera lives on until the second.
  EXPECT_EQ(CameraGetRefCount(follow), 1);
  v.ReleaseCameras();
  EXPECT_FALSE(CameraIsValid(follow));
}

TEST_F(CameraDataFixture, StringsThatLeaveTheFileMakeNoCamera) {
  tools::CameraDataDesc d;
  d.records = {Record("Good"), Record("Bad")};
  tools::Bytes b = tools::WriteCameraData(d);
  // Offset 12 in the record is the target's string offset; 1 << 30 lies far outside the string
  // area.
  base::StoreU64LE(b.data() + tools::CameraDataRecordOffset(0, 1) + 12, 1u << 30);
  CameraDataView v = Bind(b);
  CameraRecordParams p;
  EXPECT_FALSE(v.GetRecord(1, &p));
  uint64_t h = 0;
  EXPECT_FALSE(AcquireCameraFromData(&h, v, 1));
  // The handle is zeroed before the record is read, so a failure cannot leave an old value in it.
  EXPECT_EQ(h, 0u);
  // A string without its terminating zero inside the file.
  b.back() = 'x';
  CameraDataView w = Bind(b);
  EXPECT_FALSE(w.GetRecord(1, &p));
  // The first view reads the same changed buffer. The bad record is skipped, yet the call returns
  // true and the good camera is made.
  EXPECT_TRUE(v.CreateCameras());
  EXPECT_NE(FindCamera(nullptr, "Good"), 0u);
  EXPECT_EQ(FindCamera(nullptr, "Bad"), 0u);
}

TEST_F(CameraDataFixture, AreaSearch) {
  tools::CameraDataDesc d;
  d.records = {Record("Low"), Record("High"), Record("Twin")};
  d.areas = {Square(0, 0, 0, 100, 100, 0), Square(1, 0, 0, 100, 100, 50), Square(2, 0, 0, 100, 100, 0)};
  const tools::Bytes b = tools::WriteCameraData(d);
  CameraDataView v = Bind(b);
  // The nearest floor wins; on a tie the later area.
  EXPECT_STREQ(v.FindCameraNameAt(Vec3{50, 45, 50}), "High");
  // At height 5, Low and Twin are both 5 away and High is 45 away; Twin comes later in the list
  // and wins the tie.
  EXPECT_STREQ(v.FindCameraNameAt(Vec3{50, 5, 50}), "Twin");
  // The point is 100 from the centre, beyond the radius of about 70.7 plus 10.
  EXPECT_EQ(v.FindCameraNameAt(Vec3{150, 0, 50}), nullptr);
}

TEST_F(CameraDataFixture, RadiusMarginIsTen) {
  // A triangle reaching beyond its radius: the radius + 10 decides.
  tools::CameraDataDesc d;
  d.records = {Record("R")};
  tools::CameraAreaDesc a;
  a.record = 0;
  // The limit is 10 + 10 = 20 from the centre, although the triangle itself reaches x = 100.
  a.radius = 10;
  a.points = {{0, 0, -1}, {100, 0, -1}, {0, 0, 100}};
  d.areas = {a};
  const tools::Bytes b = tools::WriteCameraData(d);
  CameraDataView v = Bind(b);
  EXPECT_STREQ(v.FindCameraNameAt(Vec3{20, 0, 0}), "R");  // exactly 10 outside
  EXPECT_EQ(v.FindCameraNameAt(Vec3{20.01f, 0, 0}), nullptr);
}

TEST_F(CameraDataFixture, AreasOutsideThePointTableNeverMatch) {
  tools::CameraDataDesc d;
  d.records = {Record("A")};
  d.areas = {Square(0, 0, 0, 100, 100, 0)};
  d.areas[0].rawPoints = true;
  d.areas[0].pointCount = 4;
  // A start this high is past the end of the table, so AreaPoints refuses the area before any
  // point is read.
  d.areas[0].firstPoint = 0x7FFFFFFF;
  const tools::Bytes b = tools::WriteCameraData(d);
  CameraDataView v = Bind(b);
  EXPECT_EQ(v.FindCameraNameAt(Vec3{50, 0, 50}), nullptr);
  // An area that cannot be read counts as no area, which gives 0 and not the 0.5 of an unbound
  // view.
  EXPECT_EQ(v.AreaBlendWeight(Vec3{50, 0, 50}, 0, 1), 0.0f);
  // Two points are no polygon.
  d.areas[0] = Square(0, 0, 0, 100, 100, 0);
  d.areas[0].points.resize(2);
  const tools::Bytes c = tools::WriteCameraData(d);
  CameraDataView w = Bind(c);
  EXPECT_EQ(w.FindCameraNameAt(Vec3{50, 0, 50}), nullptr);
}

TEST_F(CameraDataFixture, AreaBlendWeights) {
  tools::CameraDataDesc d;
  d.records = {Record("A"), Record("B"), Record("Blend")};
  d.areas = {Square(0, 0, 0, 100, 100, 0), Square(1, 300, 0, 400, 100, 0)};
  const tools::Bytes b = tools::WriteCameraData(d);
  CameraDataView v = Bind(b);
  // The near edges are at x = 100 and x = 300, so this point is 100 from both: 100 / 200.
  EXPECT_FLOAT_EQ(v.AreaBlendWeight(Vec3{200, 0, 50}, 0, 1), 0.5f);
  // On A's edge the distance to A is 0, leaving 200 / 200; the next line is the mirror case.
  EXPECT_FLOAT_EQ(v.AreaBlendWeight(Vec3{100, 0, 50}, 0, 1), 1.0f);
  EXPECT_FLOAT_EQ(v.AreaBlendWeight(Vec3{300, 0, 50}, 0, 1), 0.0f);
  // 50 from A and 150 from B: 150 / 200.
  EXPECT_NEAR(v.AreaBlendWeight(Vec3{150, 0, 50}, 0, 1), 0.75f, 1e-6f);
  EXPECT_EQ(v.AreaBlendWeight(Vec3{150, 0, 50}, 2, 2), 0.0f);  // neither has an area
  // An area-blend camera between the two cameras: halfway, halfway views.
  tools::CameraDataDesc e = d;
  e.records[0].followMode = 1;
  e.records[0].eye[0] = 0;
  e.records[1].followMode = 1;
  e.records[1].eye[0] = 100;
  // Record 2 becomes the blend of records 0 and 1, whose fixed eyes stand at x = 0 and x = 100.
  e.records[2].type = 1;
  e.records[2].areaA = 0;
  e.records[2].areaB = 1;
  e.records[2].target = "myself";
  const tools::Bytes c = tools::WriteCameraData(e);
  CameraDataView w = Bind(c);
  // Puts the player point halfway between the areas, so the weight is 0.5 and the blended eye is
  // expected at x = 50.
  SetCameraMyselfSource([](Vec3* out) {
    *out = Vec3{200, 0, 50};
    return true;
  });
  ASSERT_TRUE(w.CreateCameras());
  CameraPoolFrame(1.0f / 60.0f);
  CameraView view;
  ASSERT_TRUE(CameraGetViewBlock(FindCamera(nullptr, "Blend"), &view));
  EXPECT_NEAR(view.eye[0], 50.0f, 1e-3f);
  // The source is shared by the whole pool; resetting it keeps the fixed point out of later tests.
  SetCameraMyselfSource(nullptr);
  w.ReleaseCameras();
}

}  // namespace
