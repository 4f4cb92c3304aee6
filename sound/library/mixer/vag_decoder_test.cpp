#include "sound/library/mixer/vag_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "sound/library/mixer/anchors/anchors.h"
#include "sound/library/mixer/test_source.h"

using namespace sound::library::mixer;
using namespace sound::library::mixer::test;

namespace {

std::vector<int16_t> Sine(size_t n, double amplitude, double period) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * i / period)));
  return s;
}

// Reference decode of one block in integer-exact arithmetic.
std::vector<double> ReferenceDecode(const Bytes& blocks) {
  std::vector<double> out;
  double y1 = 0, y2 = 0;
  for (size_t b = 0; b + 16 <= blocks.size(); b += 16) {
    int shift = blocks[b] & 15, p = blocks[b] >> 4;
    for (int i = 0; i < 28; ++i) {
      int nib = (blocks[b + 2 + i / 2] >> ((i & 1) * 4)) & 15;
      int s = static_cast<int16_t>(nib << 12) >> shift;
      double y = s + kVagFilter[p][0] * y1 + kVagFilter[p][1] * y2;
      y2 = y1;
      y1 = y;
      out.push_back(y);
    }
  }
  return out;
}

TEST(VagDecoder, DecodesTheEncodersBlocks) {
  std::vector<int16_t> pcm = Sine(28 * 20, 12000, 37.5);
  Bytes blocks = tools::EncodeVag(pcm);
  ASSERT_EQ(blocks.size(), 20u * 16);
  Source s("VAG ", tools::WriteVagImage(22050, 0, 0, blocks));
  ASSERT_EQ(s.openResult, 0);
  EXPECT_EQ(s.info.channels, 1u);
  EXPECT_EQ(s.info.sampleRate, 22050u);
  uint32_t got;
  std::vector<float> f = s.Decode(600, &got);
  EXPECT_EQ(got, 560u);
  EXPECT_EQ(s.status, kDecodeEnded);
  std::vector<double> ref = ReferenceDecode(blocks);
  double worst = 0;
  for (uint32_t i = 0; i < got; ++i) {
    for (int k = 0; k < 8; ++k) ASSERT_EQ(f[i * 8 + k], f[i * 8]);
    EXPECT_NEAR(f[i * 8] * 32768.0, ref[i], 0.5) << i;  // float filter within half an LSB
    worst = std::max(worst, std::fabs(f[i * 8] * 32768.0 - pcm[i]));
  }
  EXPECT_LT(worst, 600.0);  // the encoder tracks the signal
}

TEST(VagDecoder, EndFlagSilentPredictorsAndLoops) {
  Bytes blocks = tools::EncodeVag(Sine(28 * 4, 8000, 20));
  Bytes ended = blocks;
  ended[2 * 16 + 1] = 7;  // third block ends the sound
  Source e("VAG ", tools::WriteVagImage(48000, 0, 0, ended));
  uint32_t got;
  e.Decode(200, &got);
  EXPECT_EQ(got, 56u);
  EXPECT_EQ(e.status, kDecodeEnded);

  for (int predictor = 5; predictor < 16; ++predictor) {
    Bytes bad = blocks;
    bad[16] = static_cast<uint8_t>((predictor << 4) | 2);
    Source p("VAG ", tools::WriteVagImage(48000, 0, 0, bad));
    std::vector<float> f = p.Decode(112, &got);
    ASSERT_EQ(got, 112u);
    for (int i = 28; i < 56; ++i) ASSERT_EQ(f[i * 8], 0.0f) << predictor;
  }

  // Loop start 30 (in effect block 2, at sample 56), length 40: samples
  // 0..69, then the count restarts at 30 with the history carried over.
  Source l("VAG ", tools::WriteVagImage(48000, 30, 40, blocks));
  EXPECT_EQ(l.info.loopLimit, -1);
  std::vector<float> f = l.Decode(75, &got);
  EXPECT_EQ(got, 75u);
  EXPECT_EQ(l.status, kDecodeLooped);

  // Bad headers and loops past the data.
  EXPECT_EQ(Source("VAG ", Bytes(63, 0)).openResult, kBad);
  EXPECT_EQ(Source("VAG ", tools::WriteVagImage(48000, 0, 0, Bytes(15, 0))).openResult, kBad);
  Source far("VAG ", tools::WriteVagImage(48000, 1000, 10, blocks));
  EXPECT_EQ(far.info.loopLimit, 0);
  far.Decode(500, &got);
  EXPECT_EQ(got, 112u);
}

TEST(VagDecoder, AgreesWithFfmpeg) {
  // ffmpeg decodes in integers and truncates every output that feeds its
  // filter history; this decoder keeps the history in float without
  // clamping. Blocks without prediction agree within 1 LSB; with the
  // recursive predictors the truncation adds up by the filter's DC gain
  // (up to 16 for predictor 1, 32 for predictor 4), so the bound is 64 LSB,
  // far below what a misread nibble, shift or table entry would give.
  for (const anchors::VagSet& set : anchors::kVagSets) {
    bool flat = std::string(set.name) == "predictor 0 only";
    Bytes blocks(set.blocks, set.blocks + sizeof set.blocks);
    Source s("VAG ", tools::WriteVagImage(48000, 0, 0, blocks));
    uint32_t got;
    std::vector<float> f = s.Decode(1120, &got);
    ASSERT_EQ(got, 1120u);
    for (uint32_t i = 0; i < got; ++i) {
      double ours = f[i * 8] * 32768.0;
      if (std::fabs(ours) > 32000) continue;  // ffmpeg clamps at full scale
      ASSERT_NEAR(ours, set.decoded[i], flat ? 1.0 : 64.0) << set.name << " sample " << i;
    }
  }
}

}  // namespace
