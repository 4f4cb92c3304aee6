// Cameras: every camera of the game is a named, reference-counted record in
// a pool of 116, addressed by a 64-bit handle and evaluated each frame by
// "TaskWorkCamera". This is the interface the game calls: find, acquire and
// release cameras by name, set their settings, blend between them, build
// their view and projection matrices, hand them to the renderer and project
// points; also the two camera shake slots and the screen cross-fade. The
// field's cameras and the battle's "BtlMainCamera" live here alike.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/math.h"

constexpr int kCameraCount = 116;

// The settings and view blocks: eye, look point and up (each padded to four
// floats), then field of view (radians), near and far.
struct CameraView {
  float eye[4] = {0, 150, -1000, 0};
  float look[4] = {};
  float up[4] = {0, 1, 0, 0};
  float fov = 0.7853982f;
  float nearZ = 10.0f;
  float farZ = 10000.0f;
  float pad = 0.0f;
};

// The camera the field shows (0 for none) and the one last handed to the
// renderer.
extern uint64_t gCurrentFieldCamera;
uint64_t GetAppliedCamera();

void CameraPoolInit();
// Resets the pool and starts "TaskWorkCamera" (queue 1, priority 20).
void StartCameraPoolTask();
// One frame of the named cameras (the task's body).
void CameraPoolFrame(float dt);

uint64_t FindCamera(uint64_t* out, const char* name);
bool CameraIsValid(uint64_t camera);
// An existing camera of that name gains a reference, else a new one starts
// with count 1; both are named and reset. False (handle 0) with the pool full
// or for a null name or one of 64 bytes or more.
bool AcquireCamera(uint64_t* out, const char* name);
// Lowers the count; at 0 frees the camera and zeroes the caller's handle.
void ReleaseCamera(uint64_t* camera);
int32_t CameraGetRefCount(uint64_t camera);
void CameraSetNameAndReset(uint64_t camera, const char* name);
bool CloneCamera(uint64_t* out, uint64_t source, const char* name);
bool CopyCameraSettings(uint64_t destination, uint64_t source);
void CameraSetName(uint64_t camera, const char* name);
const char* CameraGetName(uint64_t camera);

// Settings.
void CameraSetView(uint64_t camera, const Vec3& eye, const Vec3& look, float fovRadians, float nearZ, float farZ);
// The eye setting: the eye in placement mode 1, the eye offset in the
// others. The look setting: the follow offset while following (moving the
// look point by the offset's change, only its height in placement mode 2),
// else the look point. Both set without settling; a stale handle reads zero.
void CameraSetEyeSetting(uint64_t camera, const Vec3& point);
Vec3 CameraGetEyeSetting(uint64_t camera);
void CameraSetLookSetting(uint64_t camera, const Vec3& point);
Vec3 CameraGetLookSetting(uint64_t camera);
// The settings' field of view (radians; 0 for a stale handle).
void CameraSetFov(uint64_t camera, float radians);
float CameraGetFov(uint64_t camera);
// The up direction of the settings (normalised by the view).
void CameraSetUp(uint64_t camera, const Vec3& up);
// The roll (radians) turns the up vector about the line of sight.
void CameraSetRoll(uint64_t camera, float radians);
void CameraSetDefaultBlendTime(uint64_t camera, float seconds);
void CameraSetKind(uint64_t camera, int32_t kind);
int32_t CameraGetKind(uint64_t camera);
// Transition entry i (0-3): starting a blend from the named camera takes its
// time and cross-fades the screen.
void CameraSetTransition(uint64_t camera, int32_t i, const char* name, float seconds);
void CameraSetScreen(uint64_t camera, bool on, float width, float height);
void CameraSetFlag(uint64_t camera, int32_t i, uint8_t value);
uint8_t CameraGetFlag(uint64_t camera, int32_t i);
// The settings block as floats (eye, look and up, four floats each), or null.
const float* CameraGetData(uint64_t camera);
bool CameraGetViewBlock(uint64_t camera, CameraView* out);

// Blends.
void CameraStartBlend(uint64_t* camera, uint64_t other, float seconds);
void CameraStopBlend(uint64_t camera);
bool IsCameraBlending(uint64_t camera);
float CameraGetBlendTime(uint64_t camera, float* elapsed, float* duration);
const char* CameraGetBlendSourceName(uint64_t camera);
// The camera's blend weight: of the area-blend camera's first area over its
// second (whose cameras' names are given, empty before its first update;
// null for other kinds), or of the camera over the one its transition
// comes from; 1 when nothing blends.
float CameraGetBlendWeight(uint64_t camera, const char** first, const char** second);
bool IsFieldCameraBlendRunning();
bool IsCameraBlendStarting();
bool IsCameraBlendRunning();

// Evaluation and output.
void CameraUpdate(uint64_t camera, float dt);
bool CameraIsPointAhead(uint64_t camera, const Vec3& point, float margin);
void CameraGetBasis(uint64_t camera, Vec3* right, Vec3* up, Vec3* forward);
// The camera's right and forward directions laid flat on the ground plane
// (no height, normalised); a null output is skipped, nothing is written for
// an invalid camera.
void CameraGetGroundAxes(uint64_t camera, Vec3* right, Vec3* forward);
void CameraGetProjection(uint64_t camera, Matrix4* out);
void CameraGetViewMatrix(uint64_t camera, Matrix4* out);
// mode 1: to the scene renderer; 0: to the device.
void CameraApplyToRenderer(uint64_t* camera, int mode);
// Screen point of a world point; the render size is read at every call.
bool CameraProjectPoint(uint64_t camera, Vec3* out, const Vec3& point);
bool CameraUnprojectPoint(uint64_t camera, Vec3* out, const Vec3& screen);
// The render size the projections use (tests set one; 0 reads the device).
void SetCameraRenderSizeOverride(float width, float height);

