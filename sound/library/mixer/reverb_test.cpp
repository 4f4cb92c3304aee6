/*
 * Drives the reverb through its woMix calls and ReverbProcess and compares output samples and
 * state fields with expected values. The fixture allocates and initialises the state, and its Run
 * feeds blocks of 256 interleaved 8-slot frames and gathers the output. Filter state persists
 * between Run calls on one fixture, so a test can ring the reverb, change parameters and run
 * again. Applied parameters are checked after at least one block has run, since a block applies
 * them.
 */
#include "sound/library/mixer/reverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "sound/library/mixer/anchors/anchors.h"

using namespace sound::library::mixer;

namespace {

// ReverbState is a view onto the raw bytes, so a pointer from s() is good as long as the fixture
// lives.
struct Reverb {
  std::unique_ptr<unsigned char[]> bytes{new unsigned char[woMixReverbSize()]};
  ReverbState* s() { return reinterpret_cast<ReverbState*>(bytes.get()); }
  Reverb() { woMixReverbInit(bytes.get()); }
  // Runs blocks of 256 frames; input(frame, slot) gives the input.
  template <typename In>
  std::vector<float> Run(uint32_t blocks, In input) {
    // Frame numbers restart at 0 in each Run while the filter state carries on, so Impulse passed
    // to a second Run would fire again.
    std::vector<float> all;
    std::vector<float> in(256 * 8), out(256 * 8);
    for (uint32_t b = 0; b < blocks; ++b) {
      for (uint32_t k = 0; k < 256; ++k)
        for (uint32_t c = 0; c < 8; ++c) in[k * 8 + c] = input(b * 256 + k, c);
      ReverbProcess(out.data(), in.data(), 256, bytes.get());
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  }
};

float Impulse(uint32_t frame, uint32_t slot) { return frame == 0 && slot == 0 ? 1.0f : 0.0f; }

TEST(Reverb, LayoutAndInitialModel) {
  EXPECT_EQ(woMixReverbSize(), 102584u);
  Reverb r;
  ReverbState* s = r.s();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s->combL[i].length, kCombLengths[i]);
    EXPECT_EQ(s->combR[i].length, kCombLengths[i] + 23);
  }
  const int allPass[4] = {556, 441, 341, 225};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s->allPassL[i].length, allPass[i]);
    EXPECT_EQ(s->allPassR[i].length, allPass[i] + 23);
    EXPECT_EQ(s->allPassL[i].feedback, 0.5f);
  }
  // Delay lines lie inside the state, one after another.
  EXPECT_EQ(s->combL[0].buffer, s->lines);
  // With the check above this pins both ends of the delay memory: the last right all-pass ends
  // exactly where the lines do.
  EXPECT_EQ(s->allPassR[3].buffer + s->allPassR[3].length, s->lines + kReverbDelaySamples);
  // The first block applies the default parameters: wet 1/3 x 3 and width 1.
  r.Run(1, [](uint32_t, uint32_t) { return 0.0f; });
  EXPECT_FLOAT_EQ(s->wet1, 1.0f);
  EXPECT_EQ(s->wet2, 0.0f);
  EXPECT_FLOAT_EQ(s->combL[0].feedback, 0.84f);
  EXPECT_FLOAT_EQ(s->combL[0].damp1, 0.2f);
}

TEST(Reverb, MatchesFreeverbImpulseResponses) {
  // The cmt Freeverb plug-in computes the same filters in the same order;
  // float rounding may differ only in the last bits.
  for (const anchors::ReverbCase& c : anchors::kReverbCases) {
    Reverb r;
    woMixReverbSetParams(r.bytes.get(), c.params);
    std::vector<float> out = r.Run(anchors::kReverbFrames / 256, Impulse);
    float peak = 0;
    for (float v : c.left) peak = std::max(peak, std::fabs(v));
    // The tolerance scales with the peak, so all-zero anchors would shrink it to 0 and let a
    // silent reverb pass.
    ASSERT_GT(peak, 0.0f);
    for (int i = 0; i < anchors::kReverbFrames / anchors::kReverbStep; ++i) {
      size_t frame = size_t(i) * anchors::kReverbStep;
      ASSERT_NEAR(out[frame * 8], c.left[i], peak * 1e-5) << "left frame " << frame;
      ASSERT_NEAR(out[frame * 8 + 1], c.right[i], peak * 1e-5) << "right frame " << frame;
    }
  }
}

