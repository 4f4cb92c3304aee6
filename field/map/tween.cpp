// Tween evaluation.
#include "field/map/tween.h"

namespace {
// The weight while the tween runs; false before its start and from its end
// on, where the start value is read.
template <class T>
bool Running(const Tween<T>& tween, float x, float* weight) {
  // Written as negated comparisons so that a NaN x also fails and reads the start value. A zero
  // duration leaves no x inside the range, so EaseValue's zero case isn't reached from here.
  if (!(x >= tween.start) || !(x < tween.start + tween.duration)) return false;
  *weight = EaseValue(tween.ease, x, tween.start, tween.duration);
  return true;
}
}  // namespace

float EaseValue(int32_t type, float x, float start, float duration) {
  if (duration == 0.0f) return 1.0f;
  const float t = (x - start) / duration;
  switch (type) {
    case 0: return t;
    case 1: return 1.0f - t;
    // Equals t apart from rounding, so type 2 rises like type 0.
    case 2: return 1.0f - (1.0f - t);
    default: return 1.0f;
  }
}

int32_t TweenEvalInt(const Tween<int32_t>& tween, float x) {
  float w = 0.0f;
  if (!Running(tween, x, &w)) return tween.from;
  // Doubles keep end - from from overflowing int32. From 10 to 5 at weight 0.5 the product -2.5
  // becomes -2, so the result is 8, not 7.
  const int32_t step = SaturateToInt(double(w) * (double(tween.end) - double(tween.from)));
  return SaturateToInt(double(tween.from) + double(step));
}

float TweenEvalFloat(const Tween<float>& tween, float x) {
  float w = 0.0f;
  if (!Running(tween, x, &w)) return tween.from;
  return tween.from + w * (tween.end - tween.from);
}

Vec3 TweenEvalVector(const Tween<Vec3>& tween, float x) {
  float w = 0.0f;
  if (!Running(tween, x, &w)) return tween.from;
  const Vec3& a = tween.from;
  const Vec3& b = tween.end;
  return Vec3{a.x + w * (b.x - a.x), a.y + w * (b.y - a.y), a.z + w * (b.z - a.z)};
}
