/*
 * Posts debug shapes, render-state changes and callbacks to numbered draw queues, and projects
 * points or turns matrices by a camera reached through a settable hook table. A shape function
 * first tests how full its queue is, then collects vertices in a Batch, which passes one strip at
 * a time to the shared primitive batcher. The hook table and the per-queue state stacks are
 * file-wide state. Hooks must be set before projection or billboards can follow a camera, and a
 * state push is matched by a later pop on the same queue.
 */
#include "battle/core/battle_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/core/battle_math.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/render/render_system.h"

namespace BTL {
namespace {

BtlCameraHooks gCamera;

// Needs both hooks, and fills the id before testing it, so the caller may use the id only when
// this returns true. Hooks beyond these two are tested by the callers.
bool CurrentCamera(uint64_t* out) {
  if (!gCamera.currentCamera || !gCamera.isValid) return false;
  *out = gCamera.currentCamera();
  return gCamera.isValid(*out);
}

// Saved states of one queue. The depth moves when a push or pop is posted, while the slots are
// filled and read by the callbacks. Those receive slot addresses, so the storage has to stay in
// place after the posting function returns; hence the static array.
struct StateStack {
  RenderStateCache slots[kRenderStateDepth];
  int depth = 0;
};
StateStack gStacks[8];

void CaptureStates(void* slot) { *static_cast<RenderStateCache*>(slot) = GfxGetRenderStateCache(); }
void ApplyDefaultStates(void*) {
  if (RenderStateCache* d = RenderSystem::Get().GetDefaultRenderStates()) GfxApplyRenderStateBlock(d);
}
void ApplySavedStates(void* slot) { GfxApplyRenderStateBlock(static_cast<const RenderStateCache*>(slot)); }

// A batch of one primitive kind posted through the shared batcher.
class Batch {
 public:
  Batch(const Matrix4* world, int queue, int32_t key) : world_(world), queue_(queue), key_(key) {}
  void Add(const Vec3& p, uint32_t color) { v_.push_back(SysPrimitiveVertex{p.x, p.y, p.z, color, 0, 0, 0, 0}); }
  // Sends the collected vertices as one strip. An empty batch counts as success. Clearing the
  // vertices afterwards lets the same Batch build the next strip without joining it to the
  // previous one; when the batcher is absent or has no capacity, they stay in place and the result
  // is false.
  bool Post(int kind) {
    if (v_.empty()) return true;
    CSysPrimitive* prim = GetSysPrimitive();
    if (!prim || prim->GetVertexCapacity() == 0) return false;
    prim->Begin(kind);
    prim->AddVertices(v_.data(), int(v_.size()));
    prim->SetMatrix(world_);
    prim->Draw(queue_, key_, 0, 0);
    v_.clear();
    return true;
  }

