// The weather step on sixteen lanes, built with AVX-512 (this file only)
// and chosen at run time where the processor has it.
#include "gfx/render/features/weather_lanes.h"

#if defined(__AVX512F__)
#include <immintrin.h>

// GCC 12's AVX-512 header reads its own undefined placeholders.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

struct Avx512Ops {
  using V = __m512;
  using M = __mmask16;
  static constexpr int kLanes = 16;
  static V Set(float v) { return _mm512_set1_ps(v); }
  static V Add(V a, V b) { return _mm512_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm512_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm512_mul_ps(a, b); }
  static V BitAnd(V a, V b) {
    return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  static V BitAndNot(V a, V b) {
    return _mm512_castsi512_ps(_mm512_andnot_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  static V BitOr(V a, V b) {
    return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  static V Keep(M m, V v) { return _mm512_maskz_mov_ps(m, v); }
  static M Lt(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  static M Ge(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
  static M Gt(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
  static M Both(M a, M b) { return M(a & b); }
  static uint32_t Bits(M m) { return m; }
  template <int imm>
  static V Shuffle(V a, V b) {
    return _mm512_shuffle_ps(a, b, imm);
  }
  static V UnpackLo(V a, V b) { return _mm512_unpacklo_ps(a, b); }
  static V UnpackHi(V a, V b) { return _mm512_unpackhi_ps(a, b); }
  static void LoadRows(const float* f, V r[6]) {
    for (int k = 0; k < 6; ++k) {
      V v = _mm512_zextps128_ps512(_mm_loadu_ps(f + 4 * k));
      v = _mm512_insertf32x4(v, _mm_loadu_ps(f + 24 + 4 * k), 1);
      v = _mm512_insertf32x4(v, _mm_loadu_ps(f + 48 + 4 * k), 2);
      r[k] = _mm512_insertf32x4(v, _mm_loadu_ps(f + 72 + 4 * k), 3);
    }
  }
  static void StoreRows(float* f, const V r[6]) {
    for (int k = 0; k < 6; ++k) {
      _mm_storeu_ps(f + 4 * k, _mm512_castps512_ps128(r[k]));
      _mm_storeu_ps(f + 24 + 4 * k, _mm512_extractf32x4_ps(r[k], 1));
      _mm_storeu_ps(f + 48 + 4 * k, _mm512_extractf32x4_ps(r[k], 2));
      _mm_storeu_ps(f + 72 + 4 * k, _mm512_extractf32x4_ps(r[k], 3));
    }
  }
};

}  // namespace

void StepWeatherSixteens(WeatherParticle* particles, uint32_t blocks, const WeatherStepValues& s, uint16_t* left) {
  using Lanes = weather_lanes::Lanes<Avx512Ops>;
  // Two blocks at a time: their steps are independent chains.
  uint32_t b = 0;
  for (; b + 2 <= blocks; b += 2) {
    __m512 first[6], second[6];
    const uint32_t a = Lanes::Compute(particles + 16 * b, s, first);
    const uint32_t c = Lanes::Compute(particles + 16 * (b + 1), s, second);
    Lanes::Store(particles + 16 * b, first, a);
    Lanes::Store(particles + 16 * (b + 1), second, c);
    left[b] = uint16_t(a);
    left[b + 1] = uint16_t(c);
  }
  if (b < blocks) left[b] = uint16_t(Lanes::Step(particles + 16 * b, s));
}

#endif
