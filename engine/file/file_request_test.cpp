/*
 * Drives the public request functions against files in a scratch folder, reached through "sim:/"
 * paths. Blocking calls check result codes directly; asynchronous ones pass a record on the test's
 * stack as the user value, which the callback fills in on the worker thread while the test polls
 * an atomic flag. A queued request keeps raw pointers to that record and to its buffers, so a test
 * has to wait for completion before they go out of scope.
 */
#include "engine/file/file_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "engine/file/file_test_util.h"

using namespace VX::File;

namespace {

// Holds the worker inside a completion callback until opened.
struct Gate {
  // Set by the worker once it is inside the callback; the test sets the other flag, open, to let
  // it go.
  std::atomic<bool> entered{false};
  std::atomic<bool> open{false};
  FileInformation info{};
};

// Runs on the worker thread, so no other request can execute until the test sets open; requests
// submitted meanwhile stay queued.
int GateCallback(int32_t, int64_t, void* user) {
  Gate* g = static_cast<Gate*>(user);
  g->entered = true;
  while (!g->open) ThreadSleep(1);
  return 0;
}

// Waits until the worker is inside the callback, so the caller knows that nothing submitted
// afterwards can finish before the gate opens.
void CloseGateWhenHeld(Gate* g) {
  ASSERT_GE(GetInformationAsync("sim:/", &g->info, GateCallback, g), 0);
  while (!g->entered) ThreadSleep(1);
}

struct Result {
  std::atomic<bool> done{false};
  std::atomic<int64_t> value{0};
  std::atomic<int> calls{0};
};

int Record(int32_t, int64_t result, void* user) {
  Result* r = static_cast<Result*>(user);
  r->value = result;
  r->calls++;
  // Stored last: a thread that sees done as true is then sure to see this call's value and count
  // too.
  r->done = true;
  return 0;
}

void WaitFor(const Result& r) {
  while (!r.done) ThreadSleep(1);
}

class RequestTest : public ::testing::Test {
 protected:
  engine::file::SimDevice sim;
  const engine::file::ScratchFolder& folder = sim.folder;
};

TEST_F(RequestTest, ReadReportsBytesAskedOrUpToTheEnd) {
  tools::Bytes bytes = engine::file::Pattern(100000);
  folder.Write("big.dat", bytes);
  folder.Write("half.dat", engine::file::Pattern(50000));
  int64_t d = Open("sim:/big.dat", kAccessRead, kOpenExisting, 4, 0);
  ASSERT_GT(d, 0);
  tools::Bytes got(100000);
  EXPECT_EQ(Read(static_cast<int32_t>(d), got.data(), 100000), 100000);
  EXPECT_EQ(got, bytes);
  // The previous read left the position at 100000, so no bytes remain: the result is 0, not an
  // error code.
  EXPECT_EQ(Read(static_cast<int32_t>(d), got.data(), 100), 0);  // at the end
  EXPECT_EQ(Seek(static_cast<int32_t>(d), 10, 0), 10);
  EXPECT_EQ(GetSize(static_cast<int32_t>(d)), 100000);
  EXPECT_EQ(Close(static_cast<int32_t>(d)), 0);
  EXPECT_EQ(Read(static_cast<int32_t>(d), got.data(), 1), BAD_FILE_DESCRIPTOR);

  d = Open("sim:/half.dat", kAccessRead, kOpenExisting, 4, 0);
  ASSERT_GT(d, 0);
  EXPECT_EQ(Read(static_cast<int32_t>(d), got.data(), 100000), 50000);
  Close(static_cast<int32_t>(d));
}

TEST_F(RequestTest, UrgentRequestOvertakesALongReadBetweenChunks) {
  const size_t size = 16 << 20;
  folder.Write("long.dat", engine::file::Pattern(size));
  folder.WriteText("small.dat", "small");
  int64_t slow = Open("sim:/long.dat", kAccessRead, kOpenExisting, 4, 0);
  int64_t fast = Open("sim:/small.dat", kAccessRead, kOpenExisting, 2, 0);
  ASSERT_GT(slow, 0);
  ASSERT_GT(fast, 0);
  // With 512-byte chunks the 16 MiB read takes 32768 steps, which gives the worker many chances to
  // look at the queue while the read is unfinished.
  ASSERT_EQ(SetDescriptorChunkSize(static_cast<int32_t>(slow), 512), 0);
  // The record's position shows how far the read has got; the loop below waits for it to leave 0,
  // so the read has begun before the urgent request is submitted.
  Descriptor* slowRecord = GetFileSystem()->FindDescriptor(static_cast<int32_t>(slow));
  ASSERT_NE(slowRecord, nullptr);

  tools::Bytes buffer(size);
  Result readDone, sizeDone;
  ASSERT_GT(ReadAsync(static_cast<int32_t>(slow), buffer.data(), static_cast<uint32_t>(size), Record, &readDone), 0);
  while (slowRecord->position == 0) ThreadSleep(0);
  std::atomic<int64_t> positionSeen{-1};
  struct Probe {
    Descriptor* record;
    std::atomic<int64_t>* seen;
    Result* result;
  } probe{slowRecord, &positionSeen, &sizeDone};
  ASSERT_GT(GetSizeAsync(
                static_cast<int32_t>(fast),
                [](int32_t id, int64_t result, void* user) {
                  // This runs on the same worker that performs the read, so the position cannot
                  // move while it is sampled.
                  Probe* p = static_cast<Probe*>(user);
                  p->seen->store(p->record->position);
                  return Record(id, result, p->result);
                },
                &probe),
            0);
  WaitFor(sizeDone);
  EXPECT_FALSE(readDone.done.load());
  EXPECT_EQ(sizeDone.value, 5);
  EXPECT_GT(positionSeen.load(), 0);
  EXPECT_LT(positionSeen.load(), int64_t(size));
  EXPECT_EQ(positionSeen.load() % 512, 0);  // between two chunks
  WaitFor(readDone);
  EXPECT_EQ(readDone.value, int64_t(size));
  Close(static_cast<int32_t>(slow));
  Close(static_cast<int32_t>(fast));
}

TEST_F(RequestTest, SeventeenthOutstandingRequestIsRefused) {
  Gate gate;
  CloseGateWhenHeld(&gate);  // request 1, held by the worker
  // Sized up front: Result holds atomics and cannot be copied or moved, and the queued requests
  // keep pointers to these elements.
  std::vector<Result> results(15);
  std::vector<FileInformation> infos(15);
  std::set<int32_t> ids;
  for (int i = 0; i < 15; ++i) {
    int32_t id = GetInformationAsync("sim:/", &infos[i], Record, &results[i]);
    ASSERT_GT(id, 0);
    ids.insert(id);
    EXPECT_TRUE(IsRequestPending(id));
  }
  EXPECT_EQ(ids.size(), 15u);
  FileInformation info;
  // The held request and the 15 queued ones fill all 16 slots. A null user value can be passed
  // because a refused request never runs its callback, which would dereference it.
  EXPECT_EQ(GetInformationAsync("sim:/", &info, Record, nullptr), TOO_MANY_REQUEST);
  // Capturing starts after the refused information request, so the expected text comes from the
  // refused open alone.
  testing::internal::CaptureStdout();
  EXPECT_EQ(OpenAsync("sim:/x", kAccessRead, kOpenExisting, 4, 0, Record, nullptr), TOO_MANY_REQUEST);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "###FileOpen FAILURE!!!\n");
  // A blocking form returns the refusal at once.
  EXPECT_EQ(GetInformation("sim:/", &info), TOO_MANY_REQUEST);
  gate.open = true;
  for (Result& r : results) WaitFor(r);
  for (int32_t id : ids) EXPECT_FALSE(IsRequestPending(id));
  EXPECT_EQ(GetInformation("sim:/", &info), 0);
}

