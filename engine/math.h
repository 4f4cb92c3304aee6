// Scalar, vector, matrix and quaternion math, 16-bit angles with their sine
// table, the game's random generator, 2D/3D geometry queries and the
// byte-order and value-width routines of the data loaders.
//
// Conventions: 32-bit floats; float angles in radians. Matrices are used
// with row vectors (v x M), the translation in the fourth row, left-handed:
// a positive angle turns y towards z about x, z towards x about y and x
// towards y about z. Functions write through an out pointer given first and
// return it; an output may be the same object as an input.
#pragma once
#include <cstdint>

struct Vec2 {
  float x, y;
};

struct Vec3 {
  float x, y, z;
};

struct Vec4 {
  float x, y, z, w;
};

// Rotation quaternion, stored (x, y, z, w).
struct Quat {
  float x, y, z, w;
};

// Four rows of four floats; m[row][column].
struct Matrix4 {
  float m[4][4];
};

// 2 pi as the engine uses it, and the other folding constants.
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// Rounds half away from zero (2.5 -> 3, -2.5 -> -3). A NaN or a value
// outside the int32 range gives INT32_MIN, the processor's "integer
// indefinite" answer.
int32_t RoundHalfAwayToInt(float v);
// Truncates toward zero and holds the result to the int32 range (values
// from data and scripts may be any number); NaN gives 0.
inline int32_t SaturateToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// ---- random numbers --------------------------------------------------------
// One process-wide 32-bit state, 0 at start.
void RandSeed(uint32_t seed);
// state = state * 1812433253 + 12345; returns state & 0x7FFFFFFF.
uint32_t RandNext();

// ---- 16-bit angles (65536 units per turn) -----------------------------------
// Only the low 16 bits of the angle matter for the table lookups.
float AngleSin(int32_t angle);
float AngleCos(int32_t angle);
float AngleTan(int32_t angle);
// Radians of acos/atan2 converted to angle units and rounded half away from
// zero; AngleAtan2 gives -32768..32768.
int32_t AngleAcos(float x);
int32_t AngleAtan2(float y, float x);

// ---- polynomial sine and cosine (radians) ------------------------------------
// On x folded into [-pi/2, pi/2], s = x^2: sin x = x P(s) and cos x = Q(s),
// with P and Q these series from the constant term up, taken from the last
// term down (SinCos4 in sincos4.h takes four angles the same way).
inline constexpr float kSinSeries[6] = {1.0f,          -0.16666667f,  0.008333331f, -0.00019840874f,
                                        2.7525562e-6f, -2.3889859e-8f};
inline constexpr float kCosSeries[6] = {1.0f, -0.5f, 0.041666638f, -0.0013888378f, 2.4760495e-5f, -2.6051615e-7f};
void ScalarSinCos(float* sinOut, float* cosOut, float x);
float FastSin(float x);
float FastCos(float x);

// ---- vectors ---------------------------------------------------------------
Vec3* Vec3Add(Vec3* out, const Vec3* a, const Vec3* b);
Vec3* Vec3Sub(Vec3* out, const Vec3* a, const Vec3* b);
Vec3* Vec3Scale(Vec3* out, const Vec3* a, float s);
float Vec3Dot(const Vec3* a, const Vec3* b);
Vec3* Vec3Cross(Vec3* out, const Vec3* a, const Vec3* b);
float Vec3Length(const Vec3* a);
float Vec3LengthSq(const Vec3* a);
// a / |a|; the zero vector stays zero; an infinite squared length gives NaN
// in every component.
Vec3* Vec3Normalize(Vec3* out, const Vec3* a);
// a / |a| without the infinity rule; the zero vector stays zero.
Vec3* Vec3NormalizeFast(Vec3* out, const Vec3* a);
Vec3* Vec3Lerp(Vec3* out, const Vec3* a, const Vec3* b, float t);
Vec3* Vec3Max(Vec3* out, const Vec3* a, const Vec3* b);
Vec3* Vec3Min(Vec3* out, const Vec3* a, const Vec3* b);
// Cubic Hermite curve through p0 (tangent t0) and p1 (tangent t1) at s.
Vec3* Vec3Hermite(Vec3* out, const Vec3* p0, const Vec3* t0, const Vec3* p1, const Vec3* t1, float s);
// (x, y, z, 1) x M, all four components.
Vec4* Vec3TransformToVec4(Vec4* out, const Vec3* v, const Matrix4* m);
// xyz of (x, y, z, 1) x M, no division by w.
Vec3* Vec3TransformPoint(Vec3* out, const Vec3* v, const Matrix4* m);
// xyz of (x, y, z, 1) x M divided by its w.
Vec3* Vec3TransformCoord(Vec3* out, const Vec3* v, const Matrix4* m);
// (x, y, z, 0) x M.
Vec3* Vec3TransformNormal(Vec3* out, const Vec3* v, const Matrix4* m);

