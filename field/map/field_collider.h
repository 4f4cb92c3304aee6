// Field colliders: solid boxes that scripts and field features put into
// the field's shared ground world at run time (invisible walls between two
// points, free boxes, the bodies of treasure boxes and search points).
// Each collider carries a group by which scripts delete them together; the
// ring shot maps a hit collision object back to its collider.
#pragma once
#include <cstdint>

#include "engine/math.h"

struct CollisionObject;
struct ShapeWorld;

using FieldColliderHandle = uint64_t;

constexpr int kFieldColliderCount = 128;

// A wall between two points.
struct FieldWall {
  Vec3 a, b;
};

void FieldColliderPoolInit();
bool FieldColliderCreate(FieldColliderHandle* out);
void FieldColliderRelease(FieldColliderHandle* handle);
bool FieldColliderIsValid(FieldColliderHandle collider);
void FieldColliderSetGroup(FieldColliderHandle collider, int32_t group);
int32_t FieldColliderGetGroup(FieldColliderHandle collider);
void FieldColliderGetPosition(FieldColliderHandle collider, Vec3* out);
// Builds and registers the wall; a null wall or a height <= 0 unregisters.
void FieldColliderSetWall(FieldColliderHandle collider, const FieldWall* wall, float height);
// With half extents: stores them and the yaw and (re)registers; null
// unregisters.
void FieldColliderSetBox(FieldColliderHandle collider, const Vec3* halfExtents, float yaw);
void FieldColliderMove(FieldColliderHandle collider, const Vec3& point);
FieldColliderHandle FindFieldColliderByObject(const CollisionObject* object);
// What the box looks like (tests and the debug view): false for a stale
// handle; `registered` says whether it collides.
struct FieldColliderBox {
  Vec3 centre, halfExtents;
  float yaw;
  bool registered;
  const CollisionObject* object;
};
bool FieldColliderGetBox(FieldColliderHandle collider, FieldColliderBox* out);

// Walks live colliders newest first whose group equals the filter (0: all).
struct FieldColliderIterator {
  int32_t group = 0;
  FieldColliderHandle current = 0;
  static FieldColliderIterator* Begin(FieldColliderIterator* it, int32_t group);
  static FieldColliderHandle GetHandle(const FieldColliderIterator* it);
  static bool IsEnd(const FieldColliderIterator* it);
  static void Next(FieldColliderIterator* it);
};

// A path through the field (the ring shot's flight from `from` to `to`,
// with the query masks): the segment is tested in the world of the map
// (`own`, null when the map has none), then in the shared ground world
// that holds the colliders. When neither is hit and the map has no world
// of its own, a cylinder of radius 10 is moved along the shared ground at
// the path's height above it, and the path counts as hit where no floor is
// found at the cylinder's end. True on a hit, with its point and the group
// of the collider hit (0: none or not a collider).
bool CastFieldPath(ShapeWorld* own, const Vec3& from, const Vec3& to, uint32_t maskA, uint32_t maskB, Vec3* hitAt,
                   int32_t* group);

void ReleaseAllFieldColliders();
int32_t GetFieldColliderCount();
// Commands 127 (set_wall), 128 (delete_wall) and 394 (set_wall_box).
void RegisterFieldColliderCommands();
