// Facing, turn tests, targets, the ring-shot reaction pick and distances.
// The facing values are the NPC's channels 2-6 (facing, facing in degrees,
// target facing, target facing in degrees, turn speed).
#include "field/npc/npc_facing.h"

#include <climits>
#include <cmath>

#include "engine/crt.h"
#include "field/npc/npc_channels.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/object/effect_objects.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"
#include "script/command_table.h"

namespace {

// Turns NPCs in two ways and answers questions about angles, targets and distances. The NpcTurnTo
// functions end in NpcTurnToAngle, which hands whole degrees to a script command, while the
// NpcFace ones end in NpcFaceAngle, which writes the target facing and turn speed channels itself.
// The turn tests compare the current facing with the target facing. Bearings run from +z towards
// +x, so a point straight along +x lies at 90 degrees.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int32_t kMoveDirCommand = 116;
constexpr int32_t kGetDirP2PCommand = 43;
constexpr int32_t kPlayerPersonId = INT_MAX;

using script::RunCommand;

// The NPC with a valid character, or null.
NpcRecord* WithChara(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  return r != nullptr && IsCharaValid(&r->view.chara) ? r : nullptr;
}

float AngleTo(NpcHandle npc, const Vec3& point) {
  const Vec3 at = NpcGetPosition(npc);
  return std::atan2(point.x - at.x, point.z - at.z);
}

}  // namespace

void NpcTurnToAngle(NpcHandle npc, float angle, int32_t frames, bool flag) {
  if (WithChara(npc) == nullptr) return;
  // The cast to int32_t drops the fraction, so 1 radian goes out as 57 degrees; widening through
  // int64_t keeps the sign of a negative angle.
  const uint64_t args[4] = {uint64_t(int64_t(NpcGetIntParam(npc, 12))),
                            uint64_t(int64_t(int32_t(angle * kDegreesPerRadian))),
                            uint64_t(int64_t(frames > 0 ? frames : 180)), flag ? 1u : 0u};
  RunCommand(kMoveDirCommand, args, 4);
}

void NpcTurnToChara(NpcHandle npc, uint64_t chara, int32_t frames, bool flag) {
  if (WithChara(npc) == nullptr || !IsCharaValid(&chara)) return;
  int32_t other = GetCharaPersonId(&chara);
  // A character with person id 0 is named to the command as INT_MAX.
  if (other == 0) other = kPlayerPersonId;
  const uint64_t args[2] = {uint64_t(int64_t(NpcGetIntParam(npc, 12))), uint64_t(int64_t(other))};
  const int32_t degrees = int32_t(uint32_t(RunCommand(kGetDirP2PCommand, args, 2)));
  // Without a frame count the turn speed in degrees serves as one: 1 radian gives 57 frames. A
  // speed of 0 leaves 0, which NpcTurnToAngle replaces with 180.
  if (frames <= 0) frames = int32_t(NpcGetFloatParam(npc, 6) * kDegreesPerRadian);
  NpcTurnToAngle(npc, float(degrees) * kRadiansPerDegree, frames, flag);
}

void NpcTurnToNpc(NpcHandle npc, NpcHandle other, int32_t frames, bool flag) {
  if (const NpcRecord* o = WithChara(other)) NpcTurnToChara(npc, o->view.chara, frames, flag);
}

void NpcTurnToPoint(NpcHandle npc, const Vec3& point, int32_t frames, bool flag) {
  if (NpcFind(npc) != nullptr) NpcTurnToAngle(npc, AngleTo(npc, point), frames, flag);
}

void NpcTurnToPointSpread(NpcHandle npc, const Vec3& point, float spread, int32_t frames, bool flag) {
  if (NpcFind(npc) == nullptr) return;
  float offset = 0.0f;
  // A positive spread gives a random offset from -spread up to just under spread: with spread 5
  // and a draw of 12, 17 mod 10 is 7, less 5 is 2 degrees. A negative one is a fixed offset, so
  // -20 adds 20 degrees.
  if (spread > 0)
    offset = std::fmod(spread + float(engine::rand()), 2.0f * spread) - spread;
  else if (spread < 0)
    offset = -spread;
  NpcTurnToAngle(npc, AngleTo(npc, point) + offset * kRadiansPerDegree, frames, flag);
}

void NpcFaceAngle(NpcHandle npc, float angle, int32_t turnValue) {
  if (WithChara(npc) == nullptr) return;
  // Wraps the turn to the short way round. fmod keeps the sign of its first operand, hence the two
  // cases below: from 179 to -179 degrees it gives -178, and adding 180 leaves 2.
  float d = std::fmod(angle - NpcGetFloatParam(npc, 2) + kPi, 2.0f * kPi);
  d = d >= 0 ? d - kPi : d + kPi;
  const float v = float(turnValue > 0 ? turnValue : 180);
  NpcSetFloatParam(npc, 4, angle);
  // The speed grows with the angle: at 180 a half turn gets pi and a quarter turn pi/2, so both
  // take equally long.
  NpcSetFloatParam(npc, 6, std::fabs(d) / kPi * (v * kPi / 180.0f));
}

void NpcFaceChara(NpcHandle npc, uint64_t chara, int32_t turnValue) {
  Vec3 at;
  if (NpcFind(npc) == nullptr || !IsCharaValid(&chara) || !GetCharaPosition(&chara, &at, -1)) return;
  if (turnValue <= 0) turnValue = int32_t(NpcGetFloatParam(npc, 6) * kDegreesPerRadian);
  NpcFaceAngle(npc, AngleTo(npc, at), turnValue);
}

