// Box and mesh shapes, collision objects and hit records.
#include "gfx/model/collision/shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/device/queue/render_queue.h"

// Places box and mesh shapes in the world and supplies their triangles to queries.
// CollisionObject::Gather takes the matrix from GetMatrix, which rebuilds it when a flag is set,
// and passes it to the shape. A box then refreshes its twelve triangles if the owner's pose
// changed, while a mesh reads its block through CollisionMesh. Candidates are appended as copies,
// and MakeCollisionHit turns the chosen one into a result.
void MakeCollisionHit(CollisionHit* hit, const CollisionTriangle& t, const Vec3& origin, const Vec4& plane,
                      const Vec3& move) {
  hit->origin = origin;
  hit->move = move;
  // blocked and deflected are not written here, so a caller that starts with a fresh hit has to
  // clear them itself.
  hit->hit = 1;
  hit->found = 1;
  // A level floor with normal (0, 1, 0) gives zero angles; a wall with normal (1, 0, 0) gives -pi
  // / 2 as the third.
  hit->angles = {std::asin(plane.z), 0.0f, -std::atan2(plane.x, plane.y)};
  hit->groupA = t.groupA;
  hit->groupB = t.groupB;
  hit->attribute = t.attribute;
  hit->ownerValue = t.owner ? t.owner->user : 0;
  hit->triangle = t.record;
}

namespace KW {

namespace {
// Corner numbers are bit sets, as Rebuild makes them: 1 is +x, 2 is +z, 4 is +y. Two consecutive
// triangles form a side, wound so that (b - a) x (c - a) points outwards; the one-sided segment
// test depends on that.
constexpr int kBoxTriangles[12][3] = {{0, 1, 2}, {2, 1, 3}, {0, 2, 4}, {2, 6, 4}, {2, 3, 6}, {3, 7, 6},
                                      {3, 1, 7}, {1, 5, 7}, {1, 0, 4}, {1, 4, 5}, {5, 4, 6}, {5, 6, 7}};

// Touching counts as overlap, so a query box without any width can still match.
bool Overlaps(const CollisionBox& a, const CollisionBox& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
         b.min.z <= a.max.z;
}

struct DebugVertex {
  float x, y, z;
  uint32_t color;
};
uint32_t ColorOf(float r, float g, float b, float a) {
  // Adding 0.5 rounds to the nearest step: 0.4 becomes 102.5 and is cut to 102.
  auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}
constexpr uint32_t kXyzDiffuse = 0x42;  // position and diffuse color
constexpr int kTriangleList = 4;

void DrawTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t color) {
  const DebugVertex v[3] = {{a.x, a.y, a.z, color}, {b.x, b.y, b.z, color}, {c.x, c.y, c.z, color}};
  DrawWithProgram(v, 0, 3, kXyzDiffuse, sizeof(DebugVertex), kTriangleList);
}
}  // namespace

trBoxShape::trBoxShape(float hx, float hy, float hz) : half_{hx, hy, hz} {
  for (CollisionTriangle& t : triangles_) {
    t = CollisionTriangle{};
    t.shapeType = 3;
    // Points at this shape's own array element, so a reported record holds as long as the shape
    // stays alive at its address.
    t.record = &t;
  }
}

void trBoxShape::Rebuild(const CollisionObject& owner, const Matrix4& placement) {
  const float now[10] = {owner.position.x, owner.position.y, owner.position.z, owner.rotation.x, owner.rotation.y,
                         owner.rotation.z, owner.rotation.w, owner.euler.x,    owner.euler.y,    owner.euler.z};
  // An unmoved box costs no transforms. The key is the owner's pose, not the matrix, so the
  // placement passed in must be that owner's. Objects that share a shape in different poses cause
  // a rebuild whenever the owner alternates.
  if (!dirty_ && std::memcmp(now, cached_, sizeof now) == 0) return;
  std::memcpy(cached_, now, sizeof now);
  dirty_ = false;
  Vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    const Vec3 local{(i & 1) ? half_.x : -half_.x, (i & 4) ? half_.y : -half_.y, (i & 2) ? half_.z : -half_.z};
    Vec3TransformPoint(&corners[i], &local, &placement);
  }
  bounds_ = {corners[0], corners[0]};
  for (const Vec3& c : corners) {
    Vec3Min(&bounds_.min, &bounds_.min, &c);
    Vec3Max(&bounds_.max, &bounds_.max, &c);
  }
  for (int i = 0; i < 12; ++i) {
    triangles_[i].a = corners[kBoxTriangles[i][0]];
    triangles_[i].b = corners[kBoxTriangles[i][1]];
    triangles_[i].c = corners[kBoxTriangles[i][2]];
  }
}

void trBoxShape::GetWorldBounds(const Matrix4& placement, CollisionBox* out) {
  Vec3 lo{0, 0, 0}, hi{0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const Vec3 local{(i & 1) ? half_.x : -half_.x, (i & 4) ? half_.y : -half_.y, (i & 2) ? half_.z : -half_.z};
    Vec3 w;
    Vec3TransformPoint(&w, &local, &placement);
    // Starting from the first corner keeps the world origin out of the bounds of a box placed
    // elsewhere.
    if (i == 0) lo = hi = w;
    Vec3Min(&lo, &lo, &w);
    Vec3Max(&hi, &hi, &w);
  }
  *out = {lo, hi};
}

