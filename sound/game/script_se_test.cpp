// Script sound effects on the running library: play-label suffixes and
// refused indices, one record per loop id, the event skip, attenuation by
// event mode, scene hold, the battle suspension and restart, direction
// requests following the listener and the playing-label test.
#include "sound/game/script_se.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/sysflag.h"
#include "sound/game/game_sound_test_util.h"
#include "sound/game/se_pool.h"
#include "sound/game/sound_listener.h"
#include "sound/library/voices.h"

using sound::game::test::SoundFixture;

namespace {

const float kPos[3] = {100.0f, 0.0f, 50.0f};
const float kDir[3] = {0.0f, 0.0f, 1.0f};

// Runs the requests on two banks: the LOOP sounds keep playing, the SHOT sounds end by themselves.
// System flags and the listener outlive a test, so they are reset and cannot leak into the next
// one.
struct ScriptSe : SoundFixture {
  void SetUp() override {
    SoundFixture::SetUp();
    ResetSystemFlags();
    Bank({"LOOP", "LOOP_AL", "LOOP_AM", "LOOP_AN", "LOOP_3M", "LOOP_6L"});
    Bank({"SHOT", "SHOT_AL"}, false, 100);
    InitScriptSe();
  }
  void TearDown() override {
    TermScriptSe();
    ResetSystemFlags();
    ResetSoundListener();
    SoundFixture::TearDown();
  }
  static int InUse() {
    int n = 0;
    for (int i = 0; i < kSeRequests; ++i) n += GetSeRequest(i)->inUse;
    return n;
  }
  // The record of a loop id, or null.
  static const SeRequest* Loop(int32_t id) {
    // One-shots are stored with id 0, so a lookup with a nonzero id finds loops only.
    for (int i = 0; i < kSeRequests; ++i)
      if (GetSeRequest(i)->inUse && GetSeRequest(i)->scriptId == id) return GetSeRequest(i);
    return nullptr;
  }
  // The volume the pool slot was told to reach. The record must have a live playId, since the slot
  // is used without a null check.
  static float PoolVolume(const SeRequest* r) { return GetMainSePool()->FindSlot(r->playId)->volume; }
  // The level the library voice has right now, which shows a fade in progress where PoolVolume
  // does not. It starts at -1 so that a failed read cannot pass for silence.
  static float VoiceVolume(const SeRequest* r) {
    float v = -1.0f;
    woSoundGetVolume(GetMainSePool()->GetTrack(r->playId)->GetVoiceId(), &v);
    return v;
  }
  // Places the game-side listener at the field character standing at p.
  static void ListenerAtCharacter(const float* p) {
    // Static because the callbacks below capture nothing and may read it after this function has
    // returned.
    static float at[3];
    std::memcpy(at, p, sizeof at);
    sound::game::GameSoundServices s;
    s.cameraGetData = [](sound::game::SoundCameraData* c) {
      *c = {{0, 100, -100}, {0, 0, 0}, {0, 1, 0}};
      return true;
    };
    s.fieldPlayerPosition = [](float* out) {
      std::memcpy(out, at, sizeof at);
      return true;
    };
    sound::game::SetGameSoundServices(s);
    // Moves the listener itself; the script side sees the new position only after its next
    // UpdateScriptSe.
    UpdateSoundListener();
  }
};

// Runs one table of loops and one-shots through a common signature. Refused rows expect no record
// under the current id.
TEST_F(ScriptSe, PlayLabelsGainDistanceAndConeSuffixes) {
  struct Case {
    const char* what;
    bool (*play)(int32_t id, int32_t cone, int32_t distance);
    int32_t cone, distance;
    bool taken;
    const char* playLabel;
  };
  const Case cases[] = {
      {"2d", [](int32_t id, int32_t, int32_t) { return PlaySeLoop2D(id, "LOOP", 100, 0, 0); }, 0, 0, true, "LOOP"},
      {"point M", [](int32_t id, int32_t, int32_t d) { return PlaySeLoopPoint(id, "LOOP", kPos, d, 0); }, 0, 1, true,
       "LOOP_AM"},
      {"line N",
       [](int32_t id, int32_t, int32_t d) {
         static const float e[3] = {200.0f, 0.0f, 50.0f};
         return PlaySeLoopLine(id, "LOOP", kPos, e, d, 0);
       },
       0, 2, true, "LOOP_AN"},
      {"cone 6L", [](int32_t id, int32_t c, int32_t d) { return PlaySeLoopCone(id, "LOOP", kPos, kDir, c, d, 0); }, 1,
       0, true, "LOOP_6L"},
      {"cone 3M", [](int32_t id, int32_t c, int32_t d) { return PlaySeLoopCone(id, "LOOP", kPos, kDir, c, d, 0); }, 0,
       1, true, "LOOP_3M"},
      {"dir", [](int32_t id, int32_t, int32_t) { return PlaySeLoopDir(id, "LOOP", kDir, 0); }, 0, 0, true, "LOOP"},
      {"distance 3", [](int32_t id, int32_t, int32_t d) { return PlaySeLoopPoint(id, "LOOP", kPos, d, 0); }, 0, 3,
       false, nullptr},
      {"distance -1", [](int32_t id, int32_t, int32_t d) { return PlaySeLoopLine(id, "LOOP", kPos, kPos, d, 0); }, 0,
       -1, false, nullptr},
      {"cone 2", [](int32_t id, int32_t c, int32_t d) { return PlaySeLoopCone(id, "LOOP", kPos, kDir, c, d, 0); }, 2, 0,
       false, nullptr},
      {"point one-shot distance 3", [](int32_t, int32_t, int32_t d) { return PlaySePointOneShot("SHOT", kPos, d, 0); },
       0, 3, false, nullptr},
      {"cone one-shot cone -1",
       [](int32_t, int32_t c, int32_t d) { return PlaySeConeOneShot("SHOT", kPos, kDir, c, d, 0); }, -1, 0, false,
       nullptr},
  };
  int32_t id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.play(id, c.cone, c.distance), c.taken);
    const SeRequest* r = Loop(id);
    if (!c.taken) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->label, "LOOP");
    EXPECT_STREQ(r->playLabel, c.playLabel);
    EXPECT_TRUE(r->started);
    EXPECT_TRUE(GetMainSePool()->IsPlaying(r->playId));
    EXPECT_EQ(r->volume, 100.0f);  // positional requests play at the record's volume
    // The id advances only after an accepted row, so a refused row looks up an id that no earlier
    // row has used.
    ++id;
  }
  // One record for each of the six accepted rows; the five refused ones left nothing behind.
  EXPECT_EQ(InUse(), 6);
  EXPECT_FALSE(PlaySeLoop2D(0, "LOOP", 100, 0, 0));  // id 0
  EXPECT_FALSE(StopSeRequestById(0, 0));
  EXPECT_FALSE(SetSeRequestVolume(0, 50, 0));
}

