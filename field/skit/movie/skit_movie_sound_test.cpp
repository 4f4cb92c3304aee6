// The skit voice's sound renderer over the voice kit, on a test device and
// a bank in a temporary game folder: the wave a skit label plays in each
// voice language, restarts from the stored position, pauses, Update's
// interval, names the table lacks, and channels held past Shutdown.
#include "field/skit/movie/skit_movie_sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "field/skit/movie/skit_movie_kit.h"
#include "platform/xaudio2/xaudio2.h"
#include "sound/game/voice_tables.h"
#include "testsupport/require.h"
#include "testsupport/temp_dir.h"
#include "tools/sound_writer.h"
#include "tools/swf_writer.h"
#include "ui/text/text_language.h"

namespace {

namespace atom = platform::criware::atom;
using Scaleform::Ptr;
using Scaleform::Sound::SoundData;

std::vector<int16_t> Ramp(size_t frames, int step) {
  std::vector<int16_t> s(frames);
  for (size_t i = 0; i < frames; ++i) s[i] = int16_t((int64_t(i) * step) % 20000 + 1);
  return s;
}

tools::Bytes Wav(const std::vector<int16_t>& samples) {
  tools::WavDesc d;
  d.channels = 1;
  d.rate = 48000;
  d.samples = samples;
  return tools::WriteWav(d);
}

class SkitMovieSound : public ::testing::Test {
 protected:
  void SetUp() override {
    GetSkitMovieState();  // the kit's memory system, as the first skit movie makes it
    // Entries 0 and 1 are "VC001_JP.hca" and "VC001_US.hca".
    japanese_ = Ramp(48000 * 2, 3);
    english_ = Ramp(48000 * 2, 11);
    ASSERT_TRUE(data_.Write("chat_swf/SkitSoundFiles.awb", tools::WriteVoiceBank({Wav(japanese_), Wav(english_)})));
    ASSERT_TRUE(data_.MakeCurrent());
    language_ = GetAudioLanguage();
    device_ = std::make_shared<platform::xaudio2::TestDevice>(2);
    platform::xaudio2::UseDeviceOnce(device_);
    renderer_ = Ptr<VraxScaleFormSoundRenderer>::Adopt(new VraxScaleFormSoundRenderer());
  }
  void TearDown() override {
    renderer_.reset();
    SetAudioLanguage(language_);
  }
  // A sound of the movie started the way the kit starts one.
  Ptr<Scaleform::Sound::SoundChannel> StartSound(bool stereo = true) {
    auto data = Ptr<SoundData>::Adopt(new SoundData(stereo ? SoundData::kSampleStereo : 0, 100, 44100));
    Scaleform::Sound::SoundSample* sample = renderer_->CreateSampleForSound(data.get());
    if (sample == nullptr) return {};
    Scaleform::Sound::SoundChannel* channel = renderer_->PlaySample(sample, false);
    sample->Release();
    return Ptr<Scaleform::Sound::SoundChannel>::Adopt(channel);
  }
  float FirstPlayed() {
    device_->ClearPlayed();
    atom::ExecuteServer();
    device_->Consume(1);
    return device_->played().empty() ? -2.0f : device_->played()[0];
  }
  static float At(const std::vector<int16_t>& s, size_t i) { return float(s[i]) / 32768.0f; }

