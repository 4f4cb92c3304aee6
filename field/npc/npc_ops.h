// The facade's movement, steering, perception, target, collision and stuck
// operations over an NPC's movement and perception blocks.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "field/npc/npc_handle.h"

// Move modes: 1 move with the start ramp, 2 move without it (stored as 1),
// 3 brake, 4 stop.
constexpr int32_t kNpcMoveRamp = 1, kNpcMoveNoRamp = 2, kNpcMoveBrake = 3, kNpcMoveStop = 4;

Vec3 NpcGetPosition(NpcHandle npc);
void NpcSetPosition(NpcHandle npc, const Vec3& v);
Vec3 NpcGetVelocity(NpcHandle npc);
void NpcSetVelocity(NpcHandle npc, const Vec3& v);
Vec3 NpcGetHeading(NpcHandle npc);
void NpcSetHeading(NpcHandle npc, const Vec3& v);
Vec3 NpcGetSide(NpcHandle npc);
Vec3 NpcGetMoveTarget(NpcHandle npc);
float NpcGetFacing(NpcHandle npc);
bool NpcMovesIn3D(NpcHandle npc);
bool NpcSyncPosition(NpcHandle npc);
// Heading from the character's target pitch and facing; side from heading.
bool NpcUpdateHeading(NpcHandle npc);
bool NpcUpdateHeading3D(NpcHandle npc);
bool NpcTurnTowards(NpcHandle npc, const Vec3* point);

void NpcSetMaxSpeed(NpcHandle npc, float v);
float NpcGetMaxSpeed(NpcHandle npc);
void NpcSetMaxForce(NpcHandle npc, float v);
float NpcGetMaxForce(NpcHandle npc);
void NpcSetTurnBrake(NpcHandle npc, float v);
float NpcGetTurnBrake(NpcHandle npc);
void NpcSetDamping(NpcHandle npc, float v);
float NpcGetDamping(NpcHandle npc);
void NpcSetMoveFrames(NpcHandle npc, int32_t n);
int32_t NpcGetMoveFrames(NpcHandle npc);
float NpcGetSpeed(NpcHandle npc);
Vec3 NpcGetVelocityDir(NpcHandle npc);
bool NpcIsMovingFasterThan(NpcHandle npc);

void NpcSetSteeringBehaviour(NpcHandle npc, int bit, bool on);
bool NpcIsSteeringBehaviourOn(NpcHandle npc, int bit);
void NpcSetSteeringWeight(NpcHandle npc, int bit, float w);
void NpcSetSummingMethod(NpcHandle npc, int32_t method);
void NpcSetWaypointTolerance(NpcHandle npc, float t);
void NpcSetMoveTarget(NpcHandle npc, const Vec3& p);
bool NpcSetPath(NpcHandle npc, const Vec3* points, int32_t n, bool loop);
bool NpcHasPath(NpcHandle npc);
bool NpcGetWaypoint(NpcHandle npc, Vec3* out);
void NpcClearPath(NpcHandle npc);
int32_t NpcGetRampFrames(NpcHandle npc);
int32_t NpcGetTurnFrames(NpcHandle npc);

int32_t NpcGetMoveMode(NpcHandle npc);
void NpcSetMoveMode(NpcHandle npc, int32_t mode, bool resetVelocity);
uint64_t NpcGetMoveArea(NpcHandle npc);
// Refused while one is held unless forced; the old one is released, the
// origin becomes the NPC's position. The NPC owns the area afterwards.
bool NpcSetMoveArea(NpcHandle npc, uint64_t area, bool force);
bool NpcIsInMoveArea(NpcHandle npc, const Vec3& p);
float NpcGetMoveAreaRatio(NpcHandle npc);

bool NpcIsInSight(NpcHandle npc, const Vec3& p);
bool NpcIsCharaInSight(NpcHandle npc, uint64_t chara);
// Without presence only, the motion must be one the NPC's hearing level
// hears.
bool NpcCanHear(NpcHandle npc, const Vec3& p, bool presenceOnly, const char* motion);
bool NpcIsInTerritory(NpcHandle npc, const Vec3& p, bool ignoreHeight);
bool NpcGetTerritoryCentre(NpcHandle npc, Vec3* centre, float* radius, float* height);

// Target A (one entry) and targets B (two): `list` 0 or 1.
uint64_t NpcGetTarget(NpcHandle npc, int32_t entry);
bool NpcAddTarget(NpcHandle npc, int32_t list, uint64_t chara, uint32_t parameter);
void NpcRemoveTarget(NpcHandle npc, int32_t list, int32_t entry);
int32_t NpcFindTarget(NpcHandle npc, int32_t list, uint64_t value);
// 1 seen, 2 heard, 4 in the territory, by the entry's test bits; false when
// none passes.
bool NpcPerceiveTarget(NpcHandle npc, int32_t entry, bool presenceOnly, int32_t* result);

bool NpcSetRadiusPoints(NpcHandle npc, const Vec3* a, const Vec3* b, float scale);
bool NpcSetRadiusScale(NpcHandle npc, float scale, bool apply);
bool NpcSetRadiusExtra(NpcHandle npc, bool on, float value);
// Gives the character the collision radius and, while only the scaled
// height is on, the radius times the height scale as its collision height;
// the ring-shot scope takes the radius.
bool NpcApplyCollision(NpcHandle npc);
float NpcGetCollisionRadius(NpcHandle npc);
// The collision height: a fixed value (above 0), the fixed and scaled
// switches and the scale (0 or less is 1). Applied at once while a switch is
// on: the fixed value, else the character's radius times the scale.
bool NpcSetCollisionHeight(NpcHandle npc, float value, bool fixedOn, bool scaledOn, float scale);
// Only the fixed value (above 0): applied while the fixed height is on.
bool NpcSetFixedCollisionHeight(NpcHandle npc, float value);
// Only the scale (above 0): the character's radius times it when asked.
bool NpcSetCollisionHeightScale(NpcHandle npc, float scale, bool apply);
// The character's collision height when asked and the character lives,
// else the fixed value; -1 for a stale handle.
float NpcGetCollisionHeight(NpcHandle npc, bool fromCharacter);
// The switches' height applied to the character (after a parameter set
// changed them).
void NpcApplyCollisionHeight(NpcHandle npc);

void NpcStuckReset(NpcHandle npc);
bool NpcUpdateStuck(NpcHandle npc);
bool NpcIsStuck(NpcHandle npc);
void NpcSetStuckLimits(NpcHandle npc, int32_t limit, float tolerance);
bool NpcHitWall(NpcHandle npc, int32_t* value);

// The hearing rule alone: level 4 hears "RUN", "WALK" and "SRING_SHOT",
// 3 "WALK" and "SRING_SHOT", 2 "SRING_SHOT", others nothing.
bool NpcHearingLevelHears(int32_t level, const char* motion);