void NpcFaceNpc(NpcHandle npc, NpcHandle other, int32_t turnValue) {
  if (const NpcRecord* o = NpcFind(other)) NpcFaceChara(npc, o->view.chara, turnValue);
}

void NpcFacePoint(NpcHandle npc, const Vec3& point, int32_t turnValue) {
  if (NpcFind(npc) != nullptr) NpcFaceAngle(npc, AngleTo(npc, point), turnValue);
}

float NpcBearingTo(NpcHandle npc, const Vec3& point, bool reverse) {
  if (NpcFind(npc) == nullptr) return 0.0f;
  const Vec3 at = NpcGetPosition(npc);
  return reverse ? std::atan2(at.x - point.x, at.z - point.z) : std::atan2(point.x - at.x, point.z - at.z);
}

bool NpcIsTurnDone(NpcHandle npc, int32_t turnValue, float tolerance) {
  if (NpcFind(npc) == nullptr) return false;
  // Asking has a side effect: a turn speed of 1 radian or less is replaced by turnValue, 90 giving
  // pi/2, even if the turn is already done.
  if (NpcGetFloatParam(npc, 6) <= 1.0f) NpcSetFloatParam(npc, 6, float(turnValue) * kPi / 180.0f);
  return std::fabs(NpcGetFloatParam(npc, 5) - NpcGetFloatParam(npc, 3)) <= tolerance;
}

bool NpcIsTurning(NpcHandle npc, float tolerance) {
  if (NpcFind(npc) == nullptr) return false;
  return std::fabs(NpcGetFloatParam(npc, 4) - NpcGetFloatParam(npc, 2)) > tolerance;
}

bool NpcIsTurningDeg(NpcHandle npc) {
  if (NpcFind(npc) == nullptr) return false;
  // Fractions are cut off first, so 14.9 against 14.1 does not count as turning.
  return int32_t(NpcGetFloatParam(npc, 5)) != int32_t(NpcGetFloatParam(npc, 3));
}

bool AngleDiffExceeds(float a, float b, float tolerance) { return std::fabs(a - b) > tolerance; }

bool NpcResolveTargetPosition(int32_t kind, uint64_t value, Vec3* out) {
  if (out == nullptr || value == 0) return false;
  uint64_t chara = 0;
  switch (kind) {
    case kNpcTargetNpc: {
      const NpcRecord* r = NpcFind(value);
      if (r == nullptr) return false;
      chara = r->view.chara;
      break;
    }
    case kNpcTargetChara: chara = value; break;
    case kNpcTargetEffect: {
      // An effect has no character to ask; its position is the translation row of its matrix, and
      // only an active effect has one to give.
      const EffectObjectRecord* e = EffectObjectIsActive(value) ? EffectObjectGet(value) : nullptr;
      if (e == nullptr) return false;
      *out = Vec3{e->arg.matrix.m[3][0], e->arg.matrix.m[3][1], e->arg.matrix.m[3][2]};
      return true;
    }
    default: return false;
  }
  return IsCharaValid(&chara) && GetCharaPosition(&chara, out, 0);
}

bool NpcGetTargetMotionName(int32_t kind, uint64_t value, const char** out, int layer) {
  if (out == nullptr || value == 0) return false;
  uint64_t chara = 0;
  if (kind == kNpcTargetNpc) {
    const NpcRecord* r = NpcFind(value);
    if (r == nullptr) return false;
    chara = r->view.chara;
  } else if (kind == kNpcTargetChara) {
    chara = value;
  } else {
    return false;
  }
  const MotionController* mc = IsCharaValid(&chara) ? GetCharaMotionController(&chara) : nullptr;
  const char* clip = nullptr;
  return mc != nullptr && GetMotionLayerNames(mc, layer, out, &clip);
}

int32_t NpcChooseRingReaction(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || NpcTestFlag(npc, 1038)) return 0;
  int32_t scores[4] = {};
  bool any = false;
  for (int j = 1; j <= 3; ++j) {
    const int32_t chance = r->ring.chances[j];
    if (chance <= 0) continue;
    if (j == 1 && !(NpcTestFlag(npc, 1029) && NpcTestFlag(npc, 1019))) continue;
    // The score lies between chance + 1 and chance + 100, so a chance of 90 can still lose to one
    // of 30, while an eligible reaction beats the 0 of a skipped one.
    scores[j] = engine::rand() % 100 + chance + 1;
    any = true;
  }
  if (!any) return 0;
  // Starting at 1 works even when reaction 1 was skipped, as its score of 0 is then beaten. The
  // strict compare gives ties to the lower number.
  int32_t best = 1;
  for (int j = 2; j <= 3; ++j)
    if (scores[j] > scores[best]) best = j;
  return best;
}

float NpcTravelTime(NpcHandle npc, const Vec3& point) {
  if (NpcFind(npc) == nullptr) return 0.0f;
  const float speed = NpcGetMaxSpeed(npc);
  if (speed == 0.0f) return 0.0f;
  const Vec3 at = NpcGetPosition(npc);
  const float dx = at.x - point.x, dy = at.y - point.y, dz = at.z - point.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz) / speed;
}

bool NpcIsNear(NpcHandle npc, const Vec3& point, float radius) {
  if (NpcFind(npc) == nullptr) return false;
  const Vec3 at = NpcGetPosition(npc);
  const float dx = at.x - point.x, dy = at.y - point.y, dz = at.z - point.z;
  // Comparing squares saves the root; a point exactly at the radius is not near.
  return dx * dx + dy * dy + dz * dz < radius * radius;
}
