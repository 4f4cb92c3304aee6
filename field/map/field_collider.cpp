// The field collider pool, the wall rule, registering boxes in the shared
// ground world, and the wall commands of field scripts.
#include "field/map/field_collider.h"

#include <cmath>
#include <memory>

#include "engine/thread.h"
#include "field/map/map_pool.h"
#include "gfx/model/collision/geometry.h"
#include "gfx/model/collision/shape.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/handle_pool.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

// Keeps a pool of box colliders, puts them in the shared ground world and tests paths against that
// world. A handle from FieldColliderCreate leads to a record that starts with no box;
// FieldColliderSetWall or FieldColliderSetBox fills in the dimensions, and Register builds the
// shape and collision object from them. The record owns both, so Unregister takes the object out
// of the world before it is destroyed. CastFieldPath turns a hit object back into its record to
// report the group, and the script commands create and delete walls by that same group number.
struct ColliderRecord {
  int32_t group = 0;
  Vec3 centre{0, 0, 0};
  Vec3 half{0, 0, 0};
  float yaw = 0;
  ShapeWorld* world = nullptr;
  std::unique_ptr<KW::trBoxShape> shape;
  std::unique_ptr<CollisionObject> object;
  uint64_t handle = 0;
  Mutex lock;
  ColliderRecord* prev = nullptr;
  ColliderRecord* next = nullptr;
};

HandlePool<ColliderRecord, kFieldColliderCount> gColliders;

// Half of the box's depth, so a wall is 10 units thick.
constexpr float kWallHalfThickness = 5.0f;
// The radius of a path moved along the ground.
constexpr float kPathRadius = 10.0f;

// With the record locked.
void Unregister(ColliderRecord* r) {
  // The world must let go of the object before it is destroyed, and the object goes before the
  // shape it was set up with.
  if (r->world != nullptr && r->object) ShapeWorld::Remove(r->world, r->object.get());
  r->object.reset();
  r->shape.reset();
  r->world = nullptr;
}

void Register(ColliderRecord* r) {
  // Taking the old box out first makes this usable for changes as well as for the first
  // registration.
  Unregister(r);
  r->shape = std::make_unique<KW::trBoxShape>(r->half.x, r->half.y, r->half.z);
  CollisionObjectDesc desc;
  desc.shape = r->shape.get();
  desc.position = r->centre;
  const Vec3 up{0, 1, 0};
  QuatFromAxisAngle(&desc.rotation, &up, r->yaw);
  r->object = std::make_unique<CollisionObject>();
  CollisionObject::Init(r->object.get(), desc);
  r->world = GetSharedGroundWorld();
  // Without a shared ground world the object is still built, but FieldColliderGetBox reports it as
  // not registered.
  if (r->world != nullptr) ShapeWorld::Add(r->world, r->object.get());
}

}  // namespace

void FieldColliderPoolInit() {
  // Releasing comes before the pool is reset, so that boxes still registered leave the ground
  // world while their records can be found.
  ReleaseAllFieldColliders();
  gColliders.Init();
  RegisterFieldColliderCommands();
}

bool FieldColliderCreate(FieldColliderHandle* out) {
  *out = gColliders.Alloc(0);
  ColliderRecord* r = gColliders.Find(*out);
  if (r == nullptr) {
    *out = 0;
    return false;
  }
  MutexGuard guard(&r->lock);
  // A slot may have been used before, so the fields are put back to their starting values.
  r->group = 0;
  r->centre = r->half = Vec3{0, 0, 0};
  r->yaw = 0;
  r->world = nullptr;
  r->shape.reset();
  r->object.reset();
  return true;
}

// Null, zero or stale handles are ignored, and after a release the caller's handle is set to zero.
void FieldColliderRelease(FieldColliderHandle* handle) {
  if (handle == nullptr) return;
  ColliderRecord* r = gColliders.Find(*handle);
  if (r == nullptr) return;
  {
    MutexGuard guard(&r->lock);
    Unregister(r);
  }
  // Outside the block above on purpose: the guard must unlock the record's mutex before the record
  // goes back to the pool.
  gColliders.Free(*handle);
  *handle = 0;
}

bool FieldColliderIsValid(FieldColliderHandle collider) { return gColliders.Find(collider) != nullptr; }

void FieldColliderSetGroup(FieldColliderHandle collider, int32_t group) {
  ColliderRecord* r = gColliders.Find(collider);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  r->group = group;
}

int32_t FieldColliderGetGroup(FieldColliderHandle collider) {
  ColliderRecord* r = gColliders.Find(collider);
  if (r == nullptr) return 0;
  MutexGuard guard(&r->lock);
  return r->group;
}

