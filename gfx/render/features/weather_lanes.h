// The common weather step of live particles that do not respawn, several
// particles at a time on vector lanes. Included by files built with
// different instruction sets: everything here is a template over the
// file's own lane operations, so no one function is shared between them. Each 128-bit block of a lane vector
// holds four consecutive particles, so the same in-block shuffles turn
// their rows into one vector a field at every vector width.
#pragma once
#include <cstdint>
#include <cstring>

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
// bits of block b's particles left for the general step); returns a bit per
// block with any particle left (at most 64 blocks). To be called only where
// the processor has it.
uint64_t StepWeatherSixteens(WeatherParticle* particles, uint32_t blocks, const WeatherStepValues& s, uint16_t* left);

namespace weather_lanes {

constexpr float kTwoPi = 2 * kPi;
// Magnitudes below this take the quick wraps and sway turns.
constexpr float kQuickLimit = 4194304.0f;  // 2^22

// Ops: V (the lane vector), M (a lane mask) and static functions: Set,
// Add, Sub, Mul, BitAnd, BitAndNot, BitOr, Keep (v where the mask is set,
// else 0), Lt, NotGe (a < b or unordered), Ge, Gt, Both, Bits (a bit per
// lane), Shuffle<imm>, UnpackLo, UnpackHi, LoadRows and StoreRows (row k of
// block b at 24 b + 4 k floats), kLanes. Ops with kRounds true also have
// Floor (exact for every float), MulAdd (a b + c) and NegMulAdd (c - a b),
// each rounded once, AddWhere (a + b where the mask is set, else a),
// LtWhere and GeWhere (the comparison where the mask is set, else unset),
// Choose (a where the mask is set, else b) and ZeroEnds (where the mask is
// set v with -0 and 1 turned into +0, else `other`); the others wrap by
// rounding through 1.5 x 2^23 and take the fmod by long division.
template <class Ops>
struct Lanes {
  using V = typename Ops::V;
  using M = typename Ops::M;

  // The first half of a step: the fields of the block's particles (with
  // exact rounding as they were; else aged and fallen, the rotation before
  // its fmod), their sway, and ok where the quick forms can take the
  // particle so far.
  struct Half {
    V seed, age, x, y, z, rotation, swayX, swayZ;
    M ok;
  };

  static V Abs(V v) { return Ops::BitAndNot(Ops::Set(-0.0f), v); }
  // m and a < b, m and a >= b.
  static M AndLt(M m, V a, V b) {
    if constexpr (Ops::kRounds)
      return Ops::LtWhere(m, a, b);
    else
      return Ops::Both(m, Ops::Lt(a, b));
  }
  static M AndGe(M m, V a, V b) {
    if constexpr (Ops::kRounds)
      return Ops::GeWhere(m, a, b);
    else
      return Ops::Both(m, Ops::Ge(a, b));
  }
  // m and |v| below the quick limit.
  static M AndInQuickRange(M m, V v) { return AndLt(m, Abs(v), Ops::Set(kQuickLimit)); }

  // Adding and taking away 1.5 x 2^23 rounds a float below 2^22 to the
  // nearest integer.
  static V Nearest(V v) {
    const V round = Ops::Set(12582912.0f);
    return Ops::Sub(Ops::Add(v, round), round);
  }

  // v - floor(v), a result rounded up to 1 taken as 0, -0 as 0: the bits
  // of the scalar wrap (for every float where Ops rounds exactly, else
  // below the quick limit).
  static V Wrap(V v) {
    if constexpr (Ops::kRounds) {
      return WrapWhere(M(~0u), v, v);
    } else {
      const V nearest = Nearest(v);
      const V floor = Ops::Sub(nearest, Ops::Keep(Ops::Gt(nearest, v), Ops::Set(1.0f)));
      const V r = Ops::Add(Ops::Sub(v, floor), Ops::Set(0.0f));
      return Ops::Keep(Ops::NotGe(r, Ops::Set(1.0f)), r);
    }
  }

