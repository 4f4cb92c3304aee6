#include "engine/file/sim_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "engine/file/file_test_util.h"
#include "engine/file/fps4.h"
#include "tools/fps4_writer.h"

using namespace VX::File;

namespace {

struct Result {
  std::atomic<bool> done{false};
  std::atomic<int64_t> value{0};
};

int Record(int32_t, int64_t result, void* user) {
  Result* r = static_cast<Result*>(user);
  r->value = result;
  r->done = true;
  return 0;
}

int64_t Await(const Result& r) {
  while (!r.done) ThreadSleep(1);
  return r.value;
}

class SimFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::Fps4Entry first, object;
    first.name = "first.dat";
    first.data = engine::file::Pattern(333, 5);
    object.name = "mapobject.dat";
    object.data = entry;
    tools::Fps4Options o;
    o.sorted = true;
    o.offsetUnits = true;
    sim.folder.Write("map.svo", tools::WriteFps4({first, object}, o).pack);
    sim.folder.WriteText("map/mapobject.dat", "the loose file");
  }
  void TearDown() override { GetArchiveTable()->Unmount("sim:", "map"); }
  void MountMap() { ASSERT_EQ(GetArchiveTable()->Mount("sim:", "map", "sim:/map.svo"), 1); }

  const tools::Bytes entry = engine::file::Pattern(5000, 11);
  engine::file::SimDevice sim;
};

TEST_F(SimFileTest, ArchiveDescriptorsAreRelativeToTheEntry) {
  MountMap();
  int64_t d = SimFileOpen("sim:/map/mapobject.dat", kAccessRead, kOpenExisting, 4, 0);
  ASSERT_GT(d, 0);
  const int32_t fd = static_cast<int32_t>(d);
  EXPECT_EQ(SimFileGetSize(fd), 5000);
  tools::Bytes got(5000);
  EXPECT_EQ(SimFileRead(fd, got.data(), 5000), 5000);
  EXPECT_EQ(got, entry);
  EXPECT_EQ(SimFileSeek(fd, 0, 0), 0);
  EXPECT_EQ(SimFileSeek(fd, 0, 2), 5000);
  EXPECT_EQ(SimFileSeek(fd, -10, 2), 4990);
  EXPECT_EQ(SimFileSeek(fd, 10, 0), 10);
  EXPECT_EQ(SimFileSeek(fd, 5, 1), 15);
  EXPECT_EQ(SimFileSeek(fd, 0, 7), INVALID_ARGUMENT);
  uint8_t b = 0;
  EXPECT_EQ(SimFileRead(fd, &b, 1), 1);
  EXPECT_EQ(b, entry[15]);
  EXPECT_EQ(SimFileClose(fd), 0);
  // The descriptor is forgotten with its close.
  ArchiveEntry e;
  EXPECT_FALSE(GetArchiveTable()->LookupDescriptor(fd, &e));
}

TEST_F(SimFileTest, UnmountedArchivePathIsALooseFile) {
  int64_t d = SimFileOpen("sim:/map/mapobject.dat", kAccessRead, kOpenExisting, 4, 0);
  ASSERT_GT(d, 0);
  EXPECT_EQ(SimFileGetSize(static_cast<int32_t>(d)), 14);
  SimFileClose(static_cast<int32_t>(d));
  EXPECT_EQ(SimFileOpen("sim:/map/none.dat", kAccessRead, kOpenExisting, 4, 0), NO_SUCH_FILE);
  // Opens for writing never go to the archive.
  MountMap();
  d = SimFileOpen("sim:/map/mapobject.dat", kAccessRead | kAccessWrite, kOpenExisting, 4, 0);
  ASSERT_GT(d, 0);
  EXPECT_EQ(SimFileGetSize(static_cast<int32_t>(d)), 14);
  SimFileClose(static_cast<int32_t>(d));
}

