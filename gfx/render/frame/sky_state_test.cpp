/*
 * Checks the defaults, the animation clock, the setters and the cross-fade copy of the sky records
 * by reading their fields back, with nothing drawn. Each test starts from its own environment made
 * by NewSky, writes the current state directly or through a setter, and steps time with
 * SkyState::Advance where motion matters. The tests share just the process-wide serial counter, so
 * the serials handed out are checked against one another, not against fixed numbers.
 */
#include "gfx/render/frame/sky_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// make_unique value-initialises the environment, so its memory is zero before Init writes the
// defaults.
std::unique_ptr<SkyEnvironment> NewSky() {
  auto env = std::make_unique<SkyEnvironment>();
  SkyState::Init(env.get());
  return env;
}

TEST(SkyStateTest, InitGivesTheDefaultsAndSerialsComeFromOneCounter) {
  auto env = NewSky();
  const SkyState& s = env->current;
  EXPECT_EQ(s.domeRadius, 5000.0f);
  EXPECT_EQ(s.tint[1][2], 1.0f);
  EXPECT_EQ(s.modelLayerEnabled, 1);
  EXPECT_EQ(s.domeEnabled, 0);
  EXPECT_EQ(s.cloud[3].radius, 100.0f);
  EXPECT_EQ(s.cloud[3].alphaRepeatV, 1.0f);
  EXPECT_EQ(s.cloud[0].gradient[1], 0.5f);
  EXPECT_EQ(s.cloud[0].colorB[2], 0.5f);
  EXPECT_EQ(s.side[2].bandHeight, 100.0f);
  EXPECT_EQ(s.object[6].colorC[0], 1.0f);
  EXPECT_EQ(s.moon.distance, 100.0f);
  EXPECT_EQ(s.sun.alpha, 1.0f);
  const WeatherLayer& w = s.weather[3];
  EXPECT_EQ(w.particleCount, 128u);
  EXPECT_EQ(w.wind[1], -100.0f);
  EXPECT_EQ(w.fadeFar, 10000.0f);
  EXPECT_EQ(w.swayFrequencyZ, 10u);
  EXPECT_EQ(w.colorB[3], 1.0f);
  EXPECT_EQ(env->crossFade, 0.0f);
  // Compared byte for byte, so a field added to SkyState is covered without a new line here.
  EXPECT_EQ(std::memcmp(&env->previous, &env->current, sizeof(SkyState)), 0);

  // The dome and the weather layers draw from the same counter.
  const uint32_t dome = env->current.domeSerial;
  // Three draws in a row: the layer takes n, the dome n + 1 and the direct call n + 2. Another
  // draw placed between them would break the sums.
  const uint32_t layer = env->current.NewLayerSerial(2);
  EXPECT_EQ(env->current.weather[2].serial, layer);
  env->current.SetDomeGradient(nullptr, 0, 1.0f);
  EXPECT_EQ(env->current.domeSerial, layer + 1);
  EXPECT_GT(layer, dome);
  EXPECT_EQ(NewSkySerial(), layer + 2);
  EXPECT_EQ(env->current.NewLayerSerial(4), 0u) << "no such layer";
}

// The elapsed time after the steps is 0.75, 2.25, 4.5 and 4.9 s. A scroll is time / period wrapped
// at 1 / repeat, a rotation is 2 pi * time / period wrapped at a full turn, and both keep the sign
// of the period.
TEST(SkyStateTest, AdvanceFollowsFmodPerLayerKind) {
  // From sky_anchors.py, after each of the steps 0.75, 1.5, 2.25, 0.4 s.
  const float steps[4] = {0.75f, 1.5f, 2.25f, 0.4f};
  // Period 10, repeat 4: 4.5 s gives 0.45, which wraps at 0.25 to 0.2; the last 0.4 s adds 0.04.
  const float scroll10r4[4] = {0.075f, 0.225f, 0.2f, 0.24f};
  const float scroll10r0[4] = {0.075f, 0.225f, 0.45f, 0.49f};
  // Period -4, repeat 1: 4.5 s gives -1.125, which wraps to -0.125 and not to a positive
  // remainder.
  const float scrollMinus4[4] = {-0.1875f, -0.5625f, -0.125f, -0.225f};
  const float scrollRepeat0[4] = {0.375f, 1.125f, 2.25f, 2.45f};
  // Period 3: 4.5 s is 1.5 turns, of which half a turn stays.
  const float turn3[4] = {1.570796f, 4.712389f, 3.141593f, 3.979351f};
  const float turnMinus5[4] = {-0.9424778f, -2.827433f, -5.654867f, -6.157522f};
  auto env = NewSky();
  SkyState& s = env->current;
  SkyCloudLayer& c = s.cloud[1];
  c.scrollPeriodU = 10;
  c.repeatU = 4;
  c.alphaRepeatU = 0;  // the alpha scroll of the same period grows without wrapping
  // This one period drives both the V scroll and the alpha V scroll.
  c.scrollPeriodV = -4;
  c.rotationPeriod = 3;
  s.side[0].scrollPeriodU = 2;
  s.side[0].repeatU = 0;
  s.object[4].rotationPeriod = -5;
  s.cloud[2].repeatU = 5;  // period 0: never moves
  for (int i = 0; i < 4; ++i) {
    SkyState::Advance(&s, steps[i]);
    EXPECT_NEAR(c.scrollU, scroll10r4[i], 1e-5f) << i;
    EXPECT_NEAR(c.alphaScrollU, scroll10r0[i], 1e-5f) << i;
    EXPECT_NEAR(c.scrollV, scrollMinus4[i], 1e-5f) << i;
    EXPECT_NEAR(c.alphaScrollV, scrollMinus4[i], 1e-5f) << i;
    EXPECT_NEAR(c.rotation, turn3[i], 1e-4f) << i;
    EXPECT_NEAR(s.side[0].scrollU, scrollRepeat0[i], 1e-5f) << i;
    EXPECT_NEAR(s.object[4].rotation, turnMinus5[i], 1e-4f) << i;
  }
  EXPECT_EQ(s.cloud[2].scrollU, 0.0f);
  EXPECT_EQ(s.cloud[2].rotation, 0.0f);
  EXPECT_EQ(s.side[1].scrollU, 0.0f);
  EXPECT_EQ(s.object[0].rotation, 0.0f);
}

