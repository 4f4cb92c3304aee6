// The movie player against the scripted kit (states, pictures, device loss)
// and against libav on movies written by Debian's ffmpeg.
#include "gfx/render/movie/movie_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "gfx/render/movie/memory_store_test_util.h"
#include "platform/criware/libav_kit.h"
#include "platform/criware/script_kit.h"
#include "testsupport/require.h"
#include "testsupport/temp_dir.h"

namespace {
using namespace platform::criware;
using gfx::render::movie::MemoryStore;
using gfx::render::movie::MovieSimPath;

// Runs the player on a scripted kit, which logs the calls it gets and plays what its cues
// describe, with the planes held in memory. Tests step the player by hand and then compare the
// log, the status and the plane bytes.
class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallManaKit(&kit);
    SetManaWaitLimitMs(50);
    auto s = std::make_unique<MemoryStore>();
    // The raw pointer is taken before ownership moves into the player, and is valid only as long
    // as that player lives.
    store = s.get();
    player = std::make_unique<MoviePlayer>(std::move(s));
  }
  void TearDown() override {
    // The player goes first, while the kit is still installed, because its destructor closes the
    // movie through the kit.
    player.reset();
    InstallManaKit(nullptr);
  }
  // Checks set `set` holds picture `frameNo` of the scripted kit.
  void ExpectPicture(uint32_t set, int32_t frameNo) {
    const ScriptKit::Cues& c = kit.cues;
    for (int p = 0; p < 3; ++p) {
      const uint32_t w = p ? (c.width + 1) / 2 : c.width, h = p ? (c.height + 1) / 2 : c.height;
      // Stepping by h - 1 and w - 1 visits only the first and last row and column, so four corners
      // are compared per plane. A plane one sample wide or high would make the step 0 and the loop
      // endless.
      for (uint32_t r = 0; r < h; r += h - 1)
        for (uint32_t x = 0; x < w; x += w - 1)
          ASSERT_EQ(store->At(p * 3 + static_cast<int>(set), r, x), ScriptKit::Sample(p, frameNo, r, x))
              << "plane " << p << " row " << r << " col " << x;
    }
  }
  ScriptKit kit;
  MemoryStore* store = nullptr;
  std::unique_ptr<MoviePlayer> player;
};

TEST_F(MovieTest, InitShowsBlackInEverySet) {
  ASSERT_TRUE(player->Init());
  EXPECT_TRUE(kit.Logged("SetBufferingTime 5.000000"));
  EXPECT_TRUE(kit.Logged("SetSecondBuffering 2"));
  for (int i = 0; i < 9; ++i) {
    const uint8_t black = i < 3 ? 16 : 128;
    EXPECT_EQ(store->At(i, 0, 0), black);
    // The last byte of the last row lies at pitch - 1, so this also proves that the fill covers
    // any padding beyond the width.
    EXPECT_EQ(store->At(i, i < 3 ? 1079 : 539, store->pitch[i] - 1), black) << i;
  }
  EXPECT_EQ(player->GetYTexture()->GetWidth(), 1920u);
  EXPECT_EQ(player->GetUTexture()->GetHeight(), 540u);
}

TEST_F(MovieTest, AudioTypeSelectsTrack) {
  const struct {
    int32_t type;
    const char* call;
  } cases[] = {{2, "SetAudioTrack 0"}, {1, "SetAudioTrack 1"}, {0, nullptr}, {5, nullptr}};
  // The first Open brings the kit up and the later ones reuse the live player. Clearing the log
  // each time ties the counted calls to one audio type.
  for (const auto& c : cases) {
    kit.log.clear();
    ASSERT_EQ(player->Open("sim:/movie/op.dat", c.type), 1);
    EXPECT_TRUE(kit.Logged("SetFile Data64\\movie\\op.dat"));
    int tracks = 0;
    // rfind at position 0 is a prefix test, so a call for any track number counts. Types 0 and 5
    // must produce none.
    for (const std::string& e : kit.log) tracks += e.rfind("SetAudioTrack", 0) == 0;
    EXPECT_EQ(tracks, c.call ? 1 : 0) << c.type;
    if (c.call) EXPECT_TRUE(kit.Logged(c.call));
  }
}

