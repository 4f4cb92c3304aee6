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
  static constexpr bool kRounds = true;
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
  static V Floor(V v) { return _mm512_roundscale_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  static V MulAdd(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
  static V NegMulAdd(V a, V b, V c) { return _mm512_fnmadd_ps(a, b, c); }
  static V AddWhere(M m, V a, V b) { return _mm512_mask_add_ps(a, m, a, b); }
  static V Choose(M m, V a, V b) { return _mm512_mask_blend_ps(m, b, a); }
  // The fix-up table's response per class of v: 8 (+0) for zero (class 2)
  // and for +1 (class 3), 1 (v itself) for the rest.
  static V ZeroEnds(V v, M m, V other) {
    return _mm512_mask_fixupimm_ps(other, m, v, _mm512_set1_epi32(0x11118811), 0);
  }
  static M Lt(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  static M NotGe(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_NGE_UQ); }
  static M Ge(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
  static M Gt(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
  static M LtWhere(M m, V a, V b) { return _mm512_mask_cmp_ps_mask(m, a, b, _CMP_LT_OQ); }
  static M GeWhere(M m, V a, V b) { return _mm512_mask_cmp_ps_mask(m, a, b, _CMP_GE_OQ); }
  static M Both(M a, M b) { return M(a & b); }
  static uint32_t Bits(M m) { return m; }
  template <int imm>
  static V Shuffle(V a, V b) {
    return _mm512_shuffle_ps(a, b, imm);
  }
  static V UnpackLo(V a, V b) { return _mm512_unpacklo_ps(a, b); }
  static V UnpackHi(V a, V b) { return _mm512_unpackhi_ps(a, b); }
  // Six whole vectors of the block, regrouped by 128-bit lanes: vector j
  // holds rows {0 1 2 3}, {4 5 0 1}, {2 3 4 5} of block j / 3 * 2 and +1.
  static void LoadRows(const float* f, V r[6]) {
    V v[6];
    for (int j = 0; j < 6; ++j) v[j] = _mm512_loadu_ps(f + 16 * j);
    const V a01 = _mm512_shuffle_f32x4(v[0], v[1], _MM_SHUFFLE(3, 2, 1, 0));  // rows 0 1 of blocks 0 1
    const V a34 = _mm512_shuffle_f32x4(v[3], v[4], _MM_SHUFFLE(3, 2, 1, 0));  // of blocks 2 3
    r[0] = _mm512_shuffle_f32x4(a01, a34, _MM_SHUFFLE(2, 0, 2, 0));
    r[1] = _mm512_shuffle_f32x4(a01, a34, _MM_SHUFFLE(3, 1, 3, 1));
    const V b02 = _mm512_shuffle_f32x4(v[0], v[2], _MM_SHUFFLE(1, 0, 3, 2));  // rows 2 3
    const V b35 = _mm512_shuffle_f32x4(v[3], v[5], _MM_SHUFFLE(1, 0, 3, 2));
    r[2] = _mm512_shuffle_f32x4(b02, b35, _MM_SHUFFLE(2, 0, 2, 0));
    r[3] = _mm512_shuffle_f32x4(b02, b35, _MM_SHUFFLE(3, 1, 3, 1));
    const V c12 = _mm512_shuffle_f32x4(v[1], v[2], _MM_SHUFFLE(3, 2, 1, 0));  // rows 4 5
    const V c45 = _mm512_shuffle_f32x4(v[4], v[5], _MM_SHUFFLE(3, 2, 1, 0));
    r[4] = _mm512_shuffle_f32x4(c12, c45, _MM_SHUFFLE(2, 0, 2, 0));
    r[5] = _mm512_shuffle_f32x4(c12, c45, _MM_SHUFFLE(3, 1, 3, 1));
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

uint64_t StepWeatherSixteens(WeatherParticle* particles, uint32_t blocks, const WeatherStepValues& s, uint16_t* left) {
  using Lanes = weather_lanes::Lanes<Avx512Ops>;
  if (blocks == 0) return 0;
  // A copy the particles' stores cannot reach: its values stay in registers.
  const WeatherStepValues values = s;
  // The first half of each block's step runs before the second half of
  // the block before it: two independent chains side by side.
  Lanes::Half half;
  Lanes::Begin(particles, values, half);
  uint64_t blocksLeft = 0;
  for (uint32_t b = 0; b + 1 < blocks; ++b) {
    Lanes::Half next;
    Lanes::Begin(particles + 16 * (b + 1), values, next);
    left[b] = uint16_t(Lanes::Finish(particles + 16 * b, values, half));
    blocksLeft |= uint64_t(left[b] != 0) << b;
    half = next;
  }
  left[blocks - 1] = uint16_t(Lanes::Finish(particles + 16 * (blocks - 1), values, half));
  return blocksLeft | uint64_t(left[blocks - 1] != 0) << (blocks - 1);
}

#endif