  // Wrap(v) where m is set, else `other`.
  static V WrapWhere(M m, V v, V other) { return Ops::ZeroEnds(Ops::Sub(v, Ops::Floor(v)), m, other); }

  // cos(2 pi t) for t in turns, from r = t - nearest(t) in [-0.5, 0.5].
  // With a fused multiply-add: a minimax polynomial in r^2 of degree 6
  // (error below 4e-7 in float). Without: 1 - 2 sin^2(pi r) with sine's
  // series to x^11 (error below 7e-7 in float).
  static V CosTurns(V t) {
    const V r = Ops::Sub(t, Nearest(t));
    if constexpr (Ops::kRounds) {
      const V u = Ops::Mul(r, r);
      V p = Ops::Set(0x1.a1e5231683658p+2f);
      p = Ops::MulAdd(p, u, Ops::Set(-0x1.9f7e36171cd4ap+4f));
      p = Ops::MulAdd(p, u, Ops::Set(0x1.e157b829bd8bbp+5f));
      p = Ops::MulAdd(p, u, Ops::Set(-0x1.55ccf832b367cp+6f));
      p = Ops::MulAdd(p, u, Ops::Set(0x1.03c1a8682bab4p+6f));
      p = Ops::MulAdd(p, u, Ops::Set(-0x1.3bd3c821a66efp+4f));
      return Ops::MulAdd(p, u, Ops::Set(0x1.ffffffa2fd978p-1f));
    } else {
      const V x = Ops::Mul(r, Ops::Set(kPi));
      const V x2 = Ops::Mul(x, x);
      V p = Ops::Set(-1.0f / 39916800.0f);
      p = Ops::Add(Ops::Mul(p, x2), Ops::Set(1.0f / 362880.0f));
      p = Ops::Add(Ops::Mul(p, x2), Ops::Set(-1.0f / 5040.0f));
      p = Ops::Add(Ops::Mul(p, x2), Ops::Set(1.0f / 120.0f));
      p = Ops::Add(Ops::Mul(p, x2), Ops::Set(-1.0f / 6.0f));
      const V sine = Ops::Add(x, Ops::Mul(Ops::Mul(p, x2), x));
      return Ops::Sub(Ops::Set(1.0f), Ops::Mul(Ops::Add(sine, sine), sine));
    }
  }

  // m and a within FmodTwoPi's range: with exact rounding 0 <= a < 64 pi
  // (negative sums go to the general step), else |a| < 64 pi.
  static M AndInFmodRange(M m, V a) {
    if constexpr (Ops::kRounds)
      return AndLt(AndGe(m, a, Ops::Set(0.0f)), a, Ops::Set(32 * kTwoPi));
    else
      return AndLt(m, Abs(a), Ops::Set(32 * kTwoPi));
  }

  // fmod(a, 2 pi) exactly within the range of AndInFmodRange.
  // With exact rounding: the quotient q, the nearest integer to a / 2 pi,
  // is the right one or one above it (a / 2 pi is below 32, its float
  // within 2^-18 of it); a - q 2 pi, rounded once, is exact: the
  // remainder of the right quotient is a float, and one above it the value
  // lies in (-2 pi, 0), a multiple of the last place of a or of 2 pi,
  // whichever is finer, and no larger than a; one step up by 2 pi, exact
  // too, as its sum is the remainder itself. +0 gives +0.
  // Without: the magnitude's remainder by long division with 16, 8, 4, 2
  // and 1 times 2 pi (each product exact, each subtraction exact as the
  // value lies between the multiple and twice it), signed as a.
  static V FmodTwoPi(V a) {
    const V m = Ops::Set(kTwoPi);
    if constexpr (Ops::kRounds) {
      const V round = Ops::Set(12582912.0f);
      const V q = Ops::Sub(Ops::MulAdd(a, Ops::Set(1.0f / kTwoPi), round), round);
      const V r = Ops::NegMulAdd(q, m, a);
      return Ops::AddWhere(Ops::Lt(r, Ops::Set(0.0f)), r, m);
    } else {
      V r = Abs(a);
      static constexpr float kMultiples[5] = {16.0f, 8.0f, 4.0f, 2.0f, 1.0f};
      for (float k : kMultiples) {
        const V mk = Ops::Set(k * kTwoPi);
        r = Ops::Sub(r, Ops::Keep(Ops::Ge(r, mk), mk));
      }
      return Ops::BitOr(r, Ops::BitAnd(a, Ops::Set(-0.0f)));
    }
  }

