// Cameras: acquiring and releasing by name, default and transition blend
// times, the projection's field-of-view rule and its exchanged scales, the 2D
// camera, projecting and unprojecting points, and the shake slots.
#include "gfx/render/named_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/crt.h"
#include "engine/sysflag.h"

namespace {

struct CameraFixture : ::testing::Test {
  CameraFixture() {
    CameraPoolInit();
    SetCameraRenderSizeOverride(1280.0f, 720.0f);
  }
  ~CameraFixture() override {
    SetCameraRenderSizeOverride(0.0f, 0.0f);
    CameraPoolInit();
  }
};

TEST_F(CameraFixture, AcquireTwiceCountsAndTwoReleasesFree) {
  uint64_t a = 0, b = 0;
  ASSERT_TRUE(AcquireCamera(&a, "FieldCamera"));
  CameraSetView(a, Vec3{1, 2, 3}, Vec3{4, 5, 6}, 1.0f, 1.0f, 100.0f);
  ASSERT_TRUE(AcquireCamera(&b, "FieldCamera"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(CameraGetRefCount(a), 2);
  EXPECT_FLOAT_EQ(CameraGetData(a)[4], 0.0f);  // the second acquire reset the look point
  gCurrentFieldCamera = a;
  uint64_t first = a;
  ReleaseCamera(&first);
  EXPECT_EQ(first, a);  // still held once: the handle stays
  EXPECT_TRUE(CameraIsValid(a));
  ReleaseCamera(&b);
  EXPECT_EQ(b, 0u);
  EXPECT_FALSE(CameraIsValid(a));
  EXPECT_EQ(gCurrentFieldCamera, 0u);  // no longer the field camera
  EXPECT_EQ(FindCamera(nullptr, "FieldCamera"), 0u);
  // A full pool gives 0 and changes nothing.
  uint64_t h = 0;
  for (int i = 0; i < kCameraCount; ++i) ASSERT_TRUE(AcquireCamera(&h, ("c" + std::to_string(i)).c_str()));
  EXPECT_FALSE(AcquireCamera(&h, "one more"));
  EXPECT_EQ(h, 0u);
}

TEST_F(CameraFixture, BadNamesAndStaleHandlesChangeNothing) {
  uint64_t h = 7;
  EXPECT_FALSE(AcquireCamera(&h, nullptr));
  EXPECT_EQ(h, 0u);
  const std::string longName(64, 'n');
  EXPECT_FALSE(AcquireCamera(&h, longName.c_str()));  // it would not fit the record's name
  ASSERT_TRUE(AcquireCamera(&h, std::string(63, 'n').c_str()));
  EXPECT_EQ(FindCamera(nullptr, std::string(63, 'n').c_str()), h);
  uint64_t held = h;
  ReleaseCamera(&held);
  EXPECT_FALSE(CameraIsValid(h));
  uint64_t stale = h;
  ReleaseCamera(&stale);  // not held any more: nothing changes
  EXPECT_EQ(stale, h);
  uint64_t again = 0;
  ASSERT_TRUE(AcquireCamera(&again, "Cam"));
  EXPECT_NE(again, h);  // a reused slot has a new serial
  stale = h;
  ReleaseCamera(&stale);
  EXPECT_EQ(CameraGetRefCount(again), 1);
  ReleaseCamera(&again);
}

TEST_F(CameraFixture, BlendTimesDefaultsAndTransitions) {
  uint64_t active = 0, other = 0;
  ASSERT_TRUE(AcquireCamera(&active, "Active"));
  ASSERT_TRUE(AcquireCamera(&other, "EventCam"));
  CameraSetDefaultBlendTime(active, 1.5f);
  CameraStartBlend(&active, other, -1.0f);  // both kind 0: the default
  float elapsed = -1, duration = -1;
  EXPECT_FLOAT_EQ(CameraGetBlendTime(active, &elapsed, &duration), 1.5f);
  EXPECT_FLOAT_EQ(duration, 1.5f);
  EXPECT_STREQ(CameraGetBlendSourceName(active), "EventCam");
  CameraSetKind(other, 2);
  CameraStopBlend(active);
  CameraStartBlend(&active, other, -1.0f);  // not both kind 0: no blend
  EXPECT_FALSE(IsCameraBlending(active));
  CameraSetKind(other, 0);
  CameraSetTransition(active, 2, "eventcam", 0.75f);  // names compare without case
  EXPECT_FALSE(IsScreenCrossfadeRunning());
  CameraStartBlend(&active, other, 3.0f);
  EXPECT_FLOAT_EQ(CameraGetBlendTime(active, nullptr, &duration), 0.75f);
  EXPECT_TRUE(IsScreenCrossfadeRunning());
  // Nothing for itself, for T = 0 or for a stale handle.
  CameraStopBlend(active);
  CameraStartBlend(&active, active, 2.0f);
  CameraStartBlend(&active, other, 0.0f);
  CameraStartBlend(&active, other + 1, 2.0f);
  EXPECT_FALSE(IsCameraBlending(active));
  // The blend runs from the other camera's view into the active one's.
  CameraSetTransition(active, 2, "", 0.0f);
  StopScreenCrossfade();  // the preset's cross-fade would hold the old view on its first frame
  CameraSetView(other, Vec3{0, 0, -10}, Vec3{0, 0, 0}, 1.0f, 1.0f, 100.0f);
  CameraSetView(active, Vec3{10, 0, -10}, Vec3{10, 0, 0}, 1.0f, 1.0f, 100.0f);
  CameraStartBlend(&active, other, 1.0f);
  CameraView v;
  ASSERT_TRUE(CameraGetViewBlock(active, &v));
  EXPECT_NEAR(v.eye[0], 10.0f, 1e-4f);  // not worked yet
  CameraPoolFrame(0.5f);
  ASSERT_TRUE(CameraGetViewBlock(active, &v));
  EXPECT_NEAR(v.eye[0], 10.0f * std::sin(0.7853982f), 1e-4f);  // advanced, then eased out
  CameraPoolFrame(0.0f);
  ASSERT_TRUE(CameraGetViewBlock(active, &v));
  EXPECT_NEAR(v.eye[0], 10.0f * std::sin(0.7853982f), 1e-4f);
  CameraPoolFrame(0.5f);  // the end: the camera's own view
  ASSERT_TRUE(CameraGetViewBlock(active, &v));
  EXPECT_NEAR(v.eye[0], 10.0f, 1e-4f);
  EXPECT_FALSE(IsCameraBlending(active));
}

TEST_F(CameraFixture, ALiveSourceMovesTheViewATransitionStartsFrom) {
  // Both transitions start from the source's view at x 0; the source then
  // moves to x 20. With flag 3 the from-state follows it, without it stays.
  for (const uint8_t live : {uint8_t(0), uint8_t(1)}) {
    uint64_t active = 0, source = 0;
    ASSERT_TRUE(AcquireCamera(&active, "Active"));
    ASSERT_TRUE(AcquireCamera(&source, "Source"));
    CameraSetFlag(active, 3, live);
    CameraSetView(source, Vec3{0, 0, -10}, Vec3{0, 0, 0}, 1.0f, 1.0f, 100.0f);
    CameraSetView(active, Vec3{10, 0, -10}, Vec3{10, 0, 0}, 1.0f, 1.0f, 100.0f);
    CameraStartBlend(&active, source, 1.0f);
    CameraSetView(source, Vec3{20, 0, -10}, Vec3{20, 0, 0}, 1.0f, 1.0f, 100.0f);
    CameraPoolFrame(0.5f);
    CameraView v;
    ASSERT_TRUE(CameraGetViewBlock(active, &v));
    const float w = std::sin(0.7853982f), from = live ? 20.0f : 0.0f;
    EXPECT_NEAR(v.eye[0], from + (10.0f - from) * w, 1e-4f) << int(live);
    // Two cameras each the other's live source still settle.
    CameraSetFlag(source, 3, 1);
    CameraStartBlend(&source, active, 1.0f);
    CameraPoolFrame(0.25f);
    ReleaseCamera(&active);
    ReleaseCamera(&source);
  }
}

TEST_F(CameraFixture, ProjectionExchangesItsScales) {
  uint64_t c = 0;
  ASSERT_TRUE(AcquireCamera(&c, "P"));
  const float fov = 1.0471976f;  // 60 degrees
  CameraSetView(c, Vec3{0, 10, -20}, Vec3{0, 0, 0}, fov, 1.0f, 1000.0f);
  Matrix4 p;
  CameraGetProjection(c, &p);
  // The rule, in double: a1 = atan(aspect tan(fov 0.9666 / 2)),
  // a2 = atan(2.4 / aspect tan a1); a perspective of 2 a2 and 1 / aspect
  // whose x and y scales are exchanged.
  const double aspect = 1280.0 / 720.0;
  const double a1 = std::atan(aspect * std::tan(double(fov) * 0.9666 * 0.5));
  const double a2 = std::atan((2.4 / aspect) * std::tan(a1));
  const double yScale = 1.0 / std::tan(a2);
  const double xScale = yScale * aspect;
  EXPECT_NEAR(p.m[0][0], yScale, 1e-4);
  EXPECT_NEAR(p.m[1][1], xScale, 1e-4);
  EXPECT_NEAR(p.m[2][2], 1000.0 / 999.0, 1e-5);
  EXPECT_NEAR(p.m[3][2], -1000.0 / 999.0, 1e-4);
  EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
  // far = near gives near + 1.
  CameraSetView(c, Vec3{0, 10, -20}, Vec3{0, 0, 0}, fov, 5.0f, 5.0f);
  CameraGetProjection(c, &p);
  EXPECT_NEAR(p.m[2][2], 6.0 / 1.0, 1e-4);  // zf / (zf - zn) with zf = 6
  CameraView v;
  ASSERT_TRUE(CameraGetViewBlock(c, &v));
  EXPECT_FLOAT_EQ(v.farZ, 6.0f);
}

TEST_F(CameraFixture, PointsProjectAndComeBack) {
  uint64_t c = 0;
  ASSERT_TRUE(AcquireCamera(&c, "P"));
  CameraSetView(c, Vec3{0, 10, -20}, Vec3{0, 0, 0}, 1.0f, 1.0f, 1000.0f);
  Vec3 screen, back;
  ASSERT_TRUE(CameraProjectPoint(c, &screen, Vec3{0, 0, 0}));
  EXPECT_NEAR(screen.x, 640.0f, 1e-3f);  // the look point is the centre
  EXPECT_NEAR(screen.y, 360.0f, 1e-3f);
  const Vec3 points[] = {{3, 2, 5}, {-40, 7, 100}, {0.5f, -3, -2}};
  for (const Vec3& p : points) {
    ASSERT_TRUE(CameraProjectPoint(c, &screen, p));
    // Unprojecting takes the depth after division; the projected z is before it.
    Matrix4 view, proj, both;
    CameraGetViewMatrix(c, &view);
    CameraGetProjection(c, &proj);
    MtxMultiply(&both, &view, &proj);
    Vec4 h;
    Vec3TransformToVec4(&h, &p, &both);
    ASSERT_TRUE(CameraUnprojectPoint(c, &back, Vec3{screen.x, screen.y, h.z / h.w}));
    EXPECT_NEAR(back.x, p.x, 1e-2f);
    EXPECT_NEAR(back.y, p.y, 1e-2f);
    EXPECT_NEAR(back.z, p.z, 1e-2f);
  }
  // The render size is read at every call.
  SetCameraRenderSizeOverride(1920.0f, 1080.0f);
  ASSERT_TRUE(CameraProjectPoint(c, &screen, Vec3{0, 0, 0}));
  EXPECT_NEAR(screen.x, 960.0f, 1e-3f);
  // A 2D camera of 1280 x 720 puts (640, 360) at the centre.
  SetCameraRenderSizeOverride(1280.0f, 720.0f);
  uint64_t flat = 0;
  ASSERT_TRUE(AcquireCamera(&flat, "FadeCamera"));
  CameraSetScreen(flat, true, 1280.0f, 720.0f);
  ASSERT_TRUE(CameraProjectPoint(flat, &screen, Vec3{640, 360, 0}));
  EXPECT_NEAR(screen.x, 640.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 360.0f, 1e-3f);
}

TEST_F(CameraFixture, PointsAheadAndShakes) {
  uint64_t c = 0;
  ASSERT_TRUE(AcquireCamera(&c, "P"));
  CameraSetView(c, Vec3{0, 0, 0}, Vec3{0, 0, 10}, 1.0f, 1.0f, 5000.0f);
  EXPECT_TRUE(CameraIsPointAhead(c, Vec3{0, 0, 500}, 0.0f));
  EXPECT_FALSE(CameraIsPointAhead(c, Vec3{0, 0, -500}, 0.0f));   // behind
  EXPECT_FALSE(CameraIsPointAhead(c, Vec3{0, 0, 50}, 0.0f));     // nearer than near + 100
  EXPECT_FALSE(CameraIsPointAhead(c, Vec3{0, 0, 300}, 250.0f));  // the margin counts
  EXPECT_FALSE(CameraIsPointAhead(c, Vec3{0, 0, 4950}, 0.0f));   // beyond far - 100
  const float values[3] = {4, 2, 0};
  StartCameraShake(1, values, 0.5f);
  EXPECT_TRUE(IsCameraShaking(c));
  CameraPoolFrame(1.0f / 60.0f);  // the first swing
  Matrix4 shaken, still;
  CameraGetViewMatrix(c, &shaken);
  ResetCameraSlots(-1);
  EXPECT_FALSE(IsCameraShaking(c));
  CameraGetViewMatrix(c, &still);
  EXPECT_NE(shaken.m[3][0], still.m[3][0]);
  StartCameraShake(0, values, 0.25f);
  CameraPoolFrame(0.5f);
  EXPECT_FALSE(IsCameraShaking(c));  // its time ran out
  EXPECT_FALSE(StartScreenCrossfade(1.0f / 15.0f));
}

TEST_F(CameraFixture, QuakesSwingWithinTheirAmplitude) {
  // The 3D quake moves the eye along the camera's right axis by half the
  // offset: the offset of axis 0 is twice the eye's move.
  uint64_t c = 0;
  ASSERT_TRUE(AcquireCamera(&c, "Q"));
  CameraSetView(c, Vec3{0, 0, 0}, Vec3{0, 0, 10}, 1.0f, 1.0f, 5000.0f);
  Matrix4 still;
  CameraGetViewMatrix(c, &still);
  auto offset = [&] {
    Matrix4 m;
    CameraGetViewMatrix(c, &m);
    return std::fabs(2.0f * (m.m[3][0] - still.m[3][0]));
  };
  auto signedOffset = [&] {
    Matrix4 m;
    CameraGetViewMatrix(c, &m);
    return 2.0f * (m.m[3][0] - still.m[3][0]);
  };
  engine::srand(7);
  // A sine of about 0.2 s under a flat envelope (0.9 s): both ways, never
  // past the amplitude 10, and on the first frame still at its start.
  const float swing[3] = {10, 0, 0.2f};
  StartCameraShake(1, swing, 0.9f);
  EXPECT_EQ(offset(), 0.0f);
  float lowest = 0.0f, highest = 0.0f;
  for (int i = 0; i < 50; ++i) {
    CameraPoolFrame(1.0f / 60.0f);
    const float o = signedOffset();
    EXPECT_LE(std::fabs(o), 10.0f + 1e-3f) << i;
    lowest = std::fmin(lowest, o);
    highest = std::fmax(highest, o);
  }
  EXPECT_LT(lowest, -5.0f);
  EXPECT_GT(highest, 5.0f);
  // Paused, the quake holds its offset and its time.
  const float held = signedOffset();
  SetSystemFlag(kFlagPaused, 1);
  CameraPoolFrame(1.0f / 60.0f);
  SetSystemFlag(kFlagPaused, 0);
  EXPECT_EQ(signedOffset(), held);
  // A base period of a frame or less: a new random offset each frame,
  // within half the amplitude either way.
  ResetCameraSlots(-1);
  const float jitter[3] = {10, 0, 0};
  StartCameraShake(1, jitter, 0.9f);
  float previous = -1.0f;
  int changes = 0;
  for (int i = 0; i < 20; ++i) {
    CameraPoolFrame(1.0f / 60.0f);
    EXPECT_LE(offset(), 5.0f + 1e-3f) << i;
    changes += offset() != previous;
    previous = offset();
  }
  EXPECT_GE(changes, 15);
  // Values that are not numbers shake nothing.
  ResetCameraSlots(-1);
  const float bad[3] = {std::nanf(""), 10, std::nanf("")};
  StartCameraShake(1, bad, 0.9f);
  CameraPoolFrame(1.0f / 60.0f);
  Matrix4 m;
  CameraGetViewMatrix(c, &m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(m.m[i][j]));
  ResetCameraSlots(-1);
  ReleaseCamera(&c);
}

TEST_F(CameraFixture, RollTurnsTheUpVectorAboutTheSight) {
  uint64_t c = 0;
  ASSERT_TRUE(AcquireCamera(&c, "BtlMainCamera"));
  CameraSetView(c, Vec3{0, 0, 0}, Vec3{0, 0, 10}, 1.0f, 10.0f, 1000.0f);
  CameraSetRoll(c, 1.5707964f);
  CameraView v;
  ASSERT_TRUE(CameraGetViewBlock(c, &v));
  EXPECT_NEAR(std::fabs(v.up[0]), 1.0f, 1e-5f);  // a quarter turn lays the up vector on its side
  EXPECT_NEAR(v.up[1], 0.0f, 1e-5f);
  Matrix4 rolled, level;
  CameraGetViewMatrix(c, &rolled);
  uint64_t again = 0;
  ASSERT_TRUE(AcquireCamera(&again, "BtlMainCamera"));  // acquiring resets the settings, the roll too
  CameraSetView(c, Vec3{0, 0, 0}, Vec3{0, 0, 10}, 1.0f, 10.0f, 1000.0f);
  CameraGetViewMatrix(c, &level);
  EXPECT_NEAR(level.m[1][1], 1.0f, 1e-5f);
  EXPECT_NEAR(rolled.m[1][1], 0.0f, 1e-5f);
  CameraSetRoll(c, std::nanf(""));  // a broken angle counts as none
  CameraGetViewMatrix(c, &level);
  EXPECT_NEAR(level.m[1][1], 1.0f, 1e-5f);
  ReleaseCamera(&again);
  ReleaseCamera(&c);
}

TEST_F(CameraFixture, GroundAxesLieFlat) {
  uint64_t c = 0;
  ASSERT_TRUE(AcquireCamera(&c, "G"));
  // Looking down at the origin from above and behind on the right: the
  // forward direction on the ground runs from the eye's foot to the origin.
  CameraSetView(c, Vec3{300, 400, -300}, Vec3{0, 0, 0}, 1.0f, 10.0f, 5000.0f);
  Vec3 right{9, 9, 9}, forward{9, 9, 9};
  CameraGetGroundAxes(c, &right, &forward);
  const float h = std::sqrt(0.5f);
  EXPECT_NEAR(forward.x, -h, 1e-5f);
  EXPECT_EQ(forward.y, 0.0f);
  EXPECT_NEAR(forward.z, h, 1e-5f);
  EXPECT_NEAR(right.x * forward.x + right.z * forward.z, 0.0f, 1e-5f);
  EXPECT_EQ(right.y, 0.0f);
  EXPECT_NEAR(right.x * right.x + right.z * right.z, 1.0f, 1e-5f);
  CameraGetGroundAxes(c, nullptr, &forward);  // a null output is skipped
  uint64_t stale = c;
  ReleaseCamera(&c);
  Vec3 untouched{9, 9, 9};
  CameraGetGroundAxes(stale, &untouched, nullptr);
  EXPECT_EQ(untouched.x, 9.0f);
}

}  // namespace
