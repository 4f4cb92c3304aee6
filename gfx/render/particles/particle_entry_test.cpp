// One particle on its own: the emitter random sequence, key tables and
// their interpolation, the speed falloff, orbit and homing motion, and the
// frame animation's steps.
#include "gfx/render/particles/particle_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace {

using gfx::render::particles::ParticleRandom;

// One particle outside a worker: no texture animation, worker or materials, identity parent and
// rotation, unit scale, white tint. Tests set the fields they need directly and then call Step.
struct Fixture {
  ParticleEntry e{};
  Matrix4 parent, rotation;
  Fixture(Vec3 pos, Vec3 vel, float life) {
    MtxIdentity(&parent);
    MtxIdentity(&rotation);
    const Vec3 scale{1, 1, 1};
    e.Setup(nullptr, nullptr, life, &pos, &vel, &parent, nullptr, 0, 7, false, &scale, &rotation, 1);
    e.SetSpeedFalloff(&state, 0.0f, 0.0f);
    e.SetTint(1, 1, 1, 1);
  }
  // Does by hand what Advance and TakeSnapshot do for a pooled entry. The age moves first, so the
  // keys are looked up at the age that ends the step.
  void Step(float dt) {
    e.age = e.age + dt;
    e.pendingTime = dt;
    e.Simulate();
  }
  Vec3 Pos() const { return Vec3{e.position[0], e.position[1], e.position[2]}; }
  uint32_t state = 1;
};

// Packs rows into the little-endian records that SetSizeKeys reads. Records are
// kParticleSizeKeyBytes apart, and any bytes past the five floats stay zero.
std::vector<uint8_t> SizeKeys(std::vector<std::array<float, 5>> keys) {
  std::vector<uint8_t> b(keys.size() * kParticleSizeKeyBytes, 0);
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t k = 0; k < 5; ++k) base::StoreF32LE(b.data() + i * kParticleSizeKeyBytes + 4 * k, keys[i][k]);
  return b;
}

std::vector<uint8_t> ColorKeys(std::vector<std::array<float, 9>> keys) {
  std::vector<uint8_t> b(keys.size() * kParticleColorKeyBytes, 0);
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t k = 0; k < 9; ++k) base::StoreF32LE(b.data() + i * kParticleColorKeyBytes + 4 * k, keys[i][k]);
  return b;
}

TEST(ParticleRandom, StepsTheLinearCongruentialSequence) {
  uint32_t state = 1;
  uint32_t expect = 1;
  for (int i = 0; i < 4; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus. From state 1 the
    // first value is 196314165 + 907633515 = 1103947680, which maps to about -0.486.
    expect = expect * 196314165u + 907633515u;
    const float u = ParticleRandom(&state);
    EXPECT_EQ(state, expect);
    EXPECT_FLOAT_EQ(u, float(double(expect) / 4294967296.0 * 2.0 - 1.0));
    EXPECT_GE(u, -1.0f);
    // The upper bound is inclusive because the largest states round up to exactly 1.0f when
    // narrowed from double.
    EXPECT_LE(u, 1.0f);
  }
}

// Key times go in as fractions of the life and come out in seconds: with a life of 2, a middle key
// at 0.5 lands at 1.0. At age 1.5 the third case is halfway from (8, 10) to (0, 0), so the size is
// (4, 5) and the halves are 2 and 2.5.
TEST(ParticleEntry, KeyTablesHoldAndInterpolate) {
  struct Case {
    const char* name;
    std::vector<std::array<float, 5>> sizes;  // w, h, w spread, h spread, time
    float age;
    float halfWidth, halfHeight;
  };
  const Case cases[] = {
      {"one key stays", {{4, 2, 0, 0, 0.5f}}, 1.5f, 2, 1},
      {"two keys at half life", {{4, 2, 0, 0, 0}, {8, 10, 0, 0, 1}}, 1.0f, 3, 3},
      {"three keys, second span", {{4, 2, 0, 0, 0}, {8, 10, 0, 0, 0.5f}, {0, 0, 0, 0, 1}}, 1.5f, 2, 2.5f},
  };
  for (const Case& c : cases) {
    Fixture f(Vec3{0, 0, 0}, Vec3{0, 0, 0}, 2.0f);
    const std::vector<uint8_t> sizes = SizeKeys(c.sizes);
    f.e.SetSizeKeys(int(c.sizes.size()), sizes.data(), &f.state, 1.0f);
    // A lone key is first and last at once, and its time becomes the life. At age 1.5 it is
    // therefore still ahead, and the expected 2 by 1 is the half size already set before the step.
    if (c.sizes.size() > 1) EXPECT_EQ(f.e.sizeKeys[0].time, 0.0f) << c.name;
    EXPECT_EQ(f.e.sizeKeys[c.sizes.size() - 1].time, 2.0f) << c.name;
    // Channels are given on a 0 to 255 scale, so 51 becomes 0.2.
    const std::vector<uint8_t> colors = ColorKeys({{255, 51, 0, 255, 0, 0, 0, 0, 0}});
    f.e.SetColorKeys(1, colors.data(), &f.state);
    f.Step(c.age);
    EXPECT_FLOAT_EQ(f.e.halfWidth, c.halfWidth) << c.name;
    EXPECT_FLOAT_EQ(f.e.halfHeight, c.halfHeight) << c.name;
    EXPECT_FLOAT_EQ(f.e.color[0], 1.0f) << c.name;
    EXPECT_FLOAT_EQ(f.e.color[1], 0.2f) << c.name;
  }
}