TEST(SkyStateTest, LayerSettersKeepEnabledAndAnimation) {
  auto env = NewSky();
  SkyState& s = env->current;
  s.cloud[0].enabled = 1;
  s.cloud[0].scrollPeriodU = 4;
  s.cloud[0].rotationPeriod = 8;
  SkyState::Advance(&s, 1.0f);
  const float scroll = s.cloud[0].scrollU, rotation = s.cloud[0].rotation;
  // From a scroll of 0 the later comparison could not tell a kept value from a reset one.
  ASSERT_GT(scroll, 0.0f);
  // The map layer clears the flag when the data drops the layer; the layer
  // comes back later through its setter.
  s.cloud[0].enabled = 0;
  SkyCloudLayer v = s.cloud[0];
  v.enabled = 0;
  v.texture = 3;
  v.cover = 0.1f;
  v.alpha = 0.5f;
  // 99 marks the animation fields, so a setter that copied the whole struct would be caught.
  v.scrollU = 99.0f;
  v.rotation = 99.0f;
  s.SetCloudLayer(0, v);
  s.cloud[0].enabled = 1;
  EXPECT_EQ(s.cloud[0].texture, 3);
  EXPECT_EQ(s.cloud[0].alpha, 0.5f);
  EXPECT_EQ(s.cloud[0].scrollU, scroll);
  EXPECT_EQ(s.cloud[0].rotation, rotation);

  SkySideLayer side = s.side[1];
  side.enabled = 1;
  side.mesh = 2;
  side.scrollU = 5.0f;
  // Set after the copy was taken: the layer holds 0.25 and the incoming values 5, and 0.25 has to
  // stay.
  s.side[1].scrollU = 0.25f;
  s.SetSideLayer(1, side);
  EXPECT_EQ(s.side[1].enabled, 0);
  EXPECT_EQ(s.side[1].mesh, 2u);
  EXPECT_EQ(s.side[1].scrollU, 0.25f);

  SkyObjectLayer object = s.object[2];
  object.height = 70.0f;
  object.rotation = 1.0f;
  s.SetObjectLayer(2, object);
  EXPECT_EQ(s.object[2].height, 70.0f);
  EXPECT_EQ(s.object[2].rotation, 0.0f);
  // Indices outside the arrays change nothing.
  s.SetCloudLayer(4, v);
  s.SetSideLayer(-1, side);
  s.SetObjectLayer(7, object);

  s.ResetAnimation();
  EXPECT_EQ(s.cloud[0].scrollU, 0.0f);
  EXPECT_EQ(s.cloud[0].rotation, 0.0f);
  EXPECT_EQ(s.side[1].scrollU, 0.0f);
}

TEST(SkyStateTest, CrossFadeFreezesThePreviousState) {
  auto env = NewSky();
  env->current.cloud[0].scrollPeriodU = 10;
  SkyState::Advance(&env->current, 2.0f);
  env->BeginCrossFade();
  // BeginCrossFade only copies the state; starting the weight at 1 is left to the caller.
  env->crossFade = 1.0f;
  env->current.ResetAnimation();
  EXPECT_NEAR(env->previous.cloud[0].scrollU, 0.2f, 1e-6f) << "the copy keeps the animation state";
  // Only current is stepped: 1 s at period 10 takes it from 0 to 0.1, while the copy stays at the
  // 0.2 reached after 2 s.
  SkyState::Advance(&env->current, 1.0f);
  EXPECT_NEAR(env->previous.cloud[0].scrollU, 0.2f, 1e-6f);
  EXPECT_NEAR(env->current.cloud[0].scrollU, 0.1f, 1e-6f);
}