TEST_F(ScriptSe, LabelsStayWithinTheirBound) {
  // 100 characters are cut to 63, which leaves no room for the "_AM" suffix. No bank holds such a
  // label, so the start fails and frees the record.
  const std::string longLabel(100, 'X');
  ASSERT_TRUE(PlaySeLoopPoint(5, longLabel.c_str(), kPos, 1, 0));
  // Not playable: the record frees itself, but the request was taken.
  EXPECT_EQ(Loop(5), nullptr);
  // The failed request must not block its id: the same loop id works again and takes a single
  // record.
  ASSERT_TRUE(PlaySeLoopPoint(5, "LOOP", kPos, 1, 0));
  EXPECT_EQ(InUse(), 1);
}

TEST_F(ScriptSe, ALoopIdHasOneRecord) {
  ASSERT_TRUE(PlaySeLoop2D(7, "LOOP", 100, 0, 0));
  // Kept because the second request clears the record that holds it.
  const uint16_t first = Loop(7)->playId;
  ASSERT_TRUE(PlaySeLoop2D(7, "LOOP", 60, 0, 0));
  EXPECT_EQ(InUse(), 1);
  EXPECT_NE(Loop(7)->playId, first);
  // The old sound was stopped with a 100 ms fade, yet its id no longer counts as playing.
  EXPECT_FALSE(GetMainSePool()->IsPlaying(first));
  EXPECT_EQ(Loop(7)->volume, 60.0f);
  EXPECT_TRUE(SetSeRequestVolume(7, 30, 0));
  EXPECT_EQ(PoolVolume(Loop(7)), 30.0f);
  EXPECT_TRUE(StopSeRequestById(7, 100));
  EXPECT_EQ(InUse(), 0);
  // The first stop already freed the record, so the id is unknown now.
  EXPECT_FALSE(StopSeRequestById(7, 100));
}

