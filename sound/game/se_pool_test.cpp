// SE tracks and SE pools on the running library: fades, pause, play time,
// stops, 3D placement, slot stealing, play ids, time limits.
#include "sound/game/se_pool.h"

#include <gtest/gtest.h>

#include "sound/game/game_sound_test_util.h"
#include "sound/library/voices.h"

using sound::game::test::SoundFixture;

namespace {

// Gives the tests a running library and a bank with two labels. The volume and pitch readers start
// from -1, so a query that writes nothing cannot pass for silence or pitch 0.
struct Tracks : SoundFixture {
  void SetUp() override {
    SoundFixture::SetUp();
    Bank({"SE_LOOP", "SE_LOOP2"});
  }
  static float Volume(uint32_t voice) {
    float v = -1.0f;
    woSoundGetVolume(voice, &v);
    return v;
  }
  static int32_t Pitch(uint32_t voice) {
    int32_t p = -1;
    woSoundGetPitch(voice, &p);
    return p;
  }
};

// The voice starts at 0 and fades to 80 / 100 = 0.8, while GetVolume gives the target in the
// track's own scale. 30 frames at 60 a second make the 500 ms.
TEST_F(Tracks, FadeInStartsSilentAndReachesTheVolume) {
  KW::CSeTrack2D t;
  ASSERT_TRUE(t.Play("SE_LOOP", 80.0f, 500, 0.0f, 0));
  EXPECT_TRUE(t.IsLooped());
  EXPECT_NEAR(Volume(t.GetVoiceId()), 0.0f, 1e-6f);
  for (int i = 0; i < 30; ++i) Frame();  // 500 ms
  EXPECT_NEAR(Volume(t.GetVoiceId()), 0.8f, 1e-4f);
  EXPECT_EQ(t.GetVolume(), 80.0f);
  // The lookup fails after the running sound was stopped and the track reset, so the old label is
  // gone as well.
  EXPECT_FALSE(t.Play("NO_SUCH_LABEL", 100.0f, 0, 0.0f, 0));
  EXPECT_EQ(t.GetLabelEntry(), nullptr);
}

TEST_F(Tracks, PauseAndResume) {
  KW::CSeTrack2D t;
  EXPECT_FALSE(t.SetPause(true));  // no label
  ASSERT_TRUE(t.Play("SE_LOOP", 60.0f, 0, 0.0f, 0));
  const uint32_t v = t.GetVoiceId();
  EXPECT_TRUE(t.SetPause(true));
  EXPECT_EQ(Pitch(v), 9999);
  EXPECT_EQ(Volume(v), 0.0f);
  // A marker value: a second pause that called the library again would overwrite it.
  woSoundSetPitch(v, 123);
  EXPECT_TRUE(t.SetPause(true));  // already paused: nothing
  EXPECT_EQ(Pitch(v), 123);
  // SetPause returns the resulting paused state, so false here means resumed, not failed.
  EXPECT_FALSE(t.SetPause(false));
  EXPECT_EQ(Pitch(v), 0);
  EXPECT_NEAR(Volume(v), 0.6f, 1e-6f);
}

TEST_F(Tracks, PlayTimeCountsFrameStepsWhileNothingIsPaused) {
  KW::CSeTrack2D t;
  ASSERT_TRUE(t.Play("SE_LOOP", 100.0f, 0, 0.0f, 0));
  // Running sums of whole-millisecond steps at 60 frames a second: 16, 17, 17, then 16 again.
  const int32_t want[] = {16, 33, 50, 66};
  for (int32_t w : want) {
    Frame();
    t.Update();
    EXPECT_EQ(t.GetPlayTime(), w);
  }
  t.SetPause(true);
  Frame();
  t.Update();
  EXPECT_EQ(t.GetPlayTime(), 66);
  t.SetPause(false);
  woSoundPauseAll();
  Frame();
  t.Update();
  EXPECT_EQ(t.GetPlayTime(), 66);
  woSoundResumeAll();
  Frame();
  t.Update();
  // Frames 5 and 6, of 17 ms each, passed during a pause and were not counted; frame 7 adds 16, so
  // 66 + 16 = 82.
  EXPECT_EQ(t.GetPlayTime(), 82);
}

TEST_F(Tracks, StopOfAnEndedVoiceKeepsTheLabelUntilUpdate) {
  KW::CSeTrack2D t;
  EXPECT_FALSE(t.Stop(0));
  ASSERT_TRUE(t.Play("SE_LOOP", 100.0f, 0, 0.0f, 0));
  // Ends the voice without going through the track, which leaves label_ set beside a dead voice.
  woSoundStopNow(t.GetVoiceId());
  Frame();
  ASSERT_FALSE(IsSeAlive(t.GetVoiceId()));
  EXPECT_TRUE(t.Stop(100));
  EXPECT_NE(t.GetLabelEntry(), nullptr);
  t.Update();
  EXPECT_EQ(t.GetLabelEntry(), nullptr);
  // A live voice stops with its fade and the track resets.
  ASSERT_TRUE(t.Play("SE_LOOP", 100.0f, 0, 0.0f, 0));
  // Taken before Stop, because the reset sets the track's voice id to 0.
  const uint32_t v = t.GetVoiceId();
  EXPECT_TRUE(t.Stop(200));
  EXPECT_EQ(t.GetLabelEntry(), nullptr);
  EXPECT_TRUE(woSoundIsStopping(v) > 0 || IsSeAlive(v));
}

TEST_F(Tracks, PositionsAreKeptInLibrarySpace) {
  // Both sources share one position. The direction ahead gives a cone angle to compute, while an
  // all-zero direction skips the computation and gives 0.
  const float p[3] = {1.0f, 0.0f, 4.0f}, zero[3] = {}, ahead[3] = {0.0f, 0.0f, -1.0f};
  KW::CSeTrack3D facing, still;
  facing.Set(p, ahead, zero);
  still.Set(p, zero, zero);
  ASSERT_TRUE(facing.Play("SE_LOOP", 100.0f, 0, 0));
  ASSERT_TRUE(still.Play("SE_LOOP2", 100.0f, 0, 0));
  EXPECT_GT(facing.GetAngle(), 1.0f);
  EXPECT_EQ(still.GetAngle(), 0.0f);
  EXPECT_GT(still.GetLevel(), 0.0f);

  KW::CSeTrack3D t;
  const float two[3] = {2.0f, 0.0f, 0.0f};
  t.SetPosition(two);
  // The setter negates x on the way in and Get negates it again, so the caller sees 2 where the
  // library sees -2.
  EXPECT_EQ(t.LibraryPosition()[0], -2.0f);
  float back[3];
  t.Get(back, nullptr, nullptr);
  EXPECT_EQ(back[0], 2.0f);
  t.Reset();
  float direction[3];
  t.Get(nullptr, direction, nullptr);
  EXPECT_EQ(direction[0], 1.0f);
  EXPECT_EQ(t.GetCurve(), -1);
}

TEST_F(Tracks, LineStopIgnoresTheFade) {
  const float a[3] = {-5.0f, 0.0f, 3.0f}, b[3] = {5.0f, 0.0f, 3.0f}, zero[3] = {};
  KW::CSeTrackLine t;
  t.Set(a, b, zero, zero);
  ASSERT_TRUE(t.Play("SE_LOOP", 100.0f, 0, 0));
  EXPECT_NEAR(t.GetNearest()[0], 0.0f, 1e-5f);
  EXPECT_NEAR(t.GetNearest()[2], 3.0f, 1e-5f);
  const uint32_t v = t.GetVoiceId();
  // A 2D track stopped with the same 1000 ms serves as the control: after 12 frames it is still
  // fading, while the line's voice has ended.
  KW::CSeTrack2D fading;
  ASSERT_TRUE(fading.Play("SE_LOOP2", 100.0f, 0, 0.0f, 0));
  const uint32_t f = fading.GetVoiceId();
  EXPECT_TRUE(t.Stop(1000));
  EXPECT_TRUE(fading.Stop(1000));
  EXPECT_EQ(t.GetLabelEntry(), nullptr);
  for (int i = 0; i < 12; ++i) Frame();  // 200 ms
  EXPECT_FALSE(IsSeAlive(v));
  EXPECT_TRUE(IsSeAlive(f));
}

// ---- pools ----

using Pools = Tracks;

TEST_F(Pools, FullPoolStealsTheOldestOfLowerOrEqualPriority) {
  SePool pool;
  pool.Init(48);
  uint16_t ids[48];
  for (uint16_t& id : ids) {
    id = pool.Play("SE_LOOP", 0, 100.0f, 0.0f, 0, 0, 0);
    ASSERT_NE(id, 0);
  }
  // No playing sound has a priority of -1 or lower, so there is nothing to steal.
  EXPECT_EQ(pool.Play("SE_LOOP", -1, 100.0f, 0.0f, 0, 0, 0), 0);
  const uint16_t newest = pool.Play("SE_LOOP", 0, 100.0f, 0.0f, 0, 0, 0);
  EXPECT_NE(newest, 0);
  EXPECT_FALSE(pool.IsPlaying(ids[0]));
  EXPECT_TRUE(pool.IsPlaying(ids[1]));
  EXPECT_EQ(pool.GetPlayingCount(), 48u);
  // Priority 5 frees ids[1], by now the oldest, before the label lookup fails.
  EXPECT_EQ(pool.Play("NO_SUCH_LABEL", 5, 100.0f, 0.0f, 0, 0, 0), 0);
  EXPECT_EQ(pool.GetPlayingCount(), 47u);  // the stolen slot stays free
  pool.Stop(0, 0);
  EXPECT_EQ(pool.GetPlayingCount(), 0u);
  for (uint16_t id : ids) EXPECT_FALSE(pool.IsPlaying(id));

  SePool two;
  two.Init(2);
  const uint16_t high = two.Play("SE_LOOP", 5, 100.0f, 0.0f, 0, 0, 0);
  const uint16_t low = two.Play("SE_LOOP", 2, 100.0f, 0.0f, 0, 0, 0);
  // 3 is above 2 but not above 5, so low goes although high is older.
  EXPECT_NE(two.Play("SE_LOOP", 3, 100.0f, 0.0f, 0, 0, 0), 0);
  EXPECT_TRUE(two.IsPlaying(high));
  EXPECT_FALSE(two.IsPlaying(low));
  // The pool now holds priorities 5 and 3, both above 1.
  EXPECT_EQ(two.Play("SE_LOOP", 1, 100.0f, 0.0f, 0, 0, 0), 0);
}

TEST_F(Pools, PlayIdsWrapToOne) {
  SePool pool;
  pool.Init(1);
  // With one slot, each play after the first steals it from an equal priority and still gets a new
  // id.
  for (uint16_t want = 1; want <= 3; ++want) EXPECT_EQ(pool.Play("SE_LOOP", 0, 100.0f, 0.0f, 0, 0, 0), want);
  pool.SetLastPlayIdForTest(0xFFFE);
  EXPECT_EQ(pool.Play("SE_LOOP", 0, 100.0f, 0.0f, 0, 0, 0), 0xFFFF);
  EXPECT_EQ(pool.Play("SE_LOOP", 0, 100.0f, 0.0f, 0, 0, 0), 1);
}

TEST_F(Pools, TimeLimitsFadeOutAtTheLimit) {
  struct Case {
    uint32_t limit, fade;
    int frames;  // updates until the slot frees
  };
  // 1000 - 200: freed in the first update with no more than 200 + step
  // left (after 47 frames, 783 ms); 100 with 150: the first update.
  const Case cases[] = {{1000, 200, 48}, {100, 150, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    sound::game::ResetSoundStateForTest();
    SePool pool;
    pool.Init(4);
    const uint16_t id = pool.Play("SE_LOOP", 0, 100.0f, 0.0f, c.limit, 0, c.fade);
    // Read while the slot is in use: GetTrack returns null once the pool has freed it.
    const uint32_t voice = pool.GetTrack(id)->GetVoiceId();
    int frames = 0;
    // The cap of 100 frames ends the loop for the case without a limit, whose slot stays in use.
    while (pool.IsPlaying(id) && frames < 100) {
      Frame();
      pool.Update();
      ++frames;
    }
    if (c.limit == 0) {
      EXPECT_TRUE(pool.IsPlaying(id));
      continue;
    }
    EXPECT_EQ(frames, c.frames) << c.limit;
    EXPECT_TRUE(IsSeAlive(voice)) << c.limit;  // fading, not cut
    EXPECT_EQ(woSoundIsFadeDone(voice), 0) << c.limit;
  }
}

TEST_F(Pools, PanPositionAndVolumes) {
  SePool pool;
  pool.Init(4);
  const float p[3] = {2.0f, 0.0f, 3.0f}, zero[3] = {}, a[3] = {-1, 0, 1}, b[3] = {1, 0, 1};
  const uint16_t plain = pool.Play("SE_LOOP", 0, 50.0f, 0.0f, 0, 0, 0);
  const uint16_t placed = pool.Play3D("SE_LOOP", p, zero, zero, 0, 100.0f, 0, 0, 0);
  const uint16_t line = pool.PlayLine("SE_LOOP", a, b, 0, 100.0f, 0, 0, 0);
  ASSERT_TRUE(plain && placed && line);
  EXPECT_TRUE(pool.SetPan(plain, 30.0f));
  EXPECT_FALSE(pool.SetPan(placed, 30.0f));
  EXPECT_TRUE(pool.SetPosition(placed, b, nullptr, nullptr));
  EXPECT_FALSE(pool.SetPosition(line, b, nullptr, nullptr));
  float back[3];
  EXPECT_TRUE(pool.GetPosition(placed, back, nullptr, nullptr));
  EXPECT_EQ(back[0], 1.0f);
  // The three plays took ids 1 to 3, so this one is unknown.
  EXPECT_FALSE(pool.SetVolume(0x7777, 10.0f, 0));
  EXPECT_FALSE(pool.SetPoolVolume(101.0f, 0));
  EXPECT_TRUE(pool.SetPoolVolume(50.0f, 0));
  const uint32_t v = pool.GetTrack(plain)->GetVoiceId();
  EXPECT_NEAR(Volume(v), 0.5f, 1e-6f);  // not following the pool yet
  pool.SetFollowPool(true, 0);
  // 50 * 50 / 100 = 25, which the library gets as 0.25.
  EXPECT_NEAR(Volume(v), 0.25f, 1e-6f);
  EXPECT_TRUE(pool.SetVolume(plain, 80.0f, 0));
  // The sound still follows the pool: 80 * 50 / 100 = 40.
  EXPECT_NEAR(Volume(v), 0.4f, 1e-6f);
  EXPECT_TRUE(pool.IsLooped(plain));
  pool.Destroy();
  EXPECT_EQ(pool.GetPlayingCount(), 0u);
  // Asking after Destroy is allowed, since FindSlot returns null when there are no slots.
  EXPECT_FALSE(pool.IsPlaying(plain));
}

}  // namespace
