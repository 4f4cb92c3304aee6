/*
 * Runs the bus code through the public calls on a library started without a window, and checks
 * levels, error codes and the time at which changes show. A test that needs the library holds a
 * Library object, which starts it from a written set-up and ends it again, so one object must be
 * gone before the next starts. Time moves only by the milliseconds handed to woSoundUpdate or
 * FinishBusMeter, which keeps the fade results exact. The compressor test feeds the meter itself
 * instead of playing sounds.
 */
#include "sound/library/buses.h"

#include <gtest/gtest.h>

#include "sound/library/mixer/reverb.h"
#include "sound/library/sound_library.h"
#include "tools/sound_setup_writer.h"

using namespace sound::library;

namespace {

// The library set up (no window) from a set-up description.
struct Library {
  // A failed start is reported but does not stop the test, because the fatal ASSERT macros cannot
  // be used in a constructor.
  explicit Library(const tools::MixerSetupDesc& d = tools::DemoMixerSetup()) {
    tools::Bytes b = tools::WriteMixerSetup(d);
    EXPECT_EQ(woSoundInitNoWindow(b.data(), b.size()), 0u);
  }
  ~Library() { woSoundTerm(); }
};

TEST(Buses, VolumeFadeLandsExactlyAndSetVolumeKeepsItRunning) {
  Library lib;
  ASSERT_EQ(woSoundFadeBusVolume(3, -30.0f, 1000), 0u);
  // The fade is 8 ms short here; the next 16 ms step passes 1000 ms and must stop on the target,
  // not beyond it.
  for (int i = 0; i < 62; ++i) woSoundUpdate(16);  // 992 ms
  EXPECT_GT(woSoundGetBusVolume(3), -30.0f);
  woSoundUpdate(16);
  EXPECT_EQ(woSoundGetBusVolume(3), -30.0f);
  woSoundUpdate(16);
  EXPECT_EQ(woSoundGetBusVolume(3), -30.0f);  // the fade is over

  woSoundFadeBusVolume(4, -10.0f, 100);
  woSoundUpdate(50);
  // The set value shows at once but does not cancel the fade: after 50 + 60 ms the 100 ms fade is
  // over and its target wins.
  woSoundSetBusVolume(4, 20.0f);
  EXPECT_EQ(woSoundGetBusVolume(4), 20.0f);
  woSoundUpdate(60);
  EXPECT_EQ(woSoundGetBusVolume(4), -10.0f);
  EXPECT_EQ(woSoundFadeBusVolume(4, -5.0f, 0), 0u);  // at once
  EXPECT_EQ(woSoundGetBusVolume(4), -5.0f);
}

TEST(Buses, ChainsMutesAndBrokenChains) {
  tools::MixerSetupDesc d = tools::DemoMixerSetup();
  d.buses.resize(14);
  d.buses[11] = {7, 0, 0, 0};   // 7 is active
  d.buses[12] = {13, 0, 0, 0};  // 12 -> 13 -> 12: a cycle
  d.buses[13] = {12, 0, 0, 0};
  d.buses[2] = {1, -2, 5, 10};
  d.buses[1].pitchCents = 7;
  d.buses[1].panOffset = -1;
  Library lib(d);
  // Offsets add up from bus 2 through bus 1 to the master: volume -2 - 3 + 0, pan 5 - 1, pitch 10
  // + 7.
  EXPECT_FLOAT_EQ(woSoundGetBusChainVolume(2), -2 + -3 + 0);
  EXPECT_FLOAT_EQ(woSoundGetBusChainPan(2), 4);
  EXPECT_EQ(woSoundGetBusChainPitch(2), 17);
  EXPECT_EQ(woSoundGetBusParent(2), 1);
  EXPECT_EQ(woSoundGetBusChainVolume(12), 0.0f);  // the walk stops after 68 buses
  EXPECT_EQ(woSoundGetBusChainVolume(20), 0.0f);  // inactive
  WoSoundChainInfo info;
  // The same cycle that reads as volume 0 is an error here, so a caller can tell a broken chain
  // from a silent offset.
  EXPECT_EQ(woSoundGetBusChainInfo(12, &info), kWoSoundBadBus);
  ASSERT_EQ(woSoundGetBusChainInfo(10, &info), 0u);  // bus 10 -> FX bus 0 -> bus 0
  EXPECT_EQ(info.effectCount, 1);
  EXPECT_EQ(info.effects[0], 0);
  EXPECT_EQ(info.buses[0], 64);
  EXPECT_EQ(woSoundSetBusVolume(68, 0), kWoSoundBadBus);
  EXPECT_EQ(woSoundGetBusParent(30), int32_t(kWoSoundBadBus));

  EXPECT_EQ(woSoundMuteBus(1, 0), 0u);
  // Bus 3 is muted through its parent, bus 1; bus 5 does not pass through bus 1.
  EXPECT_EQ(woSoundIsBusChainMuted(3), 1);
  EXPECT_EQ(woSoundIsBusChainMuted(5), 0);
  EXPECT_FLOAT_EQ(woSoundGetBusLevel(1), -3 - 90);
  // Unmuting clears the flag immediately while the 90 dB mute offset fades out: after 250 of 500
  // ms, 45 dB of it remain. Muting works the other way round, and the flag is set only once the
  // fade has ended.
  EXPECT_EQ(woSoundUnmuteBus(1, 500), 0u);
  EXPECT_EQ(woSoundIsBusChainMuted(3), 0);  // at once
  woSoundUpdate(250);
  EXPECT_FLOAT_EQ(woSoundGetBusLevel(1), -3 - 45);
  woSoundUpdate(250);
  EXPECT_FLOAT_EQ(woSoundGetBusLevel(1), -3);
  woSoundMuteBus(1, 100);
  woSoundUpdate(50);
  EXPECT_EQ(woSoundIsBusChainMuted(3), 0);
  woSoundUpdate(50);
  EXPECT_EQ(woSoundIsBusChainMuted(3), 1);
  EXPECT_EQ(woSoundResetBus(kWoSoundAllBuses), 0u);
  EXPECT_EQ(woSoundIsBusChainMuted(3), 0);
}

TEST(Buses, FxBusEffectsChooseTheReverbPreset) {
  Library lib;
  auto* reverb = static_cast<sound::library::mixer::ReverbState*>(ReverbState());
  ASSERT_NE(reverb, nullptr);
  // FX bus 0 names effect 0, whose preset is 2.
  EXPECT_NEAR(reverb->params[1].load(), (0.82f - 0.7f) / 0.28f, 1e-6f);
  EXPECT_NEAR(reverb->params[2].load(), 0.82f, 1e-6f);

  // A negative effect is accepted and marks the slot changed; taking the mark clears it, so the
  // second call gives 0.
  EXPECT_EQ(woSoundSetFxBusEffect(0, -5), 0u);
  EXPECT_EQ(woSoundTakeFxBusEffectChanged(0), 1);
  EXPECT_EQ(woSoundTakeFxBusEffectChanged(0), 0);
  EXPECT_EQ(woSoundSetFxBusEffect(0, 32), kWoSoundBadEffect);
  EXPECT_EQ(woSoundSetFxBusEffect(0, 5), kWoSoundBadEffect);  // not defined
  EXPECT_EQ(woSoundSetFxBusEffect(4, 0), kWoSoundBadFxBus);
  EXPECT_EQ(woSoundSetFxBusEffectShort(0, int16_t(1)), 0u);
  // The new effect reaches the reverb's parameters on the next update, not in the setter.
  woSoundUpdate(16);
  EXPECT_NEAR(reverb->params[2].load(), 0.2f, 1e-6f);  // preset 5
  EXPECT_EQ(woSoundSetFxBusCount(5), kWoSoundBadFxCount);
  EXPECT_EQ(woSoundSetFxBusCount(1), 0u);
  // With the count lowered to 1, FX bus 1 is refused, but the volume and mute calls report it with
  // different codes.
  EXPECT_EQ(woSoundSetFxBusVolume(1, -3), kWoSoundBadFxBus);
  EXPECT_EQ(woSoundMuteFxBus(1, 0), kWoSoundBadBus);
}

TEST(Buses, ReverbPresetConversions) {
  struct Case {
    int32_t preset;
    float room, damping;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 0}, Case{4, (0.866f - 0.7f) / 0.28f, 0.82f},
                        Case{8, (0.97f - 0.7f) / 0.28f, 0.67f}}) {
    float p[6];
    ASSERT_TRUE(ReverbPresetParams(c.preset, p));
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_NEAR(p[1], c.room, 1e-6f) << c.preset;
    EXPECT_NEAR(p[2], c.damping, 1e-6f) << c.preset;
    EXPECT_NEAR(p[3], 1.0f / 3.0f, 1e-7f);
    EXPECT_EQ(p[4], 0.0f);
    EXPECT_EQ(p[5], 1.0f);
  }
  float p[6];
  EXPECT_FALSE(ReverbPresetParams(9, p));
  EXPECT_FALSE(ReverbPresetParams(-1, p));
}

