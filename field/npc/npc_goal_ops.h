// The small operations the goals and states use beside the facing ones of
// npc_facing: random durations, the emotion balloon, the facing values,
// the chase target's position and the step ahead. Work thread only; a
// stale handle or an invalid character does nothing and answers the
// neutral value.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "field/npc/npc_handle.h"

namespace goal_ops {

// base + trunc(r) with r drawn from rand() wrapped into [-spread, spread);
// base alone for a spread of 0 or less.
int32_t NpcDrawTime(int32_t base, int32_t spread);
// Opens an emotion balloon over the NPC's character (an open one of the
// same kind is kept when `keep` is set, any other is deleted); the balloon
// id, -1 on failure.
// A new balloon releases the NPC's attached effect.
int32_t NpcShowBalloon(NpcHandle npc, int32_t kind, uint32_t style, int32_t frames, bool keep);
// Deletes the balloon tied to the NPC's character.
void NpcCloseBalloon(NpcHandle npc);
// An effect of the registered character packs over the NPC's head (bone
// 4118, else 4096), kept as the NPC's effect object in place of an older
// one; the balloon closes. 0 without a character, skeleton, model name or
// effect.
uint64_t NpcAttachEffect(NpcHandle npc, const char* name);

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