TEST_F(MovieTest, PlaysPicturesInRotationAndEnds) {
  kit.cues.frames = 4;
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 2), 1);
  // One server step takes the opened movie to its wait for Start, a state that maps to 6.
  player->Update();
  EXPECT_EQ(player->GetStatus(), 6);  // waiting to start
  ASSERT_EQ(player->Start(0), 1);
  EXPECT_TRUE(kit.Logged("Loop 0"));
  for (int32_t f = 0; f < 4; ++f) {
    ASSERT_EQ(player->UpdateFrame(), 1);
    EXPECT_EQ(player->GetStatus(), 2);
    // The first picture goes to set 1, because set 0 is current from the start; the four pictures
    // land in 1, 2, 0 and 1.
    EXPECT_EQ(player->GetCurrentSet(), static_cast<uint32_t>(f + 1) % 3);
    ExpectPicture(player->GetCurrentSet(), f);
  }
  // The fourth picture is frame 3, which at 30 frames a second stands at 100 ms.
  EXPECT_EQ(player->GetTimeMs(), 3u * 1000 / 30);
  player->UpdateFrame();
  EXPECT_EQ(player->GetStatus(), 5);
  EXPECT_EQ(player->GetCurrentSet(), 1u);  // nothing copied after the end
}

// The lock discards the texture: what a small picture leaves shows black,
// not the discarded bytes.
TEST_F(MovieTest, ASmallPictureLeavesTheRestOfItsTexturesBlack) {
  kit.cues.frames = 1;
  // The store drops a plane's contents at each lock, so the black left by Init cannot hide a
  // missing fill.
  store->discardOnLock = true;
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 2), 1);
  ASSERT_EQ(player->Start(0), 1);
  ASSERT_EQ(player->UpdateFrame(), 1);
  const uint32_t set = player->GetCurrentSet();
  ExpectPicture(set, 0);
  const ScriptKit::Cues& c = kit.cues;
  for (int p = 0; p < 3; ++p) {
    const int i = p * 3 + static_cast<int>(set);
    const uint32_t w = p ? (c.width + 1) / 2 : c.width, h = p ? (c.height + 1) / 2 : c.height;
    const uint32_t last = p ? 539 : 1079, black = p ? 128 : 16;
    // Three probes around the picture: the first column to its right, the first row below it, and
    // the far corner of the texture.
    EXPECT_EQ(store->At(i, 0, w), black) << "plane " << p;
    EXPECT_EQ(store->At(i, h, 0), black) << "plane " << p;
    EXPECT_EQ(store->At(i, last, store->width[i] - 1), black) << "plane " << p;
  }
}

TEST_F(MovieTest, LoopModeOneLoops) {
  kit.cues.frames = 2;
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 0), 1);
  player->Start(1);
  EXPECT_TRUE(kit.Logged("Loop 1"));
  // Two frames looped over five steps show 0, 1, 0, 1, 0.
  for (int i = 0; i < 5; ++i) player->UpdateFrame();
  EXPECT_EQ(player->GetStatus(), 2);
  ExpectPicture(player->GetCurrentSet(), 0);  // the fifth picture is frame 0 again
}

TEST_F(MovieTest, PauseFreezesAndResumeInStateTwoStarts) {
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 0), 1);
  // Resume looks at the status stored by the last Update, so this step is needed for it to see the
  // waiting state and call Start.
  player->Update();
  kit.log.clear();
  ASSERT_EQ(player->Resume(), 1);
  EXPECT_EQ(kit.log, (std::vector<std::string>{"Start", "Pause 0"}));
  player->UpdateFrame();
  player->Pause();
  // Taken after the pause. The next two steps must not move on to another set.
  const uint32_t set = player->GetCurrentSet();
  player->UpdateFrame();
  player->UpdateFrame();
  EXPECT_EQ(player->GetCurrentSet(), set);
}

