// Ground queries: get_y, get_ground_angle and get_ground_normal probe the
// default collision environment below a position.
#include <cstring>

#include "engine/math.h"
#include "gfx/model/collision/shape.h"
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

}  // namespace

void RegisterGroundCommands() {
  RegisterCommand(397, GetY);
  RegisterCommand(891, GetGroundAngle);
  RegisterCommand(900, GetGroundNormal);
}

}  // namespace script::game_commands