float Vec2Dot(const Vec2* a, const Vec2* b);
float Vec2Distance(const Vec2* a, const Vec2* b);
// True when segments p1-p2 and p3-p4 cross strictly: each segment's end
// points lie on strictly opposite sides of the other segment's line.
bool Seg2Crosses(const Vec2* p1, const Vec2* p2, const Vec2* p3, const Vec2* p4);
// Intersection of segments p1-p2 and p3-p4. False for a degenerate segment,
// parallel (or collinear) segments, or a crossing outside either segment;
// else true and, when `out` is given, the crossing point.
bool Seg2Intersect(const Vec2* p1, const Vec2* p2, const Vec2* p3, const Vec2* p4, Vec2* out);

// ---- matrices --------------------------------------------------------------
Matrix4* MtxIdentity(Matrix4* out);
Matrix4* MtxTranspose(Matrix4* out, const Matrix4* m);
// General inverse by cofactors. A singular matrix (determinant 0) has none:
// returns null and leaves `out` unchanged.
Matrix4* MtxInverse(Matrix4* out, const Matrix4* m);
// a x b: a is applied first.
Matrix4* MtxMultiply(Matrix4* out, const Matrix4* a, const Matrix4* b);
// Reflection in the plane (a, b, c, d), normalised by |(a, b, c)| first.
Matrix4* MtxReflect(Matrix4* out, const Vec4* plane);
// Rotation about an axis of unit length (not normalised here).
Matrix4* MtxRotationAxis(Matrix4* out, const Vec3* axis, float angle);
// Rotation of a unit quaternion.
Matrix4* MtxRotationQuat(Matrix4* out, const Quat* q);
Matrix4* MtxRotationX(Matrix4* out, float angle);
Matrix4* MtxRotationY(Matrix4* out, float angle);
Matrix4* MtxRotationZ(Matrix4* out, float angle);
Matrix4* MtxScaling(Matrix4* out, float x, float y, float z);
Matrix4* MtxTranslation(Matrix4* out, float x, float y, float z);
// Left-handed perspective projection by vertical field of view and aspect
// (width / height).
Matrix4* MtxPerspectiveFov(Matrix4* out, float fovY, float aspect, float zn, float zf);
// Left-handed perspective projection by the view volume's size at the near
// plane.
Matrix4* MtxPerspective(Matrix4* out, float width, float height, float zn, float zf);
// Left-handed view matrix looking from eye at target.
Matrix4* MtxLookAt(Matrix4* out, const Vec3* eye, const Vec3* target, const Vec3* up);
// Left-handed off-centre orthographic projection.
Matrix4* MtxOrthoOffCenter(Matrix4* out, float l, float r, float b, float t, float zn, float zf);

// ---- quaternions -----------------------------------------------------------
Quat* QuatIdentity(Quat* out);
Quat* QuatConjugate(Quat* out, const Quat* q);
// The rotation q1 followed by q2 (the Hamilton product q2 q1).
Quat* QuatMultiply(Quat* out, const Quat* q1, const Quat* q2);
// Turns q by a 16-bit angle about a unit axis: out = r q with
// r = (axis sin(angle/2), cos(angle/2)) read from the sine table.
Quat* QuatRotateAxisAngle(Quat* out, const Quat* q, const Vec3* axis, int32_t angle);

