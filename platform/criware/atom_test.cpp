// The skit voice kit: the bank's table and waves, damaged banks refused,
// and the player on a test device (the samples it played, start positions,
// pauses, restarts and the end of a wave).
#include "platform/criware/atom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/xaudio2/xaudio2.h"
#include "tools/sound_writer.h"
#include "tools/swf_writer.h"

namespace {

namespace atom = platform::criware::atom;
using platform::xaudio2::kBlockFrames;

std::vector<int16_t> Ramp(size_t frames, uint32_t channels) {
  std::vector<int16_t> s(frames * channels);
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t((i * 7) % 20000);
  return s;
}

tools::Bytes Wav(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate = 48000) {
  tools::WavDesc d;
  d.channels = channels;
  d.rate = rate;
  d.samples = samples;
  return tools::WriteWav(d);
}

std::string BankError(const tools::Bytes& b) {
  auto r = atom::ParseWaveBank(b.data(), b.size());
  if (r) {
    atom::ReleaseWaveBank(*r);
    return "";
  }
  return r.error().what;
}

// The waves sit at their indices; an entry of size 0 has none.
TEST(AtomBank, ReadsWavesByIndex) {
  const tools::Bytes bank = tools::WriteVoiceBank({Wav(Ramp(100, 1), 1), {}, Wav(Ramp(50, 2), 2)});
  auto r = atom::ParseWaveBank(bank.data(), bank.size());
  ASSERT_TRUE(r) << r.error().ToString();
  EXPECT_EQ(atom::WaveBankCount(*r), 3u);
  EXPECT_TRUE(atom::WaveBankHasWave(*r, 0));
  EXPECT_FALSE(atom::WaveBankHasWave(*r, 1));
  EXPECT_TRUE(atom::WaveBankHasWave(*r, 2));
  for (int32_t i : {-1, 3, 1000}) EXPECT_FALSE(atom::WaveBankHasWave(*r, i)) << i;
  atom::ReleaseWaveBank(*r);
}

TEST(AtomBank, RefusesDamagedBanks) {
  const tools::Bytes good = tools::WriteVoiceBank({Wav(Ramp(10, 1), 1)});
  ASSERT_EQ(BankError(good), "");
  auto patched = [&](size_t at, uint32_t v) {
    tools::Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    return b;
  };
  tools::Bytes badMagic = good;
  badMagic[7] = '1';  // the magic without its zero
  const struct {
    const char* name;
    tools::Bytes bank;
    const char* reason;
  } cases[] = {
      {"short", tools::Bytes(good.begin(), good.begin() + 12), "shorter than its header"},
      {"magic", badMagic, "not a voice bank"},
      {"count", patched(8, 1000000), "wave table outside"},
      {"offset", patched(16, uint32_t(good.size())), "outside the bank"},
      {"size", patched(20, uint32_t(good.size())), "outside the bank"},
      {"rate", tools::WriteVoiceBank({Wav(Ramp(10, 1), 1, 44100)}), "48000 Hz"},
      {"not a wave", tools::WriteVoiceBank({tools::Bytes(40, 'x')}), "not a RIFF WAVE"},
      {"wave cut", tools::WriteVoiceBank({tools::Bytes(good.begin() + 24, good.end() - 4)}), "outside the wave"},
  };
  for (const auto& c : cases) {
    const std::string e = BankError(c.bank);
    EXPECT_NE(e.find(c.reason), std::string::npos) << c.name << ": \"" << e << "\"";
  }
}

class AtomPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(atom::InitializeLibrary());
    device_ = std::make_shared<platform::xaudio2::TestDevice>(2);
    platform::xaudio2::UseDeviceOnce(device_);
    player_ = atom::CreatePlayer();
    ASSERT_NE(player_, nullptr);
    source_ = Ramp(48000 * 2, 1);  // 2 s mono
    const tools::Bytes bytes = tools::WriteVoiceBank({Wav(source_, 1)});
    auto r = atom::ParseWaveBank(bytes.data(), bytes.size());
    ASSERT_TRUE(r);
    bank_ = *r;
  }
  void TearDown() override {
    atom::DestroyPlayer(player_);
    atom::ReleaseWaveBank(bank_);
    atom::FinalizeLibrary();
  }
  // Plays n blocks, keeping the queue fed.
  void Play(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      atom::ExecuteServer();
      device_->Consume(1);
    }
  }
  float Sample(size_t frame) const { return float(source_[frame]) / 32768.0f; }

  std::shared_ptr<platform::xaudio2::TestDevice> device_;
  atom::Player* player_ = nullptr;
  atom::WaveBank* bank_ = nullptr;
  std::vector<int16_t> source_;
};

