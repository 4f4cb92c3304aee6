/*
 * Pins the numeric routines to exact or closely bounded results. Random tests reseed the shared
 * generator with woSoundSrand where the order or number of draws matters, since any draw in
 * between changes what follows. Several others walk a table of cases and print the failing input.
 * Level checks count on the library's floor being -90 dB, and the laws and extended floats are
 * compared with the tables in anchors.
 */
#include "sound/library/sound_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "sound/library/anchors/anchors.h"
#include "sound/library/sound_library.h"

using namespace sound::library;

namespace {

TEST(SoundUtil, GeneratorSequenceAndRanges) {
  woSoundSrand(0);
  const int32_t first[] = {0, 10049, 1470, 21714, 773, 25758};
  for (int32_t want : first) EXPECT_EQ(woSoundRand(), want);
  EXPECT_EQ(woSoundRandMax(), 32767);

  // Ranges: mode 0 takes the range's sign, mode 1 draws one (a second draw).
  struct Case {
    int32_t range, mode, low, high;
  };
  for (const Case& c : {Case{5, 0, 1, 5}, Case{-5, 0, -5, -1}, Case{5, 1, -5, 5}}) {
    std::set<int32_t> seen;
    // Four hundred draws from the seed above are enough to meet both ends of each range; the set
    // keeps them sorted, so begin and rbegin are the extremes.
    for (int i = 0; i < 400; ++i) seen.insert(woSoundRandomInt(c.range, c.mode));
    EXPECT_EQ(*seen.begin(), c.low) << c.range << " " << c.mode;
    EXPECT_EQ(*seen.rbegin(), c.high) << c.range << " " << c.mode;
    EXPECT_EQ(seen.count(0), 0u);
  }
  woSoundSrand(7);
  EXPECT_EQ(woSoundRandomInt(0, 1), 0);  // draws nothing
  EXPECT_EQ(woSoundRandomFloat(0.0f, 1), 0.0f);
  // Still the first value after seed 7, because neither zero-range call drew.
  int32_t next = woSoundRand();
  woSoundSrand(7);
  woSoundRandomFloat(3.0f, 0);  // one draw
  woSoundSrand(7);
  woSoundRandomFloat(3.0f, 1);  // two draws
  // Magnitude and sign took two values, so this is the third after seed 7.
  EXPECT_NE(woSoundRand(), next);
  woSoundSrand(7);
  float f = woSoundRandomFloat(-3.0f, 0);
  EXPECT_LE(f, 0.0f);
  EXPECT_GE(f, -3.0f);
}

TEST(SoundUtil, RandomPitchHalvesARepeat) {
  SoundRandom s;
  s.basePitchCents = 100;
  s.pitchRangeCents = 1;  // always +1
  int32_t last = 0;
  EXPECT_EQ(woSoundRandomPitch(&last, s), 101.0f);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(woSoundRandomPitch(&last, s), 100.0f);  // the repeat +1 becomes 0
  EXPECT_EQ(last, 0);
  s.pitchRangeCents = 0;
  last = 5;
  EXPECT_EQ(woSoundRandomPitch(&last, s), 100.0f);
  EXPECT_EQ(last, 5);  // untouched without a range
  // Flag bit 3 is clear, so the unclamped depth runs from 0.5 to 4.5 and the upper limit is what
  // gets exercised.
  s.panDepthRange = 4.0f;
  s.basePanDepth = 0.5f;
  for (int i = 0; i < 50; ++i) {
    float d = woSoundRandomPanDepth(s);
    EXPECT_GE(d, -1.0f);
    EXPECT_LE(d, 1.0f);
  }
}

TEST(SoundUtil, LevelsAndPitch) {
  EXPECT_EQ(woSoundDbToGain(-90.0f), 0.0f);
  EXPECT_EQ(woSoundGainToDb(0.0f), -90.0f);
  EXPECT_NEAR(woSoundDbToGain(-6.0f), std::pow(10.0f, -6.0f / 20.0f), 1e-6f);
  EXPECT_NEAR(woSoundGainToDb(0.5f), -6.0206f, 1e-4f);
  EXPECT_NEAR(woSoundDbAdd(-6.0f, -6.0f), -2.99f, 0.01f);
  EXPECT_EQ(woSoundDbAdd(-90.0f, -12.5f), -12.5f);
  EXPECT_EQ(woSoundDbAdd(-12.5f, -100.0f), -12.5f);
  EXPECT_NEAR(woSoundCentsToRatio(1200.0f), 2.0f, 1e-5f);
  EXPECT_NEAR(woSoundRatioToCents(0.5f), -1200.0f, 1e-2f);
  EXPECT_NEAR(woSoundLog2(8.0f), 3.0f, 1e-5f);
  EXPECT_EQ(woSoundSumLevels(-1, -2, -3, -4, -10), -10.0f);  // above the threshold: loud offset added
  EXPECT_EQ(woSoundSumLevels(-1, -2, -3, -4, -5), -6.0f);
  EXPECT_EQ(woSoundSumPitch(5, 100, 20, 30, 2.0f), 305.0f);
  // A negative scale leaves 150 as it is, and the random 5 is added last.
  EXPECT_EQ(woSoundSumPitch(5, 100, 20, 30, -1.0f), 155.0f);
}

TEST(SoundUtil, Fades) {
  struct Case {
    int32_t length, elapsed;
    float in, out;
  };
  // Elapsed equal to length still goes through the division: 100 / 100 gives exactly 1 and 0.
  for (const Case& c : {Case{0, 5, 1, 0}, Case{100, 150, 1, 0}, Case{100, 25, 0.25f, 0.75f}, Case{100, 100, 1, 0}}) {
    EXPECT_FLOAT_EQ(woSoundFadeInFactor(c.length, c.elapsed), c.in) << c.length << " " << c.elapsed;
    EXPECT_FLOAT_EQ(woSoundFadeOutFactor(c.length, c.elapsed), c.out) << c.length << " " << c.elapsed;
  }
}

TEST(SoundUtil, MicrophoneCurves) {
  // The last step is 5 dB against 3 elsewhere, so 170 degrees proves the last segment: -15 - 5 *
  // 20 / 30 = -18.33.
  const float levels[7] = {0, -3, -6, -9, -12, -15, -20};
  struct Case {
    float azimuth, want;
  };
  for (const Case& c : {Case{45, -4.5f}, Case{-45, -4.5f}, Case{180, -20}, Case{-180, -20}, Case{0, 0},
                        Case{170, -18.3333333f}, Case{400, -4}}) {
    // Preset to a value no case expects, so a missing write shows.
    float out = 99;
    EXPECT_EQ(woSoundMicCurveGain(c.azimuth, levels, 1.5f, &out), 0u);
    EXPECT_NEAR(out, c.want + 1.5f, 1e-4f) << c.azimuth;
  }
  float out;
  EXPECT_EQ(woSoundMicCurveGain(0, nullptr, 0, &out), 0x80000000u);
  EXPECT_EQ(woSoundMicCurveGain(0, levels, 0, nullptr), 0x80000000u);
}

TEST(SoundUtil, ChannelsOfFormat) {
  // One block serves every type: the fields sit at 2 and 8 little-endian and at 22 big-endian, so
  // byte 23 holds the low half.
  uint8_t block[24] = {};
  block[2] = 6;
  block[8] = 3;
  block[23] = 2;
  struct Case {
    int32_t type, want;
  };
  for (const Case& c : {Case{1, 6}, Case{3, 6}, Case{2, 1}, Case{5, 1}, Case{6, 3}, Case{7, 2}, Case{4, -1}})
    EXPECT_EQ(woSoundChannelsOfFormat(c.type, block, sizeof block), c.want) << c.type;
  EXPECT_EQ(woSoundChannelsOfFormat(7, block, 23), -1);  // the field lies past the block
  EXPECT_EQ(woSoundChannelsOfFormat(1, nullptr, 0), -1);
}

TEST(SoundUtil, AnglesLawsAndVectors) {
  struct Case {
    float x, w360, w180;
  };
  for (const Case& c :
       {Case{-30, 330, -30}, Case{720.5f, 0.5f, 0.5f}, Case{180, 180, 180}, Case{181, 181, -179}, Case{-360, 0, 0}}) {
    EXPECT_NEAR(woSoundWrap360(c.x), c.w360, 1e-4f) << c.x;
    EXPECT_NEAR(woSoundWrap180(c.x), c.w180, 1e-4f) << c.x;
  }
  for (const auto& p : anchors::kLaws) {
    EXPECT_NEAR(woSoundSineLaw(p.x), p.sine, 1e-6f) << p.x;
    EXPECT_NEAR(woSoundCosineLaw(p.x), p.cosine, 1e-6f) << p.x;
  }
  Mat4 m = woSoundLookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
  Vec3 p = woSoundTransformPoint({1, 2, 0}, m);
  EXPECT_NEAR(p.x, 1, 1e-6f);
  EXPECT_NEAR(p.y, 2, 1e-6f);
  EXPECT_NEAR(p.z, -5, 1e-6f);
  EXPECT_TRUE(woSoundHasNaN(Vec3{0, NAN, 0}));
  EXPECT_FALSE(woSoundHasNaN(Vec3{0, 1, 0}));
}

TEST(SoundUtil, ExtendedFloatsOfSoxAiffRates) {
  for (const auto& r : anchors::kSoxAiffRates) EXPECT_EQ(woSoundExtendedToDouble(r.bytes), double(r.rate));
  // The sign bit alone makes negative zero, which compares equal to 0.0.
  const uint8_t zero[10] = {0x80};
  EXPECT_EQ(woSoundExtendedToDouble(zero), 0.0);
  const uint8_t inf[10] = {0xFF, 0xFF};
  EXPECT_EQ(woSoundExtendedToDouble(inf), -1e8);
  // Exponent 0x3FFE is one below the bias and the mantissa is 1.0, so the value is 2^-1.
  const uint8_t half[10] = {0x3F, 0xFE, 0x80};
  EXPECT_EQ(woSoundExtendedToDouble(half), 0.5);
}

}  // namespace