TEST_F(RequestTest, ArgumentChecksQueueNothing) {
  char buf[4];
  FileInformation info;
  EXPECT_EQ(Open("sim:/x", 4, kOpenExisting, 4, 0), INVALID_ARGUMENT);
  EXPECT_EQ(Open("sim:/x", kAccessRead, 0, 4, 0), INVALID_ARGUMENT);
  EXPECT_EQ(Open("sim:/x", kAccessRead, 6, 4, 0), INVALID_ARGUMENT);
  EXPECT_EQ(Open("sim:/x", kAccessRead, kOpenExisting, 5, 0), INVALID_ARGUMENT);
  EXPECT_EQ(Open(nullptr, kAccessRead, kOpenExisting, 4, 0), INVALID_ARGUMENT);
  EXPECT_EQ(Close(0), BAD_FILE_DESCRIPTOR);
  EXPECT_EQ(Read(0, buf, 1), BAD_FILE_DESCRIPTOR);
  // Descriptor 1 need not be open here: the null buffer and, below, the zero size are reported
  // first, as INVALID_ARGUMENT and not as a bad descriptor.
  EXPECT_EQ(Read(1, nullptr, 1), INVALID_ARGUMENT);
  EXPECT_EQ(Read(1, buf, 0), INVALID_ARGUMENT);
  EXPECT_EQ(Write(1, buf, 0), INVALID_ARGUMENT);
  EXPECT_EQ(Seek(1, 0, 3), INVALID_ARGUMENT);
  EXPECT_EQ(GetSize(-1), BAD_FILE_DESCRIPTOR);
  EXPECT_EQ(Mount(nullptr, "x"), INVALID_ARGUMENT);
  EXPECT_EQ(GetInformation("sim:/", nullptr), INVALID_ARGUMENT);
  EXPECT_EQ(FindFirst(nullptr, &info), INVALID_ARGUMENT);
  EXPECT_EQ(FindNext(0, &info), BAD_FIND_DESCRIPTOR);
  EXPECT_EQ(FindNext(1, nullptr), INVALID_ARGUMENT);
  EXPECT_EQ(FindClose(0), BAD_FIND_DESCRIPTOR);
  EXPECT_EQ(FindClose(12345), BAD_FIND_DESCRIPTOR);
  EXPECT_EQ(Read(12345, buf, 1), BAD_FILE_DESCRIPTOR);  // never opened
  EXPECT_EQ(Open("nodev:/x", kAccessRead, kOpenExisting, 4, 0), NO_SUCH_DEVICE);
  EXPECT_EQ(Open("sim:/missing", kAccessRead, kOpenExisting, 4, 0), NO_SUCH_FILE);
}

