// The freeze frame frame by frame: the request, the field hidden on the next
// frame and the picture drawn over the whole screen, the end bringing the
// field back; the starts that do nothing (a capture running, a listed
// system flag, another host kind) and the end without a capture.
#include "field/event/screen_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/layout_camera_test_util.h"
#include "field/map/environment_slots.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/render_system.h"
#include "script/command_table.h"
#include "script/script_call.h"

namespace {

constexpr uint64_t kFieldCamera = 0x77;
int gSkyRecord = 0;

class ScreenCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    RenderSystem::Get().ResetForTest();
    InitSysPrimitive();
    ReleaseScreenCapture();
    InitScreenCapture();
    script::ClearCommands();
    RegisterScreenCaptureCommands();
    gCurrentFieldCamera = kFieldCamera;
    DisplaySettings& ds = GetDisplaySettings();
    saved_ = ds;
    ds.resX = 1280;
    ds.resY = 720;
  }
  void TearDown() override {
    ReleaseScreenCapture();
    script::ClearCommands();
    gCurrentFieldCamera = 0;
    GetDisplaySettings() = saved_;
  }
  // The command as a script host of the kind calls it.
  static void Command(int32_t id, int32_t hostKind, std::vector<uint64_t> args = {}) {
    ScriptCall c;
    c.id = id;
    c.argc = int32_t(args.size());
    c.args = args.data();
    c.hostKind = hostKind;
    script::CallCommand(&c);
  }
  // The command, then the rest of the frame it was called in: a task made
  // in a frame first runs in the next one.
  static void Start(uint32_t mode, int32_t hostKind = script::kHostFieldMain) {
    Command(504, hostKind, {mode});
    Frame();
  }
  // One frame of the work queue and of the draw-list queue; the draw's
  // vertices are left in the batcher.
  static void Frame() {
    TaskRunQueue(1);
    GetSysPrimitive()->Begin(CSysPrimitive::kQuadBatch);
    TaskRunQueue(6);
  }
  static int Drawn() { return GetSysPrimitive()->GetVertexCount(); }
  DisplaySettings saved_;
};

TEST_F(ScreenCaptureTest, FreezesTheFieldFromTheNextFrameAndBringsItBack) {
  for (uint32_t mode : {0u, kCaptureHalfSize | kCaptureAtFrameEnd}) {
    SCOPED_TRACE(mode);
    SceneRecord& record = RenderSystem::Get().GetSceneRecord();
    record.captureKeys[0] = record.captureKeys[1] = -7;
    GetEnvironmentSlots().sky = &gSkyRecord;
    GetEnvironmentSlots().sky2D = &gSkyRecord;
    Start(mode);
    ASSERT_TRUE(IsScreenCaptureActive());
    EXPECT_EQ(GetScreenCaptureMode(), mode);
    // The capture kind and point follow bits 0 and 1; the picture is drawn
    // from the target that kind writes.
    const bool half = (mode & kCaptureHalfSize) != 0;
    EXPECT_EQ(record.captureKeys[half ? 1 : 0], half ? 1 : 0);
    EXPECT_EQ(record.captureKeys[half ? 0 : 1], -7);
    EXPECT_STREQ(GetScreenCaptureTextureName(), half ? "KW_RI_CUSTOM_HALF_COLOR" : "KW_RI_CUSTOM_SCREEN_COLOR");
    EXPECT_EQ(GetEnvironmentSlots().sky, nullptr);
    EXPECT_EQ(GetEnvironmentSlots().sky2D, nullptr);

    // The frame of the request showed the field and drew nothing.
    EXPECT_EQ(Drawn(), 0);
    // Next frame: the field is hidden, the picture joins the draw lists
    // and is drawn from then on.
    Frame();
    EXPECT_EQ(gCurrentFieldCamera, 0u) << "the capture forgets the field camera";
    gCurrentFieldCamera = 5;  // what the field's camera does meanwhile
    for (int i = 0; i < 2; ++i) {
      Frame();
      ASSERT_EQ(Drawn(), 4) << "frame " << i;
    }

    Command(505, script::kHostFieldMain);
    EXPECT_FALSE(IsScreenCaptureActive());
    EXPECT_EQ(GetScreenCaptureMode(), 0u);
    // The end chooses the field camera again from the player's map; with
    // no player there is no choice and the camera set meanwhile stays.
    EXPECT_EQ(gCurrentFieldCamera, 5u);
    Frame();
    EXPECT_EQ(Drawn(), 0);
    TaskHandle draw = 0;
    TaskFindByCallback(&draw, &TaskScreenCaptureDraw);
    EXPECT_EQ(draw, 0u) << "the draw task is gone";
  }
}

