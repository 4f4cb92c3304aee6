// Collision shapes placed in the world by collision objects: boxes (twelve
// triangles from half extents and a placement) and "TRSH" meshes. Every
// query gathers the candidate triangles of the shapes near its box.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "engine/math.h"
#include "gfx/model/collision/collision_mesh.h"

// What every query reports (zero-filled first).
struct CollisionHit {
  Vec3 origin;        // the query's start (or point)
  Vec3 move;          // offset from the origin to the contact or the position reached
  uint8_t hit;        // a triangle was found (cleared by a failed sweep)
  uint8_t found;      // a triangle was found
  uint8_t blocked;    // MoveCylinder met a wall
  uint8_t deflected;  // SweepCylinder moved in another direction than asked
  Vec3 angles;        // asin(normal z), 0, -atan2(normal x, normal y)
  uint64_t groupA;
  uint64_t groupB;
  uint64_t attribute;    // reference to the triangle's attribute data, 0 for none
  uint64_t ownerValue;   // the user value of the triangle's owner, 0 without one
  const void* triangle;  // the triangle's record
};
static_assert(sizeof(CollisionHit) == 80);

// Fills a hit from a triangle: origin, move, hit = found = 1, the angles of
// the plane's normal and the triangle's fields.
void MakeCollisionHit(CollisionHit* hit, const CollisionTriangle& triangle, const Vec3& origin, const Vec4& plane,
                      const Vec3& move);

namespace KW {

class trShape {
 public:
  virtual ~trShape() = default;
  virtual int GetType() const { return 0; }
  virtual void GetWorldBounds(const Matrix4& /*placement*/, CollisionBox* /*out*/) {}
  // Appends candidate triangles under the box; returns how many.
  virtual int GatherTriangles(CollisionObject* /*owner*/, const CollisionBox& /*box*/, const Matrix4& /*placement*/,
                              std::vector<CollisionTriangle>* /*list*/, uint32_t /*maskA*/, uint32_t /*maskB*/) {
    return 0;
  }
  virtual void DebugDraw() {}
};

class trBoxShape : public trShape {
 public:
  trBoxShape(float hx, float hy, float hz);
  static trBoxShape trBoxShapeCube(float length) { return trBoxShape(length / 2, length / 2, length / 2); }
  int GetType() const override { return 3; }
  void GetWorldBounds(const Matrix4& placement, CollisionBox* out) override;
  int GatherTriangles(CollisionObject* owner, const CollisionBox& box, const Matrix4& placement,
                      std::vector<CollisionTriangle>* list, uint32_t maskA, uint32_t maskB) override;
  void DebugDraw() override;
  const Vec3& halfExtents() const { return half_; }

 private:
  void Rebuild(const CollisionObject& owner, const Matrix4& placement);

  bool dirty_ = true;
  Vec3 half_;
  float cached_[10] = {};  // position, quaternion, Euler angles of the last build
  CollisionTriangle triangles_[12];
  CollisionBox bounds_{};
};

// A mesh shape over a "TRSH" block it does not own. A block that fails the
// checks leaves the shape without data: it gathers nothing, and status()
// says why.
class trMeshShape : public trShape {
 public:
  trMeshShape(uint8_t* block, size_t size);
  int GetType() const override { return 6; }
  int GatherTriangles(CollisionObject* owner, const CollisionBox& box, const Matrix4& placement,
                      std::vector<CollisionTriangle>* list, uint32_t maskA, uint32_t maskB) override;
  void DebugDraw() override;
  bool HasData() const { return data_ != nullptr; }
  const base::Status& status() const { return status_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  base::Status status_;
};

}  // namespace KW

// "TRSH" and version 11 in a block of `size` bytes.
bool IsMeshShapeData(const void* block, size_t size);

struct CollisionObjectDesc {
  KW::trShape* shape = nullptr;
  Vec3 position{0, 0, 0};
  bool useEuler = false;
  Quat rotation{0, 0, 0, 1};
  Vec3 euler{0, 0, 0};
  uint32_t userWords[7] = {};
};

struct CollisionObject {
  static constexpr uint8_t kQuatSet = 0x1, kEulerSet = 0x2, kRebuild = 0x4;

  uintptr_t user = 0;  // reported in hits; the object's own address after Init
  Matrix4 placement;
  Quat rotation{0, 0, 0, 1};
  Vec3 euler{0, 0, 0};
  Vec3 position{0, 0, 0};
  int32_t rotationKind = 0;  // 0 quaternion, 1 Euler angles
  uint8_t placementFlags = 0;
  uint32_t userWords[7] = {};
  KW::trShape* shape = nullptr;  // not owned

  static void Init(CollisionObject* object, const CollisionObjectDesc& desc);
  // Candidates of the object's shape under the box (0 without a shape).
  static int Gather(CollisionObject* object, const CollisionBox& box, std::vector<CollisionTriangle>* list,
                    uint32_t maskA, uint32_t maskB);
};

namespace CollisionPlacement {
// The object's placement matrix, rebuilt first when a flag asks for it.
const Matrix4& GetMatrix(CollisionObject* object);
}  // namespace CollisionPlacement
