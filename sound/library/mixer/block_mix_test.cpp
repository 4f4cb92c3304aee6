#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sound/library/mixer/effect.h"
#include "sound/library/mixer/engine.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/mixer/reverb.h"

using namespace sound::library::mixer;
using namespace sound::library::mixer::test;

namespace {

std::vector<int16_t> Ramp(size_t n, int step) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>((int(i) * step) % 32000);
  return s;
}

TEST(BlockMix, FullRateSourcePassesUnchangedAfterItsFadeIn) {
  Mixer m;
  std::vector<int16_t> src = Ramp(2048, 7);
  MixerChannel& c = m.Ch(m.Play(src));
  std::vector<float> first = m.Block();
  EXPECT_EQ(c.Position(), 256u);
  // The first block fades in from silence: frame k at (k + 1) / 256.
  for (uint32_t k = 0; k < 256; ++k) ASSERT_FLOAT_EQ(first[k * 8], src[k] / 32768.0f * float(k + 1) / 256.0f);
  for (int b = 1; b < 4; ++b) {
    std::vector<float> out = m.Block();
    EXPECT_EQ(c.Position(), 256u * (b + 1));
    for (uint32_t k = 0; k < 256; ++k) {
      float want = src[b * 256 + k] / 32768.0f;
      ASSERT_EQ(out[k * 8], want) << b << " " << k;
      ASSERT_EQ(out[k * 8 + 1], want);
      for (int ch = 2; ch < 8; ++ch) ASSERT_EQ(out[k * 8 + ch], 0.0f);
    }
  }
  // A volume change ramps over the next block.
  c.node.volume = 0.5f;
  std::vector<float> out = m.Block();
  EXPECT_FLOAT_EQ(out[255 * 8], src[4 * 256 + 255] / 32768.0f * 0.5f);
  EXPECT_FLOAT_EQ(out[0], src[4 * 256] / 32768.0f * (1.0f - 0.5f / 256.0f));
}

TEST(BlockMix, LowerRateSourceIsResampledContinuously) {
  Mixer m;
  std::vector<int16_t> src = Ramp(8000, 3);  // a straight line interpolates exactly
  MixerChannel& c = m.Ch(m.Play(src, 1, 32000));
  m.Block();
  const int blocks = 30;
  for (int b = 1; b < blocks; ++b) {
    std::vector<float> out = m.Block();
    for (uint32_t k = 0; k < 256; ++k) {
      // A frame landing on a source frame may lean on the zeroed frame
      // after it by the float position's last bits (a few parts in 10^4).
      double pos = double(b * 256 + k) * 32000.0 / 48000.0;
      ASSERT_NEAR(out[k * 8] * 32768.0, pos * 3, 0.25 + pos * 3 * 2e-4) << b << " " << k;
    }
  }
  // 256 x 32000 / 48000 = 170.67 frames a block, plus the frames read ahead.
  EXPECT_NEAR(double(c.Position()) / blocks, 170.67, 0.1);
}

// A source attached at a higher rate is seen by the mix before its pitch is
// clamped again: the block still reads at most 1024 source frames.
TEST(BlockMix, RateAndPitchBeyondTheClampReadAtMost1024FramesABlock) {
  Mixer m;
  std::vector<int16_t> src = Ramp(16384, 1);
  MixerChannel& c = m.Ch(m.Play(src));
  c.SetRate(4.0f);  // 1024 frames a block at 48000 Hz
  c.sourceRate = 96000;
  for (int b = 0; b < 3; ++b) m.Block();
  EXPECT_NEAR(double(c.Position()), 3 * 1024.0, 4.0);
}

TEST(BlockMix, EndAndBlockCallbacksInOnePass) {
  Mixer m;
  struct Log {
    std::vector<std::string> calls;
  } log;
  MixerChannel& c = m.Ch(m.Play(Constant(100, 3000)));
  c.blockCallback = {
      [](void* u, uint32_t frames, int32_t status) {
        static_cast<Log*>(u)->calls.push_back("block " + std::to_string(frames) + " " + std::to_string(status));
      },
      &log};
  c.endCallback = {
      [](void* u, uint32_t frames, int32_t status) {
        static_cast<Log*>(u)->calls.push_back("end " + std::to_string(frames) + " " + std::to_string(status));
      },
      &log};
  uint32_t engineBlocks = 0;
  m.engine.SetBlockCallback([](void* u, uint32_t counter) { *static_cast<uint32_t*>(u) = counter + 1; }, &engineBlocks);
  std::vector<float> out = m.Block();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"block 100 1", "end 100 1"}));
  // The seven blocks that filled the ring came first.
  EXPECT_EQ(engineBlocks, kRingBlocks + 1);
  EXPECT_EQ(m.engine.BlockCounter(), kRingBlocks + 1);
  EXPECT_EQ(c.state.load(), kChannelStopped);
  EXPECT_FALSE(c.IsBusy());
  EXPECT_FALSE(c.IsReleased(c.serial));  // stopped, still claimed
  EXPECT_NE(out[99 * 8], 0.0f);
  for (uint32_t k = 101; k < 256; ++k) ASSERT_EQ(out[k * 8], 0.0f) << k;
  m.Block();
  EXPECT_EQ(log.calls.size(), 2u);

  // A looping source calls its loop callback at each wrap.
  MixerChannel& l = m.Ch(m.Play(Constant(300, 5), 1, 48000, 0, 300));
  int loops = 0;
  l.loopCallback = {[](void* u, uint32_t, int32_t s) { *static_cast<int*>(u) += s == 2; }, &loops};
  for (int i = 0; i < 6; ++i) m.Block();
  EXPECT_EQ(loops, 5);  // 1536 frames pass the 300-frame loop end 5 times
}

