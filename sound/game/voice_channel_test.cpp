// Voice channels and unit sound tables over a voice pack: keys and their
// records, prepared lines, mouth values at the play time, and the unit
// entries' priorities, volumes and missing keys.
#include "sound/game/voice_channel.h"

#include <gtest/gtest.h>

#include "sound/game/game_sound.h"
#include "sound/game/unit_sound.h"
#include "sound/game/voice_pack_test_util.h"

using sound::game::test::VoicePackFixture;

namespace {

struct Voices : VoicePackFixture {
  void SetUp() override {
    VoicePackFixture::SetUp();
    sound::game::ResetSoundStateForTest();
    // Cue i holds (i + entry) % 4 at 30 entries a second for 2 seconds.
    Load({{"VOSCE01", {"V0", "V1", "V2", "V3", "V4"}, true, 96000}});
    ASSERT_TRUE(ChangeVoicePack(1, 0, 6, nullptr));
    InitVoiceChannels();
  }
  void TearDown() override {
    StopAllVoices();
    VoicePackFixture::TearDown();
  }
  static StreamChannel* Channel() { return GetStreamChannel(uint32_t(GetStreamPackSlot(1)->channel)); }
  // The player of the voice under `key`.
  static int32_t PlayerOf(uint32_t key) {
    for (int32_t i = 0; i < kVoiceChannels; ++i) {
      const VoiceChannel* v = GetVoiceChannel(i);
      if (v->inUse && v->key == key) {
        for (void* r = IntrusiveList::Next(&Channel()->records, nullptr); r;
             r = IntrusiveList::Next(&Channel()->records, r))
          return static_cast<StreamRecord*>(r)->player;
      }
    }
    return -1;
  }
};

TEST_F(Voices, KeysTakeRecordsAndAFourthKeyIsRefused) {
  ASSERT_TRUE(VoiceCommand(7, "V0", 0));
  ASSERT_TRUE(PlayVoiceById(7, "V1", 0));  // the same key: its line stops, same record
  EXPECT_EQ(GetVoiceChannel(0)->key, 7u);
  EXPECT_FALSE(GetVoiceChannel(1)->inUse);
  EXPECT_EQ(Channel()->recordCount, 1);
  EXPECT_STREQ(GetVoiceChannel(0)->stream.GetLabel(), "V1");
  ASSERT_TRUE(PlayVoiceById(8, "V2", 0));
  ASSERT_TRUE(PlayVoiceById(9, "V3", 0));
  EXPECT_FALSE(PlayVoiceById(10, "V4", 0));
  EXPECT_TRUE(VoiceIsPlayCommand(9));
  EXPECT_FALSE(VoiceIsPlayCommand(10));
  EXPECT_TRUE(StopVoiceById(8));
  EXPECT_FALSE(StopVoiceById(8));
  EXPECT_FALSE(PlayVoiceById(10, "NO_SUCH_LABEL", 0));
  EXPECT_FALSE(GetVoiceChannel(1)->inUse);  // left free
  EXPECT_TRUE(PlayVoiceById(10, "V4", 0));
  EXPECT_EQ(GetVoiceChannel(1)->key, 10u);
  StopAllVoices();
  for (int32_t i = 0; i < kVoiceChannels; ++i) EXPECT_FALSE(GetVoiceChannel(i)->inUse);
}

TEST_F(Voices, PreparedVoiceIsInUseButNotPlayingUntilStarted) {
  ASSERT_TRUE(PrepareVoiceById(3, "V2", 0));
  EXPECT_TRUE(IsVoiceKeyInUse(3));
  EXPECT_FALSE(IsVoicePlaying(3));
  uint8_t mouth = 9;
  EXPECT_FALSE(GetVoiceMouthValue(3, &mouth));
  ASSERT_TRUE(WaitFor([] { return IsVoiceReady(3); }));
  ASSERT_TRUE(StartPreparedVoice(3));
  EXPECT_TRUE(IsVoicePlaying(3));
  EXPECT_FALSE(IsVoiceReady(3));
  // Flags bit 0: never ready, never started.
  ASSERT_TRUE(PrepareVoiceById(4, "V3", kVoiceNoStart));
  EXPECT_FALSE(IsVoiceReady(4));
  EXPECT_FALSE(StartPreparedVoice(4));
  EXPECT_FALSE(StartPreparedVoice(99));
}

TEST_F(Voices, MouthValuesFollowThePlayTime) {
  ASSERT_TRUE(PlayVoiceById(5, "V1", 0));
  uint8_t mouth = 9;
  ASSERT_TRUE(GetVoiceMouthValue(5, &mouth));
  EXPECT_EQ(mouth, 9);  // play time 0: not read yet
  const int32_t player = PlayerOf(5);
  ASSERT_GE(player, 0);
  ASSERT_TRUE(PumpUntil([player] { return woStreamGetState(player) == kWoStreamStatePlaying; }));
  uint32_t ms = 0;
  for (int frame = 1; frame <= 40; ++frame) {
    // The sound task's order: frame step, channels reaped, voices.
    SoundFrameUpdate();
    ReapStreamChannels();
    UpdateVoiceChannels();
    ms += uint32_t(GetSoundFrameStep());
    ASSERT_TRUE(GetVoiceMouthValue(5, &mouth));
    // Entry ms x 60 / 2000 of cue 1.
    EXPECT_EQ(mouth, (1 + ms * 60 / 2000) % 4) << "frame " << frame;
  }
  EXPECT_EQ(StreamSlotGetPlayTime(&GetVoiceChannel(0)->stream), ms);
  EXPECT_FALSE(GetVoiceMouthValue(6, &mouth));
}

// ---- unit sound tables ----

struct Units : Voices {
  UnitSoundTable table;
  void SetUp() override {
    Voices::SetUp();
    ASSERT_TRUE(UnitSoundTable::Create(&table, 32));
  }
  void TearDown() override {
    UnitSoundTable::Reset(&table);
    Voices::TearDown();
  }
};

TEST_F(Units, KeysPrioritiesAndVolumes) {
  EXPECT_FALSE(UnitSoundTable::Create(&table, 4));
  EXPECT_EQ(UnitSoundTable::CountUnassigned(&table), 32u);
  EXPECT_EQ(UnitSoundTable::Find(&table, 77), kUnitSoundNoEntry);
  EXPECT_FALSE(UnitSoundTable::Play(&table, 77, "V0", 1, 0));
  EXPECT_EQ(UnitSoundTable::IsPlaying(&table, 77), 0u);
  UnitSoundTable::SetVolume(&table, 77, 50, 0);  // nothing to change
  table.entries[3].key = 77;
  EXPECT_EQ(UnitSoundTable::Find(&table, 77), 3u);
  EXPECT_EQ(UnitSoundTable::CountUnassigned(&table), 31u);

  ASSERT_TRUE(UnitSoundTable::Play(&table, 77, "v0", 5, kUnitSoundFixedVolume));
  EXPECT_STREQ(table.entries[3].stream.GetLabel(), "V0");  // upper-cased
  EXPECT_EQ(table.entries[3].stream.GetVolume(), 100.0f);
  EXPECT_FALSE(UnitSoundTable::Play(&table, 77, "V1", 4, 0));  // lower: refused
  EXPECT_STREQ(table.entries[3].stream.GetLabel(), "V0");
  ASSERT_TRUE(UnitSoundTable::Play(&table, 77, "V1", 5, kUnitSoundFixedVolume));  // equal: replaces
  EXPECT_STREQ(table.entries[3].stream.GetLabel(), "V1");
  EXPECT_EQ(Channel()->recordCount, 1);

  UnitSoundTable::SetVolume(&table, 77, 120, 0);
  EXPECT_EQ(table.entries[3].volume, 100.0f);
  UnitSoundTable::SetVolume(&table, 77, -5, 0);
  EXPECT_EQ(table.entries[3].volume, 100.0f);
  UnitSoundTable::SetVolume(&table, 77, 40, 0);
  EXPECT_EQ(table.entries[3].volume, 40.0f);
  EXPECT_EQ(table.entries[3].stream.GetVolume(), 40.0f);

  // Without the fixed volume the 3D level scales the entry's volume.
  ASSERT_TRUE(UnitSoundTable::Play(&table, 77, "V2", 5, kUnitSoundCentrePan));
  EXPECT_FLOAT_EQ(table.entries[3].stream.GetVolume(), table.entries[3].track.GetLevel() * 40.0f);
  UnitSoundTable::Stop(&table, 0);
  EXPECT_FALSE(table.entries[3].stream.IsActive());
  EXPECT_EQ(table.entries[3].priority, 0);
  ASSERT_TRUE(UnitSoundTable::Play(&table, 77, "V3", 1, kUnitSoundFixedVolume));  // after a stop any priority
}

}  // namespace
