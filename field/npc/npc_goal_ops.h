// The turning, facing and distance operations the goals use, over the
// NPC's character: a turn through the person's move command (target
// heading and turn speed), a facing through the target facing and its turn
// speed, the turn tests, the travel time and the near test; plus the
// parameter values the goals read (target facing, discovery wait, the
// chase target's bone). Work thread only; a stale handle or an invalid
// character does nothing and answers the neutral value.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "field/npc/npc_handle.h"

namespace goal_ops {

// Turns the character to `angle` (radians, cut to whole degrees) over
// `frames` (180 when 0 or less), as the move command does.
bool NpcTurnToAngle(NpcHandle npc, float angle, int32_t frames, uint8_t flag = 0);
bool NpcTurnToPoint(NpcHandle npc, const Vec3& point, int32_t frames, uint8_t flag = 0);
// As NpcTurnToPoint, plus fmod(spread + rand(), 2 x spread) - spread
// degrees for a positive spread, -spread for a negative one.
bool NpcTurnToPointSpread(NpcHandle npc, const Vec3& point, float spreadDeg, int32_t frames, uint8_t flag = 0);
// Target facing = angle; turn speed = |signed difference| / pi x the turn
// value in radians (180 degrees when 0 or less).
bool NpcFaceAngle(NpcHandle npc, float angle, int32_t turnValue);
bool NpcFacePoint(NpcHandle npc, const Vec3& point, int32_t turnValue);
float NpcBearingTo(NpcHandle npc, const Vec3& point, bool reverse = false);
// A turn speed of 1.0 or less is first replaced by the turn value in
// radians; true when the facing is within `tolerance` degrees of the target.
bool NpcIsTurnDone(NpcHandle npc, int32_t turnValue, float toleranceDeg);
bool NpcIsTurning(NpcHandle npc, float tolerance);
// The facing and the target facing differ in whole degrees.
bool NpcIsTurningDeg(NpcHandle npc);
// base + trunc(r) with r drawn from rand() wrapped into [-spread, spread);
// base alone for a spread of 0 or less.
int32_t NpcDrawTime(int32_t base, int32_t spread);
// Distance over the maximum speed; 0 at maximum speed 0.
float NpcTravelTime(NpcHandle npc, const Vec3& point);
bool NpcIsNear(NpcHandle npc, const Vec3& point, float radius);

// Opens an emotion balloon over the NPC's character (an open one of the
// same kind is kept when `keep` is set, any other is deleted); the balloon
// id, -1 on failure.
int32_t NpcShowBalloon(NpcHandle npc, int32_t kind, uint32_t style, int32_t frames, bool keep);

// The character's facing and target facing (radians), 0 without one.
float NpcGetFacingAngle(NpcHandle npc);
float NpcGetTargetFacing(NpcHandle npc);
// The chase's discovery wait in frames and the chase target's bone id.
int32_t NpcGetDiscoveryWait(NpcHandle npc);
int32_t NpcGetChaseBone(NpcHandle npc);
// Target 0's position at the chase bone; false when the target is absent.
bool NpcGetTargetPosition(NpcHandle npc, Vec3* out);
// The heading from the facing, in 3D for an NPC that moves in 3D.
void NpcUpdateHeadingAny(NpcHandle npc);
// Where the NPC is one frame on at its speed along its heading.
Vec3 NpcNextPosition(NpcHandle npc);

// The speed limit set of the wander block's speed mode: run or walk.
float NpcGetWanderSpeed(NpcHandle npc);

}  // namespace goal_ops
