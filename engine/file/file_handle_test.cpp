#include "engine/file/file_handle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_test_util.h"
#include "engine/file/fps4.h"
#include "engine/memory.h"
#include "engine/timer.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"

namespace {

std::vector<std::string> gLines;
void Collect(const char* text) { gLines.emplace_back(text); }

std::atomic<int> gCallbacks{0};
std::atomic<int> gOpenAtCallback{-1};

// Counts completions and how many files the file system has open then.
void CountCallback(uint64_t) {
  int open = 0;
  for (int32_t n = 1; n < 64; ++n)
    if (VX::File::GetFileSystem()->FindDescriptor(n)) ++open;
  gOpenAtCallback = open;
  ++gCallbacks;
}

bool RedirectHook(char* path, size_t capacity, int phase, uint64_t) {
  if (phase == 0) std::snprintf(path, capacity, "sim:/dlc/other.dat");
  return true;
}

class FileHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSetRenderHooks(TaskRenderHooks{});
    TaskSystemInit();
    FileHandlePoolInit();
    gLines.clear();
    gCallbacks = 0;
    gOpenAtCallback = -1;
    engine::file::SetDebugPrintSink(Collect);
    busy = std::thread([this] {
      gBusyThreadId = platform::win32::CurrentThreadId();
      while (!stop) {
        TaskRunQueue(2);
        ThreadSleep(1);
      }
    });
  }
  void TearDown() override {
    for (FileSlot* s = FileHandleFirstSlot(); s; s = FileHandleFirstSlot()) {
      uint64_t h = FileHandleSlotHandle(s);
      FileHandleRelease(&h, true);
      if (h) break;
    }
    EXPECT_EQ(FileHandleCount(), 0);
    stop = true;
    busy.join();
    engine::file::SetDebugPrintSink(nullptr);
    GetFileHookTable().entries.clear();
  }

  engine::file::SimDevice sim;
  std::atomic<bool> stop{false};
  std::thread busy;  // runs queue 2 as the busy thread does
};

TEST_F(FileHandleTest, SeventeenthHandleOverflowsAndSlotsAreReused) {
  std::vector<uint64_t> handles(16);
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(FileHandle(&handles[i], ("f" + std::to_string(i)).c_str()));
  EXPECT_EQ(FileHandleCount(), 16);
  uint64_t extra = 99;
  EXPECT_FALSE(FileHandle(&extra, "late.dat"));
  EXPECT_EQ(extra, 0u);
  ASSERT_EQ(gLines.size(), 17u);
  EXPECT_EQ(gLines[0], "FileHandle: overflow late.dat\n");
  EXPECT_EQ(gLines[1], "  o 'f15'\n");  // newest first
  EXPECT_EQ(gLines[16], "  o 'f0'\n");

  // Handles: slot index low, serial above it (the first serial is 2).
  EXPECT_EQ(handles[0], (uint64_t(2) << 16) | 0);
  EXPECT_EQ(handles[5] & 0xFFFF, 5u);

  uint64_t old = handles[7];
  FileHandleRelease(&handles[7], false);
  EXPECT_EQ(handles[7], 0u);
  EXPECT_FALSE(FileHandleIsValid(&old));
  uint64_t again = 0;
  ASSERT_TRUE(FileHandle(&again, "again.dat"));
  EXPECT_EQ(again & 0xFFFF, old & 0xFFFF);  // the slot freed last is taken first
  EXPECT_NE(again, old);
  EXPECT_FALSE(FileHandleLoad(&old, false));
  EXPECT_EQ(FileHandleGetName(&old), nullptr);
  EXPECT_STREQ(FileHandleGetName(&again), "again.dat");
}