// The key rule written out plainly: from the last key down, the first key
// whose time is below the age and the next one; past the last key its
// values; before every key `held`.
template <int N>
std::array<float, N> KeyRule(const std::vector<std::array<float, N + 1>>& keys, float age, std::array<float, N> held) {
  for (int i = int(keys.size()) - 1; i >= 0; --i) {
    const auto& k = keys[size_t(i)];
    // The comparison is strict: an age equal to a key's time still belongs to the span before it,
    // where t reaches 1.
    if (!(k[N] < age)) continue;
    std::array<float, N> out;
    for (int v = 0; v < N; ++v) out[size_t(v)] = k[size_t(v)];
    if (size_t(i) + 1 == keys.size()) return out;
    const auto& n = keys[size_t(i) + 1];
    // The divisor is positive even for unordered or equal times: the keys after i were rejected,
    // so n's time is at or above the age, and k's is below it. With two keys at 1.5, age 1.5 ends
    // the span from 0, and the next float up starts from the second of the pair.
    const float t = (age - k[N]) / (n[N] - k[N]);
    // Keep this form of the interpolation. It mirrors StepSize and StepColor, and an algebraically
    // equal one may round differently and fail the bit comparison.
    for (int v = 0; v < N; ++v) out[size_t(v)] = k[size_t(v)] + (n[size_t(v)] - k[size_t(v)]) * t;
    return out;
  }
  return held;
}