 private:
  // Kept as a pointer, so the matrix must outlive the Batch.
  const Matrix4* world_;
  int queue_;
  int32_t key_;
  std::vector<SysPrimitiveVertex> v_;
};

// Tested once at the start of a shape, not per strip, so a shape begun just under the limit is
// still posted in full.
bool Room(int queue) { return GetDrawQueueUsage(queue) < kDebugDrawLimit; }

Vec3 EllipsePoint(float rx, float ry, float a) { return {rx * std::cos(a), ry * std::sin(a), 0.0f}; }

// A point of the unit sphere at slice i (around y) and stack j (from the top).
Vec3 SpherePoint(int i, int slices, int j, int stacks) {
  // The angle runs from 0 at the top pole to pi at the bottom one. With 4 stacks, j = 2 gives
  // pi/2, so y is 0 and the point lies on the equator.
  const float phi = kPi * float(j) / float(stacks);
  const float theta = kTwoPi * float(i) / float(slices);
  return {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
}

// The frame of a capsule from a to b: the y axis along a-b.
Matrix4 CapsuleFrame(const Vec3* a, const Vec3* b) {
  Vec3 d{b->x - a->x, b->y - a->y, b->z - a->z};
  Vec3 y;
  BTL::Vec3Normalize(&y, &d);
  // Coinciding end points give no direction; the upright axis then stands in, and the capsule
  // becomes a sphere around a.
  if (y.x == 0 && y.y == 0 && y.z == 0) y = {0, 1, 0};
  const Vec3 up{0, 1, 0};
  Quat q;
  QuatFromTo(&q, &y, &up);
  // Opposite vectors leave the rotation axis undefined, so this case replaces the computed
  // quaternion.
  if (y.y < -0.9999f) q = {1, 0, 0, 0};  // straight down: half a turn about x
  Matrix4 m;
  MtxRotationQuat(&m, &q);
  // The translation row puts the local origin at a, so b lies on the local y axis at the distance
  // between the two points.
  m.m[3][0] = a->x;
  m.m[3][1] = a->y;
  m.m[3][2] = a->z;
  return m;
}

}  // namespace

void SetBtlCameraHooks(const BtlCameraHooks& hooks) { gCamera = hooks; }
const BtlCameraHooks& GetBtlCameraHooks() { return gCamera; }

// Maps a point to a 1280 by 720 screen with y growing downward. The output is zeroed before the
// point is read, so the two must not be the same object; on failure it stays zero. For example,
// x/w = 0 and y/w = 0.5 give 640 and 180. The returned z is not divided by w.
bool WorldToScreen(Vec3* out, const Vec3* point) {
  *out = {0, 0, 0};
  uint64_t camera = 0;
  if (!CurrentCamera(&camera) || !gCamera.getView || !gCamera.getProjection) return false;
  Matrix4 view, projection, vp;
  gCamera.getView(camera, &view);
  gCamera.getProjection(camera, &projection);
  MtxMultiply(&vp, &view, &projection);
  Vec4 h;
  Vec3TransformToVec4(&h, point, &vp);
  if (h.w == 0.0f) return false;
  *out = {(h.x / h.w + 1.0f) * 0.5f * 1280.0f, (1.0f - h.y / h.w) * 0.5f * 720.0f, h.z};
  return true;
}

// Rebuilds the matrix as roll, then pitch (flag 1), then yaw (flag 2), keeping only its old
// translation; any scale or rotation it held is lost. Without camera data it becomes the identity,
// and the translation goes too.
void MtxBillboard(Matrix4* m, uint32_t flags, float roll) {
  uint64_t camera = 0;
  const float* data = CurrentCamera(&camera) && gCamera.getData ? gCamera.getData(camera) : nullptr;
  if (!data) {
    MtxIdentity(m);
    return;
  }
  // Saved first because the roll matrix is written over m.
  const float tx = m->m[3][0], ty = m->m[3][1], tz = m->m[3][2];
  // The direction from the point in data[0..2] to the point in data[4..6]. A direction of (1, 0,
  // 0) gives yaw pi/2 and pitch 0; (0, 1, 1) gives yaw 0 and pitch pi/4.
  const Vec3 d{data[4] - data[0], data[5] - data[1], data[6] - data[2]};
  const float yaw = std::atan2(d.x, d.z);
  const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
  Matrix4 r;
  MtxRotationZ(m, roll);
  if (flags & 1) MtxMultiply(m, m, MtxRotationX(&r, -pitch));
  if (flags & 2) MtxMultiply(m, m, MtxRotationY(&r, yaw));
  m->m[3][0] = tx;
  m->m[3][1] = ty;
  m->m[3][2] = tz;
}

// A null function posts nothing and returns false. Only the data pointer is handed on, so what it
// points to must still exist when the callback runs.
bool QueueDrawCallback2(int queue, int32_t key, DrawCallback fn, void* data) {
  return fn && PostRenderDataCallback(queue, key, fn, data);
}
bool QueueDrawCallback3(int queue, int32_t key, DrawCallback fn, void* data) {
  return QueueDrawCallback2(queue, key, fn, data);
}
bool QueueDrawCallback4(int queue, int32_t key, DrawCallback fn, void* data) {
  return QueueDrawCallback2(queue, key, fn, data);
}
bool QueueDrawCallback5(int queue, int32_t key, DrawCallback fn, void* data) {
  return QueueDrawCallback2(queue, key, fn, data);
}

bool QueueDrawCallback(int queue, int32_t key, void (*fn)(uint32_t value), uint32_t value) {
  return fn && PushDrawCallback1(queue, key, fn, value);
}
bool QueueDrawCallbackEx(int queue, int32_t key, void (*fn)(uint32_t a, uint32_t b, uint32_t c, uint32_t d), uint32_t a,
                         uint32_t b, uint32_t c, uint32_t d) {
  return fn && PushDrawCallback3(queue, key, fn, a, b, c, d);
}

// Posts a capture of the current states, then a switch to the defaults; in the other order the
// capture would save the defaults. A first push uses slot 0 and leaves depth 1. A full stack or a
// refused capture leaves the depth unchanged, so no pop is owed after false.
bool PushRenderState(int queue, int32_t key) {
  if (queue < 0 || queue > 7) return false;
  StateStack& s = gStacks[queue];
  if (s.depth >= kRenderStateDepth) return false;
  if (!QueueDrawCallback3(queue, key, CaptureStates, &s.slots[s.depth])) return false;
  QueueDrawCallback5(queue, key, ApplyDefaultStates, nullptr);
  ++s.depth;
  return true;
}

// Steps down before choosing the slot, because depth names the next free one: at depth 1 it
// restores slot 0. An empty stack posts nothing.
bool PopRenderState(int queue, int32_t key) {
  if (queue < 0 || queue > 7) return false;
  StateStack& s = gStacks[queue];
  if (s.depth <= 0) return false;
  --s.depth;
  return QueueDrawCallback4(queue, key, ApplySavedStates, &s.slots[s.depth]);
}

int GetRenderStateDepth(int queue) { return queue < 0 || queue > 7 ? 0 : gStacks[queue].depth; }

// Queues 0 and 7 read as 0 here, although the state stacks accept them.
uint32_t GetDrawQueueUsage(int queue) {
  if (queue <= 0 || queue > 6) return 0;
  const RenderList* list = GetRenderListForQueue(queue);
  return list ? list->GetFillPercent() : 0;
}

bool DebugDrawLine(const Matrix4* world, const Vec3* a, const Vec3* b, uint32_t color, int queue, int32_t key) {
  if (!Room(queue)) return false;
  Batch batch(world, queue, key);
  batch.Add(*a, color);
  batch.Add(*b, color);
  return batch.Post(CSysPrimitive::kLineStrip);
}

bool DebugDrawEllipse(const Matrix4* world, float rx, float ry, uint32_t color, int segments, float startAngle,
                      int queue, int32_t key) {
  if (!Room(queue)) return false;
  segments = std::max(segments, 3);
  const float start = WrapAngle(startAngle, kPi);
  Batch batch(world, queue, key);
  // The inclusive bound repeats the first point to close the outline: 4 segments give 5 points,
  // the last a full turn after the first.
  for (int i = 0; i <= segments; ++i)
    batch.Add(EllipsePoint(rx, ry, start + kTwoPi * float(i) / float(segments)), color);
  return batch.Post(CSysPrimitive::kLineStrip);
}

bool DebugDrawBand(const Matrix4* world, float innerX, float innerY, float outerX, float outerY, uint32_t innerColor,
                   uint32_t outerColor, int segments, float startAngle, int queue, int32_t key) {
  if (!Room(queue)) return false;
  segments = std::max(segments, 3);
  const float start = WrapAngle(startAngle, kPi);
  Batch batch(world, queue, key);
  // Inner and outer points alternate so that neighbouring pairs form the strip's triangles; 4
  // segments give 10 vertices, the last pair closing the band.
  for (int i = 0; i <= segments; ++i) {
    const float a = start + kTwoPi * float(i) / float(segments);
    batch.Add(EllipsePoint(innerX, innerY, a), innerColor);
    batch.Add(EllipsePoint(outerX, outerY, a), outerColor);
  }
  return batch.Post(CSysPrimitive::kTriangleStrip);
}

bool DebugDrawBoxWire(const Matrix4* world, const Vec3* mn, const Vec3* mx, uint32_t color, int queue, int32_t key) {
  if (!Room(queue)) return false;
  Batch batch(world, queue, key);
  // Each height gives a closed loop of five points, and the uprights follow as four separate
  // strips, six in all. A failed post ends the shape but does not take back strips already posted.
  for (float y : {mn->y, mx->y}) {
    batch.Add({mn->x, y, mn->z}, color);
    batch.Add({mx->x, y, mn->z}, color);
    batch.Add({mx->x, y, mx->z}, color);
    batch.Add({mn->x, y, mx->z}, color);
    batch.Add({mn->x, y, mn->z}, color);
    if (!batch.Post(CSysPrimitive::kLineStrip)) return false;
  }
  for (float x : {mn->x, mx->x})
    for (float z : {mn->z, mx->z}) {
      batch.Add({x, mn->y, z}, color);
      batch.Add({x, mx->y, z}, color);
      if (!batch.Post(CSysPrimitive::kLineStrip)) return false;
    }
  return true;
}

bool DebugDrawBox(const Matrix4* world, const Vec3* mn, const Vec3* mx, uint32_t color, int queue, int32_t key) {
  if (!Room(queue)) return false;
  // The corner index is a bit pattern: bit 0 picks the maximum x, bit 1 the maximum y, bit 2 the
  // maximum z. Corner 5 is thus maximum x, minimum y, maximum z.
  const Vec3 c[8] = {{mn->x, mn->y, mn->z}, {mx->x, mn->y, mn->z}, {mn->x, mx->y, mn->z}, {mx->x, mx->y, mn->z},
                     {mn->x, mn->y, mx->z}, {mx->x, mn->y, mx->z}, {mn->x, mx->y, mx->z}, {mx->x, mx->y, mx->z}};
  // Corners are in strip order, not around the edge, and all six faces wind the same way seen from
  // outside. Swapping two corners in one row would break or flip that face.
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 6, 2}, {1, 5, 3, 7}, {2, 3, 6, 7}, {4, 5, 0, 1}};
  Batch batch(world, queue, key);
  for (const auto& f : faces) {
    for (int i : f) batch.Add(c[i], color);
    if (!batch.Post(CSysPrimitive::kTriangleStrip)) return false;
  }
  return true;
}

