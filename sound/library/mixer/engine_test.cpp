/*
 * Checks the engine's channel table, play states, rate clamp, source refusal and effect slots,
 * each test on a Mixer of its own. Calls on the engine and its channels take effect in the calling
 * code, while m.Block() runs the mixing side. A freed channel therefore passes through two steps:
 * FreeChannel asks for the release, and a later block completes it. Serials tell one claim of a
 * channel from the next.
 */
#include "sound/library/mixer/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "sound/library/mixer/effect.h"
#include "sound/library/mixer/mixer_test_util.h"

using namespace sound::library::mixer;
using namespace sound::library::mixer::test;

namespace {

TEST(MixerEngine, ClaimsRoundRobinAndReleasesAfterTheNextBlock) {
  Mixer m;
  std::set<int32_t> claimed;
  std::vector<uint32_t> serials;
  for (int i = 0; i < 192; ++i) {
    int32_t ch = m.engine.AllocChannel();
    ASSERT_GE(ch, 0);
    claimed.insert(ch);
    serials.push_back(m.Ch(ch).serial);
  }
  EXPECT_EQ(claimed.size(), 192u);
  EXPECT_EQ(m.engine.ChannelsInUse(), 192u);
  EXPECT_EQ(std::set<uint32_t>(serials.begin(), serials.end()).size(), 192u);
  EXPECT_EQ(m.engine.AllocChannel(), -1);
  EXPECT_EQ(m.engine.AllocFailures(), 1u);

  // The serial has to be read before the release, since the next claim of channel 17 replaces it.
  uint32_t oldSerial = m.Ch(17).serial;
  EXPECT_EQ(m.engine.FreeChannel(17), 17);
  EXPECT_EQ(m.engine.FreeChannel(17), -1);  // already on its way out
  // The count drops to 191 when the release is asked for, although the channel cannot be claimed
  // again until a block has run.
  EXPECT_EQ(m.engine.ChannelsInUse(), 191u);
  EXPECT_FALSE(m.Ch(17).IsReleased(oldSerial));
  EXPECT_EQ(m.engine.AllocChannel(), -1);  // not before the mixing side let it go
  EXPECT_EQ(m.engine.AllocFailures(), 2u);
  m.Block();
  EXPECT_TRUE(m.Ch(17).IsReleased(oldSerial));
  // The other 191 channels are still claimed, so 17 is the one index the engine can hand out.
  EXPECT_EQ(m.engine.AllocChannel(), 17);
  EXPECT_NE(m.Ch(17).serial, oldSerial);
  EXPECT_NE(m.Ch(17).serial, 0u);
  // A holder of the old serial still reads "released" after the channel has a new owner, so a
  // stale handle is not taken for the new claim.
  EXPECT_TRUE(m.Ch(17).IsReleased(oldSerial));
  EXPECT_EQ(m.engine.FreeChannel(-1), -1);
  EXPECT_EQ(m.engine.FreeChannel(192), -1);
}

TEST(MixerEngine, ClaimsFailWhileDetached) {
  Mixer m(nullptr);
  EXPECT_TRUE(m.engine.initialised());
  EXPECT_FALSE(m.engine.attached());
  EXPECT_EQ(m.engine.AllocChannel(), -1);
  EXPECT_EQ(m.engine.AllocFailures(), 0u);  // not a full table
  EXPECT_TRUE(m.Block().empty());
  EXPECT_TRUE(m.Reattach());
  int32_t ch = m.engine.AllocChannel();
  EXPECT_GE(ch, 0);
  // A release asked for while detached completes once a mixing thread runs
  // again.
  m.engine.DetachOutput();
  EXPECT_EQ(m.engine.FreeChannel(ch), ch);
  // No block has run since the request, so the claim is still held.
  EXPECT_TRUE(m.Ch(ch).claimed.load());
  EXPECT_TRUE(m.Reattach());
  m.Block();
  EXPECT_FALSE(m.Ch(ch).claimed.load());
}

TEST(MixerEngine, PlayStopAndNestedPause) {
  Mixer m;
  int32_t bare = m.engine.AllocChannel();
  m.Ch(bare).Play();  // no source: stays stopped
  EXPECT_EQ(m.Ch(bare).state.load(), kChannelStopped);
  EXPECT_FALSE(m.Ch(bare).IsBusy());

  MixerChannel& c = m.Ch(m.Play(Constant(48000, 100)));
  EXPECT_EQ(c.state.load(), kChannelPlaying);
  // Pauses are counted: two of them need two resumes. After the first resume the channel is still
  // stopped but counts as busy.
  c.Pause(true);
  c.Pause(true);
  EXPECT_TRUE(c.IsPaused());
  c.Pause(false);
  EXPECT_EQ(c.state.load(), kChannelStopped);
  EXPECT_TRUE(c.IsBusy());
  c.Pause(false);
  EXPECT_EQ(c.state.load(), kChannelPlaying);
  c.Pause(false);  // below zero: back to 0
  EXPECT_EQ(c.pauseCount.load(), 0);
  c.Pause(true);
  c.Stop();
  c.Pause(false);  // a stop clears the pause count: the resume does nothing
  EXPECT_EQ(c.state.load(), kChannelStopped);
}

TEST(MixerEngine, RateClamp) {
  Mixer m;
  struct Case {
    uint32_t rate;
    float ratio;
    float stored;
  };
  // The upper limit works out as 192000 / rate: 48000 gives 4, 32000 gives 6 and 192000 gives 1.
  // The lower limit is 0.01, which also catches zero, negative ratios and NAN.
  const Case cases[] = {{48000, 8.0f, 4.0f}, {48000, -1.0f, 0.01f}, {48000, 0.0f, 0.01f}, {48000, 2.0f, 2.0f},
                        {32000, 8.0f, 6.0f}, {48000, NAN, 0.01f},   {192000, 1.5f, 1.0f}, {22050, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    MixerChannel& ch = m.Ch(m.Play(Constant(64, 1), 1, c.rate));
    ch.SetRate(c.ratio);
    EXPECT_FLOAT_EQ(ch.pitch, c.stored) << c.rate << " " << c.ratio;
  }
  // Setting a source re-applies the clamp to the ratio already set.
  int32_t index = m.engine.AllocChannel();
  MixerChannel& ch = m.Ch(index);
  ch.SetRate(3.0f);
  m.keep.push_back(tools::PcmHeader(1, 96000, 64, 0, 0));
  m.keep.push_back(std::vector<uint8_t>(128));
  // The header went into keep before the samples, so it is the last entry but one. At 96000 Hz the
  // limit is 192000 / 96000 = 2, which lowers the 3.0 set earlier.
  ch.SetSource(ChunkId("PCML"), m.keep[m.keep.size() - 2].data(), 20, m.keep.back().data(), 128, false);
  EXPECT_FLOAT_EQ(ch.pitch, 2.0f);
}

TEST(MixerEngine, SourcesRefusedKeepNoSource) {
  Mixer m;
  int32_t good = m.Play(Constant(48000, 1000));
  int32_t index = m.engine.AllocChannel();
  MixerChannel& c = m.Ch(index);
  std::vector<uint8_t> header = tools::PcmHeader(0, 48000, 4, 0, 0), data(8);
  // An unknown format tag and an unusable header are told apart by their codes.
  EXPECT_EQ(c.SetSource(ChunkId("nope"), header.data(), 20, data.data(), 8, false), int32_t(0x80000001u));
  EXPECT_EQ(c.SetSource(ChunkId("PCML"), header.data(), 20, data.data(), 8, false), int32_t(0x80000003u));
  c.Play();
  EXPECT_EQ(c.state.load(), kChannelStopped);
  c.Pause(true);
  c.Pause(false);  // a resume does not start a refused source either
  EXPECT_EQ(c.state.load(), kChannelStopped);
  m.Block();
  std::vector<float> out = m.Block();
  EXPECT_FLOAT_EQ(out[0], 1000 / 32768.0f);  // the other channel plays on
  EXPECT_EQ(m.Ch(good).state.load(), kChannelPlaying);
  // Default gains: mono feeds outputs 0 and 1, more channels go straight.
  EXPECT_EQ(m.Ch(good).targetGains[0][1], 1.0f);
  MixerChannel& quad = m.Ch(m.Play(Constant(64, 1), 4));
  // All eight diagonal gains are 1, also for the rows past the source's four channels.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(quad.targetGains[k][k], 1.0f);
  EXPECT_EQ(quad.targetGains[0][1], 0.0f);
}

TEST(MixerEngine, EffectSlots) {
  Mixer m;
  MixNode& n = m.Ch(m.engine.AllocChannel()).node;
  LhpfParams lhpf;
  EXPECT_TRUE(n.SetEffect(0, ChunkId("LHPF"), &lhpf));
  // A refused tag leaves both the slot's tag and its params as they were.
  EXPECT_FALSE(n.SetEffect(0, ChunkId("nope"), nullptr));
  EXPECT_EQ(n.effectTags[0], ChunkId("LHPF"));
  EXPECT_EQ(n.effectParams[0], &lhpf);
  EXPECT_FALSE(n.SetEffect(4, ChunkId("LHPF"), &lhpf));
  // Tag 0 is accepted and empties the slot; the params pointer passed with it is not kept.
  EXPECT_TRUE(n.SetEffect(0, 0, &lhpf));
  EXPECT_EQ(n.effectParams[0], nullptr);
  n.SetEffect(3, ChunkId("MIX "), nullptr);
  n.ClearEffects();
  EXPECT_EQ(n.effectTags[3], 0u);
  EXPECT_EQ(m.engine.FxBus(0)->id, 0x10000u);
  EXPECT_EQ(m.engine.Bus(7)->id, 0x10007u);
  EXPECT_EQ(n.id & 0x20000u, 0x20000u);
}

}  // namespace