// Comparing bits is stricter than comparing floats: it also tells 0 from -0.
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// Interpolated sizes and colours are exactly those of the rule, for key
// times in any order, ages before, on and past the keys, on the free step
// and on the orbit step.
TEST(ParticleEntry, KeyStepsFollowTheRuleBitForBit) {
  using Size = std::array<float, 3>;
  using Color = std::array<float, 5>;
  const struct {
    const char* name;
    std::vector<Size> sizes;
    std::vector<Color> colors;
  } tables[] = {
      {"one key", {{3, 5, 0}}, {{0.25f, 0.5f, 0.75f, 1, 0}}},
      {"two keys", {{1, 2, 0}, {7, 0.3f, 3}}, {{0.1f, 0.2f, 0.3f, 0.9f, 0}, {0.7f, 0.3f, 0.1f, 0, 3}}},
      {"five keys",
       {{1, 1, 0}, {2, 3, 0.3f}, {0.5f, 4, 1.1f}, {6, 0.1f, 2.2f}, {3, 3, 3}},
       {{0, 0, 0, 0, 0},
        {1, 0.5f, 0.25f, 1, 0.7f},
        {0.3f, 0.3f, 0.9f, 0.6f, 1.3f},
        {0.2f, 1, 0, 1, 2.9f},
        {1, 1, 1, 0, 3}}},
      {"times out of order",
       {{1, 2, 0}, {4, 4, 2.5f}, {2, 8, 0.5f}, {9, 1, 3}},
       {{0.5f, 0.5f, 0.5f, 1, 0}, {0.1f, 0.9f, 0.3f, 0.2f, 2.0f}, {1, 0, 1, 0.5f, 1.0f}, {0, 0, 0, 0, 3}}},
      {"equal times",
       {{1, 1, 0}, {2, 2, 1.5f}, {5, 6, 1.5f}, {3, 3, 3}},
       {{0, 0, 0, 1, 0}, {1, 1, 1, 1, 1.5f}, {0.5f, 0.5f, 0.5f, 0.5f, 1.5f}, {0, 0, 0, 0, 3}}},
  };
  // 1.5000001f is the next float above 1.5, so the pair tests both sides of a key boundary. Ages
  // -1 and 0 have no key below them and must keep the held values.
  const float ages[] = {-1.0f, 0.0f, 1e-7f, 0.3f, 0.31f, 1.0f, 1.5f, 1.5000001f, 2.2f, 2.95f, 3.0f, 4.0f};
  for (const auto& table : tables) {
    for (bool orbit : {false, true}) {
      for (float age : ages) {
        Fixture f(Vec3{0, 0, 0}, Vec3{1, 2, 3}, 3.0f);
        // A set orbit flag makes MovesFreely false, so both paths through the simulation are held
        // to one rule.
        f.e.orbit = orbit ? 1 : 0;
        f.e.sizeKeyCount = int32_t(table.sizes.size());
        for (size_t i = 0; i < table.sizes.size(); ++i)
          f.e.sizeKeys[i] = {table.sizes[i][0], table.sizes[i][1], table.sizes[i][2]};
        f.e.colorKeyCount = int32_t(table.colors.size());
        for (size_t i = 0; i < table.colors.size(); ++i) {
          const Color& k = table.colors[i];
          f.e.colorKeys[i] = {k[0], k[1], k[2], k[3], k[4]};
        }
        // These are half sizes, while KeyRule works in full sizes, hence 1.5 and 2.5 as its held
        // values. Doubling and halving are exact here, so the held bits survive the round trip.
        f.e.halfWidth = 0.75f;
        f.e.halfHeight = 1.25f;
        for (int ch = 0; ch < 4; ++ch) f.e.color[ch] = 0.125f * float(ch + 1);
        f.e.age = age;
        f.e.pendingTime = 0.0f;
        f.e.Simulate();
        const auto size = KeyRule<2>(table.sizes, age, {1.5f, 2.5f});
        const auto color = KeyRule<4>(table.colors, age, {0.125f, 0.25f, 0.375f, 0.5f});
        const std::string at = std::string(table.name) + (orbit ? " orbit" : " free") + " age " + std::to_string(age);
        EXPECT_EQ(Bits(f.e.halfWidth), Bits(size[0] * 0.5f)) << at;
        EXPECT_EQ(Bits(f.e.halfHeight), Bits(size[1] * 0.5f)) << at;
        for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Bits(f.e.color[ch]), Bits(color[size_t(ch)])) << at << " ch " << ch;
      }
    }
  }
}

TEST(ParticleEntry, SpreadsDrawOncePerKeyOrTwiceForTwoSpreads) {
  Fixture f(Vec3{0, 0, 0}, Vec3{0, 0, 0}, 1.0f);
  uint32_t check = 5;
  // A second state with the same seed runs ahead to predict the draws. One draw too many or too
  // few in the first SetSizeKeys call would shift u2 and u3 and fail the second.
  const float u1 = ParticleRandom(&check), u2 = ParticleRandom(&check), u3 = ParticleRandom(&check);
  f.state = 5;
  // A negative height spread scales both sides by the same offset.
  const std::vector<uint8_t> uniform = SizeKeys({{10, 4, 2, -1, 0}});
  f.e.SetSizeKeys(1, uniform.data(), &f.state, 2.0f);
  // The scale applies after the spread, so it multiplies the random offset as well as the base
  // size.
  EXPECT_FLOAT_EQ(f.e.sizeKeys[0].width, (10 + u1 * 2) * 2);
  EXPECT_FLOAT_EQ(f.e.sizeKeys[0].height, (4 + u1 * 2) * 2);
  const std::vector<uint8_t> apart = SizeKeys({{10, 4, 2, 3, 0}});
  f.e.SetSizeKeys(1, apart.data(), &f.state, 1.0f);
  EXPECT_FLOAT_EQ(f.e.sizeKeys[0].width, 10 + u2 * 2);
  EXPECT_FLOAT_EQ(f.e.sizeKeys[0].height, 4 + u3 * 3);
}

TEST(ParticleEntry, SpeedFalloffStopsAtZeroForGood) {
  Fixture f(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 100.0f);
  f.e.speedMultiplier = 1.0f;
  f.e.speedMultiplierRate = -1.0f;
  // The multiplier changes before the move: 1 - 0.5 = 0.5, then 10 x 0.5 x 0.5 = 2.5. Moving first
  // would give 5.
  f.Step(0.5f);
  EXPECT_FLOAT_EQ(f.e.speedMultiplier, 0.5f);
  EXPECT_FLOAT_EQ(f.Pos().x, 2.5f);
  f.Step(0.75f);  // would cross below 0
  EXPECT_EQ(f.e.speedMultiplier, 0.0f);
  // The rate has to go too: a multiplier that rose to 0 from below would otherwise start growing
  // again on the next step.
  EXPECT_EQ(f.e.speedMultiplierRate, 0.0f);
  const float x = f.Pos().x;
  f.Step(1.0f);
  EXPECT_EQ(f.Pos().x, x);
  EXPECT_EQ(f.e.speedMultiplier, 0.0f);
}

