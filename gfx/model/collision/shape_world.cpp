// Shape world queries: segment cast, floor search, cylinder sweep and move.
#include "gfx/model/collision/shape_world.h"

#include <cmath>
#include <cstring>

#include "gfx/model/collision/geometry.h"

namespace {

// Answers segment casts, floor searches and cylinder moves against the objects registered in a
// ShapeWorld. A world query gathers triangle copies into the world's scratch list and tests that
// list; the cylinder queries gather once and run many casts and floor probes over it. The next
// query replaces the scratch, so queries on one world must not overlap in time. Hits hold an
// origin and an offset from it, and the cylinder queries rebase the offset to their start.
constexpr float kDegree = kPi / 180.0f;

CollisionBox BoxOf(const Vec3& a, const Vec3& b) {
  CollisionBox box;
  Vec3Min(&box.min, &a, &b);
  Vec3Max(&box.max, &a, &b);
  return box;
}

// Turns v about y: positive angles turn z towards x (the engine's rotation).
Vec3 RotateY(const Vec3& v, float angle) {
  // A turn by 90 degrees takes (0, 0, 1) to (1, 0, 0).
  const float c = std::cos(angle), s = std::sin(angle);
  return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

Vec3 VAdd(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 VSub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Distance(const Vec3& a, const Vec3& b) {
  const Vec3 d = VSub(a, b);
  return Vec3Length(&d);
}
Vec3 Normalized(const Vec3& v) {
  Vec3 n;
  Vec3Normalize(&n, &v);
  return n;
}

Vec4 PlaneOf(const CollisionTriangle& t) {
  Vec4 plane;
  MakePlaneFromTriangle(&plane, &t.a, &t.b, &t.c);
  return plane;
}

// Segment cast over a list. `nearTie`: ties within 0.001 (else exact).
const CollisionTriangle* CastList(const ShapeWorld::Candidates& list, const Vec3& start, const Vec3& end, bool nearTie,
                                  Vec3* bestPoint) {
  // Starting from the segment's length means that a crossing must lie short of the end to count.
  float best = Distance(end, start);
  const CollisionTriangle* bestTri = nullptr;
  for (const CollisionTriangle& t : list) {
    Vec3 x;
    if (!IntersectSegmentTriangle(&x, &start, &end, &t.a, &t.b, &t.c)) continue;
    const float d = Distance(x, start);
    const bool tie = nearTie ? std::fabs(double(best) - double(d)) < 0.001 : d == best;
    // On a tie a box replaces a mesh, so a box face flush with a mesh is the one reported. best
    // stays as it was: with a mesh at 5.0 and a box at 5.0005 the box wins, and later triangles
    // are still compared with 5.0. A triangle without an owner skips this rule and has to be
    // strictly nearer.
    if (tie && bestTri && t.owner) {
      if (t.shapeType != 6 && bestTri->shapeType == 6) {
        bestTri = &t;
        *bestPoint = x;
      }
    } else if (d < best) {
      best = d;
      bestTri = &t;
      *bestPoint = x;
    }
  }
  return bestTri;
}

bool FindFloorHook(ShapeWorld* world, const Vec3* position, uint32_t maskA, uint32_t maskB, float* height,
                   CollisionHit* out) {
  CollisionHit hit;
  ShapeWorld::FindFloor(world, FloorQuery{*position, maskA, maskB}, &hit);
  // On a miss the caller's height and out keep their old values.
  if (!hit.found) return false;
  *height = hit.origin.y + hit.move.y;
  if (out) *out = hit;
  return true;
}

}  // namespace

void ShapeWorld::Create(ShapeWorld* world) { world->objects = std::make_unique<std::set<CollisionObject*>>(); }

void ShapeWorld::Destroy(ShapeWorld* world) {
  world->objects.reset();
  world->scratch = Candidates();
}

CollisionObject* ShapeWorld::Add(ShapeWorld* world, CollisionObject* object) {
  if (!world->objects || !object) return nullptr;
  // Null also reports an object that was already registered, so a non-null result means newly
  // added.
  return world->objects->insert(object).second ? object : nullptr;
}

bool ShapeWorld::Remove(ShapeWorld* world, CollisionObject* object) {
  return world->objects && world->objects->erase(object) > 0;
}

void ShapeWorld::Gather(const CollisionBox& box, uint32_t maskA, uint32_t maskB, Candidates* out) {
  // Cleared before the check, so a world without a set leaves no candidates of an earlier query.
  // The set orders objects by address, which can decide between otherwise equal candidates.
  out->clear();
  if (!objects) return;
  for (CollisionObject* o : *objects) CollisionObject::Gather(o, box, out, maskA, maskB);
}

void ShapeWorld::RayCast(ShapeWorld* world, const SegmentQuery& q, CollisionHit* hit) {
  std::memset(hit, 0, sizeof *hit);
  hit->origin = q.start;
  world->Gather(BoxOf(q.start, q.end), q.maskA, q.maskB, &world->scratch);
  Vec3 x{};
  if (const CollisionTriangle* t = CastList(world->scratch, q.start, q.end, true, &x))
    MakeCollisionHit(hit, *t, q.start, PlaneOf(*t), VSub(x, q.start));
}

void ShapeWorld::RayCastList(ShapeWorld*, const Candidates& list, const Vec3& start, const Vec3& end,
                             CollisionHit* hit) {
  std::memset(hit, 0, sizeof *hit);
  hit->origin = start;
  Vec3 x{};
  if (const CollisionTriangle* t = CastList(list, start, end, false, &x))
    MakeCollisionHit(hit, *t, start, PlaneOf(*t), VSub(x, start));
}

void ShapeWorld::FindFloor(ShapeWorld* world, const FloorQuery& q, CollisionHit* hit) {
  std::memset(hit, 0, sizeof *hit);
  hit->origin = q.point;
  // A vertical column without width; box shapes match it because their overlap test includes
  // touching.
  const CollisionBox box{{q.point.x, -999999.0f, q.point.z}, {q.point.x, 999999.0f, q.point.z}};
  world->Gather(box, q.maskA, q.maskB, &world->scratch);
  float best = 999999.0f;
  for (const CollisionTriangle& t : world->scratch) {
    if (!IsPointInTriangle2D(&t.a, &t.b, &t.c, &q.point)) continue;
    const Vec4 plane = PlaneOf(t);
    const float dy = ClosestPointOnPlane(nullptr, &q.point, &plane);
    // The nearest surface wins whether it is above or below the point, and the first one stays on
    // an exact tie.
    if (std::fabs(dy) < best) {
      MakeCollisionHit(hit, t, q.point, plane, Vec3{0.0f, dy, 0.0f});
      best = std::fabs(dy);
    }
  }
}

bool ShapeWorld::ProbeFloorList(ShapeWorld*, const Candidates& list, const Vec3& point, float h, CollisionHit* hit) {
  std::memset(hit, 0, sizeof *hit);
  hit->origin = point;
  // The cast runs downwards, so the highest front face in reach wins. With point.y = 10 and h = 2
  // it goes from 12 to 8; surfaces at 11 and 9 are 1 and 3 away, so 11 is taken and the move is
  // +1.
  const Vec3 top{point.x, point.y + h, point.z}, bottom{point.x, point.y - h, point.z};
  float best = Distance(top, bottom);
  const CollisionTriangle* bestTri = nullptr;
  float hitY = 0.0f;
  for (const CollisionTriangle& t : list) {
    if (!IsPointInTriangle2D(&t.a, &t.b, &t.c, &point)) continue;
    Vec3 x;
    if (!IntersectSegmentTriangle(&x, &top, &bottom, &t.a, &t.b, &t.c)) continue;
    const float m = Distance(top, x);
    // Exact ties are decided as in CastList: a box replaces a mesh, anything else keeps the first.
    if (m != best || !bestTri || !t.owner) {
      if (m < best) {
        best = m;
        bestTri = &t;
        hitY = x.y;
      }
    } else if (t.shapeType != 6 && bestTri->shapeType == 6) {
      bestTri = &t;
      hitY = x.y;
    }
  }
  if (!bestTri) {
    hit->origin = top;
    return false;
  }
  MakeCollisionHit(hit, *bestTri, point, PlaneOf(*bestTri), Vec3{0.0f, hitY - point.y, 0.0f});
  return true;
}

bool ShapeWorld::IsPlacementClear(ShapeWorld* world, const Candidates& list, const Vec3& start, const Vec3& target,
                                  const Vec3& move, float r, float h, CollisionHit* hit) {
  static constexpr float kAngles[16] = {0, 22, -22, 45, -45, 67, -67, 90, -90, 112, -112, 135, -135, 156, -156, 180};
  Vec3 o = Normalized(move);
  Vec3Scale(&o, &o, r);
  // The rays begin 4 units behind the start, seen from the target, so a wall close to the start
  // can still be crossed from its front.
  Vec3 back = Normalized(VSub(start, target));
  Vec3Scale(&back, &back, 4.0f);
  back = VAdd(start, back);
  const Vec3 up{0.0f, h, 0.0f};
  bool clear = true;
  for (float deg : kAngles) {
    const float angle = deg * kDegree;
    const Vec3 o2 = RotateY(o, angle);
    const Vec3 rim = VAdd(target, o2);
    CollisionHit probe;
    RayCastList(world, list, VAdd(VAdd(back, o2), up), VAdd(rim, up), &probe);
    if (probe.found) {
      clear = false;
      break;
    }
    // The limit is 91 degrees, so the nine directions from -90 to 90 need floor below them, while
    // the seven behind are checked for walls alone.
    if (std::fabs(angle) <= 1.5882496f) {
      const bool floor = ProbeFloorList(world, list, rim, h, &probe);
      if (deg == 0.0f) *hit = probe;
      if (!floor) {
        clear = false;
        break;
      }
    }
  }
  if (!clear) {
    // The floor found at the front of the rim may already be in hit, so both flags are cleared to
    // keep it from passing as a result.
    hit->hit = 0;
    hit->found = 0;
  }
  return clear;
}

void ShapeWorld::SweepCylinder(ShapeWorld* world, const CylinderQuery& q, CollisionHit* hit) {
  static constexpr float kAngles[9] = {0, 20, -20, 40, -40, 60, -60, 80, -80};
  const Vec3 m = VSub(q.end, q.start);
  // Turning m keeps its length, so one gather covers all nine targets: a move of 10 with radius 3
  // takes a square reaching 13 each way.
  const float reach = Vec3Length(&m) + q.radius;
  const CollisionBox box{{q.start.x - reach, std::fmin(q.start.y, q.end.y) - q.height, q.start.z - reach},
                         {q.start.x + reach, std::fmax(q.start.y, q.end.y) + q.height, q.start.z + reach}};
  world->Gather(box, q.maskA, q.maskB, &world->scratch);
  hit->found = hit->blocked = hit->deflected = 0;
  // Straight ahead comes first, then growing turns to either side, so the smallest deflection that
  // works is used.
  for (float deg : kAngles) {
    const Vec3 target = VAdd(q.start, RotateY(m, deg * kDegree));
    if (!IsPlacementClear(world, world->scratch, q.start, target, m, q.radius, q.height, hit)) continue;
    if (ProbeFloorList(world, world->scratch, target, q.height, hit)) {
      hit->origin = q.start;
      // The probe's offset is relative to target. With start (0, 0, 0), target (10, 0, 0) and
      // floor 2 higher, move becomes (10, 2, 0).
      hit->move = VSub(VAdd(target, hit->move), q.start);
      if (deg != 0.0f) hit->deflected = 1;
      return;
    }
    // A free rim without floor under the centre ends the search; larger turns are not tried.
    break;
  }
  // After a failure the floor under the start is reported with a zero move. found may still be 1,
  // so hit = 0 is what marks the failure.
  ProbeFloorList(world, world->scratch, q.start, q.height, hit);
  hit->origin = q.start;
  hit->move = {0, 0, 0};
  hit->hit = 0;
  hit->deflected = 0;
}

void ShapeWorld::MoveCylinder(ShapeWorld* world, const CylinderQuery& q, CollisionHit* hit) {
  CollisionBox box = BoxOf(q.start, q.end);
  box.min.x -= 10.0f;
  box.min.z -= 10.0f;
  box.max.x += 10.0f;
  box.max.z += 10.0f;
  // The wall ray runs q.height above the path and the floor probe reaches as far below it, so the
  // box grows by the height both ways.
  box.min.y -= q.height + 10.0f;
  box.max.y += q.height + 10.0f;
  world->Gather(box, q.maskA, q.maskB, &world->scratch);
  const Vec3 up{0.0f, q.height, 0.0f};
  CollisionHit wall;
  RayCastList(world, world->scratch, VAdd(q.start, up), VAdd(q.end, up), &wall);
  Vec3 p = q.end;
  uint8_t blocked = 0;
  if (wall.found) {
    const Vec3 contact = VAdd(q.start, wall.move);
    p = {contact.x, q.end.y, contact.z};
    // Steps one unit back towards the start: going from (0, 0, 0) to (10, 0, 0) with a wall at x =
    // 6, p becomes (5, 0, 0).
    p = VAdd(p, Normalized(VSub(q.start, p)));
    blocked = 1;
  }
  const bool floor = ProbeFloorList(world, world->scratch, p, q.height, hit);
  // Written after the probe, which zero-fills the hit, and reported even when no floor is found.
  hit->blocked = blocked;
  if (floor) {
    hit->origin = q.start;
    hit->move = VSub(VAdd(p, hit->move), q.start);
  }
}

void ShapeWorld::DebugDrawAll(ShapeWorld* world) {
  if (!world->objects) return;
  for (CollisionObject* o : *world->objects)
    if (o->shape) o->shape->DebugDraw();
}

void InstallCollisionHooks() { SetGroundQueryHooks(GroundQueryHooks{FindFloorHook}); }