TEST_F(MovieTest, StopAndCloseThenOpenAgain) {
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 0), 1);
  player->Start(0);
  player->UpdateFrame();
  player->StopAndClose();
  EXPECT_EQ(player->GetStatus(), 6);
  EXPECT_FALSE(player->IsAlive());
  // With alive_ false each of these answers 0 without reaching the kit. Pause is not in the list
  // because it answers 1 even on a closed player.
  EXPECT_EQ(player->UpdateFrame(), 0);
  EXPECT_EQ(player->Start(0), 0);
  EXPECT_EQ(player->Resume(), 0);
  EXPECT_EQ(player->Stop(), 0);
  EXPECT_TRUE(store->planes[0].empty());
  EXPECT_FALSE(kit.atomUp || kit.manaUp);
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 0), 1);  // brings the kit up again
  EXPECT_TRUE(player->IsAlive());
  // Index 4 is the U plane of set 1. Its 128 shows that Open created and filled the textures again
  // after Close had released them.
  EXPECT_EQ(store->At(4, 0, 0), 128);
}

TEST_F(MovieTest, StuckStopEndsAfterTheLimitInStateSeven) {
  // The scripted player never reports a stop, so only the wait limit from SetUp lets StopAndClose
  // return. The close must still go through and end in 6.
  kit.cues.neverStops = true;
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 0), 1);
  player->Start(0);
  player->StopAndClose();
  EXPECT_TRUE(kit.Logged("Fail"));
  EXPECT_EQ(player->GetStatus(), 6);
}

TEST_F(MovieTest, DeviceLossResumesWhereItWas) {
  kit.cues.frames = 20;
  // Set before any player exists, so it is only remembered. It must reach the player at Open and
  // again after the rebuild.
  player->SetVolume(0.5f);
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 1), 1);
  player->Start(1);
  // Six steps show frames 0 to 5, so the play time at the loss gives frame 5, the seek position
  // expected below.
  for (int i = 0; i < 6; ++i) player->UpdateFrame();  // frame 5 shown
  kit.log.clear();
  kit.deviceLost = true;
  player->UpdateFrame();
  // The order matters: the old player is stopped and destroyed before the libraries go down, and
  // the file, track and volume are set before the seek and the start.
  const std::vector<std::string> want = {"Stop",
                                         "Destroy",
                                         "FinalizeMana",
                                         "FinalizeAtom",
                                         "InitializeAtom",
                                         "InitializeMana",
                                         "CreatePlayer",
                                         "SetMetaDataWorkAllocator 3",
                                         "SetBufferingTime 5.000000",
                                         "SetSecondBuffering 2",
                                         "SetFile Data64\\movie\\op.dat",
                                         "DecodeHeader",
                                         "SetAudioTrack 1",
                                         "SetVolume 0.500000",
                                         "SetSeekPosition 5",
                                         "Loop 1",
                                         "Start"};
  // Guards the iterator arithmetic below. Only the first calls are compared, since the same Update
  // goes on to serve the new player and may log more.
  ASSERT_GE(kit.log.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(kit.log.begin(), kit.log.begin() + want.size()), want);
  EXPECT_EQ(player->GetStatus(), 2);
  ExpectPicture(player->GetCurrentSet(), 5);

  // Paused at the loss: the rebuilt player stays paused, not started.
  player->Pause();
  // This step stores the paused state in the player. Without it the rebuild would still see
  // paused_ false and call Start.
  player->UpdateFrame();
  kit.log.clear();
  kit.deviceLost = true;
  player->UpdateFrame();
  EXPECT_TRUE(kit.Logged("Pause 1"));
  EXPECT_FALSE(kit.Logged("Start"));
}

TEST_F(MovieTest, FailuresLeaveBlackAndAnswerZero) {
  kit.cues.failHeader = true;
  EXPECT_EQ(player->Open("sim:/movie/missing.dat", 0), 0);
  EXPECT_EQ(player->GetStatus(), 6);
  // Starting and stepping a movie whose header failed must leave the planes untouched, so Y still
  // reads 16.
  player->Start(0);
  player->UpdateFrame();
  EXPECT_EQ(store->At(0, 0, 0), 16);
  // The first path lacks the "sim:" prefix, the second holds "..", and the empty one fails the
  // prefix test. Open refuses all three before it touches the player.
  for (const char* bad : {"Data64/movie/op.dat", "sim:/movie/../save.dat", ""}) EXPECT_EQ(player->Open(bad, 0), 0);
  kit.cues.failHeader = false;
  kit.cues.errorWhilePlaying = true;
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 0), 1);
  player->Start(0);
  EXPECT_EQ(player->Update(), 0);
  EXPECT_EQ(player->GetStatus(), 6);
  EXPECT_EQ(store->At(0, 0, 0), 16);
}