TEST_F(FileHandleTest, WholeLoadCallsBackOnceAfterTheClose) {
  tools::Bytes bytes = engine::file::Pattern(70000);
  sim.folder.Write("chara/a.dat", bytes);
  uint64_t h = 0;
  ASSERT_TRUE(FileHandle(&h, "chara/a.dat"));
  FileHandleSetCallback(&h, CountCallback);
  FileHandleSetUserData(&h, 1234);
  EXPECT_FALSE(FileHandleHasData(&h));
  ASSERT_TRUE(FileHandleLoad(&h, true));
  EXPECT_EQ(gCallbacks.load(), 1);
  EXPECT_EQ(gOpenAtCallback.load(), 0);  // the file was closed first
  EXPECT_TRUE(FileHandleHasData(&h));
  EXPECT_TRUE(FileHandleHasSize(&h));
  EXPECT_FALSE(FileHandleIsBusy(&h));
  EXPECT_EQ(FileHandleGetSize(&h, false), 70000u);
  auto* data = static_cast<uint8_t*>(FileHandleGetData(&h));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(tools::Bytes(data, data + 70000), bytes);
  EXPECT_EQ(FileHandleGetUserData(&h), 1234u);

  // A part read of loaded data is served from memory, inside the call.
  uint8_t part[20];
  ASSERT_TRUE(FileHandleReadPart(&h, part, 100, 20, false, false));
  EXPECT_EQ(gCallbacks.load(), 2);
  EXPECT_EQ(std::memcmp(part, bytes.data() + 100, 20), 0);
  std::vector<uint8_t> tail(10);
  ASSERT_TRUE(FileHandleReadPart(&h, tail.data(), 69990, 0, false, false));
  EXPECT_EQ(std::memcmp(tail.data(), bytes.data() + 69990, 10), 0);
}

TEST_F(FileHandleTest, TheWorkTaskDrivesRequestsWithoutWaiting) {
  tools::Bytes bytes = engine::file::Pattern(5000);
  sim.folder.Write("a.dat", bytes);
  TaskHandle waiter = 0;
  ASSERT_TRUE(TaskCreate(
      &waiter, 3, [](TaskHandle) {}, 10, nullptr, "TaskWaiter"));
  uint64_t h = 0;
  ASSERT_TRUE(FileHandle(&h, "a.dat"));
  FileHandleSetWaitingTask(&h, waiter);
  EXPECT_FALSE(TaskIsActive(&waiter));
  // Without waiting the call returns at once; a worker that is faster than
  // this thread may already have finished some steps, so only the end state
  // is checked.
  ASSERT_TRUE(FileHandleLoad(&h, false));
  for (int i = 0; i < 10000 && FileHandleIsBusy(&h); ++i) {
    FileTaskPoll(0);
    ThreadSleep(1);
  }
  EXPECT_FALSE(FileHandleIsBusy(&h));
  EXPECT_TRUE(TaskIsActive(&waiter));
  EXPECT_EQ(std::memcmp(FileHandleGetData(&h), bytes.data(), 5000), 0);
}

TEST_F(FileHandleTest, PartReadsFromTheFile) {
  tools::Bytes bytes = engine::file::Pattern(100000, 4);
  sim.folder.Write("p.dat", bytes);
  uint64_t h = 0;
  ASSERT_TRUE(FileHandle(&h, "p.dat"));
  std::vector<uint8_t> out(100000);
  ASSERT_TRUE(FileHandleReadPart(&h, out.data(), 40000, 0, false, true));  // to the end
  EXPECT_EQ(std::memcmp(out.data(), bytes.data() + 40000, 60000), 0);
  EXPECT_FALSE(FileHandleHasData(&h));  // only the part was read
  ASSERT_TRUE(FileHandleReadPart(&h, out.data(), 123, 77, false, true));
  EXPECT_EQ(std::memcmp(out.data(), bytes.data() + 123, 77), 0);
}

