// Ground queries: get_y, get_ground_angle and get_ground_normal probe the
// default collision environment below a position.
#include "engine/math.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape.h"
#include "gfx/model/collision/shape_world.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/game_commands/game_commands.h"

namespace script::game_commands {
namespace {

using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::PointerArg;

using script::commands::LoadWords;
using script::commands::StoreBytes;
using script::commands::StoreWords;

// Vectors follow the byte-order rules of the vector commands: a DREMA
// program image holds them big-endian.
bool LoadVec(const ScriptCall* call, uint64_t at, Vec3* v) { return LoadWords<3>(call, at, &v->x); }
void StoreVec(const ScriptCall* call, uint64_t at, const Vec3& v) { StoreWords<3>(call, at, &v.x); }

// An optional 64-bit output (nothing when a null pointer is given).
void StoreU64(const ScriptCall* call, uint64_t at, uint64_t value) {
  if (at != 0) StoreBytes(call, at, &value, 8);
}

// The ground below the position a1 points to; false without a hit.
bool Probe(const ScriptCall* call, float* height, CollisionHit* hit) {
  Vec3 position;
  if (!LoadVec(call, PointerArg(call, 1), &position)) return false;
  const GameCommandHooks& h = GetGameCommandHooks();
  ShapeWorld* world = h.defaultEnvironment ? h.defaultEnvironment() : nullptr;
  return QueryGroundHit(height, world, &position, hit, 0, 0);
}

uint64_t GetY(ScriptCall* call) {
  float height = 0.0f;
  CollisionHit hit{};
  if (!Probe(call, &height, &hit)) return 0;
  if (const uint64_t out = PointerArg(call, 0)) StoreWords<1>(call, out, &height);
  StoreU64(call, PointerArg(call, 2), hit.groupA);
  StoreU64(call, PointerArg(call, 3), hit.groupB);
  StoreU64(call, PointerArg(call, 4), hit.attribute);
  return 1;
}

uint64_t GetGroundAngle(ScriptCall* call) {
  CollisionHit hit{};
  if (!Probe(call, nullptr, &hit)) return 0;
  if (const uint64_t out = PointerArg(call, 0)) {
    Matrix4 rotation;
    MtxRotationY(&rotation, -FloatArg(call, 2));
    Vec3 angles;
    Vec3TransformPoint(&angles, &hit.angles, &rotation);
    StoreVec(call, out, angles);
  }
  return 1;
}

uint64_t GetGroundNormal(ScriptCall* call) {
  CollisionHit hit{};
  if (!Probe(call, nullptr, &hit)) return 0;
  if (const uint64_t out = PointerArg(call, 0)) {
    Matrix4 y, x, z, yx, m;
    MtxRotationY(&y, hit.angles.y);
    MtxRotationX(&x, hit.angles.x);
    MtxRotationZ(&z, hit.angles.z);
    MtxMultiply(&yx, &y, &x);
    MtxMultiply(&m, &yx, &z);
    const Vec3 normal{m.m[1][0], m.m[1][1], m.m[1][2]};
    StoreVec(call, out, normal);
  }
  return 1;
}

// Moves each person towards the target's x and z through the collision
// world of its map: a1 (in and out) receives where the move ends, a2 (when
// given) whether it was blocked; with a3 the target's y snaps to the ground.
uint64_t SetPosEx(ScriptCall* call) {
  const uint64_t targetAt = PointerArg(call, 1);
  Vec3 target;
  if (!LoadVec(call, targetAt, &target)) return 0;
  const bool snap = IntArg(call, 3) != 0;
  const float radius = FloatArg(call, 4);
  const GameCommandHooks& hooks = GetGameCommandHooks();
  bool moved = false;
  int32_t blocked = 0;
  CharaIterator it;
  for (CharaIterator::Begin(&it, IntArg(call, 0)); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    if (!LockChara(&h)) continue;
    CharaObject* o = GetCharaObject(&h);
    MapHandle map = 0;
    GetCharaMap(&h, &map);
    ShapeWorld* world = hooks.mapEnvironment ? hooks.mapEnvironment(map) : nullptr;
    if (o != nullptr && world != nullptr) {
      const Vec3 old = o->position;
      float ground = old.y;
      QueryGroundHit(&ground, world, &old, nullptr, 0, 0);
      CylinderQuery q;
      q.start = Vec3{old.x, ground, old.z};
      q.end = Vec3{target.x, ground, target.z};
      q.maskA = o->collisionMask[0];
      q.maskB = o->collisionMask[1];
      q.radius = radius;
      q.height = o->stepHeight;
      CollisionHit hit{};
      ShapeWorld::SweepCylinder(world, q, &hit);
      // A sweep that found no placement (hit cleared) did not finish; one
      // turned aside met something.
      blocked = (hit.hit == 0 || hit.deflected != 0) ? 1 : 0;
      target.x = old.x + hit.move.x;
      target.z = old.z + hit.move.z;
      if (snap) target.y = q.start.y + hit.move.y;
      o->velocity.x = (target.x - old.x) * 60.0f;
      o->velocity.z = (target.z - old.z) * 60.0f;
      o->velocity.y = 0.0f;
      o->position.y = target.y;
      moved = true;
    }
    UnlockChara(&h);
  }
  if (moved) {
    StoreVec(call, targetAt, target);
    if (const uint64_t flag = PointerArg(call, 2)) StoreBytes(call, flag, &blocked, 4);
  }
  return moved ? 1 : 0;
}

}  // namespace

void RegisterGroundCommands() {
  RegisterCommand(397, GetY);
  RegisterCommand(891, GetGroundAngle);
  RegisterCommand(900, GetGroundNormal);
  RegisterCommand(897, SetPosEx);
}

}  // namespace script::game_commands