// The player records what it is set to; a start at 1500 ms plays sample
// 72,000 first, on both channels; the time counts what was played.
TEST_F(AtomPlayer, StartsAtItsPosition) {
  atom::SetFormat(player_, atom::kFormatHca);
  atom::SetNumChannels(player_, 2);
  atom::SetSamplingRate(player_, 48000);
  EXPECT_EQ(atom::GetFormat(player_), atom::kFormatHca);
  EXPECT_EQ(atom::GetNumChannels(player_), 2);
  EXPECT_EQ(atom::GetSamplingRate(player_), 48000);
  EXPECT_EQ(atom::GetStatus(player_), atom::kStatusStop);
  atom::SetWave(player_, bank_, 0);
  atom::SetStartTime(player_, 1500);
  const uint32_t id = atom::Start(player_);
  EXPECT_EQ(atom::GetStatus(player_), atom::kStatusPlaying);
  Play(4);
  ASSERT_GE(device_->played().size(), 8u);
  EXPECT_FLOAT_EQ(device_->played()[0], Sample(72000));
  EXPECT_FLOAT_EQ(device_->played()[1], Sample(72000));
  EXPECT_FLOAT_EQ(device_->played()[2], Sample(72001));
  EXPECT_EQ(atom::GetPlaybackTime(id), int64_t(4 * kBlockFrames * 1000 / 48000));
  // The rest of the wave (0.5 s) plays out, then the player stops.
  Play(48000 / 2 / kBlockFrames + 4);
  EXPECT_EQ(atom::GetStatus(player_), atom::kStatusStop);
}

// Pausing twice is one pause; paused time is not counted and nothing is
// queued; a restart is a new playback from the start position, and the old
// one's time is gone.
TEST_F(AtomPlayer, PauseAndRestart) {
  atom::SetWave(player_, bank_, 0);
  const uint32_t first = atom::Start(player_);
  Play(2);
  atom::PausePlayback(first, true);
  atom::PausePlayback(first, true);
  EXPECT_TRUE(atom::IsPlaybackPaused(first));
  device_->Consume(40);  // drains what was queued before the pause
  const int64_t atPause = atom::GetPlaybackTime(first);
  device_->ClearPlayed();
  Play(10);
  EXPECT_EQ(atom::GetPlaybackTime(first), atPause);
  for (float s : device_->played()) ASSERT_EQ(s, 0.0f);
  atom::PausePlayback(first, false);
  EXPECT_FALSE(atom::IsPlaybackPaused(first));
  Play(2);
  EXPECT_GT(atom::GetPlaybackTime(first), atPause);

  atom::SetStartTime(player_, 1000);
  const uint32_t second = atom::Start(player_);
  EXPECT_NE(second, first);
  EXPECT_EQ(atom::GetPlaybackTime(first), -1);
  EXPECT_EQ(atom::StartCount(player_), 2u);
  device_->ClearPlayed();
  Play(1);
  ASSERT_FALSE(device_->played().empty());
  EXPECT_FLOAT_EQ(device_->played()[0], Sample(48000));
}

// A wave index the bank lacks plays nothing.
TEST_F(AtomPlayer, MissingWaveIsSilent) {
  atom::SetWave(player_, bank_, 5);
  atom::Start(player_);
  EXPECT_EQ(atom::GetStatus(player_), atom::kStatusStop);
  Play(3);
  for (float s : device_->played()) ASSERT_EQ(s, 0.0f);
}

}  // namespace
