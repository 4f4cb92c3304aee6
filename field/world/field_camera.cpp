// The world map's camera task and the "FieldCamera" block.
#include "field/world/field_camera.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/macro_camera.h"
#include "field/event/screen_fade.h"
#include "field/map/field_data_view.h"
#include "field/map/map_work.h"
#include "field/map/scenario.h"
#include "field/map/sky_data.h"
#include "field/map/weather.h"
#include "field/world/field_vehicles.h"
#include "field/world/world_flags.h"
#include "field/world/world_input.h"
#include "game/save/save_image.h"
#include "game/state/config_data.h"
#include "gfx/render/named_camera.h"
#include "input/bindings/action_table.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace field::world {
namespace {

// Turns camera input into a goal yaw and pitch, moves the smoothed angles towards them, and poses
// the recorded cameras from their neutral offsets. The setters, the frame step, the script command
// and the save callback all work on the one gCam. FieldCameraStart records the live cameras and
// creates the task that calls FieldCameraStep, which can also record a current camera it has not
// met. FieldCameraInit zeroes the task handle without killing a task, so it belongs before the
// start.
constexpr float kDegrees = 0.017453292f;
// One sixtieth of a second: the step scales its per-second rates by this fixed time, not by a
// measured one.
constexpr float kFrame = 0.016666668f;
constexpr float kPi = 3.1415927f;
// Radians for 30, 35 and 30 degrees. The step picks entry 1 for ridden vehicle 0, entry 2 for
// vehicle 1 and entry 0 otherwise.
constexpr float kZoomFov[3] = {0.5235988f, 0.61086524f, 0.5235988f};

// The goals take the input and the plain angles trail them. Records are only ever added, so a
// neutral pose outlives its camera.
struct CameraState {
  float goalYaw = 0, yaw = 0, goalPitch = 0, pitch = 0;
  bool zoom = false;
  TaskHandle task = 0;
  std::vector<FieldCameraRecord> records;
};
CameraState gCam;

void TaskWorkFieldCamera(TaskHandle) { FieldCameraStep(); }

float Horizontal(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Rotation about the vertical axis by yaw times rotation about the
// horizontal axis by pitch, applied to a neutral offset (0, h, d).
Vec3 Pose(const Vec3& offset, float yaw, float pitch) {
  const float cp = std::cos(pitch), sp = std::sin(pitch);
  // Pitch comes first because the yaw below turns the already pitched z. A positive pitch lifts an
  // offset with negative z (the eye) and lowers one with positive z (the look point).
  const float y = offset.y * cp - offset.z * sp;
  const float z = offset.y * sp + offset.z * cp;
  const float x = offset.x;
  const float cy = std::cos(yaw), sy = std::sin(yaw);
  return Vec3{x * cy + z * sy, y, -x * sy + z * cy};
}

}  // namespace

float WrapFieldAngle(float a) {
  const float r = std::fmod(a + kPi, 2.0f * kPi);
  // fmod keeps the sign of its input, so a negative remainder needs +pi. For example 3.2 gives
  // 0.058 and ends at -3.083, while -3.2 gives -0.058 and ends at 3.083.
  return r >= 0.0f ? r - kPi : r + kPi;
}

void FieldCameraInit() {
  gCam.task = 0;
  gCam.zoom = false;
  gCam.goalYaw = gCam.yaw = gCam.goalPitch = gCam.pitch = 0.0f;
  RegisterSaveBlock("FieldCamera", FieldCameraSaveCallback, 256, 128, 0);
}

void FieldCameraStart() {
  // The yaw is left alone, so one restored from the save block survives the start.
  gCam.goalPitch = gCam.pitch = 0.0f;
  for (uint64_t c = CameraFirst(); c != 0; c = CameraNext(c)) RegisterFieldCamera(c);
  for (const FieldCameraRecord& r : gCam.records) {
    const uint64_t c = FindCamera(nullptr, r.name);
    if (c != 0) CameraUpdate(c, -1.0f);
  }
  // The liveness test keeps a repeated start from creating a second task.
  if (!TaskIsAlive(&gCam.task)) TaskCreate(&gCam.task, 1, TaskWorkFieldCamera, 96, nullptr, "TaskWorkFieldCamera");
}

void FieldCameraStop() {
  TaskKill(&gCam.task);
  gCam.task = 0;
}
bool IsFieldCameraTaskAlive() { return TaskIsAlive(&gCam.task); }

// The result points into the vector, so it holds only until another record is added.
const FieldCameraRecord* FindFieldCameraRecord(const char* name) {
  if (name == nullptr) return nullptr;
  for (const FieldCameraRecord& r : gCam.records)
    if (std::strcmp(r.name, name) == 0) return &r;
  return nullptr;
}

const FieldCameraRecord* RegisterFieldCamera(uint64_t camera) {
  const char* name = CameraGetName(camera);
  if (name == nullptr || name[0] == '\0') return nullptr;
  // The first pose seen under a name stays the neutral one. The step rewrites the eye and look
  // settings, so measuring again would take a rotated pose as neutral.
  if (const FieldCameraRecord* r = FindFieldCameraRecord(name)) return r;
  FieldCameraRecord r;
  std::snprintf(r.name, sizeof r.name, "%s", name);
  const Vec3 eye = CameraGetEyeSetting(camera), look = CameraGetLookSetting(camera);
  // Only height and horizontal length are kept: the eye goes behind on -z and the look point ahead
  // on +z, whatever direction they had.
  r.eyeOffset = Vec3{0.0f, eye.y, -Horizontal(eye)};
  r.lookOffset = Vec3{0.0f, look.y, Horizontal(look)};
  // Positive when looking down: an eye at (300, -400) and a look point at (100, 0) in y and z give
  // atan2(200, 400), about 0.46.
  r.basePitch = std::atan2(-(r.lookOffset.y - r.eyeOffset.y), r.lookOffset.z - r.eyeOffset.z);
  r.fov = CameraGetFov(camera);
  gCam.records.push_back(r);
  return &gCam.records.back();
}
int32_t GetFieldCameraRecordCount() { return int32_t(gCam.records.size()); }

void SetFieldCameraAngles(const float* yaw, const float* pitch) {
  // Goal and angle change together, so nothing is left to smooth. A null pointer keeps that axis.
  if (yaw) gCam.goalYaw = gCam.yaw = *yaw;
  if (pitch) gCam.goalPitch = gCam.pitch = *pitch;
}
void GetFieldCameraAngles(float* yaw, float* pitch) {
  if (yaw) *yaw = gCam.yaw;
  if (pitch) *pitch = gCam.pitch;
}
void GetFieldCameraGoals(float* yaw, float* pitch) {
  if (yaw) *yaw = gCam.goalYaw;
  if (pitch) *pitch = gCam.goalPitch;
}
void SetFieldCameraGoals(float yaw, float pitch) {
  gCam.goalYaw = yaw;
  gCam.goalPitch = pitch;
}
bool IsFieldCameraZoomed() { return gCam.zoom; }
void SetFieldCameraZoomed(bool on) { gCam.zoom = on; }

void FieldCameraStep() {
  if (GetSystemFlag(kFlagSaveInfoBusy) || !CameraIsValid(gCurrentFieldCamera)) return;
  const bool riding = GetSystemFlag(kFlagRiding);
  const int32_t ridden = GetRiddenVehicle();
  // Index 0 holds the settings on foot and 1 + n those of ridden vehicle n.
  const auto settings = GetFieldDataView().GetCameraSettings(riding ? 1 + ridden : 0);
  const FieldCameraSettings s = settings.value_or(FieldCameraSettings{});
  if (GetSystemFlag(kFlagFieldControllable)) {
    float yawIn = ActionAnalog(ACTION_Turn_Camera_Right) - ActionAnalog(ACTION_Turn_Camera_Left);
    const float pitchIn = ActionAnalog(ACTION_Turn_Camera_Up) - ActionAnalog(ACTION_Turn_Camera_Down);
    // The turn buttons count only while the stick is exactly neutral. Holding both gives 0.
    if (riding && yawIn == 0.0f && pitchIn == 0.0f)
      yawIn = (ActionHeld(ACTION_Turn_Camera_Clockwise) ? 1.0f : 0.0f) +
              (ActionHeld(ACTION_Turn_Camera_Counter_Clockwise) ? -1.0f : 0.0f);
    if (ActionPressed(ACTION_Turn_Camera_North)) {
      // Only the goals are reset, so the view glides north. Otherwise the larger input wins, and
      // equal ones turn neither axis.
      gCam.goalYaw = gCam.goalPitch = 0.0f;
    } else if (std::fabs(yawIn) > std::fabs(pitchIn)) {
      const float sign = CConfigData::Get()->IsFieldCheckFlag() ? -1.0f : 1.0f;
      // With a turnRate of 120, an input of 0.6 adds 1.2 degrees in a frame.
      gCam.goalYaw += sign * s.turnRate * kDegrees * yawIn * kFrame;
    } else if (std::fabs(pitchIn) > std::fabs(yawIn)) {
      gCam.goalPitch += s.pitchRate * kDegrees * pitchIn * kFrame;
    }
    const bool alternative = CConfigData::Get()->GetButtonType() != 0;
    if (ActionPressed(alternative ? ACTION_Zoom_In_Stick : ACTION_Zoom_In)) gCam.zoom = true;
    if (ActionPressed(alternative ? ACTION_Zoom_Out_Stick : ACTION_Zoom_Out)) gCam.zoom = false;
  } else {
    // Without control the goals drop back to the present angles, so a turn under way ends here
    // instead of gliding on.
    gCam.goalYaw = gCam.yaw;
    gCam.goalPitch = gCam.pitch;
  }
  if (!GetSystemFlag(kFlagBattle) && !GetSystemFlag(kFlagNoAutoResume) && !IsMainProgramStartup()) {
    const float limit = s.pitchLimit * kDegrees;
    // The goal is clamped before the follow step, so the pitch does not chase a value outside 0 to
    // the limit.
    if (gCam.goalPitch < 0.0f) gCam.goalPitch = 0.0f;
    if (gCam.goalPitch > limit) gCam.goalPitch = limit;
    auto follow = [&](float& goal, float& value) {
      goal = WrapFieldAngle(goal);
      value = WrapFieldAngle(value);
      // Wrapping the difference picks the short way round: from 3.1 to -3.1 it is 0.083, not -6.2.
      if (goal != value) value += WrapFieldAngle(goal - value) * s.followFactor;
    };
    follow(gCam.goalYaw, gCam.yaw);
    follow(gCam.goalPitch, gCam.pitch);
    if (!IsMacroCameraActive()) RegisterFieldCamera(gCurrentFieldCamera);
    const float sumLimit = s.pitchSumLimit * kDegrees;
    const bool settle = GetFadeAlpha() > 0.9f;
    for (const FieldCameraRecord& r : gCam.records) {
      const uint64_t c = FindCamera(nullptr, r.name);
      if (c == 0) continue;
      const bool current = c == gCurrentFieldCamera;
      // Limits the camera's own pitch plus the added one. With a limit of 1.0 and a base of 0.46,
      // both values become 0.54; moving the goal too stops it from pulling the pitch back over.
      if (current && r.basePitch + gCam.pitch > sumLimit) gCam.pitch = gCam.goalPitch = sumLimit - r.basePitch;
      CameraSetEyeSetting(c, Pose(r.eyeOffset, gCam.yaw, gCam.pitch));
      CameraSetLookSetting(c, Pose(r.lookOffset, gCam.yaw, gCam.pitch));
      CameraSetFlag(c, 3, 1);
      if (current) {
        CameraSetFov(c, gCam.zoom ? kZoomFov[ridden == 0 ? 1 : ridden == 1 ? 2 : 0] : r.fov);
        if (settle) CameraUpdate(c, -1.0f);
      }
    }
  }
  if (!GetSystemFlag(kFlagBattle) && !GetSystemFlag(kFlagNoAutoResume)) {
    SkyDataView* sky = MapGetSkyView(GetMapHandle(2));
    CameraView view;
    // Rewrites one float in the loaded sky header: a look height of 100, an offset of 20 and a
    // factor of 0.5 store 60.
    if (sky && sky->GetMutableHeader() && CameraGetViewBlock(gCurrentFieldCamera, &view))
      base::StoreF32LE(sky->GetMutableHeader() + 4, (view.look[1] + s.heightOffset) * s.heightFactor);
  }
}

// Operation 0 resets, 1 loads and 2 stores. The data is a little-endian yaw in bytes 0 to 3 and
// the zoom flag in byte 4; a shorter buffer is ignored and still returns true.
bool FieldCameraSaveCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  auto* bytes = static_cast<uint8_t*>(data);
  switch (op) {
    case 0:
      gCam.goalYaw = gCam.yaw = gCam.goalPitch = gCam.pitch = 0.0f;
      gCam.zoom = false;
      break;
    case 1:
      if (bytes != nullptr && size >= 5) {
        gCam.goalYaw = gCam.yaw = base::LoadF32LE(bytes);
        // A NaN or infinite yaw would spread through the rotation into every posed camera.
        if (!std::isfinite(gCam.yaw)) gCam.goalYaw = gCam.yaw = 0.0f;
        gCam.goalPitch = gCam.pitch = 0.0f;
        gCam.zoom = bytes[4] != 0;
      }
      break;
    case 2:
      if (bytes != nullptr && size >= 5) {
        base::StoreF32LE(bytes, gCam.yaw);
        bytes[4] = gCam.zoom ? 1 : 0;
      }
      break;
    default: break;
  }
  return true;
}

namespace {
uint64_t CmdSetFieldCameraAngle(ScriptCall* c) {
  // The argument is in whole degrees, and the pitch is left as it is.
  const float yaw = float(script::commands::IntArg(c, 0)) * kDegrees;
  SetFieldCameraAngles(&yaw, nullptr);
  return 0;
}
}  // namespace

void RegisterFieldCameraCommands() { script::RegisterCommand(45, CmdSetFieldCameraAngle); }

}  // namespace field::world
