// Battle drawing helpers: projection and billboards with the current camera,
// render-state push and pop around queued drawing, queued draw callbacks,
// the fill of a draw queue, and debug shapes posted through the engine's
// primitive batcher. Draw queues are the renderer's: 0-6 its render lists, 7
// the immediate command ring.
#pragma once
#include <cstdint>

#include "engine/math.h"

namespace BTL {

// The current camera lives with the field, above the battle; app/ installs
// these at start-up. Without them there is no current camera.
struct BtlCameraHooks {
  uint64_t (*currentCamera)() = nullptr;
  bool (*isValid)(uint64_t camera) = nullptr;
  // Eye, then target, each the first three floats of a four-float vector.
  const float* (*getData)(uint64_t camera) = nullptr;
  void (*getView)(uint64_t camera, Matrix4* out) = nullptr;
  void (*getProjection)(uint64_t camera, Matrix4* out) = nullptr;
};
void SetBtlCameraHooks(const BtlCameraHooks& hooks);
const BtlCameraHooks& GetBtlCameraHooks();

// The point by the current camera's view x projection on the 1280 x 720
// canvas: ((x / w + 1) 640, (1 - y / w) 360, z before the division). Without
// a valid current camera (or with w = 0) out = (0, 0, 0) and false.
bool WorldToScreen(Vec3* out, const Vec3* point);
// Turns m to face the current camera, keeping its translation: roll about z,
// then (flag bit 0) the camera's pitch, then (bit 1) its yaw. Without a
// camera m becomes the identity.
void MtxBillboard(Matrix4* m, uint32_t flags, float roll);

// Entries that call fn(data) when the queue is drawn; false when nothing was
// queued (unknown or full queue, null function).
using DrawCallback = void (*)(void* data);
bool QueueDrawCallback2(int queue, int32_t key, DrawCallback fn, void* data);
bool QueueDrawCallback3(int queue, int32_t key, DrawCallback fn, void* data);
bool QueueDrawCallback4(int queue, int32_t key, DrawCallback fn, void* data);
bool QueueDrawCallback5(int queue, int32_t key, DrawCallback fn, void* data);
// Entries that call fn with one or four 32-bit values: on queue 7 a ring
// command of 28 or 40 bytes, on the others a command of the queue's render
// list with the key. False when nothing was queued (full ring or list,
// unknown queue, null function).
bool QueueDrawCallback(int queue, int32_t key, void (*fn)(uint32_t value), uint32_t value);
bool QueueDrawCallbackEx(int queue, int32_t key, void (*fn)(uint32_t a, uint32_t b, uint32_t c, uint32_t d), uint32_t a,
                         uint32_t b, uint32_t c, uint32_t d);

// Queues a capture of the whole render-state record into the queue's next
// slot and then the renderer's default states; a push beyond 4 deep queues
// nothing (false). A push and its pop go into the same queue in one frame.
constexpr int kRenderStateDepth = 4;
bool PushRenderState(int queue, int32_t key);
// Queues the re-application of the last pushed record; false (nothing
// queued) on an empty stack.
bool PopRenderState(int queue, int32_t key);
int GetRenderStateDepth(int queue);

// The fill of the queue's render list in percent; 0 for queue 0 and queues
// above 6. Debug shapes are left out once a list is 80 % full.
uint32_t GetDrawQueueUsage(int queue);
constexpr uint32_t kDebugDrawLimit = 80;

// Debug shapes: world matrix or null, the shape, colour, draw queue and key.
// False when nothing was drawn (a full list, no batcher).
bool DebugDrawLine(const Matrix4* world, const Vec3* a, const Vec3* b, uint32_t color, int queue, int32_t key);
bool DebugDrawEllipse(const Matrix4* world, float rx, float ry, uint32_t color, int segments, float startAngle,
                      int queue, int32_t key);
bool DebugDrawBand(const Matrix4* world, float innerX, float innerY, float outerX, float outerY, uint32_t innerColor,
                   uint32_t outerColor, int segments, float startAngle, int queue, int32_t key);
bool DebugDrawBoxWire(const Matrix4* world, const Vec3* min, const Vec3* max, uint32_t color, int queue, int32_t key);
bool DebugDrawBox(const Matrix4* world, const Vec3* min, const Vec3* max, uint32_t color, int queue, int32_t key);
bool DebugDrawEllipsoidWire(const Matrix4* world, const Vec3* radii, int slices, int stacks, uint32_t color, int queue,
                            int32_t key);
bool DebugDrawEllipsoid(const Matrix4* world, const Vec3* radii, int slices, int stacks, uint32_t color, int queue,
                        int32_t key);
bool DebugDrawCapsuleWire(const Matrix4* world, const Vec3* a, const Vec3* b, float radius, int slices, int stacks,
                          uint32_t color, int queue, int32_t key);
bool DebugDrawCapsule(const Matrix4* world, const Vec3* a, const Vec3* b, float radius, int slices, int stacks,
                      uint32_t color, int queue, int32_t key);

// The same shapes with their points and radii as separate values.
inline bool DebugDrawLine(const Matrix4* world, float ax, float ay, float az, float bx, float by, float bz,
                          uint32_t color, int queue, int32_t key) {
  const Vec3 a{ax, ay, az}, b{bx, by, bz};
  return DebugDrawLine(world, &a, &b, color, queue, key);
}
inline bool DebugDrawBoxWire(const Matrix4* world, float minX, float minY, float minZ, float maxX, float maxY,
                             float maxZ, uint32_t color, int queue, int32_t key) {
  const Vec3 mn{minX, minY, minZ}, mx{maxX, maxY, maxZ};
  return DebugDrawBoxWire(world, &mn, &mx, color, queue, key);
}
inline bool DebugDrawBox(const Matrix4* world, float minX, float minY, float minZ, float maxX, float maxY, float maxZ,
                         uint32_t color, int queue, int32_t key) {
  const Vec3 mn{minX, minY, minZ}, mx{maxX, maxY, maxZ};
  return DebugDrawBox(world, &mn, &mx, color, queue, key);
}
inline bool DebugDrawEllipsoidWire(const Matrix4* world, float rx, float ry, float rz, int slices, int stacks,
                                   uint32_t color, int queue, int32_t key) {
  const Vec3 r{rx, ry, rz};
  return DebugDrawEllipsoidWire(world, &r, slices, stacks, color, queue, key);
}
inline bool DebugDrawEllipsoid(const Matrix4* world, float rx, float ry, float rz, int slices, int stacks,
                               uint32_t color, int queue, int32_t key) {
  const Vec3 r{rx, ry, rz};
  return DebugDrawEllipsoid(world, &r, slices, stacks, color, queue, key);
}
inline bool DebugDrawCapsuleWire(const Matrix4* world, float ax, float ay, float az, float bx, float by, float bz,
                                 float radius, int slices, int stacks, uint32_t color, int queue, int32_t key) {
  const Vec3 a{ax, ay, az}, b{bx, by, bz};
  return DebugDrawCapsuleWire(world, &a, &b, radius, slices, stacks, color, queue, key);
}
inline bool DebugDrawCapsule(const Matrix4* world, float ax, float ay, float az, float bx, float by, float bz,
                             float radius, int slices, int stacks, uint32_t color, int queue, int32_t key) {
  const Vec3 a{ax, ay, az}, b{bx, by, bz};
  return DebugDrawCapsule(world, &a, &b, radius, slices, stacks, color, queue, key);
}

}  // namespace BTL
