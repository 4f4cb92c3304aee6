// The camera script commands: they read the current field camera and start
// and stop its shakes.
#include "field/map/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>

#include "script/command_table.h"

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

TEST_F(CameraFixture, ScriptCommandsReadTheFieldCamera) {
  RegisterCameraCommands();
  uint64_t c = 0;
  ASSERT_TRUE(AcquireCamera(&c, "FieldCamera"));
  CameraSetView(c, Vec3{1, 2, 3}, Vec3{4, 5, 6}, 1.0f, 1.0f, 100.0f);
  float eye[3] = {}, look[3] = {}, axis[3][3] = {};
  // A native caller (no interpreter) is trusted with its pointers; a zero
  // argument is skipped.
  ScriptCall call;
  uint64_t args[3] = {reinterpret_cast<uintptr_t>(eye), reinterpret_cast<uintptr_t>(look), 0};
  call.id = 577;
  call.argc = 3;
  call.args = args;
  gCurrentFieldCamera = 0;
  script::CallCommand(&call);
  EXPECT_EQ(eye[0], 0.0f);  // no field camera: nothing written
  gCurrentFieldCamera = c;
  script::CallCommand(&call);
  EXPECT_FLOAT_EQ(eye[2], 3.0f);
  EXPECT_FLOAT_EQ(look[1], 5.0f);
  uint64_t axes[3] = {reinterpret_cast<uintptr_t>(axis[0]), reinterpret_cast<uintptr_t>(axis[1]),
                      reinterpret_cast<uintptr_t>(axis[2])};
  call.id = 562;
  call.args = axes;
  script::CallCommand(&call);
  const float len = std::sqrt(axis[2][0] * axis[2][0] + axis[2][1] * axis[2][1] + axis[2][2] * axis[2][2]);
  EXPECT_NEAR(len, 1.0f, 1e-5f);  // the forward axis is a unit vector
  EXPECT_NEAR(axis[2][0], 3.0f / std::sqrt(27.0f), 1e-5f);
  // quake: positive time starts slot 0, zero stops it.
  const float quake[4] = {2, 2, 0, 0.5f};
  uint64_t qargs[4];
  for (int i = 0; i < 4; ++i) std::memcpy(&qargs[i], &quake[i], 4), qargs[i] &= 0xFFFFFFFFu;
  call.id = 304;
  call.argc = 4;
  call.args = qargs;
  script::CallCommand(&call);
  EXPECT_TRUE(IsCameraShaking(c));
  qargs[3] = 0;
  script::CallCommand(&call);
  EXPECT_FALSE(IsCameraShaking(c));
  gCurrentFieldCamera = 0;
  script::ClearCommands();
}

}  // namespace