TEST_F(ScriptSe, EventSkipRefusesOneShotsOnly) {
  SetSystemFlag(kFlagEventSkippable, 1);
  EXPECT_FALSE(PlaySe2DOneShot("SHOT", 100, 0, 0));
  EXPECT_FALSE(PlaySePointOneShot("SHOT", kPos, 0, 0));
  EXPECT_FALSE(PlaySeConeOneShot("SHOT", kPos, kDir, 0, 0, 0));
  EXPECT_TRUE(PlaySeDirOneShot("SHOT", kDir, 0));  // answers true, takes nothing
  EXPECT_EQ(InUse(), 0);
  // Loops do not pass through the one-shot check of the flag, so they are still taken during a
  // skip.
  EXPECT_TRUE(PlaySeLoop2D(3, "LOOP", 100, 0, 0));
  EXPECT_EQ(InUse(), 1);
  SetSystemFlag(kFlagEventSkippable, 0);
  EXPECT_TRUE(PlaySe2DOneShot("SHOT", 100, 0, 0));
}

TEST_F(ScriptSe, AFullTableRefusesRequests) {
  // Ids start at 1 because 0 is refused.
  for (int i = 0; i < kSeRequests; ++i) ASSERT_TRUE(PlaySeLoop2D(i + 1, "LOOP", 100, 0, 0));
  EXPECT_FALSE(PlaySe2DOneShot("SHOT", 100, 0, 0));
  // Id 100 has no running loop whose record could be freed first; reusing an id from 1 to 48 would
  // succeed.
  EXPECT_FALSE(PlaySeLoop2D(100, "LOOP", 100, 0, 0));
  // Nothing is taken here despite the true answer, as the unchanged count below shows.
  EXPECT_TRUE(PlaySeDirOneShot("SHOT", kDir, 0));
  EXPECT_EQ(InUse(), kSeRequests);
}

TEST_F(ScriptSe, AttenuationByEventMode) {
  struct Case {
    int32_t mode;
    float attenuated;
  };
  // Expected levels for a base volume of 50: mode 1 gives 50 * 0.8 = 40, and mode 3 jumps to 100,
  // above the base.
  const Case cases[] = {{0, 50.0f}, {1, 40.0f}, {2, 0.0f}, {3, 100.0f}};
  // The loop ids are the mode plus one, since mode 0 would otherwise ask for the refused id 0.
  for (const Case& c : cases) ASSERT_TRUE(PlaySeLoop2D(c.mode + 1, "LOOP", 50, 0, c.mode));
  BeginSeAttenuation(0);
  EXPECT_TRUE(IsSeAttenuated());
  for (const Case& c : cases) EXPECT_EQ(PoolVolume(Loop(c.mode + 1)), c.attenuated) << c.mode;
  // A new request under attenuation starts at its effective volume.
  ASSERT_TRUE(PlaySeLoop2D(9, "LOOP", 50, 0, 1));
  EXPECT_EQ(PoolVolume(Loop(9)), 40.0f);
  EndSeAttenuation(0);
  for (const Case& c : cases) EXPECT_EQ(PoolVolume(Loop(c.mode + 1)), 50.0f) << c.mode;
  // Attenuated again so that the stop below has something to switch off.
  BeginSeAttenuation(0);
  StopAllSe(0);  // attenuation off
  EXPECT_FALSE(IsSeAttenuated());
  EXPECT_EQ(InUse(), 0);
}

