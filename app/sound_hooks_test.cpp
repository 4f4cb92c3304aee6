// The message windows' voice hooks as start-up installs them: a speaker's
// requests prepare, start and stop the line on the voice channel keyed by
// the character's person id; a window without a valid speaker gets no voice.
#include "app/sound_hooks.h"

#include <gtest/gtest.h>

#include "engine/task.h"
#include "gfx/model/chara_object.h"
#include "sound/game/game_sound.h"
#include "sound/game/music.h"
#include "sound/game/sound_services.h"
#include "sound/game/voice_channel.h"
#include "sound/game/voice_pack_test_util.h"
#include "ui/window/window_services.h"

namespace {

constexpr int32_t kPerson = 5;

struct WindowVoices : sound::game::test::VoicePackFixture {
  CharaHandle speaker = 0;
  CharaHandle nobody = 0;  // a character without person id

  void SetUp() override {
    VoicePackFixture::SetUp();
    sound::game::ResetSoundStateForTest();
    Load({{"VOSCE01", {"V0", "V1"}, true, 96000}});
    ASSERT_TRUE(ChangeVoicePack(1, 0, 6, nullptr));
    InitVoiceChannels();
    TaskSystemInit();
    InitCharaPool();
    ASSERT_TRUE(CreateChara(&speaker, kPerson));
    ASSERT_TRUE(CreateChara(&nobody, 0));
    InstallGameSoundHooks();
  }
  void TearDown() override {
    ui::window::SetWindowSoundHooks({});
    sound::game::SetGameSoundServices({});
    sound::game::SetMusicGateHooks({});
    StopAllVoices();
    InitCharaPool();
    VoicePackFixture::TearDown();
  }
  static const VoiceChannel* ChannelOf(uint32_t key) {
    for (int32_t i = 0; i < kVoiceChannels; ++i)
      if (GetVoiceChannel(i)->inUse && GetVoiceChannel(i)->key == key) return GetVoiceChannel(i);
    return nullptr;
  }
  static int ChannelsInUse() {
    int n = 0;
    for (int32_t i = 0; i < kVoiceChannels; ++i) n += GetVoiceChannel(i)->inUse ? 1 : 0;
    return n;
  }
};

TEST_F(WindowVoices, HooksPrepareStartAndStopTheSpeakersChannel) {
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  ASSERT_TRUE(h.voicePrepare && h.voiceReady && h.voiceStart && h.voiceStop && h.charaVoicePlaying &&
              h.charaVoiceRequest && h.charaVoiceLabelKey);
  ASSERT_TRUE(h.voicePrepare(speaker, "V1"));
  const VoiceChannel* v = ChannelOf(kPerson);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->prepared);
  EXPECT_STREQ(v->stream.GetLabel(), "V1");
  EXPECT_TRUE(h.charaVoiceRequest(speaker));
  EXPECT_FALSE(h.charaVoicePlaying(speaker));
  uint32_t mouth = 7;
  EXPECT_FALSE(h.charaVoiceLabelKey(speaker, &mouth));  // prepared, not playing
  ASSERT_TRUE(WaitFor([&] { return h.voiceReady(speaker); }));
  h.voiceStart(speaker);
  EXPECT_TRUE(IsVoicePlaying(uint32_t(kPerson)));
  EXPECT_TRUE(h.charaVoicePlaying(speaker));
  EXPECT_TRUE(h.charaVoiceLabelKey(speaker, &mouth));
  EXPECT_EQ(mouth, 7u);  // play time 0: the key stays
  h.voiceStop(speaker);
  EXPECT_EQ(ChannelOf(kPerson), nullptr);
  EXPECT_FALSE(h.charaVoiceRequest(speaker));
  EXPECT_FALSE(h.charaVoicePlaying(speaker));

  // No valid speaker (no character, a stale handle, person id 0): refused,
  // and no channel taken.
  for (uint64_t chara : {uint64_t(0), uint64_t(nobody), speaker + 0x10000}) {
    EXPECT_FALSE(h.voicePrepare(chara, "V1")) << chara;
    EXPECT_FALSE(h.voiceReady(chara));
    h.voiceStart(chara);
    h.voiceStop(chara);
    EXPECT_FALSE(h.charaVoicePlaying(chara));
  }
  EXPECT_EQ(ChannelsInUse(), 0);
  EXPECT_FALSE(h.voicePrepare(speaker, "NO_SUCH_LABEL"));
  EXPECT_EQ(ChannelsInUse(), 0);
}

}  // namespace
