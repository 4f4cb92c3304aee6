/*
 * Runs the built-in effects on small blocks of eight-slot frames and checks their output, their
 * parameter blocks and the tables that hold them. Mixing, pitch and volume are compared with
 * values worked out by hand, while the filters are compared with anchor tables of cutoffs and
 * coefficients. The "IIRF" tests follow its order of calls: init, begin, add, commit, and then a
 * process call that takes the new set over. The registry is global, so tests that need known
 * contents register the built-ins again first.
 */
#include "sound/library/mixer/effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "sound/library/mixer/anchors/anchors.h"
#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/reverb.h"

using namespace sound::library::mixer;

namespace {

// Fills n interleaved frames from a function of frame and slot. The parameter is a plain function
// pointer, so lambdas passed here cannot capture.
std::vector<float> Frames(uint32_t n, float (*value)(uint32_t frame, uint32_t slot)) {
  std::vector<float> v(size_t(n) * 8);
  for (uint32_t k = 0; k < n; ++k)
    for (uint32_t c = 0; c < 8; ++c) v[k * 8 + c] = value(k, c);
  return v;
}

TEST(EffectRegistry, BuiltInsInOrderAndTwelveAtMost) {
  RegisterBuiltInEffects();
  const uint32_t tags[] = {ChunkId("MIX "), ChunkId("PTCH"), ChunkId("VOLP"),
                           ChunkId("FRVB"), ChunkId("LHPF"), ChunkId("IIRF")};
  for (uint32_t t : tags) EXPECT_NE(FindEffect(t), nullptr);
  EXPECT_EQ(FindEffect(ChunkId("FRVB"))->init, &ReverbEffectInit);
  EXPECT_EQ(FindEffect(ChunkId("nope")), nullptr);
  EffectEntry extra{0, MixAdd, 0, 0, nullptr, nullptr, nullptr};
  // Six extras on top of the six built-ins fill all twelve places; the shift changes the last
  // character of the tag, as "EXT0", "EXT1" and so on.
  for (uint32_t i = 0; i < 6; ++i) {
    extra.tag = ChunkId("EXT0") + (i << 24);
    EXPECT_EQ(RegisterEffect(extra), extra.tag);
  }
  extra.tag = ChunkId("13th");
  EXPECT_EQ(RegisterEffect(extra), 0u);
  EXPECT_EQ(FindEffect(extra.tag), nullptr);
  RegisterBuiltInEffects();
  // Registering the built-ins empties the registry first, so the extras are gone.
  EXPECT_EQ(FindEffect(ChunkId("EXT0")), nullptr);
}

TEST(BlockEffects, MixPitchAndVolume) {
  // Two frames more than the 256 processed, so the input goes on past the end of the block for
  // interpolation.
  std::vector<float> in = Frames(258, [](uint32_t k, uint32_t c) { return float(k * 10 + c); });
  std::vector<float> out(256 * 8, 1.0f);
  MixAdd(out.data(), in.data(), 256, nullptr);
  // Mixing adds to what is there: 1 + (5 * 10 + 3) = 54.
  EXPECT_EQ(out[5 * 8 + 3], 54.0f);

  // Step 1 from position 0 reproduces the input; a half step interpolates.
  PitchParams p{0, 1.0f, 0.0f};
  PitchProcess(out.data(), in.data(), 256, &p);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin()));
  p = {0, 0.5f, 0.0f};
  PitchProcess(out.data(), in.data(), 256, &p);
  // Output frame 3 lies at input position 3 * 0.5 = 1.5, halfway between 12 and 22 in slot 2.
  EXPECT_EQ(out[3 * 8 + 2], 17.0f);  // between frames 1 and 2
  EXPECT_EQ(p.position, 0.0f);       // the block is not written back
  // A step of 3 would change the output visibly, so an exact copy shows that the step is ignored
  // here.
  p = {256, 3.0f, 0.0f};             // pass-through count = frame count
  PitchProcess(out.data(), in.data(), 256, &p);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin()));

  // Ramp from 0 to 1 over 256 frames: frame k scaled by (k + 1) / 256.
  std::vector<float> ones(256 * 8, 1.0f);
  VolumeParams v;
  for (int c = 0; c < 8; ++c) v.target[c] = 1.0f;
  VolumeProcess(out.data(), ones.data(), 256, &v);
  for (uint32_t k = 0; k < 256; ++k) ASSERT_FLOAT_EQ(out[k * 8 + 4], float(k + 1) / 256.0f);
  // The ramp leaves the current gain at the target, which is why the next block with the same
  // parameters is constant.
  EXPECT_EQ(v.current[7], 1.0f);
  VolumeProcess(out.data(), ones.data(), 256, &v);  // equal gains: constant
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[255 * 8], 1.0f);
}