TEST_F(ScriptSe, SceneSetUpHoldsRequestsUntilItEnds) {
  ASSERT_TRUE(PlaySeLoop2D(1, "LOOP", 100, 0, 0));
  BeginSeSceneSetup();
  // The loop started before the set-up is gone, not held over.
  EXPECT_EQ(InUse(), 0);
  EXPECT_TRUE(IsSeRequestHold());
  ASSERT_TRUE(PlaySeLoop2D(2, "LOOP", 100, 0, 0));
  // The request has its record but stays silent until the set-up ends.
  EXPECT_FALSE(Loop(2)->started);
  EXPECT_TRUE(IsSeLabelPlaying("LOOP"));  // held, so not known to be a loop yet
  EndSeSceneSetup();
  EXPECT_FALSE(IsSeRequestHold());
  ASSERT_NE(Loop(2), nullptr);
  EXPECT_TRUE(Loop(2)->started);
  EXPECT_NEAR(VoiceVolume(Loop(2)), 0.0f, 1e-6f);  // fading in over 500 ms
}

TEST_F(ScriptSe, ABattleSuspendsLoopsAndRestartsThemAtTheCharacter) {
  ASSERT_TRUE(PlaySeLoop2D(4, "LOOP", 100, 0, 0));
  ASSERT_TRUE(PlaySe2DOneShot("SHOT", 100, 0, 0));
  // Read before the event, because the suspension sets the record's playId to 0.
  const uint16_t loopId = Loop(4)->playId;
  SoundSpecialEvent(100001, 0);
  EXPECT_EQ(InUse(), 1);  // the one-shot is dropped
  EXPECT_TRUE(Loop(4)->restart);
  EXPECT_FALSE(Loop(4)->started);
  EXPECT_FALSE(GetMainSePool()->IsPlaying(loopId));
  // Schedules a restart with fade 0, which the next call replaces with 2000 ms before any update
  // has used it.
  SoundSpecialEvent(100002, 0);
  ScheduleSeRequestRestart(2000);  // as the battle flow asks
  UpdateScriptSe();                // the listener is not at the character yet
  EXPECT_FALSE(Loop(4)->started);
  const float at[3] = {0, 0, 0};
  ListenerAtCharacter(at);
  ASSERT_EQ(GetSoundListenerKind(), kListenerCharacter);
  UpdateScriptSe();
  ASSERT_TRUE(Loop(4)->started);
  EXPECT_FALSE(Loop(4)->restart);
  // The sound has started but its voice is still silent, so the 2000 ms fade is the one in force.
  EXPECT_NEAR(VoiceVolume(Loop(4)), 0.0f, 1e-6f);
  // Halfway through the fade the level should be near 0.5; the wide bounds leave room for the
  // exact curve and timing.
  for (int i = 0; i < 60; ++i) Frame();  // 1000 ms of the 2000 ms fade
  EXPECT_GT(VoiceVolume(Loop(4)), 0.3f);
  EXPECT_LT(VoiceVolume(Loop(4)), 0.7f);
}