  // The step of StepOne for Ops::kLanes particles: the wraps and the
  // rotation's fmod give the same bits, the sway cosine is within float
  // rounding of std::cos. Returns a bit per particle left as it was for
  // the general step: dead, due to respawn, or with a value outside the
  // ranges of the quick forms.
  static uint32_t Step(WeatherParticle* particles, const WeatherStepValues& s) {
    Half p;
    Begin(particles, s, p);
    return Finish(particles, s, p);
  }

  // The first half of Step.
  [[gnu::always_inline]] static void Begin(const WeatherParticle* particles, const WeatherStepValues& s, Half& p) {
    static_assert(sizeof(WeatherParticle) == 24, "six floats a particle");
    V r[6];
    Ops::LoadRows(&particles->seed, r);
    // The rows of a block of four are {s0 a0 x0 y0} {z0 r0 s1 a1}
    // {x1 y1 z1 r1} and the same for particles 2 and 3: each pair of fields
    // ({seed, age}, {x, y}, {z, rotation}) of particles 0 and 1 (2 and 3)
    // is gathered into one vector, then split into one vector a field.
    const V sa01 = Ops::template Shuffle<0xE4>(r[0], r[1]), sa23 = Ops::template Shuffle<0xE4>(r[3], r[4]);
    const V xy01 = Ops::template Shuffle<0x4E>(r[0], r[2]), xy23 = Ops::template Shuffle<0x4E>(r[3], r[5]);
    const V zr01 = Ops::template Shuffle<0xE4>(r[1], r[2]), zr23 = Ops::template Shuffle<0xE4>(r[4], r[5]);
    p.seed = Ops::template Shuffle<0x88>(sa01, sa23);
    p.age = Ops::template Shuffle<0xDD>(sa01, sa23);
    p.x = Ops::template Shuffle<0x88>(xy01, xy23);
    p.y = Ops::template Shuffle<0xDD>(xy01, xy23);
    p.z = Ops::template Shuffle<0x88>(zr01, zr23);
    p.rotation = Ops::template Shuffle<0xDD>(zr01, zr23);

    M ok = Ops::Ge(p.seed, Ops::Set(0.0f));
    const V age = s.ages ? Ops::Add(p.age, Ops::Set(s.ageStep)) : p.age;
    ok = AndLt(ok, age, Ops::Set(1.0f));
    const V y = Ops::Add(p.y, Ops::Set(s.move));
    const V turns = Ops::Add(y, p.seed);
    const V turnsZ = Ops::Mul(turns, Ops::Set(s.frequencyZ));
    p.swayZ = CosTurns(turnsZ);
    ok = AndInQuickRange(ok, turnsZ);
    p.swayX = p.swayZ;
    if (s.frequencyX != s.frequencyZ) {
      const V turnsX = Ops::Mul(turns, Ops::Set(s.frequencyX));
      p.swayX = CosTurns(turnsX);
      ok = AndInQuickRange(ok, turnsX);
    }
    const V rotation = Ops::Add(Ops::Add(p.rotation, Ops::Set(s.spin)), Ops::Set(20 * kPi));
    p.ok = AndInFmodRange(ok, rotation);
    if constexpr (!Ops::kRounds) {
      p.age = age;
      p.y = y;
      p.rotation = rotation;
    }
  }

