// The battle camera's shared arithmetic: approaching a goal without
// overshooting it, keeping framing points inside the arena, finding the
// outermost points of a set on screen, the camera basis from pitch and yaw
// and the field-of-view factors the framing movers use.
#pragma once
#include <cstdint>

#include "engine/math.h"

namespace BTL {

constexpr float kDeg = 0.017453292f;

// The amount to move this frame to close the remaining difference `delta`:
// delta x rate plus the minimum step (towards delta), never past delta.
float StepToward(float delta, float rate, float minStep);
// current moved by StepToward towards goal, landing exactly on it.
float Approach(float current, float goal, float rate, float minStep);
// `from` moved towards `to` by |to - from| x rate + minStep, or exactly
// `to` when that would reach it.
void StepTowardPoint(Vec3* out, const Vec3* from, const Vec3* to, float rate, float minStep);
// (p.x, 0, p.z) shortened to 1400 when longer, with height min(p.y, 1200).
void ClampFramingPoint(Vec3* out, const Vec3* p);

// The framing view: eye, target, up, vertical field of view (radians),
// near and far clip.
struct CameraViewRecord {
  Vec3 eye, target, up;
  float fov, nearClip, farClip;
};
// The indices of the points with the smallest x, the largest x, the largest
// y and the smallest y on screen (aspect 2.4); each output may be null; ties
// keep the earlier point; nothing is written when n < 1.
void ScreenExtents(const CameraViewRecord& view, const Vec3* points, int32_t n, int32_t* minX, int32_t* maxX,
                   int32_t* maxY, int32_t* minY);

// The camera's basis from (pitch, yaw): back points from the look-at point
// towards the eye; flatBack is back without height.
struct CameraBasis {
  Vec3 back, flatBack, up, right;
};
CameraBasis MakeCameraBasis(float pitch, float yaw);
// The direction from the look-at point to the eye for (pitch, yaw).
Vec3 EyeDirection(float pitch, float yaw);

// tan((90 - F x 2.4 x 0.5) degrees) and tan((90 - F x 0.5) degrees) for a
// field of view of F degrees.
float HorizontalFactor(float fovDeg);
float VerticalFactor(float fovDeg);

// a wrapped into [-pi, pi].
float WrapPi(float a);
// The signed yaw of direction s seen from (0, 0, -1): the angle between
// them, negated when cross((0, 0, -1), s).y < 0.
float YawOfDirection(const Vec3& s);

namespace cam {
inline Vec3 V3(float x, float y, float z) { return Vec3{x, y, z}; }
inline Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 Mul(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Len(const Vec3& a);
Vec3 Unit(const Vec3& a);
inline Vec3 Flat(const Vec3& a) { return {a.x, 0.0f, a.z}; }
}  // namespace cam

}  // namespace BTL