TEST(Reverb, WidthFreezeInputsAndParameterHandOver) {
  // Width 0: both outputs identical, from a left-only impulse.
  Reverb narrow;
  const float p0[6] = {0, 0.5f, 0.5f, 1.0f / 3, 0, 0};
  woMixReverbSetParams(narrow.bytes.get(), p0);
  std::vector<float> out = narrow.Run(8, Impulse);
  EXPECT_FLOAT_EQ(narrow.s()->wet1, narrow.s()->wet2);
  float energy = 0;
  for (size_t k = 0; k < out.size() / 8; ++k) {
    ASSERT_EQ(out[k * 8], out[k * 8 + 1]);
    energy += out[k * 8] * out[k * 8];
    for (int c = 2; c < 8; ++c) ASSERT_EQ(out[k * 8 + c], 0.0f);
  }
  // Guards the equality above, which two silent outputs would also satisfy.
  EXPECT_GT(energy, 0.0f);

  // Inputs 2..7 change nothing.
  Reverb a, b;
  std::vector<float> plain = a.Run(4, Impulse);
  std::vector<float> noisy = b.Run(4, [](uint32_t f, uint32_t c) { return c >= 2 ? float(f % 7) : Impulse(f, c); });
  EXPECT_EQ(plain, noisy);

  // Freeze: the tail keeps ringing and new input is ignored.
  Reverb frozen;
  frozen.Run(8, Impulse);
  const float freeze[6] = {1, 0.5f, 0.5f, 1.0f / 3, 0, 1};
  woMixReverbSetParams(frozen.bytes.get(), freeze);
  std::vector<float> held = frozen.Run(200, [](uint32_t f, uint32_t c) { return c < 2 ? float(f % 3) : 0.0f; });
  auto blockEnergy = [&](size_t block) {
    double e = 0;
    for (size_t k = block * 256; k < (block + 1) * 256; ++k) e += held[k * 8] * held[k * 8];
    return e;
  };
  // The blocks are 189 x 256 = 48384 frames apart. Half the energy leaves room for fluctuation
  // between blocks, yet a decaying tail would fall far below it.
  EXPECT_GT(blockEnergy(199), 0.5 * blockEnergy(10));
  Reverb quiet;
  quiet.Run(8, Impulse);
  woMixReverbSetParams(quiet.bytes.get(), freeze);
  std::vector<float> silent = quiet.Run(200, [](uint32_t, uint32_t) { return 0.0f; });
  // Both fixtures share the same history and differ in input alone, so exact equality shows that
  // none of the new input got in.
  EXPECT_EQ(held, silent);

  // Two settings between blocks: the second one counts.
  Reverb twice;
  const float first[6] = {0, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
  const float second[6] = {0, 0.9f, 0.3f, 0.6f, 0.5f, 0.7f};
  woMixReverbSetParams(twice.bytes.get(), first);
  woMixReverbSetParams(twice.bytes.get(), second);
  twice.Run(1, Impulse);
  // The first setting would leave 0.1 x 0.28 + 0.7 = 0.728 here instead of 0.952.
  EXPECT_FLOAT_EQ(twice.s()->roomSize, 0.9f * 0.28f + 0.7f);
  EXPECT_FLOAT_EQ(twice.s()->dry, 1.0f);
  EXPECT_FLOAT_EQ(twice.s()->wet, 1.8f);
}

}  // namespace
