// The world map's camera: equal stick inputs turn nothing, the north button
// and the follow factor, the short way across pi, the pitch clamp, the
// command's yaw at once, the neutral pose of a recorded camera and
// "FieldCamera".
#include "field/world/field_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "field/world/world_test_util.h"
#include "game/save/save_image.h"
#include "gfx/render/named_camera.h"
#include "input/bindings/action_table.h"
#include "script/commands/command_test_fixture.h"

namespace {

using namespace field::world;
using world_test::TestHands;

// Runs FieldCameraStep by hand on one pooled camera with faked inputs, then checks the goals, the
// smoothed angles, the pose and the save block. SetUp poses the camera and clears angles and zoom
// before each test. Camera records are kept by name across FieldCameraInit, so a test that needs
// another neutral pose must use another camera name.
class Camera : public world_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    CameraPoolInit();
    ASSERT_TRUE(AcquireCamera(&camera_, "FieldCamera"));
    // The eye is 300 high and 400 behind a look point 100 high, the numbers that the neutral-pose
    // test expects back.
    CameraSetView(camera_, Vec3{0, 300, -400}, Vec3{0, 100, 0}, 0.7f, 10, 10000);
    gCurrentFieldCamera = camera_;
    FieldCameraInit();
    RegisterFieldCameraCommands();
    SetSystemFlag(kFlagGameRunning, 1);
    SetPlayerCharaHandle(0);
  }
  void TearDown() override {
    // The current handle is cleared before the camera it names is released.
    gCurrentFieldCamera = 0;
    ReleaseCamera(&camera_);
    World::TearDown();
  }
  uint64_t camera_ = 0;
};

TEST_F(Camera, EqualStickInputsTurnNothing) {
  TestHands().analog = {{ACTION_Turn_Camera_Right, 0.5f}, {ACTION_Turn_Camera_Up, 0.5f}};
  FieldCameraStep();
  // Starting from 1 proves that the getter really wrote the zeros.
  float yaw = 1, pitch = 1;
  GetFieldCameraGoals(&yaw, &pitch);
  EXPECT_EQ(yaw, 0.0f);
  EXPECT_EQ(pitch, 0.0f);
  // More yaw than pitch turns the yaw only: 120 degrees a second, a frame.
  TestHands().analog = {{ACTION_Turn_Camera_Right, 0.6f}, {ACTION_Turn_Camera_Up, 0.5f}};
  FieldCameraStep();
  GetFieldCameraGoals(&yaw, &pitch);
  // The first step added nothing, so this is a single frame's turn: 1.2 degrees, about 0.0209
  // radians.
  EXPECT_NEAR(yaw, 120 * 0.017453292f * 0.6f / 60.0f, 1e-6);
  EXPECT_EQ(pitch, 0.0f);
}

TEST_F(Camera, TheNorthButtonAndTheFollowFactor) {
  const float start = 1.0f;
  SetFieldCameraAngles(&start, nullptr);
  TestHands().pressed = {ACTION_Turn_Camera_North};
  FieldCameraStep();
  float goal = 1, yaw = 0;
  GetFieldCameraGoals(&goal, nullptr);
  GetFieldCameraAngles(&yaw, nullptr);
  EXPECT_EQ(goal, 0.0f);
  EXPECT_NEAR(yaw, 0.5f, 1e-6);  // follow factor 0.5 a frame
  // Across pi the short way: from 3.1 towards -3.1 the yaw grows.
  const float a = 3.1f;
  SetFieldCameraAngles(&a, nullptr);
  // The goals must be set second, because SetFieldCameraAngles also overwrites the goal yaw.
  SetFieldCameraGoals(-3.1f, 0.0f);
  TestHands().pressed.clear();
  FieldCameraStep();
  GetFieldCameraAngles(&yaw, nullptr);
  // The gap of -6.2 wraps to 0.0832, and half of it is added.
  EXPECT_NEAR(yaw, 3.1f + 0.0415927f, 1e-4);
  EXPECT_NEAR(WrapFieldAngle(3.2f), 3.2f - 6.2831853f, 1e-5);
}

TEST_F(Camera, PitchIsClampedAndTheCommandSetsTheYawAtOnce) {
  TestHands().analog = {{ACTION_Turn_Camera_Down, 1.0f}};
  FieldCameraStep();
  float pitch = 1;
  GetFieldCameraGoals(nullptr, &pitch);
  // The input drives the goal below zero within the step, and the clamp brings it back.
  EXPECT_EQ(pitch, 0.0f);
  TestHands().analog.clear();
  script::commands::test::CallById(45, {90});
  float goal = 0, yaw = 0;
  GetFieldCameraGoals(&goal, nullptr);
  GetFieldCameraAngles(&yaw, nullptr);
  EXPECT_NEAR(yaw, 1.5707963f, 1e-6);
  // No step runs after the command, so equal values show that it sets goal and angle together.
  EXPECT_EQ(goal, yaw);
}

TEST_F(Camera, ARecordedCameraIsRePosedByTheAngles) {
  const FieldCameraRecord* r = RegisterFieldCamera(camera_);
  ASSERT_NE(r, nullptr);
  // The second call finds the name and adds nothing, so the first pointer still holds.
  EXPECT_EQ(RegisterFieldCamera(camera_), r);
  EXPECT_FLOAT_EQ(r->eyeOffset.y, 300.0f);
  EXPECT_FLOAT_EQ(r->eyeOffset.z, -400.0f);
  EXPECT_FLOAT_EQ(r->lookOffset.y, 100.0f);
  EXPECT_FLOAT_EQ(r->basePitch, std::atan2(200.0f, 400.0f));
  const float yaw = 1.5707963f;
  SetFieldCameraAngles(&yaw, nullptr);
  FieldCameraStep();
  const Vec3 eye = CameraGetEyeSetting(camera_);
  EXPECT_NEAR(eye.x, -400.0f, 1e-2);  // turned a quarter: the eye west of the look
  EXPECT_NEAR(eye.z, 0.0f, 1e-2);
  EXPECT_NEAR(eye.y, 300.0f, 1e-3);
  EXPECT_EQ(CameraGetFlag(camera_, 3), 1);
}

TEST_F(Camera, TheBlockKeepsTheYawAndTheZoom) {
  ASSERT_EQ(game::save::RegisteredBlockCount(), 1);
  EXPECT_STREQ(game::save::RegisteredBlock(0)->name, "FieldCamera");
  EXPECT_EQ(game::save::RegisteredBlock(0)->size, 256u);
  const float yaw = 0.75f, pitch = 0.25f;
  SetFieldCameraAngles(&yaw, &pitch);
  SetFieldCameraZoomed(true);
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  // The reset wipes the live values, so the checks below can pass only through the image.
  FieldCameraSaveCallback(0, nullptr, nullptr, 0, 0);
  EXPECT_FALSE(IsFieldCameraZoomed());
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  float y = 0, p = 1;
  GetFieldCameraAngles(&y, &p);
  EXPECT_EQ(y, 0.75f);
  // The pitch of 0.25 is not stored; loading sets it to zero.
  EXPECT_EQ(p, 0.0f);
  EXPECT_TRUE(IsFieldCameraZoomed());
}

}  // namespace
