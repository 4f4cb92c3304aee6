// The data server loads queued files one at a time, the next starting the
// frame after the previous one finished; a missing file ends failed without
// stalling the queue; the bank shares entries by path and decompress byte.
#include "battle/core/data_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "battle/core/fsm/heap.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "tools/packed_writer.h"

namespace {

// Debug lines caught by the sink, emptied in SetUp for the next test.
std::vector<std::string> gLines;
void Collect(const char* text) { gLines.emplace_back(text); }

// Gives a test simulated files, a task system with a current data server, and a thread for the
// unpacking queue. Tests drive the server by hand: Frame makes one server step, Finish runs the
// file work in between.
class DataServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSetRenderHooks(TaskRenderHooks{});
    TaskSystemInit();
    FileHandlePoolInit();
    gLines.clear();
    engine::file::SetDebugPrintSink(Collect);
    busy = std::thread([this] {
      while (!stop) {
        TaskRunQueue(2);  // unpacking runs on the busy thread's queue
        ThreadSleep(1);
      }
    });
    // Kept as the expected content: a.dat holds these bytes as they are, packed.dat the same bytes
    // packed.
    plain = engine::file::Pattern(3000, 1);
    sim.folder.Write("btl/a.dat", plain);
    sim.folder.Write("btl/b.dat", engine::file::Pattern(5000, 2));
    sim.folder.Write("btl/c.dat", engine::file::Pattern(700, 3));
    sim.folder.Write("btl/packed.dat", tools::WriteKwzcZlib(plain));
    // Counted before the root and server exist, so the check in TearDown also covers their blocks.
    blocks = BTL::BtlHeapLiveBlocks();
    root = new BTL::CTask(&system);
    server = new BTL::CDataServer(root);
    BTL::CDataServer::SetCurrent(server);
  }
  void TearDown() override {
    BTL::CDataServer::SetCurrent(nullptr);
    delete root;
    // Must come before the join, which would otherwise wait forever on the loop.
    stop = true;
    busy.join();
    engine::file::SetDebugPrintSink(nullptr);
    EXPECT_EQ(BTL::BtlHeapLiveBlocks(), blocks);
  }
  void Frame() {
    system.Reap();
    system.RunPhase3();
  }
  // Runs the file work until the object has its bytes (or has failed).
  void Finish(const BTL::CDataObj* obj) {
    // The bound makes a stuck load fail the test after at least five seconds of sleeping instead
    // of hanging. Only `loaded_` is awaited; `done_` still needs a Frame.
    for (int i = 0; i < 5000 && !obj->IsLoaded(); ++i) {
      FileTaskPoll(0);
      ThreadSleep(1);
    }
    ASSERT_TRUE(obj->IsLoaded());
  }

  engine::file::SimDevice sim;
  std::atomic<bool> stop{false};
  std::thread busy;
  tools::Bytes plain;
  int64_t blocks = 0;
  BTL::CTaskSystem system;
  BTL::CTask* root = nullptr;
  BTL::CDataServer* server = nullptr;
};

