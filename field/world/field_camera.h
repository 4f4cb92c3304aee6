// The world map's player-turned camera: "TaskWorkFieldCamera" keeps a yaw
// and a pitch that the camera stick (or, while riding, the turn buttons)
// changes, smooths them, and re-poses every camera of the field from its
// neutral pose (recorded once per camera name: the heights and horizontal
// lengths of its eye and look settings, its own pitch and field of view)
// rotated by the smoothed angles. Settings come from the field data's camera
// records for the party on foot or the ridden vehicle. The yaw and the zoom
// flag are saved in "FieldCamera".
#pragma once
#include <cstdint>

#include "engine/math.h"

struct SaveBlockEntry;

namespace field::world {

struct FieldCameraRecord {
  char name[64] = {};
  Vec3 eyeOffset{0, 0, 0};
  Vec3 lookOffset{0, 0, 0};
  float basePitch = 0.0f;
  float fov = 0.0f;
};

// Boot (field-mode start-up): clears the angles and the zoom flag, registers
// the save block.
void FieldCameraInit();
// World-map start: pitches cleared, every live camera recorded and settled,
// the task created unless alive.
void FieldCameraStart();
void FieldCameraStop();
bool IsFieldCameraTaskAlive();
// Null for a camera without a name; the existing record of its name.
const FieldCameraRecord* RegisterFieldCamera(uint64_t camera);
const FieldCameraRecord* FindFieldCameraRecord(const char* name);
int32_t GetFieldCameraRecordCount();
void SetFieldCameraAngles(const float* yaw, const float* pitch);
void GetFieldCameraAngles(float* yaw, float* pitch);
// Goal yaw and pitch alone (tests).
void GetFieldCameraGoals(float* yaw, float* pitch);
void SetFieldCameraGoals(float yaw, float pitch);
bool IsFieldCameraZoomed();
void SetFieldCameraZoomed(bool on);
// Wraps an angle into [-pi, pi).
float WrapFieldAngle(float a);
// One frame of the task (tests drive it).
void FieldCameraStep();

bool FieldCameraSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
// Command 45 `set_field_camera_angle`.
void RegisterFieldCameraCommands();

}  // namespace field::world