TEST(ParticleEntry, WorldSpaceOrbitWithAZeroComponentStillOrbits) {
  Fixture f(Vec3{1, 2, 3}, Vec3{0, 0, 0}, 100.0f);
  // The spawn position is the centre, with radius 5 and 90 degrees per second. The offset follows
  // (sin, 0, cos), so a quarter turn gives +5 on x and a half turn -5 on z.
  f.e.SetOrbit(true, false, &f.state, 90, 0, 0, 0, 5, 0, 0, 0);
  f.e.speedMultiplier = 1.0f;
  f.Step(1.0f);  // 90 degrees
  EXPECT_NEAR(f.Pos().x, 1 + 5, 1e-4f);
  EXPECT_NEAR(f.Pos().y, 2, 1e-4f);
  EXPECT_NEAR(f.Pos().z, 3, 1e-4f);
  f.Step(1.0f);  // 180 degrees
  EXPECT_NEAR(f.Pos().x, 1, 1e-4f);
  EXPECT_NEAR(f.Pos().z, 3 - 5, 1e-4f);
}

TEST(ParticleEntry, HomingNeverOvershootsWithinHalfAUnit) {
  struct Case {
    float targetX, fraction, velocity;
    float expectX;
  };
  const Case cases[] = {
      {0.3f, 1.0f, 10.0f, 0.3f},  // within 0.5: stops on the target
      {0.3f, 1.0f, 0.1f, 0.1f},   // a short step stays short
      {5.0f, 1.0f, 2.0f, 2.0f},   // far: the step's own length
  };
  for (const Case& c : cases) {
    // The velocity starts across the line to the target. A fraction of 1 turns it fully, which is
    // why y stays at 0.
    Fixture f(Vec3{0, 0, 0}, Vec3{0, c.velocity, 0}, 100.0f);
    const Vec3 target{c.targetX, 0, 0};
    f.e.homing = 1;
    f.e.homingTarget = &target;
    f.e.homingFraction = c.fraction;
    // Comes after the target is set and before the step, the order TakeSnapshot and the build
    // keep.
    f.e.TakeSharedInputs();
    f.e.speedMultiplier = 1.0f;
    f.Step(1.0f);
    EXPECT_NEAR(f.Pos().x, c.expectX, 1e-5f) << c.targetX << " " << c.velocity;
    EXPECT_NEAR(f.Pos().y, 0.0f, 1e-5f);
    // A second step checks the arrival: the first case must not leave 0.3, and the far one goes
    // from 2 to 4, still short of 5.
    f.Step(1.0f);
    EXPECT_LE(f.Pos().x, c.targetX + 1e-5f);
  }
}

TEST(ParticleEntry, FrameAnimationSteps) {
  struct Case {
    const char* name;
    int32_t frames;
    uint32_t mode;
    float duration, dt;
    std::vector<int32_t> frameAfterSteps;
  };
  // In the overshoot case, keeping the extra 0.5 would make the second step 2.0 long and skip to
  // frame 3 instead of 2. A zero duration advances one frame per step, whatever the dt.
  const Case cases[] = {
      {"one frame never animates", 1, 0, 0.1f, 1.0f, {0, 0}},
      {"random with two frames alternates", 2, 2, 0.1f, 0.15f, {1, 0, 1}},
      {"overshoot drops the remainder", 4, 0, 1.0f, 1.5f, {1, 2, 3, 0}},
      {"several durations in one step", 8, 0, 1.0f, 3.5f, {3}},
      {"a duration of 0 steps once", 4, 0, 0.0f, 1.0f, {1, 2}},
  };
  for (const Case& c : cases) {
    Fixture f(Vec3{0, 0, 0}, Vec3{0, 0, 0}, 100.0f);
    f.e.frameCount = c.frames;
    // Set by hand because Setup got no animation. A single frame leaves the flag off, so the frame
    // must stay 0.
    f.e.textureAnimated = c.frames >= 2;
    f.e.frameMode = c.mode;
    f.e.frameDuration = c.duration;
    for (size_t i = 0; i < c.frameAfterSteps.size(); ++i) {
      f.Step(c.dt);
      EXPECT_EQ(f.e.currentFrame, c.frameAfterSteps[i]) << c.name << " step " << i;
    }
  }
}

}  // namespace