void FieldColliderGetPosition(FieldColliderHandle collider, Vec3* out) {
  ColliderRecord* r = gColliders.Find(collider);
  if (r == nullptr || out == nullptr) return;
  MutexGuard guard(&r->lock);
  *out = r->centre;
}

void FieldColliderSetWall(FieldColliderHandle collider, const FieldWall* wall, float height) {
  ColliderRecord* r = gColliders.Find(collider);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  // Written as a negation so that a NaN height is turned away too. The box is taken out of the
  // world, but the collider and its handle stay valid.
  if (wall == nullptr || !(height > 0)) {
    Unregister(r);
    return;
  }
  const Vec3& a = wall->a;
  const Vec3& b = wall->b;
  const float vx = b.x - a.x, vz = b.z - a.z;
  // Half of the wall height plus the difference between the two feet. Feet at 0 and 20 with a
  // height of 100 give 60.
  const float hh = (std::fabs(b.y - a.y) + height) * 0.5f;
  // Turns the box's x axis, its long side, along the wall. A wall running along +x has an atan2 of
  // pi/2 and so a yaw of 0; one along +z gets -pi/2.
  r->yaw = std::atan2(vx, vz) - kPi * 0.5f;
  r->half = Vec3{std::sqrt(vx * vx + vz * vz) * 0.5f, hh, kWallHalfThickness};
  r->centre = Vec3{(a.x + b.x) * 0.5f, std::fmin(a.y, b.y) + hh * 0.5f, (a.z + b.z) * 0.5f};
  Register(r);
}

// `yaw` is in radians. The centre is not a parameter: the box is placed at the one stored by the
// last move, or at the origin for a new collider.
void FieldColliderSetBox(FieldColliderHandle collider, const Vec3* halfExtents, float yaw) {
  ColliderRecord* r = gColliders.Find(collider);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  if (halfExtents == nullptr) {
    Unregister(r);
    return;
  }
  r->half = *halfExtents;
  r->yaw = yaw;
  Register(r);
}

void FieldColliderMove(FieldColliderHandle collider, const Vec3& point) {
  ColliderRecord* r = gColliders.Find(collider);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  r->centre = point;
  // With no box registered only the centre is stored, and the next Register uses it.
  if (!r->object) return;
  r->object->position = Vec3{point.x, point.y + r->half.y * 0.5f, point.z};
  // Marks the changed position for the world to take up; the object itself is not added again.
  r->object->placementFlags |= CollisionObject::kRebuild;
}

FieldColliderHandle FindFieldColliderByObject(const CollisionObject* object) {
  // This check is needed because a record without a box holds a null object, which a null argument
  // would match.
  if (object == nullptr) return 0;
  for (ColliderRecord* r = gColliders.head(); r != nullptr; r = r->next)
    if (r->object.get() == object) return r->handle;
  return 0;
}

bool FieldColliderGetBox(FieldColliderHandle collider, FieldColliderBox* out) {
  ColliderRecord* r = gColliders.Find(collider);
  if (r == nullptr || out == nullptr) return false;
  MutexGuard guard(&r->lock);
  *out = FieldColliderBox{r->object ? r->object->position : r->centre, r->half, r->yaw, r->world != nullptr,
                          r->object.get()};
  return true;
}

// Group 0 selects all colliders. The iterator keeps a handle and not a pointer, so a released
// record is noticed when it is looked up.
FieldColliderIterator* FieldColliderIterator::Begin(FieldColliderIterator* it, int32_t group) {
  it->group = group;
  ColliderRecord* r = gColliders.head();
  while (r != nullptr && group != 0 && r->group != group) r = r->next;
  it->current = r ? r->handle : 0;
  return it;
}

FieldColliderHandle FieldColliderIterator::GetHandle(const FieldColliderIterator* it) { return it->current; }
bool FieldColliderIterator::IsEnd(const FieldColliderIterator* it) { return gColliders.Find(it->current) == nullptr; }

// Must be called before the current collider is released. From a stale handle there is no way on,
// and the iteration ends.
void FieldColliderIterator::Next(FieldColliderIterator* it) {
  ColliderRecord* r = gColliders.Find(it->current);
  if (r != nullptr) r = r->next;
  while (r != nullptr && it->group != 0 && r->group != it->group) r = r->next;
  it->current = r ? r->handle : 0;
}