TEST_F(FileHandleTest, PackedFilesUnpackOnTheBusyThread) {
  tools::Bytes plain = engine::file::Pattern(150000, 9);
  tools::Bytes packed = tools::WriteKwzcLzma(plain);
  sim.folder.Write("effect/e.dat", packed);
  uint64_t h = 0;
  ASSERT_TRUE(FileHandle(&h, "effect/e.dat"));
  // A part of the unpacked data: the whole file is loaded, unpacked aside and
  // only the part copied; the slot keeps the packed data.
  std::vector<uint8_t> part(1000);
  ASSERT_TRUE(FileHandleReadPart(&h, part.data(), 70000, 1000, true, true));
  EXPECT_EQ(std::memcmp(part.data(), plain.data() + 70000, 1000), 0);
  EXPECT_EQ(FileHandleGetSize(&h, false), packed.size());
  EXPECT_EQ(FileHandleGetSize(&h, true), plain.size());
  EXPECT_EQ(std::memcmp(FileHandleGetData(&h), packed.data(), packed.size()), 0);
  // Size 0 reads to the end of the unpacked data.
  std::vector<uint8_t> tail(50000);
  ASSERT_TRUE(FileHandleReadPart(&h, tail.data(), 100000, 0, true, true));
  EXPECT_EQ(std::memcmp(tail.data(), plain.data() + 100000, 50000), 0);
  // Unpacking in place replaces the data.
  ASSERT_TRUE(FileHandleLoadDecompress(&h, true));
  EXPECT_EQ(FileHandleGetSize(&h, true), plain.size());
  EXPECT_EQ(std::memcmp(FileHandleGetData(&h), plain.data(), plain.size()), 0);

  uint64_t fresh = 0;
  ASSERT_TRUE(FileHandle(&fresh, "effect/e.dat"));
  ASSERT_TRUE(FileHandleLoadDecompress(&fresh, true));
  EXPECT_EQ(std::memcmp(FileHandleGetData(&fresh), plain.data(), plain.size()), 0);
}

TEST_F(FileHandleTest, FailedLoadsEndTheirWaitsWithoutData) {
  sim.folder.WriteText("empty.dat", "");
  tools::Bytes broken = tools::WriteKwzcZlib(engine::file::Pattern(9000));
  broken[30] ^= 0x55;
  sim.folder.Write("broken.dat", broken);

  uint64_t missing = 0;
  ASSERT_TRUE(FileHandle(&missing, "none/missing.dat"));
  FileHandleSetCallback(&missing, CountCallback);
  ASSERT_TRUE(FileHandleLoad(&missing, true));
  EXPECT_EQ(gCallbacks.load(), 1);
  EXPECT_FALSE(FileHandleHasData(&missing));
  EXPECT_FALSE(FileHandleIsBusy(&missing));
  EXPECT_EQ(FileHandleGetData(&missing), nullptr);

  uint64_t empty = 0;
  ASSERT_TRUE(FileHandle(&empty, "empty.dat"));
  ASSERT_TRUE(FileHandleLoad(&empty, true));
  EXPECT_TRUE(FileHandleHasData(&empty));
  EXPECT_EQ(FileHandleGetSize(&empty, false), 0u);

  uint64_t bad = 0;
  ASSERT_TRUE(FileHandle(&bad, "broken.dat"));
  ASSERT_TRUE(FileHandleLoadDecompress(&bad, true));
  EXPECT_FALSE(FileHandleHasData(&bad));
  EXPECT_FALSE(FileHandleIsBusy(&bad));

  uint64_t outside = 0;
  ASSERT_TRUE(FileHandle(&outside, "../../etc/passwd"));
  ASSERT_TRUE(FileHandleLoad(&outside, true));
  EXPECT_FALSE(FileHandleHasData(&outside));
}

TEST_F(FileHandleTest, HookedNamesOpenTheirReplacement) {
  sim.folder.WriteText("dlc/other.dat", "from the hook");
  AddFileHook("dlc", "MENU/ITEM.DAT", RedirectHook, 0);
  uint64_t h = 0;
  ASSERT_TRUE(FileHandle(&h, "menu/item.dat"));
  EXPECT_EQ(FileHandleGetSize(&h, false), 13u);
  EXPECT_EQ(std::memcmp(FileHandleGetData(&h), "from the hook", 13), 0);
}

