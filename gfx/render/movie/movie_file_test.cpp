// Movies from the movie writer (tools/) through the libav kit and the
// player: every plane byte of every picture, picture numbers and due times,
// sizes the player refuses, the sound tracks played on a test device, and
// the demo data's movie under its game name.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "gfx/render/movie/memory_store_test_util.h"
#include "gfx/render/movie/movie_player.h"
#include "platform/criware/libav_kit.h"
#include "platform/window/sdl_state.h"
#include "platform/xaudio2/xaudio2.h"
#include "testsupport/temp_dir.h"
#include "tools/movie_writer.h"

namespace {
using namespace platform::criware;
using gfx::render::movie::MemoryStore;
using gfx::render::movie::MovieSimPath;

class MovieFileTest : public gfx::render::movie::KitPlayerTest {
 protected:
  MovieFileTest() : KitPlayerTest("kw_movie_file_") {}
  void TearDown() override {
    player.reset();
    platform::xaudio2::UseDeviceOnce(nullptr);
    KitPlayerTest::TearDown();
  }
  static void Write(const std::string& name, const tools::MovieSettings& movie) {
    const base::Status s = tools::WriteMovie("Data64/movie/" + name + ".dat", movie);
    ASSERT_TRUE(s.ok()) << s.error().what << " " << s.error().file;
  }
  // The test device, when there is one, plays up to four blocks; the
  // blocks that were queued (not silence for want of one) go to `heard`.
  void Listen() {
    if (!device) return;
    for (int i = 0; i < 4; ++i)
      if (device->Consume(1))
        heard.insert(heard.end(), device->played().end() - platform::xaudio2::kBlockFrames * 2, device->played().end());
  }
  // Steps the ended movie until its sound has been played out.
  void PlayOutSound() {
    for (int quiet = 0, tries = 0; quiet < 40 && tries < 5000; ++tries) {
      const size_t before = heard.size();
      player->UpdateFrame();
      Listen();
      quiet = heard.size() == before ? quiet + 1 : 0;
    }
  }
  // Steps the player until a new set is written (or the movie ends).
  bool NextPicture() {
    const uint32_t before = player->GetCurrentSet();
    for (int tries = 0; tries < 5000; ++tries) {
      player->UpdateFrame();
      Listen();
      if (player->GetCurrentSet() != before) return true;
      if (player->GetStatus() == 5) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Every byte of the current set against picture `frame` of the pattern.
  void ExpectPattern(const tools::MovieSettings& movie, uint32_t frame) {
    const int set = static_cast<int>(player->GetCurrentSet());
    for (int p = 0; p < 3; ++p) {
      const uint32_t w = p ? (movie.width + 1) / 2 : movie.width, h = p ? (movie.height + 1) / 2 : movie.height;
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
          ASSERT_EQ(store->At(p * 3 + set, y, x), tools::MoviePatternByte(p, frame, x, y))
              << "frame " << frame << " plane " << p << " row " << y << " col " << x;
      // Nothing beside the picture's rows is touched (the textures were black).
      const uint32_t width = p ? MoviePlayer::kChromaWidth : MoviePlayer::kLumaWidth;
      if (w < width) ASSERT_EQ(store->At(p * 3 + set, 0, w), p ? 128 : 16);
    }
  }
  // Plays the whole movie, checking each picture; answers the pictures seen.
  uint32_t PlayAndCheck(const tools::MovieSettings& movie) {
    player->Start(0);
    uint32_t seen = 0;
    while (NextPicture()) {
      ExpectPattern(movie, seen);
      if (::testing::Test::HasFatalFailure()) return seen;
      ++seen;
    }
    return seen;
  }

  std::shared_ptr<platform::xaudio2::TestDevice> device;
  std::vector<float> heard;  // stereo frames
};

TEST_F(MovieFileTest, EveryPictureOfWrittenMoviesReachesThePlanes) {
  const struct {
    const char* name;
    uint32_t w, h, frames;
  } cases[] = {{"even", 64, 48, 6}, {"odd", 63, 35, 5}, {"tiny", 1, 1, 3}, {"full", 1920, 1080, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tools::MovieSettings movie;
    movie.width = c.w;
    movie.height = c.h;
    movie.frames = c.frames;
    movie.fps = 60;
    Write(c.name, movie);
    ASSERT_EQ(player->Open(MovieSimPath(c.name).c_str(), 0), 1);
    EXPECT_EQ(PlayAndCheck(movie), c.frames);
    EXPECT_EQ(player->GetStatus(), 5);
    player->StopAndClose();  // the next movie starts on black textures
  }
}

TEST_F(MovieFileTest, PicturesAreNumberedAndDueAtTheirTime) {
  tools::MovieSettings movie;
  movie.frames = 3;
  movie.fps = 4;  // 250 ms apart
  Write("timed", movie);
  std::unique_ptr<ManaPlayer> p;
  ASSERT_TRUE(kit.InitializeAtom() && kit.InitializeMana());
  p = kit.CreatePlayer();
  p->SetFile("Data64/movie/timed.dat");
  p->DecodeHeader();
  ASSERT_EQ(p->GetStatus(), kManaWaitPrep);
  EXPECT_TRUE(p->GetMovieInfo());
  EXPECT_EQ(p->CalcFrameNoFromTime(1500000, 1000000), 6);
  p->Start();
  for (int32_t n = 0; n < 3; ++n) {
    ManaFrame f;
    ASSERT_TRUE(p->ReferFrame(&f)) << n;
    EXPECT_EQ(f.frameNo, n);
    EXPECT_EQ(f.width, 64u);
    EXPECT_EQ(f.height, 48u);
    EXPECT_EQ(f.u.rowWidth, 32u);
    while (!p->IsFrameOnTime(f)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // On time only once the play time has reached the picture's.
    uint64_t count = 0, unit = 0;
    p->GetTime(&count, &unit);
    ASSERT_NE(unit, 0u);
    EXPECT_GE(count * 1000 / unit, 250u * n) << n;
    p->ReleaseFrame(f);
  }
  ManaFrame after;
  EXPECT_FALSE(p->ReferFrame(&after));
  EXPECT_EQ(p->GetStatus(), kManaPlayEnd);
  uint64_t count = 0, unit = 0;
  p->GetTime(&count, &unit);
  EXPECT_GE(count * 1000 / unit, 500u);
}

// With sound the pictures go by the sound heard: picture n is shown by the
// first step after the sound heard passed its time (the test device plays
// far faster than real time, so a player going by the monotonic clock would
// lag behind it). A sound device that plays nothing leaves them to the
// monotonic clock: every picture still comes, none before the player's time
// reached it.
TEST_F(MovieFileTest, PicturesFollowTheSoundClock) {
  tools::MovieSettings movie;
  movie.frames = 4;
  movie.fps = 2;  // 500 ms apart
  movie.tonesHz = {440.0f};
  Write("clocked", movie);
  constexpr size_t kMargin = 2 * platform::xaudio2::kBlockFrames;  // a block the voice may report late, and one more
  for (const bool listening : {true, false}) {
    SCOPED_TRACE(listening);
    device = std::make_shared<platform::xaudio2::TestDevice>(2);
    platform::xaudio2::UseDeviceOnce(device);
    heard.clear();
    ASSERT_EQ(player->Open(MovieSimPath("clocked").c_str(), 0), 1);
    player->Start(0);
    uint32_t seen = 0;
    int unchecked = -1;  // the picture shown by the last step, its time not yet read
    for (int tries = 0; tries < 20000 && (seen < movie.frames || unchecked >= 0); ++tries) {
      const uint32_t before = player->GetCurrentSet();
      const size_t heardFrames = heard.size() / 2;
      const size_t due = size_t(seen) * platform::xaudio2::kRate / movie.fps;
      player->UpdateFrame();
      // The time the player read in this step is at least what it was when
      // the last picture was let through.
      if (unchecked >= 0) EXPECT_GE(player->GetTimeMs(), 1000u * unchecked / movie.fps) << "picture " << unchecked;
      unchecked = -1;
      const bool shown = player->GetCurrentSet() != before;
      if (listening && seen < movie.frames && heardFrames >= due + kMargin)
        EXPECT_TRUE(shown) << "picture " << seen << " not shown with " << heardFrames << " frames heard";
      if (shown) {
        unchecked = int(seen);
        ExpectPattern(movie, seen++);
      }
      if (listening) {
        Listen();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    EXPECT_EQ(seen, movie.frames);
    EXPECT_EQ(unchecked, -1);
    if (listening) {
      EXPECT_GE(heard.size() / 2, size_t(movie.frames - 1) * platform::xaudio2::kRate / movie.fps);
    } else {
      EXPECT_TRUE(heard.empty());
    }
    player->StopAndClose();
    platform::xaudio2::UseDeviceOnce(nullptr);
    device.reset();
  }
}

TEST_F(MovieFileTest, PicturesBeyondTheTexturesAreRefused) {
  for (const auto& [w, h] : {std::pair{1922u, 1080u}, std::pair{1920u, 1082u}}) {
    tools::MovieSettings movie;
    movie.width = w;
    movie.height = h;
    movie.frames = 1;
    Write("big", movie);
    EXPECT_EQ(player->Open(MovieSimPath("big").c_str(), 0), 0) << w << "x" << h;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(store->At(i, 0, 0), i < 3 ? 16 : 128);
  }
}

// Sign changes of channel 0 over the heard frames, as a frequency.
double ToneHz(const std::vector<float>& played, float* peak) {
  size_t first = 0, last = 0, crossings = 0;
  *peak = 0;
  for (size_t i = 2; i < played.size(); i += 2) {
    *peak = std::max(*peak, std::fabs(played[i]));
    if ((played[i - 2] < 0) != (played[i] < 0)) {
      if (!crossings) first = i / 2;
      last = i / 2;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) / 2.0 * platform::xaudio2::kRate / static_cast<double>(last - first);
}

TEST_F(MovieFileTest, TheChosenTrackPlaysAtTheSetVolume) {
  tools::MovieSettings movie;
  movie.frames = 12;
  movie.fps = 24;
  movie.tonesHz = {440.0f, 660.0f};
  movie.toneAmplitude = 0.8f;
  Write("tones", movie);
  const struct {
    int32_t audioType;
    float volume;
    double hz;
  } cases[] = {{2, 1.0f, 440.0}, {1, 0.5f, 660.0}, {0, 1.0f, 440.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.audioType);
    device = std::make_shared<platform::xaudio2::TestDevice>(2);
    heard.clear();
    platform::xaudio2::UseDeviceOnce(device);
    player->SetVolume(c.volume);
    ASSERT_EQ(player->Open(MovieSimPath("tones").c_str(), c.audioType), 1);
    EXPECT_EQ(PlayAndCheck(movie), movie.frames);
    PlayOutSound();
    float peak = 0;
    EXPECT_NEAR(ToneHz(heard, &peak), c.hz, 3.0);
    EXPECT_NEAR(peak, 0.8f * c.volume, 0.02f);
    // Half a second of tone in whole blocks: the track was played once.
    EXPECT_NEAR(static_cast<double>(heard.size() / 2), 24000.0, 256.0);
    player->StopAndClose();
    platform::xaudio2::UseDeviceOnce(nullptr);
  }
}

TEST_F(MovieFileTest, AnOutputDeviceChangeResumesPicturesAndSoundWhereTheyWere) {
  tools::MovieSettings movie;
  movie.frames = 20;
  movie.fps = 20;
  movie.tonesHz = {440.0f, 660.0f};
  Write("change", movie);
  kit.WatchAudioEndpoints();
  // Heard while no movie sound plays: no audio client, nothing to rebuild.
  platform::window::NotifyAudioDeviceChange(false);
  EXPECT_FALSE(kit.IsAudioDeviceInvalidated());

  device = std::make_shared<platform::xaudio2::TestDevice>(2);
  platform::xaudio2::UseDeviceOnce(device);
  player->SetVolume(0.5f);
  ASSERT_EQ(player->Open(MovieSimPath("change").c_str(), 1), 1);
  player->Start(0);
  // The picture in the current set, from the pattern's first Y byte.
  auto shown = [&] { return store->At(static_cast<int>(player->GetCurrentSet()), 0, 0) / 8; };
  int reached = 0;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(NextPicture());
    reached = shown();
  }
  ASSERT_GE(reached, 7);
  const size_t heardBefore = heard.size();
  ASSERT_GT(heardBefore, 0u);
  // The sound's output device changes: a new kit player, on a new device.
  device = std::make_shared<platform::xaudio2::TestDevice>(2);
  platform::xaudio2::UseDeviceOnce(device);
  heard.clear();
  platform::window::NotifyAudioDeviceChange(false);
  ASSERT_TRUE(NextPicture());
  const int resumed = shown();
  EXPECT_GE(resumed, reached - 1);
  EXPECT_LE(resumed, reached + 3);
  int last = resumed;
  while (NextPicture()) {
    EXPECT_EQ(shown(), last + 1);
    last = shown();
  }
  EXPECT_EQ(last, 19);
  PlayOutSound();
  float peak = 0;
  EXPECT_NEAR(ToneHz(heard, &peak), 660.0, 3.0);  // the same track
  EXPECT_NEAR(peak, 0.25f, 0.02f);                // at the same volume
  // Only the rest of the track: the new player started at the frame reached.
  EXPECT_LT(heard.size() / 2, 48000u - static_cast<size_t>(reached - 2) * 2400u);
  player->StopAndClose();
}

TEST_F(MovieFileTest, TheDemoMoviePlaysUnderItsGameName) {
  const tools::MovieSettings movie = tools::DemoMovieSettings();
  Write(tools::kDemoMovieName, movie);
  device = std::make_shared<platform::xaudio2::TestDevice>(2);
  platform::xaudio2::UseDeviceOnce(device);
  ASSERT_EQ(player->Open(MovieSimPath(tools::kDemoMovieName).c_str(), 2), 1);
  EXPECT_EQ(player->GetStatus(), 6);  // waiting to start
  EXPECT_EQ(PlayAndCheck(movie), movie.frames);
  EXPECT_EQ(player->GetStatus(), 5);
  EXPECT_GE(player->GetTimeMs(), 1000u * (movie.frames - 1) / movie.fps);
  PlayOutSound();
  float peak = 0;
  EXPECT_NEAR(ToneHz(heard, &peak), movie.tonesHz[0], 3.0);
  player->StopAndClose();
  EXPECT_EQ(player->GetStatus(), 6);
}

}  // namespace