// ---- geometry queries ---------------------------------------------------------
// The plane through `point` with `normal`: (n, -(point . n)).
Vec4* PlaneFromPointNormal(Vec4* out, const Vec3* point, const Vec3* normal);
// Writes (when `out` is given) the vector from p to the closest point of
// segment a-b; returns the unclamped projection parameter of p on a-b
// (0 when a = b).
float ClosestPointOnSegment(Vec3* out, const Vec3* p, const Vec3* a, const Vec3* b);
// Unit basis of the direction from `from` to `to`: forward, right =
// up x forward, up = forward x right. Null outputs are skipped.
void MakeLookBasis(const Vec3* from, const Vec3* to, const Vec3* up, Vec3* outRight, Vec3* outUp, Vec3* outForward);

// The plane {unit normal of (b - a) x (c - a), distance = normal . a}, as
// (nx, ny, nz, distance).
Vec4* MakePlaneFromTriangle(Vec4* out, const Vec3* a, const Vec3* b, const Vec3* c);
// The point of the plane straight above or below `point` (along y); returns
// the vertical offset to it. A vertical plane gives non-finite values.
float ClosestPointOnPlane(Vec3* out, const Vec3* point, const Vec4* plane);
// Whether p lies in triangle a-b-c on the x-z plane (double precision; points
// on an edge count). Only triangles whose front faces upwards contain points.
bool IsPointInTriangle2D(const Vec3* a, const Vec3* b, const Vec3* c, const Vec3* p);
// Projects `ref` onto the plane of the triangle of a polygon that contains it
// on the x-z plane. The triangles are fanned from point 0 (point 0, i, i + 1)
// or, with fromCentre, from the mean of all points (centre, i, i + 1,
// wrapping). False when no triangle contains the point.
bool ProjectOntoPolygon(Vec3* out, const Vec3* points, int count, const Vec3* ref, bool fromCentre);

// The floor under and over a position in a collision world. The world lives
// in the model layer, which installs the query at start-up; without it there
// is no world to ask.
struct ShapeWorld;
struct CollisionHit;
struct GroundQueryHooks {
  // Fills *hit and *height (hit origin y + move y); false when no floor.
  bool (*findFloor)(ShapeWorld* world, const Vec3* position, uint32_t maskA, uint32_t maskB, float* height,
                    CollisionHit* hit);
};
void SetGroundQueryHooks(const GroundQueryHooks& hooks);
// False without a world, without the query or without a floor; else writes
// the floor height and the hit record (each when given) and returns true.
bool QueryGroundHit(float* outHeight, ShapeWorld* world, const Vec3* position, CollisionHit* outHit, uint32_t maskA,
                    uint32_t maskB);

// ---- byte order and value widths -------------------------------------------------
// Reverses the byte order of every whole 32-bit word in [first, last).
void SwapWords32(void* first, void* last);
// The same, including the word that starts at `last`.
void SwapWords32Inclusive(void* first, void* last);
// Reverses words 1 to 7 of a 32-byte header; word 0 (the magic) stays.
void SwapHeaderWords(void* header);
// Types 3 and 14 sign-extend from 8 bits, 5 from 16 bits, 7 from 32 bits;
// other types return the value unchanged.
int64_t SignExtendByType(int32_t type, int64_t value);
// Biases a script value for storage by the width in the low four bits of
// *typeWord, widening the type when the value does not fit: 8-bit (3)
// gives value + 128, or moves to 16-bit and gives 0xFFFD; 16-bit (5) gives
// value + 0x8000, moving to 32-bit (7) when that exceeds 0xFFFF. Other
// types give the value as it is.
uint32_t NarrowScriptValue(uint32_t* typeWord, int32_t value);
