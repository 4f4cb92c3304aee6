// The common weather step of live particles that do not respawn, several
// particles at a time on vector lanes. Included by files built with
// different instruction sets: everything here is a template over the
// file's own lane operations, so no one function is shared between them. Each 128-bit block of a lane vector
// holds four consecutive particles, so the same in-block shuffles turn
// their rows into one vector a field at every vector width.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "gfx/render/features/sky.h"

// What one step adds, the same for every particle of a layer.
struct WeatherStepValues {
  bool ages;          // the lifetime is long enough to age by
  float ageStep;      // dt / lifetime
  float move;         // the fall and the grid's vertical shift, in cells
  float sway;         // dt x amplitude x 60
  float swayPerCell;  // sway / cellW
  float cellW;
  float windX, windZ;    // the wind's x and z over the step, in cells
  float shiftX, shiftZ;  // the grid's horizontal shift, in cells
  float spin;            // dt x spinSpeed
  float frequencyX, frequencyZ;
  bool wrapY;
};

// Blocks of sixteen particles with AVX-512 (as Lanes::Step, left[b] the
// bits of block b's particles left for the general step); to be called
// only where the processor has it.
void StepWeatherSixteens(WeatherParticle* particles, uint32_t blocks, const WeatherStepValues& s, uint16_t* left);

namespace weather_lanes {

constexpr float kTwoPi = 2 * kPi;
// Magnitudes below this take the quick wraps and sway turns.
constexpr float kQuickLimit = 4194304.0f;  // 2^22

// Ops: V (the lane vector), M (a lane mask) and static functions: Set,
// Add, Sub, Mul, BitAnd, BitAndNot, BitOr, Keep (v where the mask is set,
// else 0), Lt, Ge, Gt, Both, Bits (a bit per lane), Shuffle<imm>, UnpackLo, UnpackHi,
// LoadRows and StoreRows (row k of block b at 24 b + 4 k floats), kLanes.
template <class Ops>
struct Lanes {
  using V = typename Ops::V;
  using M = typename Ops::M;

  static V Abs(V v) { return Ops::BitAndNot(Ops::Set(-0.0f), v); }
  static M InQuickRange(V v) { return Ops::Lt(Abs(v), Ops::Set(kQuickLimit)); }

  // Adding and taking away 1.5 x 2^23 rounds a float below 2^22 to the
  // nearest integer.
  static V Nearest(V v) {
    const V round = Ops::Set(12582912.0f);
    return Ops::Sub(Ops::Add(v, round), round);
  }

  // v - floor(v), a result rounded up to 1 taken as 0, -0 as 0: the bits
  // of the scalar wrap.
  static V Wrap(V v) {
    const V nearest = Nearest(v);
    const V floor = Ops::Sub(nearest, Ops::Keep(Ops::Gt(nearest, v), Ops::Set(1.0f)));
    const V r = Ops::Add(Ops::Sub(v, floor), Ops::Set(0.0f));
    return Ops::Keep(Ops::Lt(r, Ops::Set(1.0f)), r);
  }

  // cos(2 pi t) for t in turns: 1 - 2 sin^2(pi r) with r = t - nearest(t)
  // in [-0.5, 0.5] and sine's series to x^11 (error below 6e-8).
  static V CosTurns(V t) {
    const V x = Ops::Mul(Ops::Sub(t, Nearest(t)), Ops::Set(kPi));
    const V x2 = Ops::Mul(x, x);
    V p = Ops::Set(-1.0f / 39916800.0f);
    p = Ops::Add(Ops::Mul(p, x2), Ops::Set(1.0f / 362880.0f));
    p = Ops::Add(Ops::Mul(p, x2), Ops::Set(-1.0f / 5040.0f));
    p = Ops::Add(Ops::Mul(p, x2), Ops::Set(1.0f / 120.0f));
    p = Ops::Add(Ops::Mul(p, x2), Ops::Set(-1.0f / 6.0f));
    const V sine = Ops::Add(x, Ops::Mul(Ops::Mul(p, x2), x));
    return Ops::Sub(Ops::Set(1.0f), Ops::Mul(Ops::Add(sine, sine), sine));
  }

  // fmod(a, 2 pi) exactly, for |a| below 64 pi: the magnitude's remainder
  // by long division with 16, 8, 4, 2 and 1 times 2 pi (each product
  // exact, each subtraction exact as the value lies between the multiple
  // and twice it), signed as a.
  static V FmodTwoPi(V a) {
    static constexpr float kMultiples[5] = {16.0f, 8.0f, 4.0f, 2.0f, 1.0f};
    V r = Abs(a);
    for (float k : kMultiples) {
      const V m = Ops::Set(k * kTwoPi);
      r = Ops::Sub(r, Ops::Keep(Ops::Ge(r, m), m));
    }
    return Ops::BitOr(r, Ops::BitAnd(a, Ops::Set(-0.0f)));
  }

  static void Transpose(V& a, V& b, V& c, V& d) {
    const V t0 = Ops::UnpackLo(a, b), t1 = Ops::UnpackLo(c, d);
    const V t2 = Ops::UnpackHi(a, b), t3 = Ops::UnpackHi(c, d);
    a = Ops::template Shuffle<0x44>(t0, t1);  // t0[0] t0[1] t1[0] t1[1]
    b = Ops::template Shuffle<0xEE>(t0, t1);  // t0[2] t0[3] t1[2] t1[3]
    c = Ops::template Shuffle<0x44>(t2, t3);
    d = Ops::template Shuffle<0xEE>(t2, t3);
  }

