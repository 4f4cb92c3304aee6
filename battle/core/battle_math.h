// Free functions shared by battle code: rotating scratch values for passing
// temporaries by pointer, random draws on the game's generator, angle,
// vector and quaternion helpers over the engine's maths, collision-style
// tests on segments, spheres and boxes, a natural cubic spline resampler and
// a fast arc cosine. Everything here runs on the work thread; the scratch
// rings are process-wide and unsynchronised.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "engine/math.h"

namespace BTL {

// Whether v is one of the listed values (kinds, states, ids).
inline bool In(int32_t v, std::initializer_list<int32_t> set) {
  for (const int32_t s : set)
    if (s == v) return true;
  return false;
}

// ---- scratch rings (16 entries each; an entry stays valid for 16 further
// requests on its ring) ------------------------------------------------------
struct Record16 {
  float f[4];
  int32_t i[12];
};
Vec2* TempVec2(float x, float y);
Vec3* TempVec3(float x, float y, float z);
Vec4* TempVec4(float x, float y, float z, float w);
Record16* TempRecord16(const float f[4], const int32_t i[12]);
Vec2* NextTempVec2();
Vec3* NextTempVec3();
Vec4* NextTempVec4();
Record16* NextTempRecord16();

// ---- random (r = the next value of the game's generator) -------------------
// r mod n; 0 when n is 0.
uint32_t RandomInt(uint32_t n);
// a + r mod (b - a); a when b equals a.
int32_t RandomIntRange(int32_t a, int32_t b);
// (r & 0xFFFF) x x / 65535.
float RandomFloat(float x);
// (r & 0xFFFF) x (b - a) / 65535 + a.
float BtlRandomRange(float a, float b);

// ---- scalars and angles ------------------------------------------------------
// Folds a into [-h, h] (h is half the period).
float WrapAngle(float a, float h);
float FloatMod(float a, float b);
float FloatSign(float x);
float FloatLerp(float a, float b, float t);
// Arc cosine in radians by the degree-7 polynomial of Abramowitz and Stegun
// 4.4.46 (error about 2e-8); x is clamped to [-1, 1].
float FastAcos(float x);

// ---- vectors, matrices and quaternions -----------------------------------------
// (pitch, yaw, 0): yaw = atan2(x, z), pitch = -atan2(y, |(x, 0, z)|).
Vec3* DirectionToAngles(Vec3* out, float x, float y, float z);
Vec3* Vec3ToAngles(Vec3* out, const Vec3* v);
// v / |v|, or zero for a zero vector.
Vec3* Vec3Normalize(Vec3* out, const Vec3* v);
Vec2* Vec2Normalize(Vec2* out, const Vec2* v);
// Normalised (b - a) x (c - b); zero for a degenerate triangle.
Vec3* TriangleNormal(Vec3* out, const Vec3* a, const Vec3* b, const Vec3* c);
float Vec3AngleBetween(const Vec3* a, const Vec3* b);
// FastAcos of the 2D dot product clamped to [-1, 1] (unit vectors).
float Vec2AngleBetween(const Vec2* a, const Vec2* b);
// The shortest rotation turning direction `from` into `to`; parallel or
// opposite directions give the identity.
Quat* QuatFromTo(Quat* out, const Vec3* to, const Vec3* from);
// v turned by q (the vector part of q (v, 0) q*).
Vec3* QuatRotateVec3(Vec3* out, const Vec3* v, const Quat* q);
// The rotation about x by a, then about y by b, then about z by c (radians,
// each quantised to the engine's 65536 units per turn).
Quat* QuatFromEuler(Quat* out, float a, float b, float c);
// The engine's axis-angle quaternion: the angle (radians) in 65536 units per
// turn, rounded.
Quat* QuatFromAxisAngle(Quat* out, const Vec3* axis, float angle);
// Lengths of the first three rows.
Vec3* MtxGetScale(Vec3* out, const Matrix4* m);
Vec3* Vec3Lerp(Vec3* out, const Vec3* a, const Vec3* b, float t);
float Vec3Distance(const Vec3* a, const Vec3* b);

// ---- geometric tests -------------------------------------------------------------
// The closest points of segments a0-a1 and b0-b1.
void SegmentClosestPoints(Vec3* out1, Vec3* out2, const Vec3* a0, const Vec3* a1, const Vec3* b0, const Vec3* b1);
// The smallest distance between a segment of polyline A and one of B, with
// the two points; -1 when A has fewer than 2 points or B none (a single point
// of B counts as a point).
float PolylineClosestPoints(Vec3* out1, Vec3* out2, const Vec3* a, int32_t countA, const Vec3* b, int32_t countB);
// 0 when the segment is parallel to the plane; else out = the crossing of its
// line with the plane and 1 when it lies within the segment, 2 when outside.
int32_t SegmentPlane(Vec3* out, const Vec3* s0, const Vec3* s1, const Vec3* point, const Vec3* normal);
bool SegmentTriangle(Vec3* out, const Vec3* s0, const Vec3* s1, const Vec3* a, const Vec3* b, const Vec3* c,
                     const Vec3* normal);
// False at once when the segment runs along the normal.
bool SegmentTriangleFront(Vec3* out, const Vec3* s0, const Vec3* s1, const Vec3* a, const Vec3* b, const Vec3* c,
                          const Vec3* normal);
bool PointInSphere(const Vec3* centre, const Vec3* point, float r);
bool SpheresOverlap(const Vec3* c1, float r1, const Vec3* c2, float r2);
bool SegmentSphere(const Vec3* s0, const Vec3* s1, const Vec3* centre, float r);
bool CapsuleSphere(const Vec3* s0, const Vec3* s1, float r1, const Vec3* centre, float r2);
bool PointInBox(const Vec3* corner1, const Vec3* corner2, const Vec3* point);

// ---- spline ------------------------------------------------------------------------
// `count` points along a natural cubic spline through the control points over
// their normalised chord lengths, at parameters k / count. One control point
// is written to every sample; none writes nothing.
void ResamplePath(Vec3* out, const Vec3* points, int32_t count, int32_t pointCount);

}  // namespace BTL