bool DebugDrawEllipsoidWire(const Matrix4* world, const Vec3* r, int slices, int stacks, uint32_t color, int queue,
                            int32_t key) {
  if (!Room(queue)) return false;
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 2);
  Batch batch(world, queue, key);
  auto at = [&](int i, int j) {
    const Vec3 p = SpherePoint(i, slices, j, stacks);
    return Vec3{p.x * r->x, p.y * r->y, p.z * r->z};
  };
  // The poles are left out, since a ring there would shrink to a point: 4 stacks give 3 rings.
  for (int j = 1; j < stacks; ++j) {  // rings
    for (int i = 0; i <= slices; ++i) batch.Add(at(i, j), color);
    if (!batch.Post(CSysPrimitive::kLineStrip)) return false;
  }
  for (int i = 0; i < slices; ++i) {  // meridians
    for (int j = 0; j <= stacks; ++j) batch.Add(at(i, j), color);
    if (!batch.Post(CSysPrimitive::kLineStrip)) return false;
  }
  return true;
}

bool DebugDrawEllipsoid(const Matrix4* world, const Vec3* r, int slices, int stacks, uint32_t color, int queue,
                        int32_t key) {
  if (!Room(queue)) return false;
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 2);
  Batch batch(world, queue, key);
  // One strip per stack, pairing a point on its upper row with the one below. In the first and
  // last stacks one row collapses into a pole, leaving some triangles with no area.
  for (int j = 0; j < stacks; ++j) {
    for (int i = 0; i <= slices; ++i)
      for (int k = 0; k < 2; ++k) {
        const Vec3 p = SpherePoint(i, slices, j + k, stacks);
        batch.Add({p.x * r->x, p.y * r->y, p.z * r->z}, color);
      }
    if (!batch.Post(CSysPrimitive::kTriangleStrip)) return false;
  }
  return true;
}