  // The step of StepOne for Ops::kLanes particles: the wraps and the
  // rotation's fmod give the same bits, the sway cosine is within float
  // rounding of std::cos. Returns a bit per particle left as it was for
  // the general step: dead, due to respawn, or with a value outside the
  // ranges of the quick forms.
  static uint32_t Step(WeatherParticle* particles, const WeatherStepValues& s) {
    V r[6];
    const uint32_t left = Compute(particles, s, r);
    Store(particles, r, left);
    return left;
  }

  // Step in two halves: the new rows of the particles, then their store.
  [[gnu::always_inline]] static uint32_t Compute(const WeatherParticle* particles, const WeatherStepValues& s, V r[6]) {
    static_assert(sizeof(WeatherParticle) == 24, "six floats a particle");
    Ops::LoadRows(&particles->seed, r);
    // Rows {seed, age, x, y} of the four particles of a block, turned into
    // one vector a field; {z, rotation} of particles 0 and 1, 2 and 3.
    V seed = r[0], age = Ops::template Shuffle<0x4E>(r[1], r[2]);
    V x = r[3], y = Ops::template Shuffle<0x4E>(r[4], r[5]);
    Transpose(seed, age, x, y);
    const V zr01 = Ops::template Shuffle<0xE4>(r[1], r[2]);
    const V zr23 = Ops::template Shuffle<0xE4>(r[4], r[5]);
    V z = Ops::template Shuffle<0x88>(zr01, zr23);
    V rotation = Ops::template Shuffle<0xDD>(zr01, zr23);

    M ok = Ops::Ge(seed, Ops::Set(0.0f));
    if (s.ages) age = Ops::Add(age, Ops::Set(s.ageStep));
    ok = Ops::Both(ok, Ops::Lt(age, Ops::Set(1.0f)));
    y = Ops::Add(y, Ops::Set(s.move));
    const V turns = Ops::Add(y, seed);
    const V turnsZ = Ops::Mul(turns, Ops::Set(s.frequencyZ));
    const V swayZ = CosTurns(turnsZ);
    ok = Ops::Both(ok, InQuickRange(turnsZ));
    V swayX = swayZ;
    if (s.frequencyX != s.frequencyZ) {
      const V turnsX = Ops::Mul(turns, Ops::Set(s.frequencyX));
      swayX = CosTurns(turnsX);
      ok = Ops::Both(ok, InQuickRange(turnsX));
    }
    const V swayPerCell = Ops::Set(s.swayPerCell);
    // z moves by one sum, x by three additions, as in StepOne.
    z = Ops::Add(z, Ops::Add(Ops::Add(Ops::Mul(swayZ, swayPerCell), Ops::Set(s.windZ)), Ops::Set(s.shiftZ)));
    x = Ops::Add(Ops::Add(Ops::Add(x, Ops::Mul(swayX, swayPerCell)), Ops::Set(s.windX)), Ops::Set(s.shiftX));
    rotation = Ops::Add(Ops::Add(rotation, Ops::Set(s.spin)), Ops::Set(20 * kPi));
    ok = Ops::Both(ok, Ops::Both(InQuickRange(x), InQuickRange(z)));
    ok = Ops::Both(ok, Ops::Lt(Abs(rotation), Ops::Set(32 * kTwoPi)));
    if (s.wrapY) ok = Ops::Both(ok, InQuickRange(y));
    const uint32_t left = ~Ops::Bits(ok) & ((1u << Ops::kLanes) - 1);
    x = Wrap(x);
    z = Wrap(z);
    if (s.wrapY) y = Wrap(y);
    rotation = FmodTwoPi(rotation);

    Transpose(seed, age, x, y);  // back to rows {seed, age, x, y}
    const V zrLow = Ops::UnpackLo(z, rotation), zrHigh = Ops::UnpackHi(z, rotation);
    r[0] = seed;
    r[1] = Ops::template Shuffle<0x44>(zrLow, age);
    r[2] = Ops::template Shuffle<0xEE>(age, zrLow);
    r[3] = x;
    r[4] = Ops::template Shuffle<0x44>(zrHigh, y);
    r[5] = Ops::template Shuffle<0xEE>(y, zrHigh);
    return left;
  }

  [[gnu::always_inline]] static void Store(WeatherParticle* particles, const V r[6], uint32_t left) {
    if (left == 0)
      Ops::StoreRows(&particles->seed, r);
    else
      StoreKeeping(particles, r, left);
  }

  // Stores the rows but for the particles left as they were.
  [[gnu::noinline]] static void StoreKeeping(WeatherParticle* particles, const V r[6], uint32_t left) {
    WeatherParticle kept[Ops::kLanes];
    for (uint32_t k = 0; k < uint32_t(Ops::kLanes); ++k) kept[k] = particles[k];
    Ops::StoreRows(&particles->seed, r);
    for (uint32_t k = 0; k < uint32_t(Ops::kLanes); ++k)
      if (left & (1u << k)) particles[k] = kept[k];
  }
};

}  // namespace weather_lanes
