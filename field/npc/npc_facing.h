// NPC facing and target operations shared by the AI states, goals and
// control steps: turning a person through the move command, facing through
// the character's target facing and turn speed, turn tests, where a target
// is, the random pick of a ring-shot reaction, and two distance questions.
// Angles are radians unless degrees are named. A stale handle (or a missing
// character where one is needed) ends an operation with its neutral result.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "field/npc/npc_handle.h"

// Target kinds: an NpcHandle, a CharaHandle, an EffectObjectHandle.
constexpr int32_t kNpcTargetNpc = 1, kNpcTargetChara = 2, kNpcTargetEffect = 3;

// Turns the person over `frames` (180 when 0 or less) through the move
// command (116).
void NpcTurnToAngle(NpcHandle npc, float angle, int32_t frames, bool flag = false);
void NpcTurnToChara(NpcHandle npc, uint64_t chara, int32_t frames, bool flag);
void NpcTurnToNpc(NpcHandle npc, NpcHandle other, int32_t frames, bool flag);
void NpcTurnToPoint(NpcHandle npc, const Vec3& point, int32_t frames, bool flag = false);
void NpcTurnToPointSpread(NpcHandle npc, const Vec3& point, float spreadDegrees, int32_t frames, bool flag = false);
// Sets the target facing and a turn speed that turns the difference in
// `turnValue` degrees' worth of a half turn per second (180 when 0 or less).
void NpcFaceAngle(NpcHandle npc, float angle, int32_t turnValue);
void NpcFaceChara(NpcHandle npc, uint64_t chara, int32_t turnValue);
void NpcFaceNpc(NpcHandle npc, NpcHandle other, int32_t turnValue);
void NpcFacePoint(NpcHandle npc, const Vec3& point, int32_t turnValue);
float NpcBearingTo(NpcHandle npc, const Vec3& point, bool reverse = false);
bool NpcIsTurnDone(NpcHandle npc, int32_t turnValue, float toleranceDegrees);
bool NpcIsTurning(NpcHandle npc, float tolerance);
bool NpcIsTurningDeg(NpcHandle npc);
bool AngleDiffExceeds(float a, float b, float tolerance);
bool NpcResolveTargetPosition(int32_t kind, uint64_t value, Vec3* out);
// The motion a target's character (kinds 1 and 2) plays on a layer; false
// for other kinds, without a motion controller or while the layer is idle.
bool NpcGetTargetMotionName(int32_t kind, uint64_t value, const char** out, int layer);
// 1-3, 0 for none.
int32_t NpcChooseRingReaction(NpcHandle npc);
// The distance over the maximum speed; 0 at a maximum speed of 0.
float NpcTravelTime(NpcHandle npc, const Vec3& point);
bool NpcIsNear(NpcHandle npc, const Vec3& point, float radius);