TEST_F(SimFileTest, AsyncArchiveOpenReportsAfterPositioning) {
  MountMap();
  Result open;
  ASSERT_GT(SimFileOpenAsync("sim:/map/mapobject.dat", kAccessRead, kOpenExisting, 4, 0, Record, &open), 0);
  int64_t d = Await(open);
  ASSERT_GT(d, 0);
  const int32_t fd = static_cast<int32_t>(d);
  EXPECT_EQ(SimFileSeek(fd, 0, 1), 0);  // already at the entry
  Result seek, size;
  ASSERT_GE(SimFileSeekAsync(fd, 4, 0, Record, &seek), 0);
  EXPECT_EQ(Await(seek), 4);
  EXPECT_EQ(SimFileGetSizeAsync(fd, Record, &size), 0);
  EXPECT_TRUE(size.done);  // answered at once
  EXPECT_EQ(size.value, 5000);
  uint8_t b = 0;
  Result read;
  ASSERT_GE(SimFileReadAsync(fd, &b, 1, Record, &read), 0);
  EXPECT_EQ(Await(read), 1);
  EXPECT_EQ(b, entry[4]);
  Result close;
  ASSERT_GE(SimFileCloseAsync(fd, Record, &close), 0);
  EXPECT_EQ(Await(close), 0);
  // A plain path answers 0 when submitted.
  Result plain;
  EXPECT_EQ(SimFileOpenAsync("sim:/map/other.dat", kAccessRead, kOpenExisting, 4, 0, Record, &plain), 0);
  EXPECT_EQ(Await(plain), NO_SUCH_FILE);
}

// Holds the worker on a request that keeps asking to run again.
struct Holder {
  std::atomic<bool> release{false};
  std::atomic<bool> running{false};
};

// Submits the holding request at the given priority and waits until the
// worker runs it.
void HoldWorker(Holder* holder, int priority) {
  ASSERT_GE(OpenAsync(
                "sim:/missing", kAccessRead, kOpenExisting, priority, 0,
                [](int32_t, int64_t, void* user) {
                  Holder* h = static_cast<Holder*>(user);
                  h->running = true;
                  ThreadSleep(1);
                  return h->release ? 0 : 1;
                },
                holder),
            0);
  while (!holder->running) ThreadSleep(1);
}

TEST_F(SimFileTest, AsyncArchiveOpenThatCannotBePositionedClosesItsFile) {
  MountMap();
  Holder holder;
  HoldWorker(&holder, 4);
  if (HasFatalFailure()) return;
  std::vector<FileInformation> infos(14);
  std::vector<int32_t> ids;
  for (auto& info : infos) {
    ids.push_back(GetInformationAsync("sim:/", &info, nullptr, nullptr));
    ASSERT_GT(ids.back(), 0);
  }
  // The 16th request: it runs first (priority 0) with no slot left for its
  // positioning seek.
  Result open;
  ASSERT_GT(SimFileOpenAsync("sim:/map/mapobject.dat", kAccessRead, kOpenExisting, 0, 0, Record, &open), 0);
  EXPECT_EQ(Await(open), TOO_MANY_REQUEST);
  holder.release = true;
  for (int32_t id : ids)
    while (IsRequestPending(id)) ThreadSleep(1);
  // The archive file it opened is closed and forgotten again.
  ArchiveEntry e;
  for (int32_t n = 1; n < 10; ++n) {
    EXPECT_EQ(GetFileSystem()->FindDescriptor(n), nullptr) << n;
    EXPECT_FALSE(GetArchiveTable()->LookupDescriptor(n, &e)) << n;
  }
}