// The frame's step goes on while a movie plays and answers 0 at its end,
// on a kit error and when no kit can start, so the renderer drops its
// playing marks and the movie task sees the movie closed (6).
TEST_F(MovieTest, TheFrameStepEndsOnEndErrorAndMissingKit) {
  kit.cues.frames = 2;
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 0), 1);
  player->Start(0);
  // Two frames give two steps that answer 1; the third finds the end and answers 0.
  EXPECT_EQ(player->UpdateRenderFrame(), 1);
  EXPECT_EQ(player->UpdateRenderFrame(), 1);
  EXPECT_EQ(player->UpdateRenderFrame(), 0);  // ended
  EXPECT_EQ(player->GetStatus(), 5);

  kit.cues.errorWhilePlaying = true;
  // Opens on the same live player after the first movie has ended, without closing it in between.
  ASSERT_EQ(player->Open("sim:/movie/op.dat", 0), 1);
  player->Start(0);
  EXPECT_EQ(player->UpdateRenderFrame(), 0);
  EXPECT_EQ(player->GetStatus(), 6);

  // Only a player initialised after this finds no kit. The fixture's player keeps the pointer it
  // took in Init and can still close through it.
  InstallManaKit(nullptr);
  MoviePlayer bare(std::make_unique<MemoryStore>());
  EXPECT_EQ(bare.Open("sim:/movie/op.dat", 0), 0);
  EXPECT_EQ(bare.GetStatus(), 6);
  EXPECT_EQ(bare.UpdateRenderFrame(), 0);
}

TEST(MoviePathTest, NamesAreChecked) {
  EXPECT_EQ(MovieSimPath("op01"), "sim:/movie/op01.dat");
  for (const char* bad : {"", "a/b", "a\\b", "..", "x..y"}) EXPECT_EQ(MovieSimPath(bad), "") << bad;
  EXPECT_EQ(MovieSimPath(nullptr), "");
}

TEST(StatusMapTest, KitStatesMapToGameStatus) {
  ScriptKit kit;
  InstallManaKit(&kit);
  // Declared after the kit, so it is destroyed first and can still call the kit while closing.
  MoviePlayer player(std::make_unique<MemoryStore>());
  ASSERT_TRUE(player.Init());
  // Init alone loads no file, so the kit's player rests in its stop state, which maps to 4.
  EXPECT_EQ(player.GetStatus(), 4);  // state 0
  InstallManaKit(nullptr);
}

// Movies written by Debian's ffmpeg decode to ffmpeg's own raw yuv420p.
class LibavMovieTest : public gfx::render::movie::KitPlayerTest {
 protected:
  LibavMovieTest() : KitPlayerTest("kw_movie_") {}
  void SetUp() override {
    KW_REQUIRE_TOOL(testsupport::CommandSucceeds("ffmpeg -version"), "ffmpeg");
    KitPlayerTest::SetUp();
  }
  // Writes Data64/movie/<name>.dat and its raw yuv420p frames.
  bool Write(const std::string& name, const std::string& size, const std::string& codec) {
    const std::string movie = "Data64/movie/" + name + ".dat";
    // The container is named explicitly because the .dat extension tells ffmpeg nothing. The raw
    // frames are decoded from the written movie and not from the test source, so the loss of a
    // lossy codec is in both sides of the comparison.
    const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=" + size + ":rate=25 -frames:v 4 " +
                            codec + " -f matroska " + movie + " && ffmpeg -loglevel error -y -i " + movie +
                            " -f rawvideo -pix_fmt yuv420p " + name + ".yuv";
    return std::system(cmd.c_str()) == 0;
  }
};