  // The second half of Step: moves, wraps and stores the particles (but
  // those left as they were).
  [[gnu::always_inline]] static uint32_t Finish(WeatherParticle* particles, const WeatherStepValues& s, Half& p) {
    const V swayPerCell = Ops::Set(s.swayPerCell);
    V age, x, y, z, rotation;
    M ok = p.ok;
    if constexpr (Ops::kRounds) {
      // Each field takes its new value where ok, else keeps its old one; the
      // sums of Begin again, the wind and the grid's shift as one sum.
      age = s.ages ? Ops::AddWhere(ok, p.age, Ops::Set(s.ageStep)) : p.age;
      z = WrapWhere(ok, Ops::Add(Ops::MulAdd(p.swayZ, swayPerCell, p.z), Ops::Set(s.windZ + s.shiftZ)), p.z);
      x = WrapWhere(ok, Ops::Add(Ops::MulAdd(p.swayX, swayPerCell, p.x), Ops::Set(s.windX + s.shiftX)), p.x);
      const V fallen = Ops::Add(p.y, Ops::Set(s.move));
      y = s.wrapY ? WrapWhere(ok, fallen, p.y) : Ops::Choose(ok, fallen, p.y);
      const V turned = Ops::Add(Ops::Add(p.rotation, Ops::Set(s.spin)), Ops::Set(20 * kPi));
      rotation = Ops::Choose(ok, FmodTwoPi(turned), p.rotation);
    } else {
      // z moves by one sum, x by three additions, as in StepOne.
      z = Ops::Add(p.z, Ops::Add(Ops::Add(Ops::Mul(p.swayZ, swayPerCell), Ops::Set(s.windZ)), Ops::Set(s.shiftZ)));
      x = Ops::Add(Ops::Add(Ops::Add(p.x, Ops::Mul(p.swayX, swayPerCell)), Ops::Set(s.windX)), Ops::Set(s.shiftX));
      ok = AndInQuickRange(AndInQuickRange(ok, x), z);
      if (s.wrapY) ok = AndInQuickRange(ok, p.y);
      age = p.age;
      x = Wrap(x);
      z = Wrap(z);
      y = s.wrapY ? Wrap(p.y) : p.y;
      rotation = FmodTwoPi(p.rotation);
    }
    const uint32_t left = ~Ops::Bits(ok) & ((1u << Ops::kLanes) - 1);

    // Back to the pairs, then to the rows.
    const V sa01 = Ops::UnpackLo(p.seed, age), sa23 = Ops::UnpackHi(p.seed, age);
    const V xy01 = Ops::UnpackLo(x, y), xy23 = Ops::UnpackHi(x, y);
    const V zr01 = Ops::UnpackLo(z, rotation), zr23 = Ops::UnpackHi(z, rotation);
    V r[6];
    r[0] = Ops::template Shuffle<0x44>(sa01, xy01);
    r[1] = Ops::template Shuffle<0xE4>(zr01, sa01);
    r[2] = Ops::template Shuffle<0xEE>(xy01, zr01);
    r[3] = Ops::template Shuffle<0x44>(sa23, xy23);
    r[4] = Ops::template Shuffle<0xE4>(zr23, sa23);
    r[5] = Ops::template Shuffle<0xEE>(xy23, zr23);
    if constexpr (!Ops::kRounds)
      if (left != 0) Keep(particles, r, left);
    Ops::StoreRows(&particles->seed, r);
    return left;
  }

  // Puts the particles left as they were back into the rows: particle k's
  // six floats are floats 6 k to 6 k + 5 of the rows.
  [[gnu::noinline]] static void Keep(const WeatherParticle* particles, V r[6], uint32_t left) {
    float rows[6 * Ops::kLanes];
    Ops::StoreRows(rows, r);
    for (uint32_t k = 0; k < uint32_t(Ops::kLanes); ++k)
      if (left & (1u << k)) std::memcpy(&rows[6 * k], &particles[k], sizeof(WeatherParticle));
    Ops::LoadRows(rows, r);
  }
};

}  // namespace weather_lanes
