// The skit player over the engine's own file handles: a packed skit pack
// and skit script in a scratch data folder, loaded asynchronously, played
// to the end and marked seen; a missing pack ends unmarked after the bound.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/thread.h"
#include "field/skit/movie/chat_movie.h"
#include "field/skit/skit_player.h"
#include "field/skit/skit_test_util.h"
#include "tools/cscript_writer.h"
#include "tools/packed_writer.h"

namespace {

class SkitPlayerFilesTest : public ::testing::Test {
 protected:
  SkitGuard g;
  engine::file::SimDevice sim;
  std::atomic<bool> stop{false};
  std::thread busy;
  void SetUp() override {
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
  }
  // Frames (file task, then the player) until the player has gone.
  int Run(int limit) {
    int n = 0;
    for (; n < limit && IsChatPlayerBusy(); ++n) {
      FileTaskPoll(0);
      TaskRunQueue(1);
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
  // The frame clock runs its length after the start delay.
  EXPECT_GE(frames, Chat::kChatFrameClockLength + kChatStartDelay - 1);
  EXPECT_LT(frames, kChatReadyTimeout + Chat::kChatFrameClockLength);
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