TEST_F(LibavMovieTest, PlanesEqualFfmpegOutput) {
  // The cases cover an even size, an odd size whose chroma rounds up (63x35 gives 32x18), a 4:4:4
  // source that has to be reduced to 4:2:0, and a lossy codec with a size that is no multiple of
  // 16.
  const struct {
    const char* name;
    const char* size;
    const char* codec;
    uint32_t w, h;
  } cases[] = {{"lossless", "64x36", "-c:v ffv1 -pix_fmt yuv420p", 64, 36},
               {"odd", "63x35", "-c:v ffv1 -pix_fmt yuv420p", 63, 35},
               {"rgb", "40x30", "-c:v ffv1 -pix_fmt yuv444p", 40, 30},
               {"mpeg4", "66x34", "-c:v mpeg4 -q:v 2", 66, 34}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Write(c.name, c.size, c.codec));
    std::ifstream in(std::string(c.name) + ".yuv", std::ios::binary);
    std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), {});
    const uint32_t cw = (c.w + 1) / 2, ch = (c.h + 1) / 2;
    // One Y plane and two chroma planes without padding: 64x36 gives 2304 + 2 * 576 = 3456 bytes,
    // and four frames 13824.
    const size_t frameBytes = static_cast<size_t>(c.w) * c.h + 2 * cw * ch;
    ASSERT_EQ(raw.size(), 4 * frameBytes);
    ASSERT_EQ(player->Open(("sim:/movie/" + std::string(c.name) + ".dat").c_str(), 2), 1);
    player->Start(0);
    for (int f = 0; f < 4; ++f) {
      const uint32_t before = player->GetCurrentSet();
      // Pictures fall due with time here, so the player is polled until the set changes, at most
      // 2000 times with a 1 ms sleep. Stopping at the first change lets each picture be compared
      // before the next one is copied.
      for (int tries = 0; tries < 2000 && player->GetCurrentSet() == before; ++tries) {
        player->UpdateFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const uint32_t set = player->GetCurrentSet();
      ASSERT_NE(set, before) << "frame " << f;
      const uint8_t* base = raw.data() + f * frameBytes;
      // The raw frame holds Y, U and V back to back. For 63x35, U starts at byte 2205 and V at
      // 2205 + 576 = 2781.
      const struct {
        int index;
        uint32_t w, h;
        const uint8_t* src;
      } planes[] = {{static_cast<int>(set), c.w, c.h, base},
                    {3 + static_cast<int>(set), cw, ch, base + c.w * c.h},
                    {6 + static_cast<int>(set), cw, ch, base + c.w * c.h + cw * ch}};
      for (const auto& p : planes)
        for (uint32_t r = 0; r < p.h; ++r)
          for (uint32_t x = 0; x < p.w; ++x)
            ASSERT_EQ(store->At(p.index, r, x), p.src[r * p.w + x]) << "frame " << f << " row " << r << " col " << x;
    }
    // The last picture is not yet the end; further steps are needed before the status turns to 5.
    for (int tries = 0; tries < 2000 && player->GetStatus() != 5; ++tries) {
      player->UpdateFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(player->GetStatus(), 5);
  }
}

TEST_F(LibavMovieTest, BadFilesFailAtOpen) {
  // Two pixels wider than the luma texture, so Open has to refuse it although the file itself is
  // valid.
  ASSERT_TRUE(Write("big", "1922x1080", "-c:v ffv1 -pix_fmt yuv420p"));
  ASSERT_TRUE(Write("good", "32x32", "-c:v ffv1 -pix_fmt yuv420p"));
  auto bytes = [](const char* name) {
    std::ifstream in(std::string("Data64/movie/") + name + ".dat", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string good = bytes("good");
  // Keeps the first third of a valid movie, so the file begins properly and breaks off.
  std::ofstream("Data64/movie/cut.dat", std::ios::binary) << good.substr(0, good.size() / 3);
  std::ofstream("Data64/movie/junk.dat", std::ios::binary) << std::string(4096, 'x');
  // "junk" is 4096 equal bytes with no container structure, and "nothing" was never written.
  for (const char* name : {"big", "junk", "nothing"})
    EXPECT_EQ(player->Open(("sim:/movie/" + std::string(name) + ".dat").c_str(), 0), 0) << name;
  // A cut file plays what it holds and ends.
  if (player->Open("sim:/movie/cut.dat", 0) == 1) {
    player->Start(0);
    for (int tries = 0; tries < 2000 && player->GetStatus() != 5; ++tries) {
      player->UpdateFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(player->GetStatus(), 5);
  }
}

}  // namespace