// The archive file opens, but its positioning seek fails: the caller hears
// of the failure, and the archive file is closed again on the worker.
TEST_F(SimFileTest, AsyncArchiveOpenWhoseSeekFailsClosesItsFile) {
  MountMap();
  struct Swap {
    int pipeEnds[2] = {-1, -1};
    int realHandle = -1;
    int32_t descriptor = 0;
  } swap;
  ASSERT_EQ(pipe(swap.pipeEnds), 0);
  Holder holder;
  HoldWorker(&holder, 0);
  if (HasFatalFailure()) return;
  Result open;
  ASSERT_GT(SimFileOpenAsync("sim:/map/mapobject.dat", kAccessRead, kOpenExisting, 4, 0, Record, &open), 0);
  // Runs after the archive open and before its seek: the archive file's
  // handle becomes a pipe, on which the seek fails.
  ASSERT_GE(OpenAsync(
                "sim:/none", kAccessRead, kOpenExisting, 4, 0,
                [](int32_t, int64_t, void* user) {
                  Swap* w = static_cast<Swap*>(user);
                  for (int32_t n = 1; n < 10; ++n) {
                    if (Descriptor* d = GetFileSystem()->FindDescriptor(n)) {
                      w->descriptor = n;
                      w->realHandle = d->handle;
                      d->handle = w->pipeEnds[0];
                    }
                  }
                  return 0;
                },
                &swap),
            0);
  holder.release = true;
  EXPECT_EQ(Await(open), SYSTEM);
  ASSERT_GT(swap.descriptor, 0);
  // The worker closes the file right after the caller has heard of the
  // failure (the caller's answer decides whether the request runs again).
  for (int waited = 0; waited < 1000 && GetFileSystem()->FindDescriptor(swap.descriptor); ++waited) ThreadSleep(1);
  EXPECT_EQ(GetFileSystem()->FindDescriptor(swap.descriptor), nullptr);
  ArchiveEntry e;
  EXPECT_FALSE(GetArchiveTable()->LookupDescriptor(swap.descriptor, &e));
  close(swap.realHandle);
  close(swap.pipeEnds[1]);
  gMediaErrorFlag.store(0);
}

TEST_F(SimFileTest, SystemErrorsRaiseTheMediaFlag) {
  int64_t d = SimFileOpen("sim:/map/mapobject.dat", kAccessRead, kOpenExisting, 4, 0);
  ASSERT_GT(d, 0);
  // The host file goes away underneath the descriptor.
  Descriptor* record = GetFileSystem()->FindDescriptor(static_cast<int32_t>(d));
  ASSERT_NE(record, nullptr);
  int saved = record->handle;
  record->handle = 1 << 20;
  gMediaErrorFlag = 0;
  char buf[4];
  EXPECT_EQ(SimFileRead(static_cast<int32_t>(d), buf, 4), SYSTEM);
  EXPECT_EQ(gMediaErrorFlag.load(), 1);
  EXPECT_NE(GetLastSystemError(), 0u);
  record->handle = saved;
  EXPECT_EQ(SimFileClose(static_cast<int32_t>(d)), 0);
}

TEST(SimPathTest, NativePathsAndDevicePrefixes) {
  char path[64] = "sim:/movie/%s.dat";
  ASSERT_TRUE(SimPathToNative(path, sizeof path, true));
  EXPECT_STREQ(path, "Data64\\movie\\%s.dat");
  char fwd[32] = "x sim:/a/b";
  ASSERT_TRUE(SimPathToNative(fwd, sizeof fwd, false));
  EXPECT_STREQ(fwd, "x Data64/a/b");
  char none[16] = "rom:/a";
  EXPECT_FALSE(SimPathToNative(none, sizeof none, true));
  char tight[12] = "sim:/abcdef";  // 11 characters, 13 needed after the change
  EXPECT_FALSE(SimPathToNative(tight, sizeof tight, false));
  EXPECT_STREQ(tight, "sim:/abcdef");

  char device[8];
  EXPECT_STREQ(SplitDevicePrefix("sim:/map/x", device, sizeof device), "/map/x");
  EXPECT_STREQ(device, "sim");
  EXPECT_STREQ(SplitDevicePrefix("plain", device, sizeof device), "");
  EXPECT_STREQ(device, "plain");
  EXPECT_EQ(SplitDevicePrefix("toolong:/x", device, sizeof device), nullptr);
  EXPECT_NE(SplitDevicePrefix("sixchr:/x", device, sizeof device), nullptr);
}

}  // namespace
