// Sound slots: a label as a sound effect or as a stream, priorities,
// prepare and start, the release fade, the end of a stream, play time and
// lip-sync cues.
#include "sound/game/stream_ex.h"

#include <gtest/gtest.h>

#include "sound/game/music_test_util.h"
#include "sound/library/voices.h"

using sound::game::test::MusicFixture;

namespace {

using Slots = MusicFixture;

TEST_F(Slots, LabelsPlayByTheDictionaryThatKnowsThem) {
  struct {
    const char* label;
    bool plays;
    bool se;
  } cases[] = {
      {"SE_ONE", true, true}, {"BOTH", true, true},  // known to both: a sound effect
      {"VO_A", true, false},  {"MUS_FIELD", true, false}, {"NOT_A_LABEL", false, false},
  };
  // Every row gets a slot of its own, released at the end, so priorities and leftovers of one
  // label cannot affect the next.
  for (const auto& c : cases) {
    KW::CStreamEx slot;
    slot.Init();
    EXPECT_EQ(slot.Play(c.label, 0, 100, 0, 0), c.plays) << c.label;
    EXPECT_EQ(slot.IsActive(), c.plays) << c.label;
    EXPECT_EQ(slot.IsSe(), c.se) << c.label;
    EXPECT_STREQ(slot.GetLabel(), c.plays ? c.label : "") << c.label;
    slot.Release();
  }
  // A slot that never saw Init is already idle through its member defaults, so the null label is
  // what gets refused.
  EXPECT_FALSE(KW::CStreamEx().Play(nullptr, 0, 100, 0, 0));
}

TEST_F(Slots, OnlyStreamsCanBePrepared) {
  KW::CStreamEx slot;
  slot.Init();
  // Something must be playing at priority 0 so that the refused Prepare, also at 0, can be seen to
  // release it: room is made before the dictionaries are asked.
  ASSERT_TRUE(slot.Play("VO_A", 0, 100, 0, 0));
  // A sound-effect label cannot be prepared: the slot is left released.
  EXPECT_FALSE(slot.Prepare("SE_ONE", 0));
  EXPECT_FALSE(slot.IsActive());
  EXPECT_EQ(PlayerOf("VO_A"), -1);
  EXPECT_FALSE(slot.Prepare("NOT_A_LABEL", 0));
  EXPECT_FALSE(slot.IsActive());

  ASSERT_TRUE(slot.Prepare("VO_A", 2));
  EXPECT_TRUE(slot.IsActive() && slot.IsPrepared());
  EXPECT_EQ(slot.GetPriority(), 2);
  const int32_t player = PlayerOf("VO_A");
  ASSERT_GE(player, 0);
  ASSERT_TRUE(FramesUntil([&] { return slot.IsReady(); }));
  // One more frame after the stream is ready shows that buffering alone does not start it: the
  // player stays silent and the play time stays 0.
  ASSERT_TRUE(GameFrame());
  slot.Update();
  EXPECT_FALSE(Playing(player));
  EXPECT_EQ(KW::StreamSlotGetPlayTime(&slot), 0u);
  ASSERT_TRUE(slot.Start(100, 0, 0));
  EXPECT_FALSE(slot.IsPrepared());
  EXPECT_FALSE(slot.Start(100, 0, 0));  // no longer prepared
  ASSERT_TRUE(FramesUntil([&] { return Playing(player); }));
  // Lets several frames of sound go by, so the play time has something to count.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(GameFrame());
    slot.Update();
  }
  EXPECT_GT(KW::StreamSlotGetPlayTime(&slot), 0u);
  slot.Release();
}

TEST_F(Slots, ABusySlotGivesWayToAnEqualOrHigherPriority) {
  KW::CStreamEx slot;
  slot.Init();
  ASSERT_TRUE(slot.Play("VO_A", 5, 100, 0, 0));
  // 4 is below 5, so the request is turned away before anything is released: label and player stay
  // as they were. Prepare takes the same path.
  EXPECT_FALSE(slot.Play("SE_ONE", 4, 100, 0, 0));
  EXPECT_STREQ(slot.GetLabel(), "VO_A");
  EXPECT_GE(PlayerOf("VO_A"), 0);
  EXPECT_FALSE(slot.Prepare("BOTH", 4));
  EXPECT_STREQ(slot.GetLabel(), "VO_A");
  // An equal priority is enough to replace the sound, here across kinds, from stream to sound
  // effect.
  ASSERT_TRUE(slot.Play("SE_ONE", 5, 100, 0, 0));
  EXPECT_STREQ(slot.GetLabel(), "SE_ONE");
  EXPECT_EQ(PlayerOf("VO_A"), -1);  // the stream was stopped at once
  slot.Release();
}

