#include "gfx/render/named_camera.h"

#include <cmath>
#include <cstring>

#include "gfx/render/render_system.h"

namespace gfx::render {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Record {
  char name[kCameraNameSize] = {};
  uint32_t serial = 0;
  int32_t refs = 0;
  CameraData data{};
  float angles[3] = {};
};

struct ShakeSlot {
  CameraShakeCallback callback = nullptr;
  void* user = nullptr;
  float left = 0.0f;
};

Record gRecords[kNamedCameras];
uint32_t gSerial = 0;
ShakeSlot gShakes[kCameraShakeSlots];
bool gFadeStarting = false;
float gFadeLeft = 0.0f;

// Handle: slot in bits 0-11, serial above.
CameraHandle MakeHandle(int slot, uint32_t serial) { return (uint64_t(serial) << 12) | uint64_t(slot); }

Record* Find(CameraHandle h) {
  const uint64_t slot = h & 0xFFF;
  if (h == 0 || slot >= uint64_t(kNamedCameras)) return nullptr;
  Record& r = gRecords[slot];
  if (r.refs <= 0 || uint64_t(r.serial) != (h >> 12)) return nullptr;
  return &r;
}

void Defaults(Record* r) {
  r->data = CameraData{};
  r->data.eye = {0, 0, -1, 1};
  r->data.target = {0, 0, 0, 1};
  r->data.up = {0, 1, 0, 0};
  r->data.fov = 45.0f * 0.017453292f;
  r->data.nearClip = 10.0f;
  r->data.farClip = 100000.0f;
  r->data.aspect = 16.0f / 9.0f;
  r->angles[0] = r->angles[1] = r->angles[2] = 0.0f;
}

}  // namespace

CameraHandle AcquireCamera(const char* name) {
  if (!name || !*name || std::strlen(name) >= size_t(kCameraNameSize)) return 0;
  int free = -1;
  for (int i = 0; i < kNamedCameras; ++i) {
    Record& r = gRecords[i];
    if (r.refs > 0 && std::strcmp(r.name, name) == 0) {
      ++r.refs;
      return MakeHandle(i, r.serial);
    }
    if (r.refs <= 0 && free < 0) free = i;
  }
  if (free < 0) return 0;
  Record& r = gRecords[free];
  std::memset(r.name, 0, sizeof r.name);
  std::memcpy(r.name, name, std::strlen(name));
  r.serial = ++gSerial & 0xFFFFFFFFu;
  if (r.serial == 0) r.serial = ++gSerial;
  r.refs = 1;
  Defaults(&r);
  return MakeHandle(free, r.serial);
}

void ReleaseCamera(CameraHandle camera) {
  if (Record* r = Find(camera)) {
    if (--r->refs == 0) r->name[0] = 0;
  }
}

bool CameraIsValid(CameraHandle camera) { return Find(camera) != nullptr; }
int32_t CameraGetReferences(CameraHandle camera) {
  const Record* r = Find(camera);
  return r ? r->refs : 0;
}

CameraData* CameraGetData(CameraHandle camera) {
  Record* r = Find(camera);
  return r ? &r->data : nullptr;
}

float* CameraGetAngles(CameraHandle camera) {
  Record* r = Find(camera);
  return r ? r->angles : nullptr;
}

void CameraSetLookSetting(CameraHandle camera, const Vec3& p) {
  if (Record* r = Find(camera)) r->data.target = {p.x, p.y, p.z, 1.0f};
}

void CameraSetEyeSetting(CameraHandle camera, const Vec3& p) {
  if (Record* r = Find(camera)) r->data.eye = {p.x, p.y, p.z, 1.0f};
}

bool CameraGetViewMatrix(CameraHandle camera, Matrix4* out) {
  const Record* r = Find(camera);
  if (!r) {
    MtxIdentity(out);
    return false;
  }
  const Vec3 eye{r->data.eye.x, r->data.eye.y, r->data.eye.z};
  const Vec3 target{r->data.target.x, r->data.target.y, r->data.target.z};
  Vec3 up{r->data.up.x, r->data.up.y, r->data.up.z};
  if (r->angles[0] != 0.0f) {
    // The roll turns the up vector about the line of sight.
    Vec3 axis{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    if (Vec3LengthSq(&axis) > 0.0f) {
      Matrix4 m;
      Vec3Normalize(&axis, &axis);
      MtxRotationAxis(&m, &axis, r->angles[0]);
      Vec3TransformNormal(&up, &up, &m);
    }
  }
  MtxLookAt(out, &eye, &target, &up);
  return true;
}

bool CameraGetProjection(CameraHandle camera, Matrix4* out, bool withShake) {
  const Record* r = Find(camera);
  if (!r) {
    MtxIdentity(out);
    return false;
  }
  MtxPerspectiveFov(out, r->data.fov, r->data.aspect, r->data.nearClip, r->data.farClip);
  if (withShake) {
    // Adding o to row 2 of x and y adds o x w after projection: the
    // picture moves by o in projected units.
    const Vec2 o = GetCameraShakeOffset();
    out->m[2][0] += o.x;
    out->m[2][1] += o.y;
  }
  return true;
}

void RegisterCameraShakeCallback(int slot, CameraShakeCallback callback, float seconds, void* user) {
  if (slot < 0 || slot >= kCameraShakeSlots || !callback) return;
  gShakes[slot] = ShakeSlot{callback, user, std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f};
}

bool IsCameraShakeRegistered(int slot) {
  return slot >= 0 && slot < kCameraShakeSlots && gShakes[slot].callback != nullptr;
}

void ResetCameraSlots(int slot) {
  for (int i = 0; i < kCameraShakeSlots; ++i)
    if (slot < 0 || slot == i) gShakes[i] = ShakeSlot{};
}

Vec2 GetCameraShakeOffset() {
  Vec2 sum{0, 0};
  for (const ShakeSlot& s : gShakes) {
    if (!s.callback) continue;
    Vec2 o{0, 0};
    s.callback(s.user, &o);
    sum.x += o.x;
    sum.y += o.y;
  }
  return sum;
}

void StartScreenCrossfade(float seconds) {
  gFadeStarting = true;
  gFadeLeft = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}
bool IsScreenCrossfadeStarting() { return gFadeStarting; }
float GetScreenCrossfadeLeft() { return gFadeLeft; }

void ApplyNamedCamera(CameraHandle camera) {
  Matrix4 view, projection;
  if (CameraGetViewMatrix(camera, &view) && CameraGetProjection(camera, &projection, true)) {
    RenderSystem& rs = RenderSystem::Get();
    rs.SetViewMatrix(view);
    rs.SetProjectionMatrix(projection);
  }
  for (ShakeSlot& s : gShakes) {
    if (!s.callback) continue;
    s.left -= kFrame;
    if (s.left <= 0.0f) s = ShakeSlot{};
  }
  if (!gFadeStarting && gFadeLeft > 0.0f) gFadeLeft = std::fmax(0.0f, gFadeLeft - kFrame);
  gFadeStarting = false;
}

void ResetNamedCameras() {
  for (Record& r : gRecords) r = Record{};
  ResetCameraSlots(-1);
  gFadeStarting = false;
  gFadeLeft = 0.0f;
}

}  // namespace gfx::render