TEST(Lhpf, CoefficientsAndCutoffs) {
  LhpfPair open = LhpfCoefficients(2.0f);
  EXPECT_EQ(open.g, 1.0f);
  EXPECT_EQ(open.k, 0.0f);
  // Values below 0 are treated as 0.
  LhpfPair zero = LhpfCoefficients(0.0f), below = LhpfCoefficients(-1.0f);
  EXPECT_EQ(zero.g, below.g);
  EXPECT_EQ(zero.k, below.k);

  // Impulse responses measured at the -3 dB frequencies numpy found by FFT.
  for (const auto& row : anchors::kLhpfCutoffs) {
    for (int stage = 0; stage < 2; ++stage) {
      // A new parameter block for each stage, so its filter histories start at zero.
      LhpfParams b;
      LhpfPair pair = LhpfCoefficients(float(row[0]));
      if (stage == 0) {
        b.g1 = pair.g, b.k1 = pair.k, b.g2 = 0, b.k2 = 0;  // low-pass alone
      } else {
        b.g1 = 1, b.k1 = 0, b.g2 = pair.g, b.k2 = pair.k;  // high-pass on an open low-pass
      }
      // 65536 frames give the impulse response room to die away before it is summed.
      const uint32_t n = 1 << 16;
      std::vector<float> in(size_t(n) * 8, 0.0f), out(size_t(n) * 8);
      in[0] = 1.0f;
      LhpfProcess(out.data(), in.data(), n, &b);
      // Size of the frequency response at one frequency, summed directly from slot 0 of the
      // impulse response at 48000 frames per second.
      auto response = [&](double hz) {
        std::complex<double> sum = 0;
        for (uint32_t k = 0; k < n; ++k)
          sum += double(out[size_t(k) * 8]) * std::polar(1.0, -2 * M_PI * hz * k / 48000);
        return std::abs(sum);
      };
      // The reference is the middle of the pass band: 0 Hz for the low-pass and half the sample
      // rate for the high-pass. At the cutoff the response must have fallen to about 0.707 of it.
      double pass = response(stage == 0 ? 0.0 : 24000.0);
      // A row holds the control value, then the low-pass cutoff, then the high-pass cutoff.
      double at = response(row[1 + stage]);
      EXPECT_NEAR(at / pass, 1 / std::sqrt(2.0), 0.01) << row[0] << " stage " << stage;
    }
  }
}

TEST(Iirf, CoefficientsMatchTheBilinearTransform) {
  auto block = std::make_unique<unsigned char[]>(IirfSize());
  EXPECT_EQ(IirfSize(), 2092u);
  IirfInit(block.get());
  // The area pointer is read after IirfInit, because the freshly allocated block holds zeros
  // there.
  IirfArea* a = reinterpret_cast<IirfBlock*>(block.get())->area;
  for (const anchors::IirfCase& c : anchors::kIirfCases) {
    // Starts an empty staged set. Without it the orders of successive cases would add up and the
    // check on stagingOrder would fail.
    IirfBegin(block.get());
    ASSERT_TRUE(IirfAdd(block.get(), c.type, c.freq, c.q, c.order, c.gain));
    EXPECT_EQ(a->stagingOrder, c.order);
    // Each section is second order, so an order of 4 gives two sections with the same
    // coefficients.
    for (int s = 0; s < c.order / 2; ++s) {
      const IirfSection& r = a->staging[s];
      EXPECT_EQ(r.one, 1.0f);
      EXPECT_NEAR(r.a1, c.a1, 1e-6) << c.type << " " << c.freq;
      EXPECT_NEAR(r.a2, c.a2, 1e-6);
      EXPECT_NEAR(r.b0, c.b0, 1e-6);
      EXPECT_NEAR(r.b1, c.b1, 1e-6);
      EXPECT_NEAR(r.b2, c.b2, 1e-6);
    }
  }
  // Refused: unknown types, negative orders, more than sixteen sections.
  IirfBegin(block.get());
  EXPECT_FALSE(IirfAdd(block.get(), 4, 1000, 707, 2, 0));
  EXPECT_FALSE(IirfAdd(block.get(), -1, 1000, 707, 2, 0));
  EXPECT_FALSE(IirfAdd(block.get(), 0, 1000, 707, -2, 0));
  // Order 30 takes 15 of the 16 places. Order 4 would need two more and is refused whole, while
  // order 2 still fits and brings the total to 32.
  EXPECT_TRUE(IirfAdd(block.get(), 0, 1000, 707, 30, 0));
  EXPECT_FALSE(IirfAdd(block.get(), 0, 1000, 707, 4, 0));
  EXPECT_TRUE(IirfAdd(block.get(), 0, 1000, 707, 2, 0));
  EXPECT_EQ(a->stagingOrder, 32);
}