// `hitAt` and `group` are written only when the result is true.
bool CastFieldPath(ShapeWorld* own, const Vec3& from, const Vec3& to, uint32_t maskA, uint32_t maskB, Vec3* hitAt,
                   int32_t* group) {
  ShapeWorld* const shared = GetSharedGroundWorld();
  // The shared world appears once even when it is also the caller's own. The own world is tried
  // first, and a hit there ends the search without looking at the shared one.
  ShapeWorld* const worlds[2] = {own, own == shared ? nullptr : shared};
  const SegmentQuery q{from, to, maskA, maskB};
  for (ShapeWorld* world : worlds) {
    if (world == nullptr) continue;
    CollisionHit hit;
    ShapeWorld::RayCast(world, q, &hit);
    if (!hit.found) continue;
    *hitAt = Vec3{hit.origin.x + hit.move.x, hit.origin.y + hit.move.y, hit.origin.z + hit.move.z};
    const FieldColliderHandle collider =
        FindFieldColliderByObject(reinterpret_cast<const CollisionObject*>(hit.ownerValue));
    *group = collider != 0 ? FieldColliderGetGroup(collider) : 0;
    return true;
  }
  // The walk along the ground is only for callers that pass no world of their own.
  if (own != nullptr || shared == nullptr) return false;
  // Along the ground: the ground under the start, the cylinder moved over
  // it, and the floor looked for at its end.
  CollisionHit floor;
  ShapeWorld::FindFloor(shared, FloorQuery{from, maskA, maskB}, &floor);
  if (!floor.found) return false;
  // The height of the start over its ground is kept to place the hit. A start at y 50 over ground
  // at 10 gives 40, so a move ending at y 10 reports a hit at 50.
  const float ground = floor.origin.y + floor.move.y, height = from.y - ground;
  CylinderQuery c;
  c.start = Vec3{from.x, ground, from.z};
  c.end = Vec3{to.x, ground, to.z};
  c.maskA = maskA;
  c.maskB = maskB;
  c.radius = kPathRadius;
  CollisionHit moved;
  ShapeWorld::MoveCylinder(shared, c, &moved);
  const Vec3 end{moved.origin.x + moved.move.x, moved.origin.y + moved.move.y, moved.origin.z + moved.move.z};
  CollisionHit under;
  ShapeWorld::FindFloor(shared, FloorQuery{end, maskA, maskB}, &under);
  // Floor beneath the point the cylinder reached means no hit; without floor there, that point is
  // reported with group 0.
  if (under.found) return false;
  *hitAt = Vec3{end.x, end.y + height, end.z};
  *group = 0;
  return true;
}

void ReleaseAllFieldColliders() {
  // Each release takes the head out of the list, which is what lets the loop end.
  while (ColliderRecord* r = gColliders.head()) {
    FieldColliderHandle h = r->handle;
    FieldColliderRelease(&h);
  }
}

int32_t GetFieldColliderCount() { return gColliders.count(); }

// ---- commands -----------------------------------------------------------------
// None of them gives the script a value: scripts delete their walls by group.

namespace {

using script::commands::IntArg;
using script::commands::LoadWords;
using script::commands::PointerArg;

uint64_t SetWall(ScriptCall* call) {
  FieldWall wall;
  const uint64_t at = PointerArg(call, 1);
  // Two points of three 4-byte words each, the second 12 bytes after the first. Both are read
  // before a collider is created, so a bad pointer leaves nothing behind.
  if (!LoadWords<3>(call, at, &wall.a.x) || !LoadWords<3>(call, at + 12, &wall.b.x)) return 0;
  FieldColliderHandle h = 0;
  if (!FieldColliderCreate(&h)) return 0;
  FieldColliderSetGroup(h, IntArg(call, 0));
  FieldColliderSetWall(h, &wall, float(IntArg(call, 2)));
  return 0;
}

// A group argument of 0 deletes all field colliders, following the iterator's rule.
uint64_t DeleteWall(ScriptCall* call) {
  FieldColliderIterator it;
  FieldColliderIterator::Begin(&it, IntArg(call, 0));
  while (!FieldColliderIterator::IsEnd(&it)) {
    FieldColliderHandle h = FieldColliderIterator::GetHandle(&it);
    // Steps on while the current record still exists; see FieldColliderIterator::Next.
    FieldColliderIterator::Next(&it);
    FieldColliderRelease(&h);
  }
  return 0;
}

uint64_t SetWallBox(ScriptCall* call) {
  Vec3 centre, half;
  if (!LoadWords<3>(call, PointerArg(call, 1), &centre.x) || !LoadWords<3>(call, PointerArg(call, 2), &half.x))
    return 0;
  FieldColliderHandle h = 0;
  if (!FieldColliderCreate(&h)) return 0;
  FieldColliderSetGroup(h, IntArg(call, 0));
  // The centre comes first: with no object yet it is just stored, and the box is then built
  // exactly there. The angle argument is in whole degrees, so 90 becomes about 1.5708.
  FieldColliderMove(h, centre);
  FieldColliderSetBox(h, &half, float(IntArg(call, 3)) * 0.017453292f);
  return 0;
}

}  // namespace

void RegisterFieldColliderCommands() {
  script::RegisterCommand(127, SetWall);
  script::RegisterCommand(128, DeleteWall);
  script::RegisterCommand(394, SetWallBox);
}
