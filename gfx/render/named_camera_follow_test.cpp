// Cameras as the field uses them: the defaults, the 116-camera pool,
// following a point with speed-limited smoothing and boxes, a second work in
// one frame, the eased transition and the cross-fade's first frame, quake
// envelopes and records applied from camera data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "gfx/render/named_camera.h"

namespace {

struct FollowFixture : ::testing::Test {
  void SetUp() override {
    CameraPoolInit();
    SetCameraRenderSizeOverride(1280, 720);
  }
  void TearDown() override {
    SetCameraMyselfSource(nullptr);
    SetCameraRenderSizeOverride(0, 0);
    StopScreenCrossfade();
    CameraPoolInit();
  }
};

TEST_F(FollowFixture, DefaultsAndThePoolSize) {
  uint64_t c = 0;
  ASSERT_TRUE(AcquireCamera(&c, "Fresh"));
  CameraView v;
  ASSERT_TRUE(CameraGetViewBlock(c, &v));
  EXPECT_EQ(v.eye[0], 0.0f);
  EXPECT_EQ(v.eye[1], 150.0f);
  EXPECT_EQ(v.eye[2], -1000.0f);
  EXPECT_FLOAT_EQ(v.fov, 0.7853982f);
  EXPECT_EQ(v.nearZ, 10.0f);
  EXPECT_EQ(v.farZ, 10000.0f);
  EXPECT_STREQ(CameraGetTargetName(c), "none");
  for (int i = 1; i < kCameraCount; ++i) {
    uint64_t h = 0;
    ASSERT_TRUE(AcquireCamera(&h, ("C" + std::to_string(i)).c_str()));
  }
  uint64_t extra = 0;
  EXPECT_FALSE(AcquireCamera(&extra, "OneTooMany"));  // the 117th
  EXPECT_EQ(extra, 0u);
  const uint64_t freed = FindCamera(nullptr, "C7");
  uint64_t drop = freed;
  ReleaseCamera(&drop);
  ASSERT_TRUE(AcquireCamera(&extra, "OneTooMany"));
  EXPECT_EQ(extra & 0xFFFF, freed & 0xFFFF);  // the freed slot is the next used
}

TEST_F(FollowFixture, FollowingWithSmoothing) {
  static Vec3 player{0, 0, 0};
  SetCameraMyselfSource([](Vec3* out) {
    *out = player;
    return true;
  });
  CameraPoolFrame(0.0f);
  uint64_t c = 0;
  ASSERT_TRUE(AcquireCamera(&c, "Follow"));
  CameraRecordParams p;
  std::snprintf(p.name, sizeof p.name, "Follow");
  std::snprintf(p.target, sizeof p.target, "myself");
  p.followMode = 0;
  p.eyeOffset[1] = 100;
  p.eyeOffset[2] = -300;
  ASSERT_TRUE(CameraApplyParams(c, p, nullptr));
  // Settled: at the goal at once.
  CameraView v;
  ASSERT_TRUE(CameraGetViewBlock(c, &v));
  EXPECT_EQ(v.look[0], 0.0f);
  EXPECT_EQ(v.eye[2], -300.0f);
  // The goal 1000 away: 1000 / 0.2 per second is above 800, so 800 / 60.
  player = Vec3{1000, 0, 0};
  CameraPoolFrame(1.0f / 60.0f);
  ASSERT_TRUE(CameraGetViewBlock(c, &v));
  EXPECT_NEAR(v.look[0], 800.0f / 60.0f, 1e-3f);
  EXPECT_NEAR(v.eye[0], 800.0f / 60.0f, 1e-3f);  // the eye keeps its offset
  // A second work in the same frame moves nothing.
  CameraIsPointAhead(c, Vec3{0, 0, 500}, 0.0f);
  ASSERT_TRUE(CameraGetViewBlock(c, &v));
  EXPECT_NEAR(v.look[0], 800.0f / 60.0f, 1e-3f);
  // Close to the goal the smoothing time rules: 1/0.2 of the gap per second.
  player = Vec3{800.0f / 60.0f + 6.0f, 0, 0};
  CameraPoolFrame(1.0f / 60.0f);
  ASSERT_TRUE(CameraGetViewBlock(c, &v));
  EXPECT_NEAR(v.look[0], 800.0f / 60.0f + 6.0f / 12.0f, 1e-3f);
  // The focus box holds the focus.
  p.focusBox[0] = -50;
  p.focusBox[1] = 50;
  p.focusBox[2] = 1;  // y: minimum above maximum, free
  p.focusBox[3] = 0;
  player = Vec3{1000, 40, 0};
  CameraPoolFrame(0.0f);
  ASSERT_TRUE(CameraApplyParams(c, p, nullptr));
  ASSERT_TRUE(CameraGetViewBlock(c, &v));
  EXPECT_EQ(v.look[0], 50.0f);
  EXPECT_EQ(v.look[1], 40.0f);
  // "origin", a point, and no target.
  CameraSetTargetByName(c, "origin", nullptr);
  ASSERT_TRUE(CameraGetViewBlock(c, &v));
  EXPECT_EQ(v.look[0], 0.0f);
  const float at[3] = {25, 0, 0};
  CameraSetTargetByName(c, "Pillar", at);
  ASSERT_TRUE(CameraGetViewBlock(c, &v));
  EXPECT_EQ(v.look[0], 25.0f);
  EXPECT_STREQ(CameraGetTargetName(c), "Pillar");
}

TEST_F(FollowFixture, TransitionEasesOutAndWaitsForTheCrossfade) {
  uint64_t a = 0, b = 0;
  ASSERT_TRUE(AcquireCamera(&a, "To"));
  ASSERT_TRUE(AcquireCamera(&b, "From"));
  CameraSetView(b, Vec3{0, 0, -10}, Vec3{0, 0, 0}, 1.0f, 10.0f, 1000.0f);
  CameraSetView(a, Vec3{100, 0, -10}, Vec3{100, 0, 0}, 1.0f, 10.0f, 1000.0f);
  CameraStartBlend(&a, b, 1.0f);
  CameraPoolFrame(1.0f / 60.0f);
  CameraView v;
  ASSERT_TRUE(CameraGetViewBlock(a, &v));
  EXPECT_NEAR(v.eye[0], 100.0f * std::sin(1.5f * 0.017453292f), 1e-3f);
  // A preset naming the source camera starts a cross-fade: on its first
  // frame the view is the from-state.
  CameraSetTransition(a, 0, "From", 0.5f);
  CameraStartBlend(&a, b, 1.0f);
  ASSERT_TRUE(IsScreenCrossfadeStarting());
  CameraPoolFrame(1.0f / 60.0f);
  EXPECT_FALSE(IsScreenCrossfadeStarting());
  ASSERT_TRUE(CameraGetViewBlock(a, &v));
  EXPECT_EQ(v.eye[0], 0.0f);
  CameraPoolFrame(1.0f / 60.0f);
  ASSERT_TRUE(CameraGetViewBlock(a, &v));
  EXPECT_GT(v.eye[0], 0.0f);
  EXPECT_FALSE(StartScreenCrossfade(0.06f));
  EXPECT_FALSE(StartScreenCrossfade(1.0f / 15.0f));
}

TEST_F(FollowFixture, QuakeEnvelopes) {
  struct Case {
    float elapsed, duration, e;
  } cases[] = {{0.0f, 3.0f, 0.0f}, {0.25f, 3.0f, 0.5f}, {0.5f, 3.0f, 1.0f}, {1.5f, 3.0f, 1.0f},
               {2.5f, 3.0f, 1.0f}, {2.75f, 3.0f, 0.5f}, {0.0f, 1.0f, 1.0f}, {0.9f, 1.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(QuakeEnvelope(c.elapsed, c.duration), c.e) << c.elapsed;
}

}  // namespace