namespace {
// Treats the capsule as a sphere cut at the equator, its top half lifted to b and its bottom half
// left around a. Wire and solid forms share the same rows.
bool Capsule(const Matrix4* world, const Vec3* a, const Vec3* b, float radius, int slices, int stacks, uint32_t color,
             int queue, int32_t key, bool solid) {
  if (!Room(queue)) return false;
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 2) & ~1;  // even: an equator row for each half
  Matrix4 frame = CapsuleFrame(a, b);
  // The capsule's own frame applies first, then the world matrix; a null world leaves the frame as
  // it is.
  if (world) MtxMultiply(&frame, &frame, world);
  const float len = Vec3Distance(a, b);
  // The stacks of the two halves, with the cylinder between the two equator rows.
  std::vector<std::pair<int, bool>> rows;  // (stack index, top half)
  // The equator is listed twice, once per half. With 4 stacks the rows are 0, 1, 2 on top and 2,
  // 3, 4 below; joining the two rows numbered 2 makes the cylinder wall.
  for (int j = 0; j <= stacks; ++j) {
    rows.push_back({j, j <= stacks / 2});
    if (j == stacks / 2) rows.push_back({j, false});
  }
  auto at = [&](int i, std::pair<int, bool> row) {
    const Vec3 p = SpherePoint(i, slices, row.first, stacks);
    return Vec3{p.x * radius, p.y * radius + (row.second ? len : 0.0f), p.z * radius};
  };
  Batch batch(&frame, queue, key);
  if (solid) {
    for (size_t k = 0; k + 1 < rows.size(); ++k) {
      for (int i = 0; i <= slices; ++i) {
        batch.Add(at(i, rows[k]), color);
        batch.Add(at(i, rows[k + 1]), color);
      }
      if (!batch.Post(CSysPrimitive::kTriangleStrip)) return false;
    }
    return true;
  }
  // Starts at 1 and stops before the last row to skip the poles; both equator rows are drawn, one
  // at each end of the cylinder.
  for (size_t k = 1; k + 1 < rows.size(); ++k) {  // rings
    for (int i = 0; i <= slices; ++i) batch.Add(at(i, rows[k]), color);
    if (!batch.Post(CSysPrimitive::kLineStrip)) return false;
  }
  // Each line runs from pole to pole through both equator rows, so it also draws the straight
  // side.
  for (int i = 0; i < slices; ++i) {  // meridians
    for (const auto& row : rows) batch.Add(at(i, row), color);
    if (!batch.Post(CSysPrimitive::kLineStrip)) return false;
  }
  return true;
}
}  // namespace

bool DebugDrawCapsuleWire(const Matrix4* world, const Vec3* a, const Vec3* b, float radius, int slices, int stacks,
                          uint32_t color, int queue, int32_t key) {
  return Capsule(world, a, b, radius, slices, stacks, color, queue, key, false);
}

bool DebugDrawCapsule(const Matrix4* world, const Vec3* a, const Vec3* b, float radius, int slices, int stacks,
                      uint32_t color, int queue, int32_t key) {
  return Capsule(world, a, b, radius, slices, stacks, color, queue, key, true);
}

}  // namespace BTL