TEST_F(FileHandleTest, ArchiveEntriesLoadThroughTheArchive) {
  tools::Fps4Entry e;
  e.name = "item.dat";
  e.data = engine::file::Pattern(12345, 6);
  tools::Fps4Options o;
  o.sorted = true;
  o.offsetUnits = true;
  tools::Fps4Entry before;
  before.name = "aaa.dat";
  before.data = engine::file::Pattern(999);
  sim.folder.Write("item.svo", tools::WriteFps4({before, e}, o).pack);
  ASSERT_EQ(GetArchiveTable()->Mount("sim:", "item", "sim:/item.svo"), 1);
  uint64_t h = 0;
  ASSERT_TRUE(FileHandle(&h, "item/item.dat"));
  std::vector<uint8_t> part(100);
  ASSERT_TRUE(FileHandleReadPart(&h, part.data(), 500, 100, false, true));
  EXPECT_EQ(std::memcmp(part.data(), e.data.data() + 500, 100), 0);
  ASSERT_TRUE(FileHandleLoad(&h, true));
  EXPECT_EQ(FileHandleGetSize(&h, false), 12345u);
  EXPECT_EQ(std::memcmp(FileHandleGetData(&h), e.data.data(), 12345), 0);
  GetArchiveTable()->Unmount("sim:", "item");
}

// Holds the worker on a request that keeps asking to run again.
struct Holder {
  std::atomic<bool> release{false};
  std::atomic<bool> running{false};
};

// Holds the file worker until `release` is set.
void HoldWorker(Holder* holder) {
  ASSERT_GE(VX::File::OpenAsync(
                "sim:/missing", VX::File::kAccessRead, VX::File::kOpenExisting, 0, 0,
                [](int32_t, int64_t, void* user) {
                  Holder* hd = static_cast<Holder*>(user);
                  hd->running = true;
                  ThreadSleep(1);
                  return hd->release ? 0 : 1;
                },
                holder),
            0);
  while (!holder->running) ThreadSleep(1);
}

// Posts a request on the newest slot while the worker is held, so that the
// open it starts cannot complete inside the posting call; then lets the
// worker go, waits for the open, sets small read chunks on the new descriptor
// before any read is posted, and steps until a read of kind `op` has read its
// first chunk. Bounded by time, not by a count of steps, so that a loaded
// machine only makes it slower. Empty when it got there, else where it
// stopped.
std::string PostAndStepUntilReading(const std::function<bool()>& post, int32_t op) {
  Holder holder;
  HoldWorker(&holder);
  const bool posted = post();
  holder.release = true;
  if (!posted) return "not posted";
  FileSlot* slot = FileHandleFirstSlot();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto state = [&](const char* where) {
    return std::string(where) + ": operation " + std::to_string(slot->operation) + " busy " +
           std::to_string(slot->busy.load()) + " result " + std::to_string(slot->result);
  };
  while (slot->operation != kFileOpOpen || slot->busy.load()) {
    if (std::chrono::steady_clock::now() > deadline) return state("open");
    ThreadSleep(1);
  }
  if (slot->result <= 0) return state("open failed");
  if (VX::File::SetDescriptorChunkSize(int32_t(slot->result), 64) != 0) return state("chunk size");
  while (std::chrono::steady_clock::now() < deadline) {
    FileTaskPoll(0);
    VX::File::Descriptor* d = VX::File::GetFileSystem()->FindDescriptor(slot->descriptor);
    if (slot->operation == op && d && d->position > 0) return "";
    ThreadSleep(1);
  }
  return state("read");
}