// Two compressors on one target bus, both over their threshold.
TEST(Buses, CompressorsOnOneTarget) {
  struct Case {
    float amount0, amount1;
    int32_t active0, active1;
    float duck0, duck1, target;
  };
  // In the first case compressor 1 asks for -6 while the target is already at -12, so it stays
  // inactive yet takes over -12 as its duck. In the second it asks for more than the -6 in place,
  // becomes active and pulls the target to -12.
  for (const Case& c : {Case{-12, -6, 1, 0, -12, -12, -12}, Case{-6, -12, 1, 1, -6, -12, -12}}) {
    tools::MixerSetupDesc d = tools::DemoMixerSetup();
    d.compressors = {{1, 2, -20, 0, 0.1f, c.amount0}, {1, 2, -20, 0, 0.1f, c.amount1}, {70, 2, -20, 0, 0.1f, -3}};
    Library lib(d);
    // The three calls must come in this order. With an attack of 0, one 16 ms step reaches the
    // full duck.
    StartBusMeter();
    MeterBusLevel(1, -10);
    FinishBusMeter(16, true);
    WoSoundCompState s0, s1, s2;
    woSoundGetCompState(0, &s0);
    woSoundGetCompState(1, &s1);
    woSoundGetCompState(2, &s2);
    EXPECT_EQ(s0.active, c.active0);
    EXPECT_EQ(s1.active, c.active1);
    EXPECT_EQ(s0.duckDb, c.duck0);
    EXPECT_EQ(s1.duckDb, c.duck1);
    EXPECT_EQ(woSoundGetBusDuck(2), c.target);
    EXPECT_EQ(s2.active, 0);             // its source lies outside the buses: off
    EXPECT_FLOAT_EQ(s0.meteredDb, -10);  // only the buses above the source add their level
    // Below the threshold the duck releases over 100 ms.
    StartBusMeter();
    MeterBusLevel(1, -60);
    FinishBusMeter(50, true);
    EXPECT_NEAR(woSoundGetBusDuck(2), c.target / 2, 1e-4f);
    // Nothing metered: every compressor resets and the duck goes.
    woSoundUpdate(16);
    // Exactly 0 shows a reset: only 66 of the 100 ms release have passed.
    EXPECT_EQ(woSoundGetBusDuck(2), 0.0f);
  }
  WoSoundCompState s;
  EXPECT_EQ(woSoundGetCompState(16, &s), 0x80000000u);
  EXPECT_EQ(woSoundGetCompState(0, nullptr), 0x80000000u);
}

}  // namespace
