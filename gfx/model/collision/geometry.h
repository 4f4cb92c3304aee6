// Plain geometry of the collision queries that other code also uses on its
// own: the one-sided segment-triangle test, quaternions from an axis and
// angle (through 16-bit angle units) and from a rotation matrix. The plane
// and point-in-triangle routines live with the engine math (engine/math.h).
#pragma once
#include <cstdint>

#include "engine/math.h"

// One-sided test of segment p-q against triangle a-b-c: only a segment that
// enters the front face (the side of (b - a) x (c - a)) hits. Writes the
// crossing point on a hit.
bool IntersectSegmentTriangle(Vec3* out, const Vec3* p, const Vec3* q, const Vec3* a, const Vec3* b, const Vec3* c);

// Radians to 16-bit angle units: angle x 65536 / 2 pi, plus 0.5 (minus 0.5
// for a negative angle), truncated.
int32_t AngleUnitsFromRadians(float angle);
// The rotation about a unit axis by an angle taken through 16-bit units.
Quat* QuatFromAxisAngle(Quat* out, const Vec3* axis, float angle);
// The unit quaternion of the rotation in the matrix's upper 3 x 3.
Quat* QuatFromMatrix(Quat* out, const Matrix4* m);