  testsupport::DataFolder data_;
  int language_ = 0;
  std::shared_ptr<platform::xaudio2::TestDevice> device_;
  Ptr<VraxScaleFormSoundRenderer> renderer_;
  std::vector<int16_t> japanese_, english_;
};

// The player is set to HCA, 2 channels, 48 kHz; the label's "_JP" wave plays
// for voice language 0 and its "_US" wave for 1 only.
TEST_F(SkitMovieSound, PlaysTheLabelsWaveInItsLanguage) {
  atom::Player* player = renderer_->GetPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(atom::GetFormat(player), atom::kFormatHca);
  EXPECT_EQ(atom::GetNumChannels(player), 2);
  EXPECT_EQ(atom::GetSamplingRate(player), 48000);
  const struct {
    int language;
    const char* name;
    const std::vector<int16_t>* wave;
  } cases[] = {{0, "VC001_JP.hca", &japanese_}, {1, "VC001_US.hca", &english_}, {2, "VC001_US.hca", &english_}};
  for (const auto& c : cases) {
    SetAudioLanguage(c.language);
    renderer_->SetSoundName("VC001");
    EXPECT_EQ(renderer_->GetSoundName(), c.name);
    auto channel = StartSound();
    ASSERT_TRUE(channel) << c.language;
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_FLOAT_EQ(FirstPlayed(), At(*c.wave, 0)) << c.language;
    channel->Stop();
    EXPECT_FALSE(channel->IsPlaying());
  }
}

// A name the table lacks plays nothing (it is not given entry 0, another
// skit's voice), and the table does not grow.
TEST_F(SkitMovieSound, NameWithoutRowIsSilent) {
  const size_t rows = sound::game::SkitVoiceTableSize();
  renderer_->SetSoundName("NOSUCHSKIT");
  EXPECT_FALSE(StartSound());
  EXPECT_EQ(atom::GetStatus(renderer_->GetPlayer()), atom::kStatusStop);
  EXPECT_EQ(sound::game::SkitVoiceTableSize(), rows);
}

// SetPosition stores the position; the next start of the sound plays the
// wave from there (1.5 s: sample 72,000), and so does a second start.
TEST_F(SkitMovieSound, RestartsFromTheStoredPosition) {
  SetAudioLanguage(0);
  renderer_->SetSoundName("VC001");
  auto first = StartSound();
  ASSERT_TRUE(first);
  first->SetPosition(1.5f);
  EXPECT_EQ(renderer_->GetStartPosition(), 1500);
  auto second = StartSound();
  ASSERT_TRUE(second);
  EXPECT_FLOAT_EQ(FirstPlayed(), At(japanese_, 72000));
  auto third = StartSound();
  ASSERT_TRUE(third);
  EXPECT_FLOAT_EQ(FirstPlayed(), At(japanese_, 72000));
}

// The same offset measured by sox: the wave cut at 1.5 s by time begins
// with the sample the voice plays first from a stored position of 1.5 s.
TEST_F(SkitMovieSound, StartPositionMatchesSoxsCut) {
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("sox --version"), "sox");
  ASSERT_TRUE(data_.dir().Write("voice.wav", Wav(japanese_)));
  const std::string cut = data_.dir().Path("cut.raw");
  ASSERT_TRUE(testsupport::CommandSucceeds("sox '" + data_.dir().Path("voice.wav") +
                                           "' -t raw -e signed-integer -b 16 -L '" + cut + "' trim 1.5"));
  const std::vector<uint8_t> raw = testsupport::ReadBytes(cut);
  ASSERT_GE(raw.size(), 2u);
  EXPECT_EQ(raw.size() / 2, japanese_.size() - 72000) << "sox cut at another sample";
  const int16_t soxFirst = int16_t(raw[0] | raw[1] << 8);
  SetAudioLanguage(0);
  renderer_->SetSoundName("VC001");
  auto first = StartSound();
  ASSERT_TRUE(first);
  first->SetPosition(1.5f);
  auto again = StartSound();
  ASSERT_TRUE(again);
  EXPECT_FLOAT_EQ(FirstPlayed(), float(soxFirst) / 32768.0f);
}

// Pausing twice is one pause, and one resume ends it; Update asks to be
// called again in 0.01 s while a channel is registered, else in 0.5 s.
TEST_F(SkitMovieSound, PauseAndUpdateInterval) {
  EXPECT_FLOAT_EQ(renderer_->Update(), 0.5f);
  renderer_->SetSoundName("VC001");
  auto channel = StartSound();
  ASSERT_TRUE(channel);
  EXPECT_EQ(renderer_->GetRegisteredChannelCount(), 1u);
  EXPECT_FLOAT_EQ(renderer_->Update(), 0.01f);
  const uint32_t playback = renderer_->GetPlaybackId();
  channel->Pause(true);
  channel->Pause(true);
  EXPECT_TRUE(atom::IsPlaybackPaused(playback));
  channel->Pause(false);
  EXPECT_FALSE(atom::IsPlaybackPaused(playback));
  renderer_->PauseAllChannels(true);
  EXPECT_TRUE(atom::IsPlaybackPaused(playback));
  renderer_->PauseAllChannels(false);
  EXPECT_FALSE(atom::IsPlaybackPaused(playback));
  channel->Stop();
  EXPECT_EQ(renderer_->GetRegisteredChannelCount(), 0u);
  EXPECT_FLOAT_EQ(renderer_->Update(), 0.5f);
}

// After Shutdown the voice kit is finished and a channel the movie still
// holds is detached: silent, and its calls reach nothing.
TEST_F(SkitMovieSound, ChannelHeldPastShutdownIsSilent) {
  const int32_t before = atom::LibraryInitCount();
  renderer_->SetSoundName("VC001");
  auto channel = StartSound();
  ASSERT_TRUE(channel);
  renderer_->Shutdown();
  EXPECT_TRUE(renderer_->IsShutDown());
  EXPECT_EQ(atom::LibraryInitCount(), before - 1);
  EXPECT_EQ(renderer_->GetLiveCount(), 0u);
  EXPECT_EQ(channel->GetSoundRenderer(), nullptr);
  EXPECT_FALSE(channel->IsPlaying());
  channel->SetPosition(1.0f);
  channel->Pause(true);
  channel->Stop();
  EXPECT_FLOAT_EQ(channel->GetPosition(), 0.0f);
  renderer_->Shutdown();  // twice changes nothing
  EXPECT_EQ(atom::LibraryInitCount(), before - 1);
}

// A bank that cannot be read leaves the skit silent (and is logged).
TEST(SkitMovieSoundBank, MissingBankPlaysSilent) {
  GetSkitMovieState();
  testsupport::DataFolder data;
  ASSERT_TRUE(data.MakeCurrent());
  auto renderer = Ptr<VraxScaleFormSoundRenderer>::Adopt(new VraxScaleFormSoundRenderer());
  EXPECT_EQ(renderer->GetBank(), nullptr);
  renderer->SetSoundName("VC001");
  auto data2 = Ptr<SoundData>::Adopt(new SoundData(SoundData::kSampleStereo, 100, 44100));
  EXPECT_EQ(renderer->CreateSampleForSound(data2.get()), nullptr);
}

}  // namespace