// Walks two queued files through the server's states frame by frame.
TEST_F(DataServerTest, QueuedFilesLoadStrictlyOneAfterAnother) {
  auto* a = new ("BTL_MAIN", "CDataObj") BTL::CDataObj("btl/a.dat", false, false, false);
  auto* b = new ("BTL_MAIN", "CDataObj") BTL::CDataObj("btl/b.dat", false, false, false);
  EXPECT_EQ(server->GetPendingCount(), 2u);
  Frame();  // idle -> ready
  EXPECT_EQ(server->GetState(), uint32_t(BTL::CDataServer::kReady));
  Frame();  // a starts
  EXPECT_EQ(server->GetCurrentLoad(), a);
  EXPECT_EQ(server->GetPendingCount(), 1u);
  Finish(a);
  // File work has been running, but b has made no request yet, because the server has not started
  // it.
  EXPECT_FALSE(b->IsLoaded());
  Frame();  // a is done; b waits for the next frame
  EXPECT_TRUE(a->IsDone());
  EXPECT_EQ(server->GetCurrentLoad(), nullptr);
  EXPECT_EQ(server->GetPendingCount(), 1u);
  EXPECT_EQ(server->GetState(), uint32_t(BTL::CDataServer::kReady));
  ASSERT_EQ(a->GetSize(), plain.size());
  EXPECT_EQ(std::memcmp(a->GetData(), plain.data(), plain.size()), 0);
  // The frame that found the load finished counts too, so the value is at least 1.
  EXPECT_GE(a->GetFrames(), 1u);
  Frame();
  EXPECT_EQ(server->GetCurrentLoad(), b);
  Finish(b);
  // This frame finishes b and, with nothing pending, already returns to idle; the next one leaves
  // it there.
  Frame();
  Frame();
  EXPECT_EQ(server->GetState(), uint32_t(BTL::CDataServer::kIdle));
  EXPECT_EQ(server->GetDoneCount(), 2u);
  EXPECT_EQ(b->GetSize(), 5000u);
  delete a;
  delete b;
  // The destructors took both objects off the done list.
  EXPECT_EQ(server->GetDoneCount(), 0u);
}

TEST_F(DataServerTest, AMissingFileEndsFailedAndTheNextOneLoads) {
  auto* missing = new BTL::CDataObj("btl/none.dat", false, false, false);
  auto* c = new BTL::CDataObj("btl/c.dat", false, false, false);
  Frame();
  Frame();
  // Returns for a failed load as well, since Fail sets `loaded_`.
  Finish(missing);
  Frame();
  EXPECT_TRUE(missing->IsDone());
  EXPECT_TRUE(missing->IsFailed());
  EXPECT_EQ(missing->GetData(), nullptr);
  EXPECT_EQ(missing->GetSize(), 0u);
  Frame();
  Finish(c);
  Frame();
  EXPECT_TRUE(c->IsDone());
  EXPECT_FALSE(c->IsFailed());
  EXPECT_EQ(c->GetSize(), 700u);
  size_t named = 0;
  // Counted before the synchronous object below, whose own failure on the same path is logged too.
  for (const std::string& l : gLines) named += l.find("btl/none.dat") != std::string::npos;
  EXPECT_EQ(named, 1u);  // the reason logged once
  // A synchronous load of a missing file fails the same way, at once.
  BTL::CDataObj sync("btl/none.dat", false, true, false);
  EXPECT_TRUE(sync.IsDone());
  EXPECT_TRUE(sync.IsFailed());
  EXPECT_EQ(sync.GetData(), nullptr);
  delete missing;
  delete c;
}

// Covers the loading state with no current object, which Update must leave without finishing
// anything.
TEST_F(DataServerTest, DeletingTheCurrentLoadMovesOn) {
  auto* a = new BTL::CDataObj("btl/b.dat", false, false, false);
  auto* c = new BTL::CDataObj("btl/c.dat", false, false, false);
  Frame();
  Frame();
  ASSERT_EQ(server->GetCurrentLoad(), a);
  delete a;  // cancels its request
  EXPECT_EQ(server->GetCurrentLoad(), nullptr);
  // This frame only goes from loading back to ready, because c is pending; the next one starts c.
  Frame();
  Frame();
  EXPECT_EQ(server->GetCurrentLoad(), c);
  Finish(c);
  Frame();
  EXPECT_TRUE(c->IsDone());
  delete c;
  EXPECT_EQ(server->GetPendingCount() + server->GetDoneCount(), 0u);
}

