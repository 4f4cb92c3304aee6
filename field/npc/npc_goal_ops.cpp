// The goals' turning, facing and distance operations over the NPC's
// character and movement block.
#include "field/npc/npc_goal_ops.h"

#include <algorithm>
#include <cmath>

#include "engine/crt.h"
#include "engine/sysflag.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/skeleton.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_manager.h"

namespace goal_ops {
namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;
// The smallest turn speed of the move command: 5 degrees.
constexpr float kMinTurnSpeed = 0.08726646f;
// While an event is being skipped a turn ends at once.
constexpr int kFlagEventSkip = 30;

CharaObject* CharaOf(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? GetCharaObject(&r->view.chara) : nullptr;
}

// The signed difference a - b wrapped into a half turn.
float WrapDiff(float a, float b) {
  const float d = std::fmod(a - b + kPi, 2.0f * kPi);
  return d >= 0.0f ? d - kPi : d + kPi;
}

}  // namespace

bool NpcTurnToAngle(NpcHandle npc, float angle, int32_t frames, uint8_t /*flag*/) {
  CharaObject* o = CharaOf(npc);
  if (o == nullptr) return false;
  // The command takes whole degrees.
  const float target = float(int32_t(angle * kRadToDeg)) * kDegToRad;
  const float speed = float(frames <= 0 ? 180 : frames) * kDegToRad;
  const float turn = std::fabs(WrapDiff(target, o->yawTarget));
  o->yawTarget = target;
  o->yawSpeed = std::max(speed * (turn / kPi), kMinTurnSpeed);
  if (GetSystemFlag(kFlagEventSkip)) o->yaw = target;
  return true;
}

bool NpcTurnToPoint(NpcHandle npc, const Vec3& point, int32_t frames, uint8_t flag) {
  if (!NpcIsValid(npc)) return false;
  const Vec3 p = NpcGetPosition(npc);
  return NpcTurnToAngle(npc, std::atan2(point.x - p.x, point.z - p.z), frames, flag);
}

bool NpcTurnToPointSpread(NpcHandle npc, const Vec3& point, float spreadDeg, int32_t frames, uint8_t flag) {
  if (!NpcIsValid(npc)) return false;
  float angle = NpcBearingTo(npc, point);
  if (spreadDeg > 0.0f)
    angle += (std::fmod(spreadDeg + float(engine::rand()), 2.0f * spreadDeg) - spreadDeg) * kDegToRad;
  else if (spreadDeg < 0.0f)
    angle += -spreadDeg * kDegToRad;
  return NpcTurnToAngle(npc, angle, frames, flag);
}

bool NpcFaceAngle(NpcHandle npc, float angle, int32_t turnValue) {
  CharaObject* o = CharaOf(npc);
  if (o == nullptr) return false;
  const float d = WrapDiff(angle, o->yaw);
  const float v = float(turnValue <= 0 ? 180 : turnValue);
  o->yawTarget = angle;
  o->yawSpeed = std::fabs(d) / kPi * (v * kPi / 180.0f);
  return true;
}

float NpcBearingTo(NpcHandle npc, const Vec3& point, bool reverse) {
  if (!NpcIsValid(npc)) return 0.0f;
  const Vec3 p = NpcGetPosition(npc);
  const float s = reverse ? -1.0f : 1.0f;
  return std::atan2(s * (point.x - p.x), s * (point.z - p.z));
}

bool NpcFacePoint(NpcHandle npc, const Vec3& point, int32_t turnValue) {
  if (CharaOf(npc) == nullptr) return false;
  return NpcFaceAngle(npc, NpcBearingTo(npc, point), turnValue);
}

bool NpcIsTurnDone(NpcHandle npc, int32_t turnValue, float toleranceDeg) {
  CharaObject* o = CharaOf(npc);
  if (o == nullptr) return false;
  if (o->yawSpeed <= 1.0f) o->yawSpeed = float(turnValue) * kPi / 180.0f;
  return std::fabs(o->yawTarget * kRadToDeg - o->yaw * kRadToDeg) <= toleranceDeg;
}

bool NpcIsTurning(NpcHandle npc, float tolerance) {
  const CharaObject* o = CharaOf(npc);
  return o && std::fabs(o->yawTarget - o->yaw) > tolerance;
}

bool NpcIsTurningDeg(NpcHandle npc) {
  const CharaObject* o = CharaOf(npc);
  return o && int32_t(o->yawTarget * kRadToDeg) != int32_t(o->yaw * kRadToDeg);
}

int32_t NpcDrawTime(int32_t base, int32_t spread) {
  if (spread <= 0) return base;
  const float s = float(spread);
  return base + int32_t(std::fmod(float(engine::rand()) + s, 2.0f * s) - s);
}

float NpcTravelTime(NpcHandle npc, const Vec3& point) {
  if (!NpcIsValid(npc)) return 0.0f;
  const float speed = NpcGetMaxSpeed(npc);
  if (speed == 0.0f) return 0.0f;
  const Vec3 p = NpcGetPosition(npc);
  const Vec3 d{p.x - point.x, p.y - point.y, p.z - point.z};
  return Vec3Length(&d) / speed;
}

bool NpcIsNear(NpcHandle npc, const Vec3& point, float radius) {
  if (!NpcIsValid(npc)) return false;
  const Vec3 p = NpcGetPosition(npc);
  const float dx = p.x - point.x, dy = p.y - point.y, dz = p.z - point.z;
  return dx * dx + dy * dy + dz * dz < radius * radius;
}

int32_t NpcShowBalloon(NpcHandle npc, int32_t kind, uint32_t style, int32_t frames, bool keep) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !IsCharaValid(&r->view.chara)) return -1;
  CWindowManager& wm = GetWindowManager();
  const int32_t open = wm.FindBalloonByChara(r->view.chara);
  if (CEmotionalBalloon* b = wm.GetBalloonById(open)) {
    if (keep && b->GetKind() == kind) return open;
    wm.DeleteBalloon(b);
  }
  int32_t id = wm.GetFreeBalloonId(0);
  if (id == -1 || !OpenBalloonForChara(&id, id, kind, style, frames, r->view.chara, nullptr)) return -1;
  return id;
}

float NpcGetFacingAngle(NpcHandle npc) {
  const CharaObject* o = CharaOf(npc);
  return o ? o->yaw : 0.0f;
}

float NpcGetTargetFacing(NpcHandle npc) {
  const CharaObject* o = CharaOf(npc);
  return o ? o->yawTarget : 0.0f;
}

int32_t NpcGetDiscoveryWait(NpcHandle) { return 0; }

int32_t NpcGetChaseBone(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r ? r->chase.targetBone : 0;
}

bool NpcGetTargetPosition(NpcHandle npc, Vec3* out) {
  const CharaHandle target = NpcGetTarget(npc, 0);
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
  const float step = NpcGetSpeed(npc) * (1.0f / 60.0f);
  return {p.x + h.x * step, p.y + h.y * step, p.z + h.z * step};
}

float NpcGetWanderSpeed(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return 0.0f;
  return r->wander.speedMode != 0 ? r->wander.runSpeed : r->wander.walkSpeed;
}

}  // namespace goal_ops
