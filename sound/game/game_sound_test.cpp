// The sound frame (steps, pause rules, event-skip fade, settings, output
// mode), the listener and the reverbs, on the running library.
#include "sound/game/game_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/sysflag.h"
#include "sound/game/game_sound_test_util.h"
#include "sound/library/buses.h"

using sound::game::test::SoundFixture;

namespace {

// Clears the flags these tests raise, since a flag left set would change the pause or fade of a
// later test.
struct SoundFrame : SoundFixture {
  void TearDown() override {
    for (int f : {2, 9, 18, 19, 22, 26, 30, 31}) SetSystemFlag(f, 0);
    SoundFixture::TearDown();
  }
};

// Seven frames show that the 16, 17, 17 pattern repeats after the counter wraps. SoundInit with
// null blocks then changes the rate without restarting the library.
TEST_F(SoundFrame, StepsFollowTheFrameRate) {
  const int32_t want[] = {16, 17, 17, 16, 17, 17, 16};
  for (int32_t w : want) {
    SoundFrameUpdate();
    EXPECT_EQ(GetSoundFrameStep(), w);
  }
  SoundInit(nullptr, 0, nullptr, 0, 50);
  SoundFrameUpdate();
  EXPECT_EQ(GetSoundFrameStep(), 20);
  SoundInit(nullptr, 0, nullptr, 0, 30);
  SoundFrameUpdate();
  EXPECT_EQ(GetSoundFrameStep(), 20);  // other rates keep the last step
}

// SoundInit leaves the master volume at 0. With no skip and no fade running, a single
// UpdateSoundPause sets it to 100 percent, a linear 1.0.
TEST_F(SoundFrame, SilentUntilTheFirstFrame) {
  EXPECT_EQ(woSoundGetMasterVolume(), 0.0f);
  UpdateSoundPause();
  EXPECT_NEAR(woSoundGetMasterVolume(), 1.0f, 1e-6f);
}

TEST_F(SoundFrame, EventSkipFadesTheMasterVolume) {
  UpdateSoundPause();
  SetSystemFlag(kFlagEventSkippable, 1);
  for (int i = 0; i < 30; ++i) {
    UpdateSoundPause();
    // The counter is set to 20 and lowered in the same call, so frame 0 already gives 19 x 5 = 95
    // and frame 19 gives 0. The ten frames after that check that it stays silent.
    const float want = i < 20 ? 95.0f - 5.0f * float(i) : 0.0f;
    EXPECT_FLOAT_EQ(GetSoundMasterVolumePercent(), want) << i;
  }
  SetSystemFlag(kFlagEventSkippable, 0);
  for (int i = 0; i < 20; ++i) {
    UpdateSoundPause();
    // Fading in mirrors this: 100 - 95 = 5 on frame 0 and 100 on frame 19. The extra call below
    // checks that the volume then holds.
    EXPECT_FLOAT_EQ(GetSoundMasterVolumePercent(), 5.0f + 5.0f * float(i)) << i;
  }
  UpdateSoundPause();
  EXPECT_FLOAT_EQ(GetSoundMasterVolumePercent(), 100.0f);
}

// Global because the service callbacks are plain function pointers, so the lambdas given to them
// cannot capture.
bool gTheater = false;

TEST_F(SoundFrame, PauseRules) {
  struct Case {
    std::vector<int> flags;
    bool theater, paused;
  };
  // Flag 2 selects the battle rule, where 9 is ignored and 26 pauses. Flag 22 selects the
  // mini-game rule, where 31 or 9 pauses but 22 alone does not. With neither, 9 pauses unless the
  // sound theater is ready.
  const Case cases[] = {
      {{9}, false, true},      {{2, 9}, false, false}, {{2, 26}, false, true}, {{22}, false, false},
      {{22, 31}, false, true}, {{22, 9}, false, true}, {{9}, true, false},     {{}, false, false},
  };
  sound::game::GameSoundServices s;
  s.soundTheaterIsReady = [] { return gTheater; };
  sound::game::SetGameSoundServices(s);
  for (const Case& c : cases) {
    for (int f : {2, 9, 22, 26, 31}) SetSystemFlag(f, 0);
    for (int f : c.flags) SetSystemFlag(f, 1);
    gTheater = c.theater;
    UpdateSoundPause();
    EXPECT_EQ(IsSoundPaused(), c.paused) << c.flags.size() << " " << c.theater;
    // The library is asked too, since the game's own flag could be right without the call having
    // been made.
    EXPECT_EQ(WoSoundIsPaused() != 0, c.paused);
  }
}

// These start equal to the values the game remembers after a reset, so the first
// ApplySoundSettings finds no change. A movie volume of -1 means the callback has not run.
float gSettings[6] = {100, 100, 100, 100, 100, 100};
float gMovieSetting = 100, gMovieVolume = -1;

TEST_F(SoundFrame, SettingsSetBusesOnlyWhenChanged) {
  sound::game::GameSoundServices s;
  s.getSoundSetting = [](int i) { return gSettings[i]; };
  s.getMovieSetting = [] { return gMovieSetting; };
  s.setMovieVolume = [](float v) { gMovieVolume = v; };
  sound::game::SetGameSoundServices(s);
  // -7 decibels is a marker that none of the settings used here produces, so a bus still showing
  // it was not written.
  for (uint32_t bus = 1; bus <= 6; ++bus) woSoundSetBusVolume(bus, -7.0f);
  ApplySoundSettings();
  for (uint32_t bus = 1; bus <= 6; ++bus) EXPECT_EQ(woSoundGetBusVolume(bus), -7.0f) << bus;
  EXPECT_EQ(gMovieVolume, -1.0f);
  // The last two settings cross over: index 4 drives bus 6 and index 5 drives bus 5. Zero must
  // come out as 0, not as the 25 percent the curve would give.
  gSettings[4] = 0;  // GetVolume: bus 6
  ApplySoundSettings();
  EXPECT_EQ(GetSoundGroupVolume(6), 0.0f);
  for (uint32_t bus = 1; bus <= 5; ++bus) EXPECT_EQ(woSoundGetBusVolume(bus), -7.0f) << bus;
  // Expected are 50 + 50 x 0.25 = 62.5 on bus 1 and 40 + 60 x 0.25 = 55 on bus 3, while bus 2
  // keeps the marker.
  gSettings[0] = 50;  // bus 1
  gSettings[2] = 40;  // GetFloat116: bus 3
  ApplySoundSettings();
  EXPECT_NEAR(GetSoundGroupVolume(1), 62.5f, 0.01f);
  EXPECT_NEAR(GetSoundGroupVolume(3), 55.0f, 0.01f);
  EXPECT_EQ(woSoundGetBusVolume(2), -7.0f);
  // 50 x 40 / 10000 = 0.2, and back at 100 it is 0.4.
  gMovieSetting = 50;
  ApplySoundSettings();
  EXPECT_FLOAT_EQ(gMovieVolume, 0.2f);
  gMovieSetting = 100;
  ApplySoundSettings();
  EXPECT_FLOAT_EQ(gMovieVolume, 0.4f);
  // Groups 0 and 11 lie just outside the valid 1..10 and read as 0.
  EXPECT_EQ(GetSoundGroupVolume(0), 0.0f);
  EXPECT_EQ(GetSoundGroupVolume(11), 0.0f);
}

TEST_F(SoundFrame, OutputModeCallsTheLibraryOnlyOnAChange) {
  EXPECT_EQ(woSoundGetOutputMode(), 4);
  woSoundSetOutputMode(1);  // behind the game's back
  // Settings 7 and 2 both map to mode 4, which the game already remembers, so the library keeps
  // the 1 set directly. Setting 0 differs from the remembered mode and gets through.
  SetSoundOutputMode(7);
  SetSoundOutputMode(2);
  EXPECT_EQ(woSoundGetOutputMode(), 1);
  SetSoundOutputMode(0);
  EXPECT_EQ(woSoundGetOutputMode(), 0);
  SetSoundOutputMode(7);
  EXPECT_EQ(woSoundGetOutputMode(), 4);
}

// Reads the tables without running a step, so no fixture or library is needed. Joining the names
// makes a failure show the whole order at once.
TEST(SoundTask, StepsAndReturnToTitleInOrder) {
  size_t n = 0;
  const sound::game::SoundTaskStep* steps = sound::game::SoundTaskSteps(&n);
  std::string names;
  for (size_t i = 0; i < n; ++i) names += std::string(steps[i].name) + "; ";
  EXPECT_EQ(names,
            "UpdateSoundPause; UpdateSoundListener; SoundFrameUpdate; ReapStreamChannels; UpdateMusic; "
            "UpdateEventSe, UpdateVoiceChannels; UpdateSeBankLoading; UpdateScriptSe; ApplySoundSettings; ");
  steps = sound::game::ReturnToTitleSteps(&n);
  names.clear();
  for (size_t i = 0; i < n; ++i) names += std::string(steps[i].name) + "; ";
  EXPECT_EQ(names,
            "StopAllMusic; ResetMusicSelection; SeBankHolderUnload; UnloadAllSeBanks; StopAllVoices; StopAllSe; "
            "ClearAllReverbs; ");
}

// ---- listener ----

sound::game::SoundCameraData gCamera{{0, 100, -300}, {0, 0, 100}, {0, 0.8f, 0.6f}};
float gPlayer[3] = {10, 0, 20};

TEST_F(SoundFrame, ListenerOnTheFieldAndAtTheCamera) {
  const float p[3] = {1, 2, 3}, zero[3] = {}, f[3] = {0, 0, 1}, t[3] = {0, 1, 0};
  SetListener(p, zero, f, t);
  // The library's x axis runs the other way: x = 1 is stored as -1, and GetListenerPosition turns
  // it back.
  EXPECT_EQ(GetSoundListener()->position[0], -1.0f);
  float back[3];
  GetListenerPosition(back);
  EXPECT_EQ(back[0], 1.0f);

  ResetSoundListener();
  UpdateSoundListener();  // no camera: unchanged
  EXPECT_EQ(GetSoundListenerKind(), kListenerReset);
  sound::game::GameSoundServices s;
  s.cameraGetData = [](sound::game::SoundCameraData* out) {
    *out = gCamera;
    return true;
  };
  s.fieldPlayerPosition = [](float* out) {
    for (int i = 0; i < 3; ++i) out[i] = gPlayer[i];
    return true;
  };
  sound::game::SetGameSoundServices(s);
  UpdateSoundListener();
  EXPECT_EQ(GetSoundListenerKind(), kListenerCharacter);
  GetSoundListenerPosition(back);
  // On the field the listener stands 170 above the player, whose height here is 0, at the player's
  // x of 10. The camera gives only the direction, flattened to the ground, and up is straight up.
  EXPECT_EQ(back[1], 170.0f);
  EXPECT_EQ(back[0], 10.0f);
  // The pointer is kept across the next update, so the checks after it rely on GetSoundListener
  // giving the live listener and not a snapshot.
  const WoSound3DListener* l = GetSoundListener();
  EXPECT_EQ(l->position[0], -10.0f);
  EXPECT_EQ(l->front[1], 0.0f);
  EXPECT_NEAR(l->front[2], 1.0f, 1e-6f);
  EXPECT_EQ(l->up[1], 1.0f);

  // In battle the listener moves to the camera itself. From (0, 100, -300) to (0, 0, 100) the
  // direction is (0, -100, 400), about (0, -0.24, 0.97) at unit length, and up comes from the
  // camera.
  SetSystemFlag(kFlagBattle, 1);
  UpdateSoundListener();
  EXPECT_EQ(GetSoundListenerKind(), kListenerCamera);
  EXPECT_EQ(l->position[1], 100.0f);
  EXPECT_EQ(l->position[2], -300.0f);
  EXPECT_LT(l->front[1], 0.0f);  // looking down at the target
  EXPECT_NEAR(std::hypot(l->front[1], l->front[2]), 1.0f, 1e-5f);
  EXPECT_EQ(l->up[2], 0.6f);
}

// ---- reverbs ----

struct Reverbs : SoundFrame {
  // The constructor runs before SetUp, so the changed set-up is ready when the fixture starts the
  // library. Thirty effects make 0 to 29 the valid numbers.
  Reverbs() {
    tools::MixerSetupDesc d = tools::DemoMixerSetup();
    d.effects.resize(30, 2);
    setup = tools::WriteMixerSetup(d);
  }
};

TEST_F(Reverbs, SetsOnlyWhatChanged) {
  ASSERT_EQ(GetReverbEffectCount(), 30);
  EXPECT_TRUE(SetReverbIfChanged(0, 1, 50.0f));
  EXPECT_NEAR(woSoundGetFxBusVolume(0), woSoundLinearToDecibel(0.5f), 1e-5f);
  // Changed directly in the library: if the repeated call below were passed on, this -3 would be
  // overwritten.
  woSoundSetFxBusVolume(0, -3.0f);
  EXPECT_TRUE(SetReverbIfChanged(0, 1, 50.0f));  // the same: no library call
  EXPECT_EQ(woSoundGetFxBusVolume(0), -3.0f);
  // Bus 4 and effect 30 are each one past the end and are refused, while effect -1 is accepted and
  // means no reverb.
  EXPECT_FALSE(SetReverbIfChanged(4, 1, 50.0f));
  EXPECT_FALSE(SetReverbIfChanged(0, 30, 50.0f));
  EXPECT_TRUE(SetReverbIfChanged(0, -1, 0.0f));
  EXPECT_TRUE(IsReverbOff());

  // An effect number past the end leaves the four buses without an effect.
  SetAllReverbs(30, 40.0f);
  for (uint32_t bus = 0; bus < 4; ++bus) EXPECT_EQ(GetReverbEffect(bus), -1);
  SetAllReverbs(29, 40.0f);
  for (uint32_t bus = 0; bus < 4; ++bus) {
    EXPECT_EQ(GetReverbEffect(bus), 29);
    EXPECT_EQ(GetReverbVolume(bus), 40.0f);
  }
  ClearAllReverbs();
  for (uint32_t bus = 0; bus < 4; ++bus) EXPECT_EQ(GetReverbEffect(bus), -1);
  EXPECT_EQ(GetReverbEffect(4), -1);
  EXPECT_EQ(GetReverbVolume(4), 0.0f);
}

TEST_F(Reverbs, SuspendDoesNotNest) {
  EXPECT_FALSE(FadeReverbVolume(0, 50.0f, 0));  // no effect
  EXPECT_EQ(GetReverbVolume(0), 0.0f);
  SetReverbIfChanged(0, 3, 70.0f);
  EXPECT_TRUE(SuspendReverb(100));
  EXPECT_EQ(GetMainReverbVolume(), 0.0f);
  // A second suspend must not save the current volume of 0 over the saved 70, or the restore would
  // bring back silence.
  EXPECT_TRUE(SuspendReverb(100));
  EXPECT_TRUE(RestoreReverb(100));
  EXPECT_EQ(GetMainReverbVolume(), 70.0f);
  EXPECT_FALSE(IsReverbSuspended());
  // A restore with nothing suspended still reports success and leaves the volume at 70.
  EXPECT_TRUE(RestoreReverb(100));
  EXPECT_EQ(GetMainReverbVolume(), 70.0f);
}

}  // namespace
