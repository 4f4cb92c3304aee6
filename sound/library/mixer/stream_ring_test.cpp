// Streaming sources: the ring a stream thread fills through free space and
// submit while the mixing thread decodes.
#include "sound/library/mixer/stream_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "sound/library/mixer/test_source.h"

using namespace sound::library::mixer;
using namespace sound::library::mixer::test;
using tools::ChunkOrder;

namespace {

std::vector<int> Values(const std::vector<float>& f, uint32_t n) {
  std::vector<int> v;
  for (uint32_t i = 0; i < n; ++i) v.push_back(static_cast<int>(std::lround(f[i * 8] * 32768.0f)));
  return v;
}

TEST(StreamRing, SubmitRefusesWhatDoesNotFitAndLastDataFixesTheStop) {
  Bytes ring(64);  // 32 mono frames
  Source s("PCML", tools::PcmHeader(1, 48000, 0, 0, 0), &ring, true);
  ASSERT_EQ(s.openResult, 0);
  EXPECT_EQ(s.FreeSpace(), 64u);
  EXPECT_EQ(s.Submit(tools::PcmSamples(Ramp(40), ChunkOrder::Little)), 0u);  // 80 bytes: refused
  EXPECT_EQ(s.FreeSpace(), 64u);
  EXPECT_EQ(s.Submit(tools::PcmSamples(Ramp(20), ChunkOrder::Little)), 40u);
  EXPECT_EQ(s.FreeSpace(), 24u);

  // Underrun: a run not fully delivered waits.
  uint32_t got;
  s.Decode(30, &got);
  EXPECT_EQ(got, 0u);
  std::vector<float> f = s.Decode(20, &got);
  EXPECT_EQ(got, 20u);
  EXPECT_EQ(Values(f, 20), [] {
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(i);
    return v;
  }());
  EXPECT_EQ(s.FreeSpace(), 64u);

  // Data wrapping round the ring's end, then the last data.
  EXPECT_EQ(s.Submit(tools::PcmSamples(Ramp(30, 2), ChunkOrder::Little), kSubmitLast), 60u);
  EXPECT_EQ(s.FreeSpace(), 0u);
  EXPECT_EQ(s.Submit(tools::PcmSamples(Ramp(1), ChunkOrder::Little)), 0u);
  f = s.Decode(40, &got);
  EXPECT_EQ(got, 30u);
  EXPECT_EQ(s.status, kDecodeEnded);
  EXPECT_EQ(Values(f, 3), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(Values(f, 30).back(), 58);
}

TEST(StreamRing, LoopingStreamWrapsBothSides) {
  // Loop frames 4..11 of a mono stream; the player delivers 0..11 then the
  // loop again and again.
  Bytes ring(24);  // 12 frames
  Source s("PCML", tools::PcmHeader(1, 48000, 0, 4, 8), &ring, true);
  ASSERT_EQ(s.openResult, 0);
  auto frames = [](int from, int to) {
    std::vector<int16_t> v;
    for (int i = from; i < to; ++i) v.push_back(static_cast<int16_t>(i));
    return tools::PcmSamples(v, ChunkOrder::Little);
  };
  EXPECT_EQ(s.Submit(frames(0, 12)), 24u);
  EXPECT_EQ(s.FreeSpace(), 0u);
  uint32_t got;
  std::vector<float> f = s.Decode(12, &got);
  EXPECT_EQ(got, 12u);
  EXPECT_EQ(s.status, kDecodeLooped);
  EXPECT_EQ(s.FreeSpace(), 24u);
  EXPECT_EQ(s.Submit(frames(4, 12)), 16u);
  EXPECT_EQ(s.Submit(frames(4, 8)), 8u);  // the next lap's first half
  EXPECT_EQ(s.FreeSpace(), 0u);
  f = s.Decode(12, &got);
  EXPECT_EQ(got, 12u);
  EXPECT_EQ(Values(f, 12), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 4, 5, 6, 7}));
}

TEST(StreamRing, VagStreamAndBadRings) {
  Bytes blocks = tools::EncodeVag(Ramp(28 * 4, 100));
  Bytes ring(64);
  Source s("VAG ", tools::WriteVagImage(48000, 0, 0, {}), &ring, true);
  ASSERT_EQ(s.openResult, 0);
  EXPECT_EQ(s.FreeSpace(), 64u);
  EXPECT_EQ(s.Submit(Bytes(blocks.begin(), blocks.begin() + 32)), 32u);
  uint32_t got;
  s.Decode(100, &got);
  EXPECT_EQ(got, 56u);  // two blocks delivered
  EXPECT_EQ(s.Submit(Bytes(blocks.begin() + 32, blocks.end()), kSubmitLast), 32u);
  EXPECT_EQ(s.FreeSpace(), 0u);
  s.Decode(100, &got);
  EXPECT_EQ(got, 56u);
  EXPECT_EQ(s.status, kDecodeEnded);

  Bytes tiny(1);
  EXPECT_EQ(Source("PCML", tools::PcmHeader(2, 48000, 0, 0, 0), &tiny, true).openResult, kBad);
  Bytes small(8);
  EXPECT_EQ(Source("VAG ", tools::WriteVagImage(48000, 0, 0, {}), &small, true).openResult, kBad);
  // Free space and submit are nothing for a source in memory.
  Bytes data = tools::PcmSamples(Ramp(8), ChunkOrder::Little);
  Source m("PCML", tools::PcmHeader(1, 48000, 8, 0, 0), &data);
  EXPECT_EQ(m.FreeSpace(), 0u);
  EXPECT_EQ(m.Submit(data), 0u);
}

TEST(StreamRing, StreamThreadAndMixingThreadHandOverWithoutTearing) {
  // One thread feeds a ramp in uneven pieces while this one decodes; every
  // frame must come out once and in order, whatever the interleaving.
  constexpr int kFrames = 200000;
  Bytes ring(2 * 997);
  Source s("PCML", tools::PcmHeader(1, 48000, 0, 0, 0), &ring, true);
  ASSERT_EQ(s.openResult, 0);
  Bytes all = tools::PcmSamples(
      [] {
        std::vector<int16_t> v(kFrames);
        for (int i = 0; i < kFrames; ++i) v[i] = static_cast<int16_t>(i % 30011);
        return v;
      }(),
      ChunkOrder::Little);
  std::thread feeder([&] {
    size_t pos = 0;
    for (uint32_t piece = 1; pos < all.size(); piece = piece % 613 + 37) {
      size_t n = std::min<size_t>(piece * 2, all.size() - pos);
      uint32_t flag = pos + n == all.size() ? kSubmitLast : 0;
      if (s.d->submit(&s.state, all.data() + pos, uint32_t(n), flag) == n)
        pos += n;
      else
        std::this_thread::yield();
    }
  });
  std::vector<float> out(300 * 8);
  int next = 0;
  int32_t status = 0;
  while (status != kDecodeEnded) {
    uint32_t got = s.d->decode(&s.state, DecodeTarget{out.data(), 300}, &status);
    for (uint32_t i = 0; i < got; ++i, ++next) ASSERT_EQ(std::lround(out[i * 8] * 32768.0f), next % 30011) << next;
    if (got == 0) std::this_thread::yield();
  }
  feeder.join();
  EXPECT_EQ(next, kFrames);
}

}  // namespace
