// The shape world: a set of collision objects (not owned) and the queries
// against their triangles: a one-sided segment cast, a vertical floor
// search, and two moves of an upright cylinder. Every query gathers the
// candidates under its box once, then tests them. On equal distance a box
// triangle wins over a mesh triangle, so placed boxes take precedence over
// the map mesh they stand in. One thread at a time uses a world.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "gfx/model/collision/shape.h"

struct SegmentQuery {
  Vec3 start, end;
  uint32_t maskA = 0, maskB = 0;
};

struct CylinderQuery {
  Vec3 start, end;
  uint32_t maskA = 0, maskB = 0;
  float radius = 0.0f;
  float height = 0.0f;  // step height
};

struct FloorQuery {
  Vec3 point;
  uint32_t maskA = 0, maskB = 0;
};

struct ShapeWorld {
  using Candidates = std::vector<CollisionTriangle>;

  ShapeWorld() = default;
  static void Create(ShapeWorld* world);
  static void Destroy(ShapeWorld* world);
  // The object, or null when it was already present (or there is no set).
  static CollisionObject* Add(ShapeWorld* world, CollisionObject* object);
  static bool Remove(ShapeWorld* world, CollisionObject* object);

  static void RayCast(ShapeWorld* world, const SegmentQuery& query, CollisionHit* hit);
  static void FindFloor(ShapeWorld* world, const FloorQuery& query, CollisionHit* hit);
  static void SweepCylinder(ShapeWorld* world, const CylinderQuery& query, CollisionHit* hit);
  static void MoveCylinder(ShapeWorld* world, const CylinderQuery& query, CollisionHit* hit);

  static void RayCastList(ShapeWorld* world, const Candidates& candidates, const Vec3& start, const Vec3& end,
                          CollisionHit* hit);
  static bool ProbeFloorList(ShapeWorld* world, const Candidates& candidates, const Vec3& point, float height,
                             CollisionHit* hit);
  static bool IsPlacementClear(ShapeWorld* world, const Candidates& candidates, const Vec3& start, const Vec3& target,
                               const Vec3& move, float radius, float height, CollisionHit* hit);
  static void DebugDrawAll(ShapeWorld* world);

  // Every object's candidates under the box, in the set's order.
  void Gather(const CollisionBox& box, uint32_t maskA, uint32_t maskB, Candidates* out);

  std::unique_ptr<std::set<CollisionObject*>> objects;
  Candidates scratch;  // the candidate list, kept between queries
};

// ShapeSet is the map layer's second world; it is destroyed the same way.
namespace ShapeSet {
inline void Destroy(ShapeWorld* world) { ShapeWorld::Destroy(world); }
}  // namespace ShapeSet

// Installs QueryGroundHit's floor search (engine/math.h); once at start-up.
void InstallCollisionHooks();
