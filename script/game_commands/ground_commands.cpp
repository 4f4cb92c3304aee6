// Ground queries: get_y, get_ground_angle and get_ground_normal probe the
// default collision environment below a position.
#include <cstring>

#include "engine/math.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape.h"
#include "gfx/model/collision/shape_world.h"
#include "script/command_table.h"
#include "script/cscript/cscript.h"
#include "script/game_commands/command_args.h"
#include "script/game_commands/game_commands.h"
#include "script/script_memory.h"

namespace script::game_commands {
namespace {

void* Pointer(const ScriptCall* call, int i) { return PointerArg(call, i); }

// A 64-bit store into script memory (refused outside it for a CScript).
void WriteU64(const ScriptCall* call, void* dst, uint64_t value) {
  if (dst == nullptr) return;
  if (call->script != nullptr && call->script->Writable(reinterpret_cast<uintptr_t>(dst), 8) == nullptr) {
    cscript::Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(uintptr_t(dst)));
    return;
  }
  std::memcpy(dst, &value, 8);
}

// The ground below the position a1 points to; false without a hit.
bool Probe(const ScriptCall* call, float* height, CollisionHit* hit) {
  const void* at = Pointer(call, 1);
  if (at == nullptr) return false;
  Vec3 position;
  ScriptReadVec3(call->script, &position, at);
  const GameCommandHooks& h = GetGameCommandHooks();
  ShapeWorld* world = h.defaultEnvironment ? h.defaultEnvironment() : nullptr;
  return QueryGroundHit(height, world, &position, hit, 0, 0);
}

uint64_t GetY(ScriptCall* call) {
  float height = 0.0f;
  CollisionHit hit{};
  if (!Probe(call, &height, &hit)) return 0;
  if (void* out = Pointer(call, 0)) ScriptWriteFloat(call->script, out, height);
  WriteU64(call, Pointer(call, 2), hit.groupA);
  WriteU64(call, Pointer(call, 3), hit.groupB);
  WriteU64(call, Pointer(call, 4), hit.attribute);
  return 1;
}

uint64_t GetGroundAngle(ScriptCall* call) {
  CollisionHit hit{};
  if (!Probe(call, nullptr, &hit)) return 0;
  if (void* out = Pointer(call, 0)) {
    Matrix4 rotation;
    MtxRotationY(&rotation, -FloatArg(call, 2));
    Vec3 angles;
    Vec3TransformPoint(&angles, &hit.angles, &rotation);
    ScriptCopyVec3(call->script, out, &angles);
  }
  return 1;
}

uint64_t GetGroundNormal(ScriptCall* call) {
  CollisionHit hit{};
  if (!Probe(call, nullptr, &hit)) return 0;
  if (void* out = Pointer(call, 0)) {
    Matrix4 y, x, z, yx, m;
    MtxRotationY(&y, hit.angles.y);
    MtxRotationX(&x, hit.angles.x);
    MtxRotationZ(&z, hit.angles.z);
    MtxMultiply(&yx, &y, &x);
    MtxMultiply(&m, &yx, &z);
    const Vec3 normal{m.m[1][0], m.m[1][1], m.m[1][2]};
    ScriptCopyVec3(call->script, out, &normal);
  }
  return 1;
}

// Moves each person towards the target's x and z through the collision
// world of its map: a1 (in and out) receives where the move ends, a2 (when
// given) whether it was blocked; with a3 the target's y snaps to the ground.
uint64_t SetPosEx(ScriptCall* call) {
  void* targetAt = Pointer(call, 1);
  if (targetAt == nullptr) return 0;
  Vec3 target;
  ScriptReadVec3(call->script, &target, targetAt);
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
    ScriptCopyVec3(call->script, targetAt, &target);
    if (void* flag = Pointer(call, 2)) {
      if (call->script == nullptr || call->script->Writable(reinterpret_cast<uintptr_t>(flag), 4) != nullptr)
        std::memcpy(flag, &blocked, 4);
      else
        cscript::Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(uintptr_t(flag)));
    }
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
