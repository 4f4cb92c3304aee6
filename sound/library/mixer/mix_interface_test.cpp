/*
 * Drives the flat mixer interface against a test output device whose blocks are mixed only when a
 * test consumes them, so results can be checked block by block. The fixture installs the device,
 * sets up the mixer and waits for the ring to fill; Playing then starts a 300-frame source and
 * Pump lets the mixing thread run. Checks go through the getters or read the engine's channels and
 * buses directly. Life-cycle and LHPF tests skip the fixture because they need no running mixer at
 * their start.
 */
#include "sound/library/mixer/mix_interface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "tools/sound_writer.h"

using namespace sound::library::mixer;
using namespace sound::library::mixer::test;

namespace {

// The one mixer, set up and torn down around each test.
struct MixerInterface : ::testing::Test {
  // The source is a fixture member because the mixing thread plays from these buffers; TearDown
  // ends the mixer before they are destroyed.
  std::vector<uint8_t> header = tools::PcmHeader(1, 48000, 300, 0, 0);
  std::vector<uint8_t> data = tools::PcmSamples(std::vector<int16_t>(300, 1000), tools::ChunkOrder::Little);

  std::shared_ptr<platform::xaudio2::TestDevice> device;

  void SetUp() override {
    // The device must be in place first: it is handed to the next output attach, which happens
    // inside woMixInitWindow.
    device = NextTestDevice();
    ASSERT_TRUE(woMixInitWindow(TestWindow()));
    // Seven blocks are mixed to fill the ring before any test body runs, so pass and tick counts
    // start from 7.
    ASSERT_TRUE(WaitForFill(*MixEngine()));
  }
  void TearDown() override { woMixTerm(); }  // also after a test's own
  void Pump(int blocks = 1) {
    // Waits for a pass after each consumed block, so effects are visible on return. A failed
    // ASSERT leaves only Pump, not the calling test.
    for (int i = 0; i < blocks; ++i) ASSERT_TRUE(ConsumeOne(*MixEngine(), *device));
  }
  int32_t Playing() {
    int32_t ch = woMixAllocChannel();
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(
        woMixSetSample(ch, ChunkId("PCML"), header.data(), uint32_t(header.size()), data.data(), uint32_t(data.size())),
        0);
    woMixPlay(ch);
    return ch;
  }
};

TEST(MixerInterfaceLife, WithoutWindowNothingIsClaimedUntilRestart) {
  EXPECT_EQ(woMixAllocChannel(), -1);  // no mixer at all
  EXPECT_EQ(woMixGetOutputBlock(), nullptr);
  ASSERT_TRUE(woMixInit());
  EXPECT_TRUE(woMixInit());  // set up already: kept
  EXPECT_EQ(woMixAllocChannel(), -1);
  // A claim refused for want of an output is not counted as an allocation failure; running out of
  // channels is.
  EXPECT_EQ(woMixGetAllocFailures(), 0u);
  auto device = NextTestDevice();
  EXPECT_TRUE(woMixRestart(TestWindow()));
  EXPECT_GE(woMixAllocChannel(), 0);
  EXPECT_EQ(woMixGetChannelsInUse(), 1u);
  EXPECT_TRUE(woMixSuspend());
  EXPECT_TRUE(woMixResume());
  woMixTerm();
  EXPECT_EQ(woMixGetChannelsInUse(), 0u);
  woMixTerm();  // twice: nothing left to do
}

TEST_F(MixerInterface, FixedCountsAndMasterVolumeIsBusZero) {
  EXPECT_EQ(woMixGetOutputChannels(), 8u);
  EXPECT_EQ(woMixGetBusCount(), 8u);
  EXPECT_EQ(woMixGetChannelCount(), 192u);
  EXPECT_EQ(woMixLhpfSize(), 80u);
  EXPECT_EQ(woMixGetMasterVolume(), 1.0f);
  woMixSetMasterVolume(0.25f);
  EXPECT_EQ(woMixGetBusVolume(0), 0.25f);
  EXPECT_EQ(MixEngine()->Bus(0)->volume, 0.25f);
}

TEST_F(MixerInterface, ClaimsSerialsAndReleases) {
  for (int i = 0; i < 192; ++i) ASSERT_GE(woMixAllocChannel(), 0);
  EXPECT_EQ(woMixAllocChannel(), -1);
  EXPECT_EQ(woMixGetAllocFailures(), 1u);
  uint32_t old = woMixGetSerial(40);
  EXPECT_EQ(woMixFreeChannel(40), 40);
  // Freeing is only a request: the channel counts as released once a mixing pass has handled it,
  // which Pump provides.
  EXPECT_FALSE(woMixIsReleased(40, old));  // the mixing side has not let go
  Pump();
  EXPECT_TRUE(woMixIsReleased(40, old));
  // The other 191 channels are still claimed, so 40 is the only one that can come back.
  EXPECT_EQ(woMixAllocChannel(), 40);
  EXPECT_NE(woMixGetSerial(40), old);
  // The new claim has a new serial, so a holder of the old one still sees its own claim as
  // released.
  EXPECT_TRUE(woMixIsReleased(40, old));
  EXPECT_FALSE(woMixIsReleased(40, woMixGetSerial(40)));
}

TEST_F(MixerInterface, PlayPauseAndFinish) {
  int32_t bare = woMixAllocChannel();
  woMixPlay(bare);
  EXPECT_FALSE(woMixIsBusy(bare));

  int32_t ch = Playing();
  EXPECT_TRUE(woMixIsBusy(ch));
  woMixPause(ch, true);
  woMixPause(ch, true);
  // Pauses nest: two pauses and one resume leave the channel paused, and it stays busy meanwhile.
  woMixPause(ch, false);
  EXPECT_TRUE(woMixIsPaused(ch));
  EXPECT_TRUE(woMixIsBusy(ch));
  woMixPause(ch, false);
  EXPECT_FALSE(woMixIsPaused(ch));
  EXPECT_FALSE(woMixIsFinished(ch));
  Pump(3);  // 300 frames: ended in the second block
  EXPECT_EQ(woMixGetPosition(ch), 300u);
  EXPECT_TRUE(woMixIsFinished(ch));
  EXPECT_FALSE(woMixIsBusy(ch));
  // Play time advances by whole blocks of 256 / 48000 s = 5.33 ms. The 300 frames end 44 frames
  // into the second block, giving 10.67 ms, and the third block adds nothing.
  EXPECT_FLOAT_EQ(woMixGetPlayTime(ch), 2 * 5.3333335f);
}

TEST_F(MixerInterface, VolumeRateGainsAndSend) {
  int32_t ch = Playing();
  woMixSetVolume(ch, 0.5f);
  EXPECT_EQ(woMixGetVolume(ch), 0.5f);
  woMixSetRate(ch, 8.0f);
  // Rates are clamped to 0.01..4, so 8 becomes 4 and a negative rate becomes 0.01.
  EXPECT_EQ(woMixGetRate(ch), 4.0f);
  woMixSetRate(ch, -1.0f);
  EXPECT_FLOAT_EQ(woMixGetRate(ch), 0.01f);

  const float gains[3] = {0.1f, 0.2f, 0.3f};
  // Set before the row write so the test can tell that a count of 3 leaves outputs 3 to 7 alone.
  woMixSetGain(ch, 0.9f, 2, 7);
  woMixSetGainRow(ch, gains, 3, 2);
  MixerChannel* c = woMixGetChannel(ch);
  EXPECT_EQ(c->targetGains[2][2], 0.3f);
  EXPECT_EQ(c->targetGains[2][7], 0.9f);  // beyond the count: kept
  woMixSetGains(ch, gains, 2);
  EXPECT_EQ(c->targetGains[0][1], 0.2f);
  woMixSetSendTarget(ch, 3);
  woMixSetSendLevel(ch, 0.7f);
  EXPECT_EQ(c->node.sendTargetId, 3u);
  EXPECT_EQ(c->node.sendLevel, 0.7f);
}

void Note(void* user, uint32_t frames, int32_t status) {
  // Packs both arguments into one number: 256 frames with status 0 gives 2560, 300 frames with
  // status 1 gives 3001.
  static_cast<std::vector<int32_t>*>(user)->push_back(int32_t(frames) * 10 + status);
}
void Tick(void* user, uint32_t counter) { static_cast<std::vector<uint32_t>*>(user)->push_back(counter); }

TEST_F(MixerInterface, CallbacksAreStoredAndRun) {
  int32_t ch = Playing();
  std::vector<int32_t> block, end;
  std::vector<uint32_t> ticks;
  woMixSetUpdateCallback(ch, Note, &block);
  woMixSetEndCallback(ch, Note, &end);
  woMixSetTickCallback(Tick, &ticks);
  ChannelCallback fn = nullptr;
  void* user = nullptr;
  woMixGetEndCallback(ch, &fn, &user);
  EXPECT_EQ(fn, &Note);
  EXPECT_EQ(user, &end);
  BlockCallback tick = nullptr;
  woMixGetTickCallback(&tick, &user);
  EXPECT_EQ(tick, &Tick);
  Pump(3);
  // The frame argument is the running position, not the block's share: 256, then 300. The ended
  // channel gets no call in the third block.
  EXPECT_EQ(block, (std::vector<int32_t>{2560, 3001}));
  EXPECT_EQ(end, (std::vector<int32_t>{3001}));
  // The seven blocks that filled the ring came first.
  EXPECT_EQ(ticks, (std::vector<uint32_t>{7, 8, 9}));
  EXPECT_EQ(woMixGetTickCount(), 10u);
}

// Indices outside the mixer's tables change nothing and answer nothing.
TEST_F(MixerInterface, IndicesOutsideTheTablesAreRefused) {
  const float gains[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  // Just below the range, one past the last channel, and far outside.
  for (int32_t bad : {-1, 192, 100000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(woMixFreeChannel(bad), -1);
    EXPECT_EQ(woMixSetSample(bad, ChunkId("PCML"), header.data(), 20, data.data(), 600), kMixBadChannel);
    EXPECT_EQ(woMixSetStream(bad, ChunkId("PCML"), header.data(), 20, data.data(), 600), kMixBadChannel);
    EXPECT_EQ(woMixSubmit(bad, data.data(), 8, 0), 0u);
    EXPECT_EQ(woMixGetFreeSpace(bad), 0u);
    woMixPlay(bad);
    woMixStop(bad);
    woMixPause(bad, true);
    woMixSetVolume(bad, 0.5f);
    woMixSetRate(bad, 2.0f);
    woMixSetGainRow(bad, gains, 8, 0);
    woMixSetGain(bad, 1.0f, 0, 0);
    woMixSetSendTarget(bad, 1);
    woMixSetSendLevel(bad, 1.0f);
    woMixClearEffects(bad);
    woMixSetUpdateCallback(bad, Note, nullptr);
    EXPECT_EQ(woMixSetEffect(bad, 0, ChunkId("MIX "), nullptr), 0u);
    EXPECT_FALSE(woMixIsBusy(bad));
    EXPECT_FALSE(woMixIsPaused(bad));
    EXPECT_FALSE(woMixIsFinished(bad));
    // The exception to the zero answers: a bad channel reports released, so waiting on one ends at
    // once.
    EXPECT_TRUE(woMixIsReleased(bad, 1));
    EXPECT_EQ(woMixGetSerial(bad), 0u);
    EXPECT_EQ(woMixGetVolume(bad), 0.0f);
    EXPECT_EQ(woMixGetChannel(bad), nullptr);
    // Starts non-null to prove that the getter overwrites it; a null user pointer is accepted.
    ChannelCallback fn = Note;
    woMixGetUpdateCallback(bad, &fn, nullptr);
    EXPECT_EQ(fn, nullptr);
  }
  int32_t ch = Playing();
  MixerChannel* c = woMixGetChannel(ch);
  woMixSetGain(ch, 0.5f, 8, 0);
  // Output 8 of row 0 would be the first gain of row 1 if the index were not checked.
  woMixSetGain(ch, 0.5f, 0, 8);
  woMixSetGainRow(ch, gains, 8, 8);
  woMixSetGainRow(ch, gains, 20, 1);  // a count above 8 stops at the row's end
  woMixSetGainRow(ch, nullptr, 8, 0);
  EXPECT_EQ(c->targetGains[0][0], 1.0f);
  EXPECT_EQ(c->targetGains[1][7], 1.0f);
  woMixSetSendTarget(ch, 10);
  EXPECT_EQ(c->node.sendTargetId, 0u);
  EXPECT_EQ(woMixSetEffect(ch, 4, ChunkId("MIX "), nullptr), 0u);
  EXPECT_EQ(woMixSetEffect(ch, 0, ChunkId("nope"), nullptr), 0u);
  // Slot 3 is the last of a channel's four; the calls above fail on the slot and on an
  // unregistered tag.
  EXPECT_EQ(woMixSetEffect(ch, 3, ChunkId("MIX "), nullptr), 1u);
  EXPECT_EQ(c->node.effectTags[3], ChunkId("MIX "));

  for (uint32_t bus : {8u, 1000u}) {
    woMixSetBusVolume(bus, 0.5f);
    EXPECT_EQ(woMixGetBusVolume(bus), 0.0f);
    EXPECT_EQ(woMixSetBusEffect(bus, 0, ChunkId("MIX "), nullptr), 0u);
    woMixClearBusEffects(bus);
  }
  for (uint32_t fx : {10u, 1000u}) {
    woMixSetFxBusVolume(fx, 0.5f);
    EXPECT_EQ(woMixSetFxBusEffect(fx, 0, ChunkId("MIX "), nullptr), 0u);
    woMixClearFxBusEffects(fx);
    woMixAttachEffect(fx, 0);
  }
  // Bus 7 and FX bus 9 are the highest valid indices, so the checks must not refuse them.
  EXPECT_EQ(woMixSetBusEffect(7, 1, ChunkId("VOLP"), nullptr), 1u);
  EXPECT_EQ(woMixSetFxBusEffect(9, 1, ChunkId("VOLP"), nullptr), 1u);
  woMixSetFxBusVolume(9, 0.5f);
  EXPECT_EQ(MixEngine()->FxBus(9)->volume, 0.5f);
  woMixClearFxBusEffects(9);
  EXPECT_EQ(MixEngine()->FxBus(9)->effectTags[1], 0u);
  EXPECT_FALSE(woMixIsEffectUsed(2));
  EXPECT_EQ(woMixCreateEffect(2, ChunkId("FRVB"), nullptr), 0u);
  EXPECT_EQ(woMixUpdateEffect(5, nullptr), 0u);
  woMixDestroyEffect(7);
}

// A counting effect type for the instance table.
struct Counts {
  int inits = 0, terms = 0, sets = 0;
} gCounts;
uint32_t CountInit(void* state, void* argument) {
  ++gCounts.inits;
  *static_cast<int*>(state) = *static_cast<int*>(argument);
  // Zero refuses the instance, which must leave its slot unused.
  return *static_cast<int*>(argument) > 0 ? 1 : 0;
}
void CountTerm(void*) { ++gCounts.terms; }
uint32_t CountSet(void* state, const void* values) {
  ++gCounts.sets;
  *static_cast<int*>(state) = *static_cast<const int*>(values);
  // An arbitrary value that shows the set routine's result reaches the caller of
  // woMixUpdateEffect.
  return 7;
}

TEST_F(MixerInterface, EffectInstancesCreateUpdateAttachAndTermOnShutdown) {
  // The counters are global, so they are cleared before use.
  gCounts = {};
  uint32_t tag = ChunkId("CNT ");
  EXPECT_EQ(woMixRegisterEffect({tag, MixAdd, 4, 0, CountInit, CountTerm, CountSet}), tag);
  int refuse = 0, accept = 3;
  EXPECT_EQ(woMixCreateEffect(0, tag, &refuse), 0u);
  EXPECT_FALSE(woMixIsEffectUsed(0));
  EXPECT_EQ(woMixCreateEffect(0, tag, &accept), 1u);
  EXPECT_TRUE(woMixIsEffectUsed(0));
  EXPECT_EQ(woMixCreateEffect(0, tag, &accept), 0u);  // used already
  int next = 9;
  EXPECT_EQ(woMixUpdateEffect(0, &next), 7u);
  woMixAttachEffect(2, 0);
  MixNode* fx = MixEngine()->FxBus(2);
  EXPECT_EQ(fx->effectTags[0], tag);
  EXPECT_EQ(*static_cast<int*>(fx->effectParams[0]), 9);
  EXPECT_EQ(woMixCreateEffect(1, tag, &accept), 1u);
  woMixDestroyEffect(1);
  EXPECT_FALSE(woMixIsEffectUsed(1));
  woMixTerm();  // terms the instance still in use
  // Inits are the refused try, slot 0 and slot 1; the create on a used slot never reaches init.
  // Terms are slot 1's destroy and slot 0's shutdown, since a refused init gets no term.
  EXPECT_EQ(gCounts.inits, 3);
  EXPECT_EQ(gCounts.terms, 2);
  EXPECT_EQ(gCounts.sets, 1);
}

TEST_F(MixerInterface, RegistriesFillUp) {
  DecoderEntry d;
  uint32_t accepted = 0;
  for (int i = 0; i < 5; ++i) {
    // Adding the index makes each tag distinct; the other fields keep their defaults.
    d.tag = ChunkId("DC00") + uint32_t(i);
    if (woMixRegisterDecoder(d) != 0) ++accepted;
  }
  EXPECT_EQ(accepted, 3u);  // six built in, nine places
  EffectEntry e;
  accepted = 0;
  for (int i = 0; i < 8; ++i) {
    e.tag = ChunkId("EF00") + uint32_t(i);
    if (woMixRegisterEffect(e) != 0) ++accepted;
  }
  EXPECT_EQ(accepted, 6u);  // six built in, twelve places
}

TEST(MixerInterfaceLhpf, InitOpensBothFiltersAndSetUsesOneMinusHigh) {
  alignas(16) unsigned char block[80];
  // Filled with a non-zero pattern so that fields init fails to write show up.
  std::memset(block, 0xAB, sizeof block);
  woMixLhpfInit(block);
  const LhpfParams* p = reinterpret_cast<const LhpfParams*>(block);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(p->lowState[c] + p->highState[c], 0.0f);
  LhpfPair open = LhpfCoefficients(1.0f), shut = LhpfCoefficients(0.0f);
  EXPECT_EQ(p->g1, open.g);
  EXPECT_EQ(p->k1, open.k);
  EXPECT_EQ(p->g2, shut.g);
  EXPECT_EQ(p->k2, shut.k);
  // Equal arguments give different coefficients: the first filter uses 0.25, the second 1 - 0.25 =
  // 0.75.
  woMixLhpfSet(block, 0.25f, 0.25f);
  EXPECT_EQ(p->g1, LhpfCoefficients(0.25f).g);
  EXPECT_EQ(p->k2, LhpfCoefficients(0.75f).k);
  // A null block is ignored by both calls.
  woMixLhpfInit(nullptr);
  woMixLhpfSet(nullptr, 0, 0);
}

}  // namespace