TEST_F(FileHandleTest, ReleaseDuringAWholeReadCancelsIt) {
  sim.folder.Write("big.dat", engine::file::Pattern(8 << 20));
  uint64_t h = 0;
  ASSERT_TRUE(FileHandle(&h, "big.dat"));
  ASSERT_EQ(PostAndStepUntilReading([&] { return FileHandleLoad(&h, false); }, kFileOpReadWhole), "");
  // An urgent request overtakes the read and holds the worker there.
  Holder holder;
  HoldWorker(&holder);
  const uint64_t copy = h;
  FileHandleRelease(&h, false);
  EXPECT_EQ(h, 0u);
  EXPECT_FALSE(FileHandleIsValid(&copy));
  EXPECT_EQ(gLines, (std::vector<std::string>{"load file: cancel 'big.dat'\n"}));
  holder.release = true;
  FileHandleWait(&copy);
  EXPECT_EQ(FileHandleCount(), 0);
}

// A cancelled load that would unpack ends with its read: the unpacking does
// not read the file again, so the release that follows has nothing more to
// cancel and the first read's buffer is the only one kept until the close.
TEST_F(FileHandleTest, CancelledLoadAndUnpackReadsNoMore) {
  sim.folder.Write("big.dat", engine::file::Pattern(8 << 20));
  uint64_t h = 0;
  ASSERT_TRUE(FileHandle(&h, "big.dat"));
  ASSERT_EQ(PostAndStepUntilReading([&] { return FileHandleLoadDecompress(&h, false); }, kFileOpReadWhole), "");
  Holder holder;
  HoldWorker(&holder);
  EXPECT_TRUE(FileHandleCancel(&h));
  EXPECT_NE(FileHandleGetOperation(&h), kFileOpReadWhole);
  const uint64_t copy = h;
  FileHandleRelease(&h, false);
  EXPECT_EQ(gLines, (std::vector<std::string>{"load file: cancel 'big.dat'\n"}));
  holder.release = true;
  FileHandleWait(&copy);
  EXPECT_EQ(FileHandleCount(), 0);
}

// A part read writes into the caller's buffer: once the release returns,
// the read has ended and the buffer may go back, even when the worker was
// busy elsewhere and had not yet come back to the read.
TEST_F(FileHandleTest, ReleaseDuringAPartReadWaitsForTheReadToEnd) {
  const size_t size = 8 << 20;
  sim.folder.Write("big.dat", engine::file::Pattern(size));
  uint64_t h = 0;
  ASSERT_TRUE(FileHandle(&h, "big.dat"));
  std::vector<uint8_t> buffer(size, 0xEE);
  ASSERT_EQ(
      PostAndStepUntilReading([&] { return FileHandleReadPart(&h, buffer.data(), 0, uint32_t(size), false, false); },
                              kFileOpReadPart),
      "");
  const int32_t read = FileHandleFirstSlot()->requestId;
  // An urgent request overtakes the read and holds the worker for a while.
  Holder holder;
  HoldWorker(&holder);
  std::thread later([&] {
    ThreadSleep(100);
    holder.release = true;
  });
  const uint64_t copy = h;
  FileHandleRelease(&h, false);
  EXPECT_FALSE(VX::File::IsRequestPending(read));
  const std::vector<uint8_t> after = buffer;
  later.join();
  ThreadSleep(20);
  EXPECT_TRUE(buffer == after);
  EXPECT_NE(buffer.back(), engine::file::Pattern(size).back());  // the read did not run to its end
  FileHandleWait(&copy);
}

// Packed data that claims more than it can unpack to is refused before the
// unpacked size is allocated, and the refusal names the file.
TEST_F(FileHandleTest, ImplausibleUnpackedSizeIsRefusedWithItsReason) {
  tools::Bytes packed = tools::WriteKwzcZlib(engine::file::Pattern(100));
  base::StoreU32LE(packed.data() + 12, 0xFFFFFF00u);
  sim.folder.Write("claim.dat", packed);
  uint64_t h = 0;
  ASSERT_TRUE(FileHandle(&h, "claim.dat"));
  ASSERT_TRUE(FileHandleLoadDecompress(&h, true));
  EXPECT_FALSE(FileHandleHasData(&h));
  ASSERT_EQ(gLines.size(), 1u);
  EXPECT_NE(gLines[0].find("claim.dat: unpacked size beyond the limit at offset 12"), std::string::npos) << gLines[0];
}

}  // namespace