TEST_F(RequestTest, WriteAndACallbackThatRetries) {
  int64_t d = Open("sim:/out.bin", kAccessWrite, kCreateAlways, 4, 0);
  ASSERT_GT(d, 0);
  EXPECT_EQ(Write(static_cast<int32_t>(d), "abcdef", 6), 6);
  EXPECT_EQ(Close(static_cast<int32_t>(d)), 0);
  tools::Bytes got;
  ASSERT_TRUE(tools::ReadFileBytes(folder.Path("out.bin"), &got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "abcdef");

  // A failed open whose callback answers 1 runs again.
  struct Retry {
    std::atomic<int> calls{0};
    std::atomic<bool> done{false};
  } retry;
  ASSERT_GT(OpenAsync(
                "sim:/missing", kAccessRead, kOpenExisting, 4, 0,
                [](int32_t, int64_t result, void* user) {
                  Retry* r = static_cast<Retry*>(user);
                  EXPECT_EQ(result, NO_SUCH_FILE);
                  // The first two calls return 1 and run the open again; the third returns 0 and
                  // ends it, so calls stops at 3.
                  if (++r->calls < 3) return 1;
                  r->done = true;
                  return 0;
                },
                &retry),
            0);
  while (!retry.done) ThreadSleep(1);
  EXPECT_EQ(retry.calls.load(), 3);
}

TEST_F(RequestTest, CancelledDescriptorStopsReading) {
  folder.Write("c.dat", engine::file::Pattern(1000));
  int64_t d = Open("sim:/c.dat", kAccessRead, kOpenExisting, 4, 0);
  ASSERT_GT(d, 0);
  EXPECT_EQ(CancelDescriptor(static_cast<int32_t>(d)), 0);
  char buf[10];
  // The file still has 1000 unread bytes, so CANCELED comes from the flag and not from reaching
  // the end.
  EXPECT_EQ(Read(static_cast<int32_t>(d), buf, 10), CANCELED);
  Close(static_cast<int32_t>(d));
  EXPECT_EQ(CancelDescriptor(static_cast<int32_t>(d)), BAD_FILE_DESCRIPTOR);
}

TEST_F(RequestTest, SearchesSplitTheirPattern) {
  folder.WriteText("s/b1x.dat", "1");
  folder.WriteText("s/d1x.dat", "2");
  folder.WriteText("s/note.txt", "3");
  auto list = [](const char* path) {
    std::set<std::string> names;
    FileInformation info{};
    int64_t f = FindFirst(path, &info);
    // A failed search becomes a set holding only the name of its error code, so failures compare
    // like listings.
    if (f < 0) return std::set<std::string>{GetResultName(f)};
    // FindFirst has already filled info with the first entry, so it is stored before FindNext
    // overwrites it.
    do names.insert(info.name);
    while (FindNext(static_cast<int32_t>(f), &info) == 0);
    EXPECT_EQ(FindClose(static_cast<int32_t>(f)), 0);
    return names;
  };
  EXPECT_EQ(list("sim:/s"), (std::set<std::string>{".", "..", "b1x.dat", "d1x.dat", "note.txt"}));
  EXPECT_EQ(list("sim:/s/"), (std::set<std::string>{".", "..", "b1x.dat", "d1x.dat", "note.txt"}));
  EXPECT_EQ(list("sim:/s/*.dat"), (std::set<std::string>{"b1x.dat", "d1x.dat"}));
  // The class admits b but not d, and ? takes the 1, so only b1x.dat matches.
  EXPECT_EQ(list("sim:/s/[a-c]?x.dat"), (std::set<std::string>{"b1x.dat"}));
  EXPECT_EQ(list("sim:/s/*.bin"), (std::set<std::string>{"NO_FILE_ENTRY"}));
  EXPECT_EQ(list("sim:/none/*.bin"), (std::set<std::string>{"NO_SUCH_FILE"}));
}

}  // namespace
