// Timed tweens of the mini-game layouts: a value that eases from a start
// value towards an end value while the layout's clock runs from the start
// time over the duration, and reads its start value again once the duration
// has passed.
#pragma once
#include <cstdint>

#include "engine/math.h"

template <class T>
struct Tween {
  int32_t ease = 0;  // 0 rising, 1 falling, 2 rising; others hold at 1
  float start = 0.0f;
  float duration = 0.0f;
  T end{};
  T from{};
};

// The weight of ease `type` at time x: 1 for a zero duration; else with
// t = (x - start) / duration, t for types 0 and 2, 1 - t for type 1, and 1
// for any other type.
float EaseValue(int32_t type, float x, float start, float duration);

// The tween's value at clock time x: the start value before the start time
// and again from start + duration on; in between start + weight * (end -
// start), the integer form truncating the product toward zero (and holding
// it to the int32 range) before adding; the vector form per component with
// one weight.
int32_t TweenEvalInt(const Tween<int32_t>& tween, float x);
float TweenEvalFloat(const Tween<float>& tween, float x);
Vec3 TweenEvalVector(const Tween<Vec3>& tween, float x);