int trBoxShape::GatherTriangles(CollisionObject* owner, const CollisionBox& box, const Matrix4& placement,
                                std::vector<CollisionTriangle>* list, uint32_t, uint32_t) {
  // The owner must not be null, since its pose is read here. The masks are ignored: box triangles
  // carry no exclusion bits.
  Rebuild(*owner, placement);
  if (!Overlaps(bounds_, box)) return 0;
  for (CollisionTriangle& t : triangles_) {
    // Set on every gather, because the cached triangles may last have served another object in the
    // same pose.
    t.owner = owner;
    list->push_back(t);
  }
  return 12;
}

void trBoxShape::DebugDraw() {
  float blue = 1.0f;
  for (int i = 0; i < 12; ++i) {
    DrawTriangle(triangles_[i].a, triangles_[i].b, triangles_[i].c, ColorOf(0.6f, 0.7f, blue, 0.4f));
    // Fades once per side, after its second triangle: 1.0 for the first side down to 0.75 for the
    // sixth.
    if (i & 1) blue -= 0.05f;
  }
}

trMeshShape::trMeshShape(uint8_t* block, size_t size) {
  status_ = CollisionMesh::Validate(base::ByteView(block, size));
  if (!status_.ok()) return;
  // Set after the block has passed, so the other methods can take a non-null data_ to mean a
  // validated block.
  data_ = block;
  size_ = size;
  // A block that is already marked, for instance by an earlier shape over it, is not marked again.
  if (base::LoadU32LE(block + 100) == 0) CollisionMesh::FixUp(block, size);
}

// The placement goes unused: mesh triangles are stored in world space, so moving the object does
// not move them.
int trMeshShape::GatherTriangles(CollisionObject* owner, const CollisionBox& box, const Matrix4&,
                                 std::vector<CollisionTriangle>* list, uint32_t maskA, uint32_t maskB) {
  if (!data_) return 0;
  return static_cast<int>(CollisionMesh::GatherTriangles(data_, size_, owner, box, list, maskA, maskB));
}

void trMeshShape::DebugDraw() {
  if (!data_) return;
  const uint32_t count = base::LoadU32LE(data_ + 84);
  const uint8_t* tri = data_ + base::LoadU32LE(data_ + 96);
  const uint32_t color = ColorOf(0.4f, 0.6f, 0.6f, 0.4f);
  for (uint32_t i = 0; i < count; ++i, tri += CollisionMesh::kTriangleSize) {
    if (base::LoadU32LE(tri + 40) == 0xFFFFFFFFu) continue;
    Vec3 v[3];
    for (int k = 0; k < 3; ++k)
      v[k] = {base::LoadF32LE(tri + 4 + 12 * k), base::LoadF32LE(tri + 8 + 12 * k), base::LoadF32LE(tri + 12 + 12 * k)};
    DrawTriangle(v[0], v[1], v[2], color);
  }
}

}  // namespace KW

bool IsMeshShapeData(const void* block, size_t size) { return CollisionMesh::IsMeshData(base::ByteView(block, size)); }

void CollisionObject::Init(CollisionObject* o, const CollisionObjectDesc& desc) {
  *o = CollisionObject{};
  MtxIdentity(&o->placement);
  o->user = reinterpret_cast<uintptr_t>(o);
  o->shape = desc.shape;
  o->position = desc.position;
  // rotationKind tells GetMatrix which rotation to read; the other one keeps its default.
  if (desc.useEuler) {
    o->euler = desc.euler;
    o->rotationKind = 1;
    o->placementFlags = kEulerSet | kRebuild;
  } else {
    o->rotation = desc.rotation;
    o->rotationKind = 0;
    o->placementFlags = kQuatSet | kRebuild;
  }
  std::memcpy(o->userWords, desc.userWords, sizeof o->userWords);
}

const Matrix4& CollisionPlacement::GetMatrix(CollisionObject* o) {
  // Code that changes the position or rotation later has to set one of these flags, otherwise the
  // old matrix is returned.
  if (o->placementFlags & (CollisionObject::kQuatSet | CollisionObject::kEulerSet | CollisionObject::kRebuild)) {
    if (o->rotationKind == 0) {
      MtxRotationQuat(&o->placement, &o->rotation);
    } else {
      Matrix4 x, y, z, xy;
      MtxRotationX(&x, o->euler.x);
      MtxRotationY(&y, o->euler.y);
      MtxRotationZ(&z, o->euler.z);
      MtxMultiply(&o->placement, MtxMultiply(&xy, &x, &y), &z);
    }
    o->placement.m[3][0] = o->position.x;
    o->placement.m[3][1] = o->position.y;
    o->placement.m[3][2] = o->position.z;
    o->placementFlags &= ~(CollisionObject::kQuatSet | CollisionObject::kEulerSet | CollisionObject::kRebuild);
  }
  return o->placement;
}

int CollisionObject::Gather(CollisionObject* o, const CollisionBox& box, std::vector<CollisionTriangle>* list,
                            uint32_t maskA, uint32_t maskB) {
  if (!o->shape) return 0;
  return o->shape->GatherTriangles(o, box, CollisionPlacement::GetMatrix(o), list, maskA, maskB);
}
