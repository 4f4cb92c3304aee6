// The four-wide sine and cosine against ScalarSinCos, bit for bit: angles at
// the folding and rounding boundaries, signed zeros, large values, infinities
// and NaNs, and a dense sweep over several turns.
#include "engine/sincos4.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Feeds the angles to SinCos4 in groups of four and checks each lane against ScalarSinCos. Results
// are compared as bit patterns, so 0.0f and -0.0f count as different; where the scalar gives a
// NaN, any NaN will do.
void ExpectSameBits(const std::vector<float>& angles) {
  for (size_t at = 0; at < angles.size(); at += 4) {
    float in[4] = {0, 0, 0, 0}, s[4], c[4];
    // A short last group keeps zeros in its spare lanes, and these are compared as well.
    for (size_t i = 0; i < 4 && at + i < angles.size(); ++i) in[i] = angles[at + i];
    SinCos4(in, s, c);
    for (int i = 0; i < 4; ++i) {
      float es, ec;
      ScalarSinCos(&es, &ec, in[i]);
      if (std::isnan(es)) {
        EXPECT_TRUE(std::isnan(s[i])) << in[i];
      } else {
        EXPECT_EQ(std::bit_cast<uint32_t>(s[i]), std::bit_cast<uint32_t>(es)) << "sin " << in[i];
      }
      if (std::isnan(ec)) {
        EXPECT_TRUE(std::isnan(c[i])) << in[i];
      } else {
        EXPECT_EQ(std::bit_cast<uint32_t>(c[i]), std::bit_cast<uint32_t>(ec)) << "cos " << in[i];
      }
    }
  }
}

TEST(SinCos4, MatchesTheScalarPairAtTheEdges) {
  const float inf = std::numeric_limits<float>::infinity();
  // 5.27e7 times 0.15915494 is about 8387465, just under the 2^23 limit below which SinCos4
  // truncates; 1e10 and 3.4e38 lie beyond it. 1e-45f becomes the smallest denormal, and the last
  // two values are neighbouring floats at pi/2.
  std::vector<float> angles = {0.0f,
                               -0.0f,
                               kHalfPi,
                               -kHalfPi,
                               kPi,
                               -kPi,
                               kTwoPi,
                               -kTwoPi,
                               kPi * 0.5f,
                               1e-30f,
                               -1e-30f,
                               1e-45f,
                               3e6f,
                               -3e6f,
                               5.27e7f,
                               -5.27e7f,
                               1e10f,
                               -1e10f,
                               3.4e38f,
                               -3.4e38f,
                               inf,
                               -inf,
                               std::numeric_limits<float>::quiet_NaN(),
                               1.5707963f,
                               1.5707965f};
  // Angles whose turn count lies on a half (where the rounding goes away
  // from zero) and just beside it.
  for (int k = -9; k <= 9; ++k) {
    const float half = (float(k) + 0.5f) * kTwoPi;
    angles.insert(angles.end(), {half, std::nextafter(half, inf), std::nextafter(half, -inf)});
    // Here the reduced angle lies at about pi/2, where x is either kept or folded to pi - x; -fold
    // tests the same choice at -pi/2.
    const float fold = float(k) * kTwoPi + kHalfPi;
    angles.insert(angles.end(), {fold, std::nextafter(fold, inf), std::nextafter(fold, -inf), -fold});
  }
  ExpectSameBits(angles);
}

TEST(SinCos4, MatchesTheScalarPairOverSeveralTurns) {
  std::vector<float> angles;
  // 80001 angles from about -39.08 to 39.08 radians, a little over six turns each way.
  for (int i = -40000; i <= 40000; ++i) angles.push_back(float(i) * 0.000977f);
  ExpectSameBits(angles);
}

}  // namespace
