// The unit root's character packs loaded through the battle data server: a
// pack file that is missing, or whose bytes are no character pack, counts
// as finished (the start-up does not wait for it), stays unregistered and is
// named in the log once; a good pack beside it registers.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "battle/core/data_server.h"
#include "battle/core/main_root.h"
#include "battle/core/task.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_root.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "gfx/model/chara_pack.h"
#include "tools/chara_pack_writer.h"

namespace {

std::vector<std::string> gLines;
void Collect(const char* text) { gLines.emplace_back(text); }

size_t Named(const char* path) {
  size_t n = 0;
  for (const std::string& l : gLines) n += l.find(path) != std::string::npos;
  return n;
}

class UnitCharaPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BTL::EnsureTestScheduler();
    FileHandlePoolInit();
    gLines.clear();
    engine::file::SetDebugPrintSink(Collect);
    busy = std::thread([this] {
      while (!stop) {
        TaskRunQueue(2);  // unpacking runs on the busy thread's queue
        ThreadSleep(1);
      }
    });
    top = new BTL::CTask(&system);
    server = new BTL::CDataServer(top);
    BTL::CDataServer::SetCurrent(server);
    main = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(main);
    root = BTL::CBtlUnitRoot::Create();
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override {
    root->ReleaseCharaPacks();
    BTL::SetBtlMainRoot(nullptr);
    BTL::CDataServer::SetCurrent(nullptr);
    delete top;
    stop = true;
    busy.join();
    engine::file::SetDebugPrintSink(nullptr);
  }
  // Frames of the server and the file work until every pack is finished;
  // false when that never comes.
  bool LoadAll() {
    for (int i = 0; i < 5000; ++i) {
      system.Reap();
      system.RunPhase3();
      FileTaskPoll(0);
      if (root->IsLoadCharaPack()) return true;
      ThreadSleep(1);
    }
    return false;
  }

  engine::file::SimDevice sim;
  std::atomic<bool> stop{false};
  std::thread busy;
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CDataServer* server = nullptr;
  BTL::CBtlMainRoot* main = nullptr;
  BTL::CBtlUnitRoot* root = nullptr;
};

TEST_F(UnitCharaPackTest, AFailedPackCountsAsFinishedUnregisteredAndNamedOnce) {
  constexpr const char* kGood = "chara/BTL_GOOD_DEF.dat";
  constexpr const char* kMissing = "chara/BTL_NONE_DEF.dat";
  constexpr const char* kJunk = "chara/BTL_JUNK_DEF.dat";
  tools::CharaPackDesc desc;
  desc.members.push_back({"name=PACKTEST_MEMBER", tools::Bytes(16, 7)});
  desc.packing = tools::Fps4Packing::kKwzcZlib;  // as the game's packs come
  sim.folder.Write(kGood, tools::WriteCharaPack(desc));
  sim.folder.Write(kJunk, tools::Bytes(64, 0xEE));
  for (const char* path : {kMissing, kJunk, kGood}) ASSERT_TRUE(root->LoadRequestCharaPack(path)) << path;
  EXPECT_FALSE(root->IsLoadCharaPack());  // nothing finished yet
  ASSERT_TRUE(LoadAll()) << "the start-up would wait for ever";
  root->RegisterLoadedCharaPacks();
  EXPECT_TRUE(root->IsLoadCharaPack());
  EXPECT_TRUE(root->IsCharaPackRegistered(kGood));
  EXPECT_FALSE(root->IsCharaPackRegistered(kMissing));
  EXPECT_FALSE(root->IsCharaPackRegistered(kJunk));
  // Asked again: still the one entry each, still finished, not retried.
  for (const char* path : {kMissing, kJunk}) EXPECT_TRUE(root->LoadRequestCharaPack(path));
  EXPECT_EQ(root->GetCharaPackCount(), 3);
  root->RegisterLoadedCharaPacks();
  EXPECT_TRUE(root->IsLoadCharaPack());
  EXPECT_FALSE(root->IsCharaPackRegistered(kJunk));
  EXPECT_EQ(Named(kMissing), 1u);
  EXPECT_EQ(Named(kJunk), 1u);
  EXPECT_EQ(Named(kGood), 0u);
}

}  // namespace
