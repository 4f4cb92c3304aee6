// Bone link sets (pack entry 5): small collision meshes attached to bones,
// which keep the tips of dynamic bones out of the body. Each link holds
// triangles in the local space of its bone and a bounding box there.
//
// The entry is outside input: Init checks the link records and every
// triangle array against the entry's size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "engine/math.h"

class Skeleton;

class BoneLinkSet {
 public:
  struct Triangle {
    Vec3 v[3];
  };
  struct Link {
    uint32_t boneId = 0;
    int bone = -1;  // resolved by BindSkeleton
    Vec3 min{0, 0, 0}, max{0, 0, 0};
    std::vector<Triangle> triangles;
  };

  BoneLinkSet() = default;
  // The links of an entry (an empty view gives no links).
  static base::Result<BoneLinkSet> Init(base::ByteView entry);
  // Resolves the links' bone ids in one of the skeleton's tables.
  void BindSkeleton(const Skeleton* skeleton, int table);

  // Swept test of a tip from its previous model-space position to a new
  // world position; on a hit moves *worldTip to the contact and returns true.
  bool SweepTest(const Vec3& prevModelTip, Vec3* worldTip, const Matrix4& world, const Matrix4& worldInv) const;
  // Pushes a world tip out of every triangle nearer than the radius and
  // takes the velocity's component along each push away.
  bool SphereTest(Vec3* worldTip, Vec3* velocity, float radius, const Matrix4& world, const Matrix4& worldInv) const;
  // Draws every link's triangles where their bones were last drawn.
  void DebugDraw(float r, float g, float b) const;

  const std::vector<Link>& links() const { return links_; }

 private:
  std::vector<Link> links_;
  const Skeleton* skeleton_ = nullptr;
};