TEST_F(Slots, ReleaseFadesASoundEffectOver128Ms) {
  KW::CStreamEx slot;
  slot.Init();
  ASSERT_TRUE(slot.Play("SE_ONE", 0, 100, 0, 0));
  // The library's voice of the label: the only one alive.
  uint32_t voice = 0;
  // The slot does not give out its voice's id, so the ids are searched for the one alive. This has
  // to happen before Release, after which the slot knows nothing of the voice.
  for (uint32_t id = 1; id < 4096 && voice == 0; ++id)
    if (woSoundIsAlive(id)) voice = id;
  ASSERT_NE(voice, 0u);
  slot.Release();
  EXPECT_FALSE(slot.IsActive());
  EXPECT_STREQ(slot.GetLabel(), "");
  // At 60 frames a second, 7 frames stay under the 128 ms fade and 10 frames pass it. The voice
  // lives on in between although the slot is already idle.
  for (int f = 0; f < 7; ++f) Frame();  // 116 ms
  EXPECT_TRUE(woSoundIsAlive(voice));
  for (int f = 0; f < 3; ++f) Frame();  // 167 ms
  EXPECT_FALSE(woSoundIsAlive(voice));
}

TEST_F(Slots, AnEndedStreamReleasesTheSlot) {
  KW::CStreamEx slot;
  slot.Init();
  ASSERT_TRUE(slot.Play("MUS_SHORT", 0, 100, 0, 0));
  ASSERT_TRUE(FramesUntil([&] {
    // Update has to run inside the wait, since it is what turns the end of the stream into a
    // release; without it the slot would stay active and the wait could not succeed.
    slot.Update();
    return !slot.IsActive();
  }));
  EXPECT_STREQ(slot.GetLabel(), "");
  EXPECT_EQ(KW::StreamSlotGetPlayTime(&slot), 0u);
}

TEST_F(Slots, VolumePanPauseAndCues) {
  KW::CStreamEx se, voice;
  se.Init();
  voice.Init();
  // On an idle slot the setters report false and the volume reads 0, rather than a value kept for
  // the next sound.
  EXPECT_FALSE(voice.SetVolume(50, 0));  // idle
  EXPECT_EQ(voice.GetVolume(), 0.0f);
  EXPECT_FALSE(voice.SetPause(true));
  ASSERT_TRUE(se.Play("SE_ONE", 0, 80, 10, 0));
  ASSERT_TRUE(voice.Play("VO_A", 0, 70, 0, 0));
  EXPECT_EQ(se.GetVolume(), 80.0f);
  EXPECT_EQ(se.GetPan(), 10.0f);
  EXPECT_TRUE(voice.SetVolume(50, 0));
  EXPECT_EQ(voice.GetVolume(), 50.0f);
  EXPECT_TRUE(voice.SetPan(-30));
  EXPECT_EQ(voice.GetPan(), -30.0f);
  EXPECT_TRUE(voice.SetPause(true));
  EXPECT_TRUE(voice.IsPaused());
  // The result is the new paused flag, so false here means that the resume worked.
  EXPECT_FALSE(voice.SetPause(false));
  // The voice pack's cue of "VO_A" (stream 0: mouth values 0); none for a
  // sound effect.
  const uint8_t* cue = KW::StreamSlotGetCue(&voice);
  ASSERT_NE(cue, nullptr);
  // Channel 1 holds the voice pack, and the slot hands out the channel's own cue pointer, not a
  // copy.
  EXPECT_EQ(cue, GetStreamChannel(1)->GetCue(0));
  EXPECT_EQ(KW::StreamSlotGetCue(&se), nullptr);
  voice.Stop(0);
  EXPECT_FALSE(voice.IsActive());
  // Stopping drops the stream object, and the way to the cue goes with it.
  EXPECT_EQ(KW::StreamSlotGetCue(&voice), nullptr);
  se.Release();
}

}  // namespace