// Shake slots: 0 the screen shake (quake), 1 the 3D shake (quake3d).
using CameraShakeCallback = void (*)(float* offset, int32_t slot, float elapsed, void* user);
void RegisterCameraShakeCallback(int32_t slot, const float* values, float seconds, CameraShakeCallback callback,
                                 void* user);
void StartCameraShake(int32_t slot, const float* values, float seconds);
// The strength of a quake at a time: a quake of more than 1 s grows over
// its first half second and fades over its last; a shorter one is full
// throughout.
float QuakeEnvelope(float elapsed, float duration);
void ResetCameraSlots(int32_t slot);
bool IsCameraShaking(uint64_t camera);
// A shake started since the last camera frame.
bool IsCameraShakeStarting();
float CameraGetShake(uint64_t camera);

// A camera record of a map's camera data, decoded: type (0 following, 1
// area blend, 2 motion), follow mode (0 eye at an offset from the focus,
// 1 fixed eye, 2 eye behind the followed point), target name ("myself",
// "origin", "none" or another name), points, angles in radians, the
// smoothing limits, the eye and focus boxes (x min, x max, y min, y max,
// z min, z max; an axis whose minimum is above its maximum is free), the
// area-blend record numbers, the motion part and the four blend presets.
struct CameraRecordParams {
  char name[64] = {};
  int32_t type = 0;
  int32_t followMode = 1;
  char target[96] = "none";
  float focus[3] = {}, focusOffset[3] = {};
  float eye[3] = {}, eyeOffset[3] = {};
  float roll = 0.0f, fov = 0.7853982f, nearZ = 10.0f, farZ = 10000.0f;
  float maxSpeed = 800.0f, smoothTime = 0.2f;
  float eyeBox[6] = {-100000, 100000, -100000, 100000, -100000, 100000};
  float focusBox[6] = {-100000, 100000, -100000, 100000, -100000, 100000};
  float defaultBlend = 0.0f;
  int32_t areaA = 0, areaB = 0;
  char motionPart[96] = {};
  float motionTime = 0.0f;
  struct Preset {
    char name[96] = {};
    float time = 0.0f;
  } presets[4];
};

// A motion camera's record: the map part whose camera motion it plays, the
// time in frames (60 a second), and the map and part index found for the
// name (kept until that map goes).
struct CameraMotionRecord {
  char part[96] = {};
  float frames = 0.0f;
  uint64_t map = 0;
  int32_t index = -1;
};
// Where camera motions are played (the field installs its map parts): the
// view of the record's part at its time and the part's camera matrix;
// false when the part or its motion is not there (the camera keeps its
// view).
using CameraMotionSource = bool (*)(CameraMotionRecord* record, CameraView* view, Matrix4* matrix);
void SetCameraMotionSource(CameraMotionSource source);
// Plays a motion record into a camera's view (its stored eye, focus, up,
// field of view, near and far); the camera matrix into `matrix` when given.
// False, with nothing changed, for an empty part name, a camera or motion
// that is not there.
bool EvaluateCameraMotion(uint64_t camera, CameraMotionRecord* record, Matrix4* matrix);

// Applies a decoded record to a camera and settles it; `source` is the camera
// data the record came from (asked by area-blend cameras). False for an
// invalid camera.
bool CameraApplyParams(uint64_t camera, const CameraRecordParams& params, const void* source);
// "myself" follows the field player's point (refreshed every camera frame),
// "origin" the world origin, any other name nothing; an explicit point
// replaces the followed point with any name. The camera is then settled.
void CameraSetTargetByName(uint64_t camera, const char* name, const float* point);
const char* CameraGetTargetName(uint64_t camera);
// Where the "myself" point comes from (the field installs the player's
// position); false keeps the last point.
void SetCameraMyselfSource(bool (*source)(Vec3* out));
Vec3 GetCameraMyselfPoint();
// Moves the "myself" point by a shift of the world (the world map's wrap).
void ShiftCameraMyselfPoint(const Vec3& shift);
// The area-blend weight of record A between records A and B of a camera
// data source at a point, with the names of both records' cameras; the
// field installs it.
using CameraAreaBlendFn = float (*)(const void* source, const Vec3& point, int32_t a, int32_t b, const char** nameA,
                                    const char** nameB);
void SetCameraAreaBlendSource(CameraAreaBlendFn fn);
// The camera data source and the record number a camera was made from.
const void* CameraGetDataSource(uint64_t camera);
// Camera iteration, newest first.
uint64_t CameraFirst();
uint64_t CameraNext(uint64_t camera);
int32_t CameraCount();

// The captured-screen cross-fade (ignored at 1/15 s or less).
bool StartScreenCrossfade(float seconds);
void StopScreenCrossfade();
bool IsScreenCrossfadeRunning();
bool IsScreenCrossfadeStarting();