TEST(SkyStateTest, BodiesFlareAndDomeSetters) {
  auto env = NewSky();
  SkyState& s = env->current;
  s.moon.flickerSpeed = 3.0f;
  s.moon.flickerAmount = 0.5f;
  s.moon.enabled = 1;
  // SetMoon has no parameter for the flicker amount, so the 0.5 set above stays.
  s.SetMoon(2, 0.1f, 0.2f, 40000.0f, 300.0f, 1, 0.5f, 0.25f, 0.75f);
  EXPECT_EQ(s.moon.flickerSpeed, 0.0f) << "the moon never flickers";
  EXPECT_EQ(s.moon.flickerAmount, 0.5f);
  EXPECT_EQ(s.moon.enabled, 1);
  EXPECT_EQ(s.moon.color[2], 0.25f);
  s.SetSun(1, 0.3f, 0.4f, 40000.0f, 200.0f, 1, 1, 1, 1, 2.0f, 0.25f);
  EXPECT_EQ(s.sun.flickerSpeed, 2.0f);
  EXPECT_EQ(s.sun.flickerAmount, 0.25f);

  LensFlareElement elements[20] = {};
  for (int i = 0; i < 20; ++i) elements[i].position = float(i);
  s.SetLensFlare(1, 2, 3, 4, 20, elements);
  EXPECT_EQ(s.flareElementCount, 16u);
  EXPECT_EQ(s.flareElements[15].position, 15.0f);
  s.SetLensFlare(1, 2, 3, 4, -3, elements);
  EXPECT_EQ(s.flareElementCount, 0u);

  // The key list ends at the 16th key or before the first key above 1.
  SkyDomeKey keys[20] = {};
  // Positions end at 19 / 40 = 0.475, so no key cuts the list until a case moves one above 1.
  for (int i = 0; i < 20; ++i) keys[i].position = float(i) / 40.0f;
  struct Case {
    int count;
    int abovePosition;  // index of a key moved above 1, or -1
    int keys;
  } cases[] = {{20, -1, 16}, {16, -1, 16}, {5, -1, 5}, {20, 3, 3}, {20, 0, 0}, {0, -1, 0}, {-2, -1, 0}};
  for (const Case& c : cases) {
    SkyDomeKey k[20];
    std::copy(keys, keys + 20, k);
    if (c.abovePosition >= 0) k[c.abovePosition].position = 1.0001f;
    const int n = CountDomeKeys(k, c.count);
    EXPECT_EQ(n, c.keys) << c.count << "/" << c.abovePosition;
    s.SetDomeGradient(k, c.count, 40000.0f);
    // SetDomeGradient limits the count but does not look at positions: for {20, 3, 3} it stores 16
    // keys where CountDomeKeys gives 3. A caller that wants the shorter list has to pass the
    // result of CountDomeKeys.
    EXPECT_EQ(s.domeKeyCount, uint32_t(std::clamp(c.count, 0, 16)));
  }
  keys[0].position = 1.0f;
  EXPECT_EQ(CountDomeKeys(keys, 1), 1) << "a key at exactly 1 stays";
}

TEST(SkyStateTest, WeatherSetterLimitsCountsAndKeepsTheSerial) {
  auto env = NewSky();
  SkyState& s = env->current;
  const uint32_t serial = s.NewLayerSerial(1);
  // A particle count of 0 is kept, but a cell count of 0 becomes 1. Values above the limits are
  // cut, not refused.
  struct Case {
    uint32_t particles, cellsXZ, cellsY;
    uint32_t wantParticles, wantXZ, wantY;
  } cases[] = {
      {1024, 255, 255, 1024, 255, 255}, {1025, 256, 1000, 1024, 255, 255}, {0, 0, 0, 0, 1, 1}, {100, 8, 4, 100, 8, 4}};
  for (const Case& c : cases) {
    WeatherLayer w = s.weather[1];
    w.particleCount = c.particles;
    w.cellsXZ = c.cellsXZ;
    w.cellsY = c.cellsY;
    w.serial = 12345;
    w.enabled = 1;
    s.SetWeatherLayer(1, w);
    EXPECT_EQ(s.weather[1].particleCount, c.wantParticles);
    EXPECT_EQ(s.weather[1].cellsXZ, c.wantXZ);
    EXPECT_EQ(s.weather[1].cellsY, c.wantY);
    EXPECT_EQ(s.weather[1].serial, serial);
    EXPECT_EQ(s.weather[1].enabled, 0);
  }
}

}  // namespace