TEST_F(ScriptSe, DirectionRequestsFollowTheListener) {
  const float player[3] = {10.0f, 0.0f, 20.0f};
  ListenerAtCharacter(player);
  // Copies the listener into the script state before the loop starts; otherwise the first position
  // would be computed from the zeros set at init.
  UpdateScriptSe();
  ASSERT_TRUE(PlaySeLoopDir(2, "LOOP", kDir, 0));
  float listener[3], p[3], d[3], v[3];
  // Reads both positions anew on each call. With kDir along z, the sound must lie at the
  // listener's x and y and 300 below its z.
  const auto expectAway = [&] {
    GetSoundListenerPosition(listener);
    ASSERT_TRUE(GetMainSePool()->GetPosition(Loop(2)->playId, p, d, v));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(p[i], listener[i] - kDir[i] * 300.0f) << i;
  };
  expectAway();
  const float moved[3] = {-500.0f, 30.0f, 0.0f};
  ListenerAtCharacter(moved);
  UpdateScriptSe();
  expectAway();
  // An absolute check beside the relative ones: expectAway alone would also pass if listener and
  // sound had both stayed where they were.
  EXPECT_FLOAT_EQ(listener[1], 200.0f);
}

TEST_F(ScriptSe, PlayingLabelsCountOneShotsUntilTheyEnd) {
  ASSERT_TRUE(PlaySeLoop2D(1, "LOOP", 100, 0, 0));
  ASSERT_TRUE(PlaySePointOneShot("SHOT", kPos, 0, 0));
  // The loop took record 0, so the one-shot is in record 1, the next free one.
  EXPECT_STREQ(GetSeRequest(1)->playLabel, "SHOT_AL");
  EXPECT_FALSE(IsSeLabelPlaying("LOOP"));  // loops never count
  EXPECT_TRUE(IsSeLabelPlaying("SHOT"));   // the label as asked
  EXPECT_FALSE(IsSeLabelPlaying("SHOT_AL"));
  // The round limit turns a sound that never ends into a failed test rather than a hang.
  for (int i = 0; i < 300 && IsSeLabelPlaying("SHOT"); ++i) {
    // The test device advances only when blocks are consumed, so without this the one-shot would
    // never reach its end.
    for (int b = 0; b < 3; ++b)
      ASSERT_TRUE(sound::library::mixer::test::ConsumeOne(*sound::library::mixer::MixEngine(), *device));
    Frame();
    // Frees the record once the pool reports the sound as over, which is what makes the label stop
    // counting.
    UpdateScriptSe();
  }
  EXPECT_FALSE(IsSeLabelPlaying("SHOT"));
  // The loop is still in its record.
  EXPECT_EQ(InUse(), 1);
}

TEST_F(ScriptSe, SystemFlag10StopsEverythingOnceUntilTheNextScene) {
  ASSERT_TRUE(PlaySeLoop2D(1, "LOOP", 100, 0, 0));
  // Stays set for the rest of the test, so the later updates depend on the latch alone.
  SetSystemFlag(10, 1);
  UpdateScriptSe();
  EXPECT_EQ(InUse(), 0);
  ASSERT_TRUE(PlaySeLoop2D(1, "LOOP", 100, 0, 0));
  UpdateScriptSe();  // latched: the new loop stays
  EXPECT_EQ(InUse(), 1);
  BeginSeSceneSetup();  // clears the latch
  EndSeSceneSetup();
  // The set-up dropped the earlier loop, so a new one is needed to show that the cleared latch
  // lets the stop run again.
  ASSERT_TRUE(PlaySeLoop2D(1, "LOOP", 100, 0, 0));
  UpdateScriptSe();
  EXPECT_EQ(InUse(), 0);
}

TEST_F(ScriptSe, SpecialEventStopsSoundsAndVoices) {
  ASSERT_TRUE(PlaySeLoop2D(1, "LOOP", 100, 0, 0));
  SoundSpecialEvent(12345, 0);  // unknown kind: nothing
  EXPECT_EQ(InUse(), 1);
  SoundSpecialEvent(765765, 0);
  EXPECT_EQ(InUse(), 0);
  // The pool is asked as well, since cleared records alone would not prove that the sounds have
  // stopped.
  EXPECT_EQ(GetMainSePool()->GetPlayingCount(), 0u);
}

}  // namespace