// The picture fills the screen exactly through the 2D list's camera, with
// the whole texture on it.
TEST_F(ScreenCaptureTest, PictureCoversTheWholeScreen) {
  Start(kCaptureHalfSize);
  Frame();
  Frame();
  ASSERT_EQ(Drawn(), 4);
  const SysPrimitiveVertex* v = GetSysPrimitive()->GetVertices();
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  for (int i = 0; i < 4; ++i) {
    const Vec3 ndc = field_event_test::LayoutToNdc(GetRenderAspect(), v[i].x, v[i].y);
    lo[0] = std::min(lo[0], ndc.x);
    lo[1] = std::min(lo[1], ndc.y);
    hi[0] = std::max(hi[0], ndc.x);
    hi[1] = std::max(hi[1], ndc.y);
    EXPECT_EQ(v[i].color, 0xFFFFFFFFu);
    EXPECT_TRUE(v[i].u == 0.0f || v[i].u == 1.0f);
    EXPECT_TRUE(v[i].v == 0.0f || v[i].v == 1.0f);
    // The top of the picture (v = 0) is at the top of the screen.
    EXPECT_EQ(v[i].v == 0.0f, ndc.y > 0.0f);
  }
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(lo[k], -1.0f, 1e-4f);
    EXPECT_NEAR(hi[k], 1.0f, 1e-4f);
  }
}

TEST_F(ScreenCaptureTest, NoPictureModeHidesTheFieldAndDrawsNothing) {
  Start(kCaptureNoPicture);
  ASSERT_TRUE(IsScreenCaptureActive());
  Frame();
  EXPECT_EQ(gCurrentFieldCamera, 0u);
  Frame();
  EXPECT_EQ(Drawn(), 0);
  EndScreenCapture();
  EXPECT_FALSE(IsScreenCaptureActive());
}

TEST_F(ScreenCaptureTest, StartsThatDoNothing) {
  // A second start while one runs keeps the first.
  Start(kCaptureHalfSize);
  Frame();
  Start(kCaptureNoPicture);
  EXPECT_EQ(GetScreenCaptureMode(), kCaptureHalfSize);
  Frame();
  EXPECT_EQ(Drawn(), 4);
  EndScreenCapture();

  // Under each listed system flag.
  for (int flag : {2, 3, 17, 10, 21, 13, 14, 23, 15, 9, 18, 20}) {
    ResetSystemFlags();
    SetSystemFlag(flag, 1);
    Start(kCaptureHalfSize);
    EXPECT_FALSE(IsScreenCaptureActive()) << "flag " << flag;
  }
  ResetSystemFlags();
  // From the other host kinds.
  for (int32_t host : {script::kHostEffect, script::kHostArts, script::kHostAI, script::kHostDremaTask}) {
    Start(kCaptureHalfSize, host);
    EXPECT_FALSE(IsScreenCaptureActive()) << "host " << host;
  }
  // The event host may.
  Start(kCaptureHalfSize, script::kHostEvent);
  EXPECT_TRUE(IsScreenCaptureActive());
}

TEST_F(ScreenCaptureTest, EndWithoutACaptureChangesNothing) {
  Command(505, script::kHostFieldMain);
  EXPECT_FALSE(IsScreenCaptureActive());
  EXPECT_EQ(gCurrentFieldCamera, kFieldCamera);
  // Ended before the field was hidden: nothing to bring back either.
  Start(0);
  gCurrentFieldCamera = 5;
  EndScreenCapture();
  EXPECT_EQ(gCurrentFieldCamera, 5u);
  Frame();
  EXPECT_EQ(Drawn(), 0);
}

}  // namespace