// Checks the queued and the synchronous way against the same unpacked bytes.
TEST_F(DataServerTest, PackedFilesUnpackOnTheWay) {
  auto* p = new BTL::CDataObj("btl/packed.dat", true, false, false);
  Frame();
  Frame();
  Finish(p);
  Frame();
  ASSERT_FALSE(p->IsFailed());
  // The size reported is the unpacked 3000 bytes, not the length of the stored file.
  ASSERT_EQ(p->GetSize(), plain.size());
  EXPECT_EQ(std::memcmp(p->GetData(), plain.data(), plain.size()), 0);
  BTL::CDataObj sync("btl/packed.dat", true, true, false);
  ASSERT_EQ(sync.GetSize(), plain.size());
  EXPECT_EQ(std::memcmp(sync.GetData(), plain.data(), plain.size()), 0);
  delete p;
}

// Follows one entry through sharing, release and reload, with a second entry for the same path
// held throughout.
TEST_F(DataServerTest, TheBankSharesByPathAndDecompressByte) {
  BTL::CDataBank bank;
  const uint32_t a = bank.Load("btl/packed.dat", false, true);
  const uint32_t again = bank.Load("btl/packed.dat", false, true);
  const uint32_t unpacked = bank.Load("btl/packed.dat", true, true);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(again, a);
  // The same path with the other flag yields different bytes, so it needs an entry of its own.
  EXPECT_NE(unpacked, a);
  EXPECT_EQ(bank.GetEntryCount(), 2u);
  EXPECT_EQ(bank.GetRefCount(a), 2);
  EXPECT_EQ(bank.GetUseCount(a), 2u);
  EXPECT_TRUE(bank.IsLoaded(unpacked));
  EXPECT_EQ(bank.GetSize(unpacked), plain.size());
  EXPECT_TRUE(bank.IsDecompress(unpacked));
  EXPECT_STREQ(bank.GetPath(a), "btl/packed.dat");
  // Ids the bank does not hold answer nothing.
  for (uint32_t id : {0u, 999u}) {
    EXPECT_FALSE(bank.IsLoaded(id));
    EXPECT_EQ(bank.GetData(id), nullptr);
    EXPECT_EQ(bank.GetSize(id), 0u);
    EXPECT_EQ(bank.GetPath(id), nullptr);
    bank.Release(id);
  }
  // Band (0, 0): the last release frees the entry; loading again reloads.
  bank.Release(a);
  // References went from 2 to 1, so the entry stays; the next release takes the last one, and a
  // size above 0 lies outside the band.
  EXPECT_EQ(bank.GetEntryCount(), 2u);
  bank.Release(a);
  EXPECT_EQ(bank.GetEntryCount(), 1u);
  EXPECT_EQ(bank.GetData(a), nullptr);
  const uint32_t reloaded = bank.Load("btl/packed.dat", false, true);
  // A count of 1 shows a new entry; the old one had reached 2.
  EXPECT_EQ(bank.GetUseCount(reloaded), 1u);
  // Clear drops only unreferenced entries.
  bank.Clear();
  // Both entries still hold a reference. The bank's destructor frees them when the test ends,
  // before TearDown counts the blocks.
  EXPECT_EQ(bank.GetEntryCount(), 2u);
}

// The 700 bytes of c.dat lie inside the band, so the last release caches the entry instead of
// freeing it.
TEST_F(DataServerTest, AKeptBandCachesEntriesUntilClear) {
  BTL::CDataBank bank;
  bank.SetBand(0, 1 << 20);
  const uint32_t c = bank.Load("btl/c.dat", false, true);
  bank.Release(c);
  EXPECT_EQ(bank.GetEntryCount(), 1u);
  EXPECT_EQ(bank.GetKeptBytes(), 700u);
  // Getting the same id back shows that the entry was reused; its 700 bytes leave the kept total,
  // which returns to 0.
  EXPECT_EQ(bank.Load("btl/c.dat", false, true), c);  // taken up again
  EXPECT_EQ(bank.GetKeptBytes(), 0u);
  bank.Release(c);
  // The entry is unreferenced again, so Clear drops it and takes its size off the total.
  bank.Clear();
  EXPECT_EQ(bank.GetEntryCount(), 0u);
  EXPECT_EQ(bank.GetKeptBytes(), 0u);
}

}  // namespace
