// Named cameras: a small pool of reference-counted camera records found by
// name. Whoever drives a camera writes its eye, look-at point, roll, field
// of view and clip distances; applying a camera turns them into the
// renderer's left-handed view and projection, shifted on screen by the
// registered shake callbacks. Also the screen cross-fade request that a
// camera cut starts (its first frame is known so that writers can skip it).
// Everything here runs on the work thread.
#pragma once
#include <cstdint>

#include "engine/math.h"

namespace gfx::render {

using CameraHandle = uint64_t;

constexpr int kNamedCameras = 16;
// Name bytes of a record, the terminating zero included.
constexpr int kCameraNameSize = 32;

// A camera's parameter block: eye, look-at point and up vector (four floats
// each), then the field of view (radians) and the clip distances.
struct CameraData {
  Vec4 eye;
  Vec4 target;
  Vec4 up;
  float fov;
  float nearClip;
  float farClip;
  float aspect;
};

// The camera of that name, created when missing, with one more reference;
// 0 for a null or empty name, one that does not fit the record's name field,
// or a full pool.
CameraHandle AcquireCamera(const char* name);
// Drops one reference of a held camera; the record is freed at the last.
// A handle that is stale or not held changes nothing.
void ReleaseCamera(CameraHandle camera);
bool CameraIsValid(CameraHandle camera);
int32_t CameraGetReferences(CameraHandle camera);
// Null for an invalid handle.
CameraData* CameraGetData(CameraHandle camera);
// The angle block: roll first, then two words kept for the owner.
float* CameraGetAngles(CameraHandle camera);
void CameraSetLookSetting(CameraHandle camera, const Vec3& point);
void CameraSetEyeSetting(CameraHandle camera, const Vec3& point);
// MtxLookAt from eye to look-at point with the up vector turned by the
// roll; MtxPerspectiveFov of field of view, aspect and clips, plus the
// shake offset (in projected units) when asked. An invalid handle gives the
// identity and false.
bool CameraGetViewMatrix(CameraHandle camera, Matrix4* out);
bool CameraGetProjection(CameraHandle camera, Matrix4* out, bool withShake);

// A callback that gives the screen offset of a shake; kept for `seconds`
// of applied frames after its registration (registering again renews it).
using CameraShakeCallback = void (*)(void* user, Vec2* offset);
constexpr int kCameraShakeSlots = 4;
void RegisterCameraShakeCallback(int slot, CameraShakeCallback callback, float seconds, void* user);
bool IsCameraShakeRegistered(int slot);
// Clears the slot's shake callback (every slot for -1).
void ResetCameraSlots(int slot);
// The summed offset of the registered callbacks.
Vec2 GetCameraShakeOffset();

// Captures the current picture and fades it out over `seconds`; the frame
// it starts on is "starting" until the next ApplyNamedCamera.
void StartScreenCrossfade(float seconds);
bool IsScreenCrossfadeStarting();
float GetScreenCrossfadeLeft();

// The per-frame step of the named cameras: the camera's view and projection
// (with shake) become the renderer's; the shake callbacks age by one frame
// and the cross-fade's first frame ends. An invalid camera only ages.
void ApplyNamedCamera(CameraHandle camera);

// Drops every record and request (tests, shutdown).
void ResetNamedCameras();

}  // namespace gfx::render
