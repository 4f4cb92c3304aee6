// Footsteps on the running library: the ring of sixteen tracks, volumes in
// and out of battle, soft steps, the table operations; system sounds on the
// first three of the five sound objects.
#include "sound/game/footsteps.h"

#include <gtest/gtest.h>

#include "engine/sysflag.h"
#include "sound/game/game_sound_test_util.h"
#include "sound/game/se_track.h"
#include "sound/library/voices.h"

using sound::game::test::SoundFixture;

namespace {

// The fixed position (1, 0, 2) lets a test tell from a track's coordinates that the contact
// reached it.
FootContact Step(uint16_t kind, uint16_t variant, uint32_t flags = 0) {
  return FootContact{kind, variant, flags, {1.0f, 0.0f, 2.0f}};
}

// The battle flag is cleared at both ends because system flags outlive a test, and battle changes
// which volume a step uses. InitFootsteps runs again before the base TearDown, while the sound
// library is still up.
struct Footsteps : SoundFixture {
  void SetUp() override {
    SoundFixture::SetUp();
    SetSystemFlag(kFlagBattle, 0);
    Bank({"SEL_KZ5_FS_WOOD_HARD_01", "SEL_KZ5_FS_WOOD_HARD_02", "SEL_KZ5_FS_SOIL_HARD_02", "STEP_OVERRIDE"});
    InitFootsteps();
    SetFootstepVolume(100.0f);
  }
  void TearDown() override {
    SetSystemFlag(kFlagBattle, 0);
    InitFootsteps();
    SoundFixture::TearDown();
  }
};

// Seventeen steps go round the ring once and one further: step 16 lands on track 16 % 16 = 0, and
// the index ends at 1. A refused step must leave the index alone, or it would use up a track
// without a sound.
TEST_F(Footsteps, RingOfSixteenAdvancesOnlyOnAPlayedStep) {
  for (int32_t i = 0; i < 17; ++i) {
    EXPECT_EQ(GetFootstepRingIndex(), i % 16);
    PlayFootstepSe(Step(1, 0), nullptr);
    EXPECT_TRUE(GetFootstepTrack(i % 16).IsPlaying()) << i;
  }
  EXPECT_EQ(GetFootstepRingIndex(), 1);
  float at[3];
  GetFootstepTrack(0).Get(at, nullptr, nullptr);
  EXPECT_EQ(at[0], 1.0f);
  EXPECT_EQ(at[2], 2.0f);
  // "no setting se", kind 0, kinds and variants out of range: nothing plays.
  const FootContact kSilent[] = {Step(1, 3), Step(12, 0), Step(0, 0), Step(14, 0), Step(1, 5)};
  for (const auto& c : kSilent) {
    PlayFootstepSe(c, nullptr);
    EXPECT_EQ(GetFootstepRingIndex(), 1) << c.kind << "/" << c.variant;
  }
  EXPECT_TRUE(GetFootstepTrack(2).IsPlaying());  // never touched by the refused steps
}

// A table step's volume is the entry's field volume times the scale, or the battle volume
// unscaled. A soft step takes 95 percent of that and a pitch of -180: 110 gives 104.5, and 80 in
// battle gives 76. An override keeps its field volume even in battle (60, not 10), and it sounds
// on kind 12, variant 0, where the table alone plays nothing.
TEST_F(Footsteps, VolumeAndPitchByPlace) {
  FootstepEntry override{"STEP_OVERRIDE", 60.0f, 10.0f};
  const struct {
    const char* name;
    bool battle;
    float scale;
    FootContact contact;
    const FootstepEntry* override;
    float volume;
    int32_t pitch;
  } kCases[] = {
      {"field wood variant 1", false, 100, Step(1, 1), nullptr, 110.0f, 0},
      {"field soft wood variant 1", false, 100, Step(1, 1, kFootContactSoft), nullptr, 104.5f, -180},
      {"field scale 50", false, 50, Step(2, 0), nullptr, 50.0f, 0},
      {"battle ignores the scale, battle volume", true, 50, Step(2, 1), nullptr, 80.0f, 0},
      {"battle soft", true, 50, Step(2, 1, kFootContactSoft), nullptr, 76.0f, -180},
      {"field volume of the same entry", false, 50, Step(2, 1), nullptr, 35.0f, 0},
      {"override uses its field volume", true, 100, Step(1, 0), &override, 60.0f, 0},
      {"override with the scale", false, 50, Step(12, 0), &override, 30.0f, 0},
  };
  // The two volumes differ so that the result shows which one was used: 80 in battle, 70 x 50 /
  // 100 = 35 outside it.
  ASSERT_TRUE(SetFootstepEntry(2, 1, "SEL_KZ5_FS_SOIL_HARD_02", 70.0f, 80.0f));
  for (const auto& c : kCases) {
    SetSystemFlag(kFlagBattle, c.battle ? 1 : 0);
    SetFootstepVolume(c.scale);
    // The index has to be read before the step, because playing moves it on to the next track.
    const int32_t ring = GetFootstepRingIndex();
    PlayFootstepSe(c.contact, c.override);
    const KW::CSeTrack3D& t = GetFootstepTrack(ring);
    ASSERT_TRUE(t.IsPlaying()) << c.name;
    EXPECT_FLOAT_EQ(t.GetVolume(), c.volume) << c.name;
    EXPECT_EQ(t.GetPitch(), c.pitch) << c.name;
    // The pitch is also read back from the library by voice id, so a value merely remembered by
    // the track would not pass. The start value -1 matches no case.
    int32_t pitch = -1;
    woSoundGetPitch(t.GetVoiceId(), &pitch);
    EXPECT_EQ(pitch, c.pitch) << c.name;
  }
}

// There are two tables: the live one that steps read and the template that ResetFootstepTable
// copies over it. An edit of the live table is lost at the next reset, and an edit of the template
// shows only after one.
TEST_F(Footsteps, TableOperations) {
  const struct { float in, stored; } kScale[] = {{150.0f, 100.0f}, {-5.0f, 0.0f}, {42.0f, 42.0f}};
  for (const auto& c : kScale) {
    SetFootstepVolume(c.in);
    EXPECT_EQ(GetFootstepVolume(), c.stored) << c.in;
  }
  const int32_t kOut[][2] = {{0, 0}, {14, 0}, {1, -1}, {1, 5}};
  for (const auto& k : kOut) {
    EXPECT_FALSE(SetFootstepEntry(k[0], k[1], "X", 1, 1));
    EXPECT_FALSE(SetFootstepTemplateEntry(k[0], k[1], "X", 1, 1));
  }
  EXPECT_EQ(GetFootstepEntry(0, 0), nullptr);

  ASSERT_TRUE(SetFootstepEntry(13, 4, "LIVE", 10, 20));
  EXPECT_STREQ(GetFootstepEntry(13, 4)->label, "LIVE");
  ResetFootstepTable();
  EXPECT_STREQ(GetFootstepEntry(13, 4)->label, kNoFootstepSe);

  // The label field has 48 bytes, so 60 characters are cut to 47 and the terminator.
  const std::string longLabel(60, 'L');
  ASSERT_TRUE(SetFootstepTemplateEntry(13, 4, longLabel.c_str(), 10, 20));
  EXPECT_STREQ(GetFootstepEntry(13, 4)->label, kNoFootstepSe);  // the live table is untouched
  ResetFootstepTable();
  EXPECT_EQ(std::string(GetFootstepEntry(13, 4)->label), longLabel.substr(0, 47));
  EXPECT_EQ(GetFootstepEntry(13, 4)->battleVolume, 20.0f);
  // The template keeps its edit across a reset, so the silent entry is written back before the
  // last reset copies it to the live table.
  ASSERT_TRUE(SetFootstepTemplateEntry(13, 4, kNoFootstepSe, 100, 100));
  ResetFootstepTable();
  // Spot checks of the template: element (kind - 1) x 5 + variant.
  EXPECT_STREQ(GetFootstepEntry(3, 1)->label, "SEL_KZ5_FS_SAND_DESERT_02");
  EXPECT_EQ(GetFootstepEntry(3, 1)->fieldVolume, 95.0f);
  // Kind 8, variant 4 is element 7 x 5 + 4 = 39, and kind 11, variant 2 is element 10 x 5 + 2 =
  // 52, out of 13 x 5 = 65.
  EXPECT_STREQ(GetFootstepEntry(8, 4)->label, "SEL_KZ5_FS_CLOTH_STONECARPET_01");
  EXPECT_STREQ(GetFootstepEntry(11, 2)->label, "SEL_KZ5_FS_LADDER_WOOD_01");
}

// A short step (not looped) ends once the output has played it: its voice
// dies and gives its slot back.
TEST_F(Footsteps, AShortStepEndsOnceTheOutputPlaysIt) {
  Bank({"STEP_SHORT"}, false, 20);
  FootstepEntry shortStep{"STEP_SHORT", 100.0f, 100.0f};
  // Counts the voice slots that carry the id. Id 0 counts as none, so a step that got no voice
  // cannot match slots that report 0.
  const auto slotsOf = [](uint32_t id) {
    int n = 0;
    for (int32_t slot = 0; slot < woSoundGetVoiceCount(); ++slot) n += id != 0 && woSoundGetSlotId(slot) == id;
    return n;
  };
  PlayFootstepSe(Step(1, 0), &shortStep);
  const KW::CSeTrack3D& t = GetFootstepTrack(0);
  ASSERT_TRUE(t.IsPlaying());
  EXPECT_FALSE(t.IsLooped());
  // The id is copied while the step plays, so that the voice can still be asked about after the
  // track has finished with it.
  const uint32_t voice = t.GetVoiceId();
  EXPECT_EQ(slotsOf(voice), 1);
  auto& engine = *sound::library::mixer::MixEngine();
  // 20 ms are under four blocks of 256 frames; give it sixteen.
  for (int i = 0; i < 16 && IsSeAlive(voice); ++i) {
    // One block is consumed by hand and then one game frame runs, so the test does not depend on
    // real time. The loop stops early once the voice is dead.
    ASSERT_TRUE(sound::library::mixer::test::ConsumeOne(engine, *device));
    Frame();
  }
  EXPECT_FALSE(IsSeAlive(voice));
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(slotsOf(voice), 0);
}

// Entries 0 and 2 share id 7 on purpose: the label must go to entry 0 and playing id 7 must find
// that same entry. TermMenuSe comes before the base TearDown, while the library still runs.
struct SystemSounds : SoundFixture {
  void SetUp() override {
    SoundFixture::SetUp();
    Bank({"SYS_OK", "SYS_CANCEL"});
    Bank({"SYS_SHORT"});
    ASSERT_TRUE(InitMenuSe(4));
    SetMenuSeId(0, 7);
    SetMenuSeId(1, 8);
    SetMenuSeId(2, 7);  // a second entry with id 7 is never reached
    SetMenuSeId(3, 9);
    SetMenuSeId(4, 10);  // past the table: ignored
    SetMenuSeLabel(7, "SYS_OK");
    SetMenuSeLabel(8, "SYS_CANCEL");
    SetMenuSeLabel(9, "SYS_SHORT");
    SetMenuSeLabel(0, "SYS_CANCEL");   // id 0: nothing
    SetMenuSeLabel(10, "SYS_CANCEL");  // not in the table: nothing
  }
  void TearDown() override {
    TermMenuSe();
    SoundFixture::TearDown();
  }
  // Packs the state of the five objects into bits, object i at bit i, so 0b00111 means objects 0
  // to 2 play and 3 and 4 are idle.
  static int Active() {
    int n = 0;
    for (int32_t i = 0; i < kMenuSeObjects; ++i) n |= IsMenuSeObjectActive(i) << i;
    return n;
  }
};

TEST_F(SystemSounds, OnlyTheFirstThreeObjectsPlay) {
  PlaySystemSe(0);
  PlaySystemSe(10);
  EXPECT_EQ(Active(), 0);
  PlaySystemSe(7);
  PlaySystemSe(8);
  EXPECT_EQ(Active(), 0b00011);
  // The same id may sound twice at once: it takes the next free object and does not restart the
  // one already playing it.
  PlaySystemSe(7);
  EXPECT_EQ(Active(), 0b00111);
  EXPECT_STREQ(GetMenuSeObjectLabel(2), "SYS_OK");
  PlaySystemSe(8);  // objects 0-2 busy: dropped, 3 and 4 never chosen
  EXPECT_EQ(Active(), 0b00111);
  // Ending the table also stops its objects. TearDown calls TermMenuSe a second time after this
  // test, so it has to bear being called without a table.
  TermMenuSe();
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(GetMenuSeCount(), 0);
  PlaySystemSe(7);  // no table
  EXPECT_EQ(Active(), 0);
}

// Counts of -1 and 4097 lie just outside the accepted range. The refusal must come before the old
// table is given up: its 4 entries stay, and id 7 still plays on object 0.
TEST_F(SystemSounds, InitRefusesImpossibleCounts) {
  EXPECT_FALSE(InitMenuSe(-1));
  EXPECT_FALSE(InitMenuSe(kMenuSeMaxEntries + 1));
  EXPECT_EQ(GetMenuSeCount(), 4);  // unchanged
  PlaySystemSe(7);
  EXPECT_EQ(Active(), 0b1);
}

}  // namespace