TEST(BlockMix, SendsReachOnlyTheFirstSendTargetThroughFxBusZero) {
  RegisterBuiltInEffects();
  VolumeParams unity;
  for (int c = 0; c < 8; ++c) unity.current[c] = unity.target[c] = 1.0f;
  struct Case {
    const char* name;
    bool fxEffect;
    float sendA, sendB;
    float want;  // output 0 in steady state, with A = 0.25 and B = 0.125
  };
  const Case cases[] = {
      {"no sends", true, 0, 0, 0.375f},
      {"both send, first target heard", true, 1, 1, 0.625f},
      {"only the second sends", true, 0, 1, 0.5f},
      {"fx bus without effect drops its input", false, 1, 1, 0.375f},
  };
  for (const Case& c : cases) {
    Mixer m;
    if (c.fxEffect) m.engine.FxBus(0)->SetEffect(1, ChunkId("VOLP"), &unity);
    int32_t a = m.Play(Constant(4096, 8192));
    int32_t b = m.Play(Constant(4096, 4096));
    ASSERT_LT(a, b);
    m.Ch(a).node.sendTargetId = 5;
    m.Ch(b).node.sendTargetId = 7;
    m.Ch(a).node.sendLevel = c.sendA;
    m.Ch(b).node.sendLevel = c.sendB;
    m.Block();
    std::vector<float> out = m.Block();
    EXPECT_FLOAT_EQ(out[100 * 8], c.want) << c.name;
  }
}

TEST(BlockMix, ReverbHearsOnlySends) {
  RegisterBuiltInEffects();
  auto run = [](float sendLevel) {
    Mixer m;
    auto reverb = std::make_unique<unsigned char[]>(woMixReverbSize());
    woMixReverbInit(reverb.get());
    m.engine.FxBus(0)->SetEffect(0, ChunkId("FRVB"), reverb.get());
    int32_t ch = m.Play(Constant(4096, 8000));
    m.Ch(ch).node.sendLevel = sendLevel;
    std::vector<float> all;
    for (int i = 0; i < 12; ++i) {
      std::vector<float> b = m.Block();
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  };
  std::vector<float> dry = run(0.0f), wet = run(0.5f);
  Mixer plain;
  plain.Play(Constant(4096, 8000));
  std::vector<float> reference;
  for (int i = 0; i < 12; ++i) {
    std::vector<float> b = plain.Block();
    reference.insert(reference.end(), b.begin(), b.end());
  }
  EXPECT_EQ(dry, reference);
  EXPECT_NE(wet, reference);
}

TEST(BlockMix, ChannelSlotsGainsAndNoClipping) {
  Mixer m;
  VolumeParams half;
  for (int c = 0; c < 8; ++c) half.current[c] = half.target[c] = 0.5f;
  int32_t ch = m.Play(Constant(4096, 32767));
  MixerChannel& c = m.Ch(ch);
  const float gains[3] = {3.0f, 0.0f, 2.0f};
  c.SetGainRow(gains, 3, 0);
  c.node.SetEffect(2, ChunkId("VOLP"), &half);
  m.Block();
  std::vector<float> out = m.Block();
  EXPECT_FLOAT_EQ(out[10 * 8 + 0], 1.5f * 32767 / 32768.0f);  // above 1.0: the float mix is not clipped
  EXPECT_EQ(out[10 * 8 + 1], 0.0f);
  EXPECT_FLOAT_EQ(out[10 * 8 + 2], 1.0f * 32767 / 32768.0f);
  m.engine.Bus(0)->volume = 2.0f;
  m.Block();
  EXPECT_FLOAT_EQ(m.Block()[0], 3.0f * 32767 / 32768.0f);
}

TEST(BlockMix, TickStatisticsOverWindowsOf46Blocks) {
  Mixer m;
  for (int i = 0; i < 4; ++i) m.Play(Constant(48000, 100));
  // The seven blocks that filled the ring open the first window.
  for (uint32_t i = kRingBlocks; i < 45; ++i) m.Block();
  EXPECT_GT(m.engine.LastTickTime(), 0.0);
  EXPECT_EQ(m.engine.AverageTickTime(), 0.0);  // no complete window yet
  m.Block();
  EXPECT_GT(m.engine.AverageTickTime(), 0.0);
  EXPECT_GE(m.engine.PeakTickTime(), m.engine.AverageTickTime());
  EXPECT_EQ(m.engine.BlockCounter(), 46u);
  for (int i = 0; i < 46; ++i) m.Block();
  EXPECT_EQ(m.engine.BlockCounter(), 92u);
}

}  // namespace
