// The goals' small operations over the NPC's character and movement block.
#include "field/npc/npc_goal_ops.h"

#include <cmath>

#include "engine/crt.h"
#include "field/npc/npc_channels.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_talk.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/scene_objects.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/skeleton.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_manager.h"

namespace goal_ops {
namespace {

// Null covers both a stale handle and a missing character object, so the facing getters need only
// one test before answering 0.
CharaObject* CharaOf(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? GetCharaObject(&r->view.chara) : nullptr;
}

// The bones an attached effect stands on: over the head, else the root.
constexpr uint32_t kHeadEffectBone = 4118, kHeadEffectFallbackBone = 4096;

}  // namespace

int32_t NpcDrawTime(int32_t base, int32_t spread) {
  // The early return also keeps a zero spread away from fmod, where a zero divisor gives NaN and
  // its conversion to an integer is undefined.
  if (spread <= 0) return base;
  const float s = float(spread);
  // With base 180 and spread 30, a rand() of 100 gives fmod(130, 60) = 10, less 30 is -20, so 160.
  // The result can reach base - spread but stops at base + spread - 1; a spread above the base can
  // therefore yield a negative time.
  return base + int32_t(std::fmod(float(engine::rand()) + s, 2.0f * s) - s);
}

int32_t NpcShowBalloon(NpcHandle npc, int32_t kind, uint32_t style, int32_t frames, bool keep) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !IsCharaValid(&r->view.chara)) return -1;
  CWindowManager& wm = GetWindowManager();
  const int32_t open = wm.FindBalloonByChara(r->view.chara);
  if (CEmotionalBalloon* b = wm.GetBalloonById(open)) {
    // A kept balloon ignores the new style and frames, and this return also skips the effect
    // release below.
    if (keep && b->GetKind() == kind) return open;
    wm.DeleteBalloon(b);
  }
  // The old balloon is already deleted here, so a failure from now on leaves the NPC with none.
  int32_t id = wm.GetFreeBalloonId(0);
  if (id == -1 || !OpenBalloonForChara(&id, id, kind, style, frames, r->view.chara, nullptr)) return -1;
  // Balloon and attached effect replace each other: this releases the effect once the balloon is
  // open, and NpcAttachEffect closes the balloon once its effect exists.
  NpcReleaseEffectObject(npc);
  return id;
}

void NpcCloseBalloon(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  CWindowManager& wm = GetWindowManager();
  if (CEmotionalBalloon* b = wm.GetBalloonById(wm.FindBalloonByChara(r->view.chara))) wm.DeleteBalloon(b);
}

uint64_t NpcAttachEffect(NpcHandle npc, const char* name) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || name == nullptr || !IsCharaValid(&r->view.chara)) return 0;
  const CharaObject* o = GetCharaObject(&r->view.chara);
  const Skeleton* s = GetCharaSkeleton(&r->view.chara);
  if (o == nullptr || s == nullptr || o->modelSet == nullptr || o->modelSet->modelName[0] == '\0') return 0;
  int bone = s->FindBone(kHeadEffectBone, -1);
  if (bone < 0) bone = s->FindBone(kHeadEffectFallbackBone, -1);
  Vec3 at{0.0f, 0.0f, 0.0f};
  // With neither bone found, bone 0 is asked for; if no position comes back, the effect is placed
  // at the origin instead of being dropped.
  if (!GetCharaPosition(&r->view.chara, &at, bone < 0 ? 0 : bone)) at = Vec3{0.0f, 0.0f, 0.0f};
  EffectArg arg;
  InitEffectParams(&arg);
  arg.matrix.m[3][0] = at.x;
  arg.matrix.m[3][1] = at.y;
  arg.matrix.m[3][2] = at.z;
  uint64_t effect = 0;
  // Failing here leaves the earlier effect and the balloon as they were, since both are replaced
  // only after creation succeeds.
  if (!CreateEffectFromCharaPackMember(&effect, name, &arg)) return 0;
  NpcSetEffectObject(npc, effect);
  NpcCloseBalloon(npc);
  return effect;
}

float NpcGetFacingAngle(NpcHandle npc) {
  const CharaObject* o = CharaOf(npc);
  return o ? o->yaw : 0.0f;
}

float NpcGetTargetFacing(NpcHandle npc) {
  const CharaObject* o = CharaOf(npc);
  return o ? o->yawTarget : 0.0f;
}

int32_t NpcGetDiscoveryWait(NpcHandle npc) { return NpcGetIntParam(npc, 51); }

int32_t NpcGetChaseBone(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->chase.targetBone : 0;
}

bool NpcGetTargetPosition(NpcHandle npc, Vec3* out) {
  const CharaHandle target = NpcGetTarget(npc, 0);
  // An invalid target returns before `out` is written, so callers must check the result before
  // reading it.
  if (!IsCharaValid(&target)) return false;
  int bone = 0;
  if (const Skeleton* s = GetCharaSkeleton(&target)) bone = s->FindBone(uint32_t(NpcGetChaseBone(npc)), -1);
  return GetCharaPosition(&target, out, bone);
}

void NpcUpdateHeadingAny(NpcHandle npc) {
  if (NpcMovesIn3D(npc))
    NpcUpdateHeading3D(npc);
  else
    NpcUpdateHeading(npc);
}

Vec3 NpcNextPosition(NpcHandle npc) {
  const Vec3 p = NpcGetPosition(npc), h = NpcGetHeading(npc);
  // Speed is in units per second and a frame is 1/60 s: at speed 1200 with a unit heading along
  // +z, z 740 becomes 760.
  const float step = NpcGetSpeed(npc) * (1.0f / 60.0f);
  return {p.x + h.x * step, p.y + h.y * step, p.z + h.z * step};
}

float NpcGetWanderSpeed(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return 0.0f;
  return r->wander.speedMode != 0 ? r->wander.runSpeed : r->wander.walkSpeed;
}

}  // namespace goal_ops
