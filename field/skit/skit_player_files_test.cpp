// The skit player over the engine's own file handles: a packed skit pack
// and skit script in a scratch data folder, loaded asynchronously, its
// movie played to the end on a clock of the test's own and marked seen; a
// missing pack ends unmarked after the bound.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "field/skit/movie/chat_movie.h"
#include "gfx/device/front/front_test_env.h"
#include "platform/win32/time.h"
#include "testsupport/temp_dir.h"
#include "tools/demo_skit_movie.h"
#include "field/skit/skit_player.h"
#include "field/skit/skit_test_util.h"
#include "tools/cscript_writer.h"
#include "tools/packed_writer.h"

namespace {

// A clock that moves a 60th of a second a frame (and a microsecond a read,
// so that waits on it end).
std::atomic<uint64_t> gTicks{1};
uint64_t FakeCounter() { return gTicks += platform::win32::QueryFrequency() / 1000000 + 1; }

class SkitPlayerFilesTest : public ::testing::Test {
 protected:
  SkitGuard g;
  engine::file::SimDevice sim;
  std::atomic<bool> stop{false};
  std::thread busy;
  testsupport::DataFolder data;
  static void SetUpTestSuite() {
    if (GfxGetDevice() == nullptr) gfx::device::StartDevice(1280, 720, 0);
    platform::win32::SetCounterSource(&FakeCounter);
  }
  static void TearDownTestSuite() { platform::win32::SetCounterSource(nullptr); }
  void SetUp() override {
    // The skit's movie and cue table are plain files of the game folder.
    const tools::DemoSkitMovieFiles movie = tools::WriteDemoSkitMovie(1, 0);
    ASSERT_TRUE(data.Write("chat_swf/VC001.swf", movie.swf));
    ASSERT_TRUE(data.Write("chat_swf/VC001.tof", movie.tof));
    ASSERT_TRUE(data.MakeCurrent());
    TaskSystemInit();
    FileHandlePoolInit();
    busy = std::thread([this] {
      while (!stop) {
        TaskRunQueue(2);
        ThreadSleep(1);
      }
    });
    SetChatPlayerOps(nullptr);
    Chat::SetChatMovieMaker(nullptr);
    tools::SkitListDesc d;
    d.records = {SkitRecord("VC001", 21), SkitRecord("VC404", 22)};
    ASSERT_TRUE(g.Load(d));
    ChatPlayerReset();
    std::vector<tools::SkitLineDesc> lines(1);
    lines[0].name = "Zandu";
    sim.folder.Write("chat/VC001J.dat",
                     tools::WriteKwzcZlib(tools::WriteSkitPack(tools::WriteSkitSubtitles(lines), {})));
    auto script = tools::AssembleCScript(".interrupt irq\nloop:\n  br loop\nirq:\n  end\n");
    ASSERT_TRUE(script.ok());
    sim.folder.Write("chat/chat.so", tools::WriteKwzcZlib(script->bytes));
  }
  void TearDown() override {
    StopChatPlayer(false);
    stop = true;
    busy.join();
    TaskRunQueue(5);  // the closed movie goes after present
    TaskRunQueue(5);
  }
  // Frames (file task, then the player) until the player has gone.
  int Run(int limit) {
    int n = 0;
    for (; n < limit && IsChatPlayerBusy(); ++n) {
      FileTaskPoll(0);
      TaskRunQueue(1);
      TaskRunQueue(5);
      gTicks += platform::win32::QueryFrequency() / 60;
      ThreadSleep(1);
    }
    return n;
  }
};

TEST_F(SkitPlayerFilesTest, PlaysAPackedPackToItsEnd) {
  ASSERT_TRUE(BootChatPlayer("VC001", 0x30));
  const int frames = Run(2000);
  EXPECT_FALSE(IsChatPlayerBusy());
  EXPECT_TRUE(IsChatSeen(21));
  // The movie's 2 s at 60 frames a second after the start delay: its
  // frames at 24 a second, each advance at most a 60th.
  const int movieFrames = int(tools::kDemoSkitMovieFrames * 60 / tools::kDemoSkitMovieRate);
  EXPECT_GE(frames, movieFrames - 4);
  EXPECT_LT(frames, kChatReadyTimeout + movieFrames + kChatStartDelay + 10);
  EXPECT_EQ(FileHandleCount(), 0);
}

TEST_F(SkitPlayerFilesTest, AMissingPackEndsUnmarkedAfterTheBound) {
  ASSERT_TRUE(BootChatPlayer("VC404", 0));
  Run(kChatReadyTimeout + 400);
  EXPECT_FALSE(IsChatPlayerBusy());
  EXPECT_FALSE(IsChatSeen(22));
  EXPECT_FALSE(GetSystemFlag(kFlagSkit));
  EXPECT_EQ(FileHandleCount(), 0);
}

}  // namespace
