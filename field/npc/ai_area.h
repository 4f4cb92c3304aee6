// AI areas: regions of the field that NPC logic tests points against. A
// sector is a circle on the x-z plane, optionally narrowed to a wedge facing
// a given yaw, with a height tolerance; a polygon is up to 16 points taken as
// a triangle fan from the first one. Areas live in one pool of 1024 slots
// addressed by pooled handles; a stale handle is refused (the containment
// test answers kAiAreaNoAnswer), except by AiAreaGetValue / AiAreaSetValue,
// which address the slot by its index alone.
//
// Also here: the small geometry helpers the NPC code keeps with its areas.
#pragma once
#include <cstdint>

#include "engine/math.h"

constexpr int kAiAreaPoolSize = 1024;
constexpr int kAiAreaMaxPoints = 16;
// The containment answer of an invalid handle, a disabled area or an area
// of no shape.
constexpr int32_t kAiAreaNoAnswer = 2147483647;

enum AiAreaType : int32_t { kAiAreaNone = 0, kAiAreaSector = 1, kAiAreaPolygon = 2 };

// Area flags: ignore the height; do not compute the distance ratio.
constexpr uint32_t kAiAreaIgnoreHeight = 1;
constexpr uint32_t kAiAreaNoRatio = 2;

// AiAreaGetValue / AiAreaSetValue selectors.
enum AiAreaValue : int32_t {
  kAiAreaRadius = 1,
  kAiAreaAngle = 2,
  kAiAreaHeightTolerance = 3,
  kAiAreaLastRatio = 4,  // read only
};

struct AiAreaSlot;

// Every slot free, the used count 0, the list serial back to 1.
void AiAreaPoolReset();

// A new area of no shape: enabled, height tolerance 20, ratio -1, flags 2.
// False (and *out 0) when all 1024 slots are taken.
bool AiAreaCreate(uint64_t* out);
// Frees a valid area and sets the caller's handle to 0.
void AiAreaRelease(uint64_t* handle);
void AiAreaReleaseAll();
int AiAreaCount();

bool AiAreaIsValid(uint64_t handle);
int32_t AiAreaGetType(uint64_t handle);
bool AiAreaIsEnabled(uint64_t handle);
bool AiAreaSetEnabled(uint64_t handle, bool enabled);
bool AiAreaTestFlag(uint64_t handle, uint32_t bits);
bool AiAreaSetFlag(uint64_t handle, uint32_t bits, bool on);
void* AiAreaGetUserData(uint64_t handle);
bool AiAreaSetUserData(uint64_t handle, void* data);

// angle is the full opening angle in radians; 0 or less is a full circle.
bool AiAreaSetSector(uint64_t handle, const Vec3* centre, float radius, float angle);
// n from 1 to 16 points.
bool AiAreaSetPolygon(uint64_t handle, const Vec3* points, int32_t n);
// Sectors only; s > 0.
bool AiAreaSetRadiusScale(uint64_t handle, float s);
bool AiAreaSetAngleScale(uint64_t handle, float s);
// t >= 0; 0 turns the height test off.
bool AiAreaSetHeightTolerance(uint64_t handle, float t);
// Moves a sector's centre or every point of a polygon.
bool AiAreaTranslate(uint64_t handle, const Vec3* by);

// By slot index alone (the serial is not checked); 0 for other selectors or
// a slot outside the pool. The setter ignores a radius or height tolerance
// that is not above 0, and the ratio.
float AiAreaGetValue(uint64_t handle, int32_t which);
void AiAreaSetValue(uint64_t handle, int32_t which, float value);
// which 1: a sector's centre (a polygon's first point); otherwise, or for an
// invalid handle, the zero point.
Vec3 AiAreaGetCentre(uint64_t handle, int32_t which);

// 1 inside, 0 outside, kAiAreaNoAnswer without an answer. facing (a yaw in
// radians) orients a wedge.
int32_t AiAreaContains(uint64_t handle, const Vec3* point, float facing);

// Walks the pool's list from its head (newest first).
AiAreaSlot* AiAreaIterBegin();
uint64_t AiAreaIterGetHandle(const AiAreaSlot* it);
bool AiAreaIterIsEnd(const AiAreaSlot* it);
AiAreaSlot* AiAreaIterNext(const AiAreaSlot* it);

// ---- geometry kept with the areas --------------------------------------------
// The forward axis (0, 0, 1) turned about y (and first about x).
Vec3 DirectionFromYaw(float yaw);
Vec3 DirectionFromPitchYaw(float pitch, float yaw);
// (x - a, y, z + b), (x + a, y, z + b), (x + a, y, z - b), (x - a, y, z - b).
void MakeRectCorners(Vec3 out[4], const Vec3* centre, float a, float b);
// The truncated (p.z - r.z)(p.x - q.x) - (p.z - q.z)(p.x - r.x); values beyond
// the int32 range saturate.
int32_t CrossSignXZ(const Vec3* p, const Vec3* q, const Vec3* r);
// Tolerance 0: exactly the zero vector; otherwise every |component| <= it.
bool IsNearZeroVector(const Vec3* v, float tolerance);
