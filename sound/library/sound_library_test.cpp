/*
 * Runs the library through its public calls, from start-up to shutdown, and checks result codes
 * and the state left behind. Tests of start-up, refusal and the audio output call woSoundInit and
 * woSoundTerm themselves, while the rest share a fixture that starts the library without a window
 * on a demo set-up. The library's state is global, so each test has to end with it shut down or
 * the next start-up is refused. Expected numbers come from the demo set-up, from the default
 * program curve and from a table of anchor points.
 */
#include "sound/library/sound_library.h"

#include <gtest/gtest.h>

#include "sound/library/anchors/anchors.h"
#include "sound/library/buses.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/panner.h"
#include "tools/sound_setup_writer.h"

using namespace sound::library;
using namespace sound::library::mixer::test;

namespace {

tools::Bytes Demo() { return tools::WriteMixerSetup(tools::DemoMixerSetup()); }

// The ASSERT in SetUp keeps a test body from running on a library that failed to start. The block
// is built anew for each test.
struct Frame : ::testing::Test {
  tools::Bytes block = Demo();
  void SetUp() override { ASSERT_EQ(woSoundInitNoWindow(block.data(), block.size()), 0u); }
  void TearDown() override { woSoundTerm(); }
};

TEST(SoundLibraryLife, InitAndTermTwiceAndCallsBeforeInit) {
  // These calls rely on no library being set up when the test starts.
  EXPECT_EQ(woSoundUpdate(16), kWoSoundNotSetUp);
  EXPECT_EQ(woSoundSuspendOutput(), kWoSoundNotSetUp);
  EXPECT_EQ(woSoundResumeOutput(), kWoSoundNotSetUp);
  EXPECT_EQ(woSoundStartOutput(nullptr), kWoSoundNotSetUp);
  EXPECT_EQ(woSoundTerm(), kWoSoundNotSetUp);
  EXPECT_EQ(woSoundGetZeroLevel(), -90.0f);
  tools::Bytes block = Demo();
  EXPECT_EQ(woSoundInitNoWindow(block.data(), block.size()), 0u);
  EXPECT_EQ(woSoundInitNoWindow(block.data(), block.size()), kWoSoundAlreadySetUp);
  EXPECT_EQ(woSoundGetSetupBusCount(), 11);  // the first set-up stays
  EXPECT_EQ(woSoundTerm(), 0u);
  EXPECT_EQ(woSoundTerm(), kWoSoundNotSetUp);
  // The channel count can still be asked after shutdown, while the output block is gone.
  EXPECT_EQ(woMixGetChannelCount(), 192u);
  EXPECT_EQ(woMixGetOutputBlock(), nullptr);  // the mixer went with it
}

// A refused set-up leaves the library set up (woSoundTerm releases it); the
// version is checked before the kind.
TEST(SoundLibraryLife, RefusedSetUpBlocks) {
  struct Case {
    uint8_t kind, minor;
    uint32_t code;
  };
  // The first case has a wrong kind alone, the last a wrong minor version alone. The middle one
  // has both and must report the version's code, which proves the order of the checks.
  for (const Case& c : {Case{2, 3, 0x80000049u}, Case{2, 2, 0x80000040u}, Case{1, 2, 0x80000040u}}) {
    tools::MixerSetupDesc d = tools::DemoMixerSetup();
    d.kind = c.kind;
    d.minor = c.minor;
    tools::Bytes b = tools::WriteMixerSetup(d);
    EXPECT_EQ(woSoundInitNoWindow(b.data(), b.size()), c.code);
    EXPECT_TRUE(woSoundIsInitialised());
    EXPECT_EQ(woSoundTerm(), 0u);
  }
  // A missing block has its own code, and it too leaves a library that must be shut down.
  EXPECT_EQ(woSoundInitNoWindow(nullptr, 0), 0x80000041u);
  EXPECT_EQ(woSoundTerm(), 0u);
}

TEST_F(Frame, ZeroMillisecondUpdateChangesNothing) {
  // The fade runs from -1 to -20 dB in 100 ms. The refused update must not use up any of it, so 50
  // ms later the bus is exactly halfway: -1 - 19 / 2 = -10.5.
  woSoundFadeBusVolume(2, -20.0f, 100);
  EXPECT_EQ(woSoundUpdate(0), kWoSoundFailed);
  EXPECT_EQ(woSoundGetBusVolume(2), -1.0f);
  EXPECT_EQ(woSoundUpdate(50), 0u);
  EXPECT_FLOAT_EQ(woSoundGetBusVolume(2), -10.5f);
}

TEST_F(Frame, MasterVolumeFollowsTheProgramCurve) {
  struct Case {
    float linear, db;
  };
  // The start, knee and end of the curve.
  for (const Case& c : {Case{0, -90}, Case{0.1f, -45}, Case{1, 0}}) {
    EXPECT_EQ(woSoundSetMasterVolume(c.linear), 0u);
    EXPECT_NEAR(woSoundGetBusVolume(0), c.db, 1e-4f) << c.linear;
  }
  woSoundSetMasterVolume(0);
  EXPECT_EQ(woSoundGetMasterVolume(), 0.0f);
  // A point on the upper line, at -22.5 dB, has to survive the trip to decibels and back.
  woSoundSetMasterVolume(0.55f);
  EXPECT_NEAR(woSoundGetMasterVolume(), 0.55f, 1e-6f);
  EXPECT_EQ(woSoundSetMasterVolume(-0.1f), kWoSoundBadVolume);
  for (const auto& p : anchors::kProgramCurve) {
    EXPECT_NEAR(woSoundLinearToDecibel(p.linear), p.db, 1e-4f) << p.linear;
    if (p.linear > 0.0f) EXPECT_NEAR(woSoundDecibelToLinear(p.db), p.linear, 1e-6f) << p.db;
  }
  EXPECT_NEAR(woSoundDecibelToLinear(-22.5f), 0.55f, 1e-6f);
}

TEST_F(Frame, OutputModesAndGlobals) {
  // The demo set-up has ten output modes: mode 4 is current.
  EXPECT_EQ(woSoundGetOutputMode(), 4);
  // Ten modes make 9 the highest, and the refusal must leave mode 4 current.
  EXPECT_EQ(woSoundSetOutputMode(10), kWoSoundBadOutputMode);
  EXPECT_EQ(woSoundGetOutputMode(), 4);
  EXPECT_EQ(woSoundSetOutputMode(0), 0u);
  float out[6];
  // Panning shows that the new mode reached the panner and not just the getter; the expected value
  // is 1 / sqrt(2).
  woSoundPan(90, 1, 0, out);  // mode 0 is mono
  EXPECT_FLOAT_EQ(out[0], 0.70710677f);
  // Four modes keep the current mode.
  tools::MixerSetupDesc d = tools::DemoMixerSetup();
  // Mode 4 is selected on loading if there are more than four modes, so mode 0 from above stays,
  // and 4 is now out of range.
  d.outputModes.resize(4);
  tools::Bytes b = tools::WriteMixerSetup(d);
  EXPECT_EQ(woSoundLoadMixerSetup(b.data(), b.size()), 0u);
  EXPECT_EQ(woSoundGetOutputMode(), 0);
  EXPECT_EQ(woSoundSetOutputMode(4), kWoSoundBadOutputMode);

  struct Case {
    uint32_t (*set)(float);
    float (*get)();
    float bad, good;
  };
  // Each bad value breaks its own limit: headroom below 0, a knee gain under the zero level of
  // -90, a knee point beyond 1. The getter must then still return the earlier value.
  const Case cases[] = {{woSoundSetHeadroom, woSoundGetHeadroom, -1, 3},
                        {woSoundSetProgVolTargetGain, woSoundGetProgVolTargetGain, -95, -40},
                        {woSoundSetProgVolTargetPoint, woSoundGetProgVolTargetPoint, 1.5f, 0.2f}};
  for (const Case& c : cases) {
    float before = c.get();
    EXPECT_EQ(c.set(c.bad), kWoSoundBadGlobal);
    EXPECT_EQ(c.get(), before);
    EXPECT_EQ(c.set(c.good), 0u);
    EXPECT_EQ(c.get(), c.good);
  }
  EXPECT_EQ(woSoundSetWiiControllerGain(5), 0u);
  EXPECT_EQ(woSoundGetWiiControllerGain(), 5.0f);

  EXPECT_EQ(woSoundPauseAll(), 0u);
  EXPECT_EQ(woSoundPauseAll(), kWoSoundFailed);
  EXPECT_EQ(WoSoundIsPaused(), 1);
  EXPECT_EQ(woSoundResumeAll(), 0u);
  EXPECT_EQ(woSoundResumeAll(), kWoSoundFailed);

  // Starts at 5 so that the 0 below proves the output is written on failure too.
  float gain = 5;
  EXPECT_EQ(woSoundGetMicGain(0, 45, &gain), kWoSoundFailed);  // microphone mode off
  EXPECT_EQ(gain, 0.0f);
  woSoundEnableMicMode();
  EXPECT_EQ(woSoundGetMicGain(0, 45, &gain), 0u);
  EXPECT_FLOAT_EQ(gain, -1.5f);
  // Curve 0 works and 1 does not: the demo set-up has a single curve.
  EXPECT_EQ(woSoundGetMicGain(1, 45, &gain), kWoSoundFailed);
  EXPECT_EQ(woSoundGetMicGain(0, 45, nullptr), kWoSoundFailed);
}

TEST_F(Frame, TextSetUpAppliesLikeTheBlock) {
  std::string text = tools::WriteMixerSetupText(tools::DemoMixerSetup());
  EXPECT_EQ(woSoundLoadMixerSetupText(text.data(), text.size()), 0u);
  EXPECT_EQ(woSoundGetSetupBusCount(), 11);
  EXPECT_EQ(woSoundGetCompressorCount(), 2);
  EXPECT_EQ(woSoundLoadMixerSetupText(nullptr, 0), 0x80000041u);
  std::string bad = "//version=2.2\n";
  EXPECT_EQ(woSoundLoadMixerSetupText(bad.data(), bad.size()), 0x80000040u);
  // Neither refused text has disturbed the set-up in force.
  EXPECT_EQ(woSoundGetSetupBusCount(), 11);
}

// A window that is gone leaves the output detached while start-up succeeds;
// a later start with the live window sounds.
TEST(SoundLibraryOutput, DeadWindowThenRestart) {
  platform::window::WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = platform::window::DefWindowProcA;
  wc.lpszClassName = "LibraryGoneWindow";
  platform::window::RegisterClassExA(&wc);
  void* gone =
      platform::window::CreateWindowExA(0, "LibraryGoneWindow", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  // The handle is destroyed before start-up, so woSoundInit gets a window that no longer exists.
  // It still returns 0, and the refused channel below shows that nothing is attached.
  platform::window::DestroyWindow(static_cast<HWND>(gone));
  tools::Bytes block = Demo();
  ASSERT_EQ(woSoundInit(block.data(), block.size(), &gone), 0u);
  EXPECT_EQ(woMixAllocChannel(), -1);

  auto device = NextTestDevice(2);
  void* live = TestWindow();
  EXPECT_EQ(woSoundStartOutput(&live), 0u);
  ASSERT_TRUE(WaitForFill(*sound::library::mixer::MixEngine()));
  int32_t ch = woMixAllocChannel();
  ASSERT_GE(ch, 0);
  std::vector<uint8_t> header = tools::PcmHeader(1, 48000, 512, 0, 512);
  std::vector<uint8_t> data = tools::PcmSamples(std::vector<int16_t>(512, 4000), tools::ChunkOrder::Little);
  ASSERT_EQ(
      woMixSetSample(ch, ChunkId("PCML"), header.data(), uint32_t(header.size()), data.data(), uint32_t(data.size())),
      0);
  woMixPlay(ch);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(ConsumeOne(*sound::library::mixer::MixEngine(), *device));
  // Index 5118 is the left sample of the last frame in the tenth block of 256. That lies well past
  // the 512 samples supplied, so the sound must be repeating; as they all hold 4000, the exact
  // position does not matter.
  EXPECT_FLOAT_EQ(device->played()[(9 * 256 + 255) * 2], 4000 / 32768.0f);
  EXPECT_EQ(woSoundSuspendOutput(), 0u);
  EXPECT_TRUE(woSoundIsOutputSuspended());
  // While suspended, the device finds nothing to play.
  EXPECT_EQ(device->Consume(2), 0u);
  EXPECT_EQ(woSoundResumeOutput(), 0u);
  EXPECT_FALSE(woSoundIsOutputSuspended());
  EXPECT_EQ(woSoundTerm(), 0u);
}

}  // namespace
