// Sine and cosine of four angles at once, bit for bit the values of
// ScalarSinCos (the same folding into [-pi/2, pi/2], the same series, the
// same operation order), so that values taken four at a time match the ones
// taken one by one.
#pragma once
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/math.h"

inline void SinCos4(const float* angles, float* sinOut, float* cosOut) {
#if defined(__SSE2__)
  const __m128 signBit = _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u)));
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 v = _mm_loadu_ps(angles);
  // Rounding half away from zero of v / 2pi: below 2^23 the truncation plus
  // one step away from zero when the dropped part is at least a half (both
  // exact), with the sign of the value (a negative half rounds to -0);
  // from 2^23 on (and for infinities and NaNs) the value itself.
  const __m128 y = _mm_mul_ps(v, _mm_set1_ps(0.15915494f));
  const __m128 ySign = _mm_and_ps(y, signBit);
  const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(signBit, y), _mm_set1_ps(8388608.0f));
  const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_and_ps(y, small)));
  const __m128 dropped = _mm_andnot_ps(signBit, _mm_sub_ps(y, t));
  const __m128 step = _mm_and_ps(_mm_cmpge_ps(dropped, _mm_set1_ps(0.5f)), _mm_or_ps(one, ySign));
  const __m128 rounded = _mm_or_ps(_mm_andnot_ps(signBit, _mm_add_ps(t, step)), ySign);
  const __m128 k = _mm_or_ps(_mm_and_ps(small, rounded), _mm_andnot_ps(small, y));
  __m128 x = _mm_sub_ps(v, _mm_mul_ps(_mm_set1_ps(kTwoPi), k));
  // Fold: above pi/2 to pi - x, below -pi/2 to -pi - x, cosine negated.
  const __m128 above = _mm_cmpgt_ps(x, _mm_set1_ps(kHalfPi));
  const __m128 below = _mm_andnot_ps(above, _mm_cmplt_ps(x, _mm_set1_ps(-kHalfPi)));
  const __m128 xa = _mm_sub_ps(_mm_set1_ps(kPi), x);
  const __m128 xb = _mm_sub_ps(_mm_set1_ps(-kPi), x);
  x = _mm_or_ps(_mm_or_ps(_mm_and_ps(above, xa), _mm_and_ps(below, xb)), _mm_andnot_ps(_mm_or_ps(above, below), x));
  const __m128 sign = _mm_or_ps(one, _mm_and_ps(_mm_or_ps(above, below), signBit));
  const __m128 s = _mm_mul_ps(x, x);
  auto series = [s](const float(&c)[6]) {
    __m128 acc = _mm_set1_ps(c[5]);
    for (int i = 4; i >= 0; --i) acc = _mm_add_ps(_mm_set1_ps(c[i]), _mm_mul_ps(s, acc));
    return acc;
  };
  _mm_storeu_ps(sinOut, _mm_mul_ps(x, series(kSinSeries)));
  _mm_storeu_ps(cosOut, _mm_mul_ps(sign, series(kCosSeries)));
#else
  for (int i = 0; i < 4; ++i) ScalarSinCos(&sinOut[i], &cosOut[i], angles[i]);
#endif
}