TEST(Iirf, CommittedSetTakesOverAtTheNextBlockWithClearHistories) {
  auto block = std::make_unique<unsigned char[]>(IirfSize());
  IirfInit(block.get());
  // The output starts at 5 so that a block the filter does not write can be told apart.
  std::vector<float> in(64 * 8, 1.0f), out(64 * 8, 5.0f);
  IirfProcess(out.data(), in.data(), 64, block.get());
  EXPECT_EQ(out[0], 5.0f);  // no section: the output is not written

  IirfBegin(block.get());
  IirfAdd(block.get(), 0, 1000, 707, 2, 0);
  IirfProcess(out.data(), in.data(), 64, block.get());
  EXPECT_EQ(out[0], 5.0f);  // staged but not committed
  IirfCommit(block.get());
  IirfProcess(out.data(), in.data(), 64, block.get());
  // The anchor must describe the filter added above: low-pass, 1000 Hz, Q 0.707, order 2.
  const anchors::IirfCase& c = anchors::kIirfCases[0];
  EXPECT_NEAR(out[0], c.b0, 1e-6);                       // step response, first frame
  // With a constant input of 1 the second output is b0 + b1 less a1 times the first output, which
  // was b0.
  EXPECT_NEAR(out[8], c.b0 + c.b1 - c.a1 * c.b0, 1e-5);  // second frame
  float settled = out[63 * 8];

  // A new set committed while the first runs: histories start from zero.
  IirfBegin(block.get());
  IirfAdd(block.get(), 0, 1000, 707, 2, 0);
  IirfCommit(block.get());
  IirfProcess(out.data(), in.data(), 64, block.get());
  // The new set has the same coefficients as the old, so only cleared histories can bring the
  // first frame back to b0.
  EXPECT_NEAR(out[0], c.b0, 1e-6);
  EXPECT_NE(out[0], settled);
}

TEST(EffectInstances, CreateUpdateDestroy) {
  RegisterBuiltInEffects();
  EffectInstances table(2);
  EXPECT_EQ(table.Create(0, ChunkId("LHPF"), nullptr), 0u);  // no init: nothing made
  EXPECT_FALSE(table.IsUsed(0));
  // Index 2 is one past the end of a table of two.
  EXPECT_EQ(table.Create(2, ChunkId("FRVB"), nullptr), 0u);
  // The reverb needs more than an instance holds; a registered effect with a
  // small state shows the table's work.
  static int terms = 0;
  EffectEntry small{ChunkId("SMAL"),
                    MixAdd,
                    4,
                    0,
                    [](void* s, void*) -> uint32_t {
                      *static_cast<float*>(s) = 1.0f;
                      return 1;
                    },
                    [](void*) { ++terms; },
                    [](void* s, const void* v) -> uint32_t {
                      *static_cast<float*>(s) = *static_cast<const float*>(v);
                      // More than the low byte is set, to show that Update hands the result back
                      // unchanged.
                      return 0x101;
                    }};
  RegisterEffect(small);
  EXPECT_EQ(table.Create(1, small.tag, nullptr), 1u);
  EXPECT_TRUE(table.IsUsed(1));
  EXPECT_EQ(table.Tag(1), small.tag);
  EXPECT_EQ(table.Create(1, small.tag, nullptr), 0u);  // in use
  float v = 0.25f;
  EXPECT_EQ(table.Update(1, &v), 0x101u);
  EXPECT_EQ(*static_cast<float*>(table.State(1)), 0.25f);
  // Instance 0 was never created, so its update answers 0.
  EXPECT_EQ(table.Update(0, &v), 0u);
  table.Destroy(1);
  EXPECT_EQ(terms, 1);
  EXPECT_FALSE(table.IsUsed(1));
  table.Create(0, small.tag, nullptr);
  {
    EffectInstances other(1);
    other.Create(0, small.tag, nullptr);
  }
  // One from Destroy and one from the inner table. The instance just made in the outer table is
  // still alive and not counted yet.
  EXPECT_EQ(terms, 2);  // destroying a table terms its used instances
}

}  // namespace
