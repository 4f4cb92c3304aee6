// The file system's speed:
// - LoadFile of a 64 MiB archive entry against plain read() of the same
//   bytes from the same file into a fresh buffer; BM_LoadFileVsRead times
//   both in every iteration and reports LoadFile / read() throughput as the
//   counter "ratio".
// - 16 file handles loading archive entries at once (bytes per second).
// - FindEntry in a sorted pack of 10,000 entries (time per lookup).
// - Mounting an archive of 10,000 entries through ArchiveTable::Mount, and
//   resolving game paths into it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/file/sim_file.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "tools/fps4_writer.h"

namespace {

// The benchmarks work on archives that Folder() writes into a temporary directory on first use,
// and the code aborts when a step fails, so a broken setup cannot pass as a fast result. This
// entry is 67,108,864 bytes; the size_t operand keeps the shift out of int.
constexpr size_t kBigEntry = size_t{64} << 20;
constexpr int kHandles = 16;
// Sixteen of these make 64 MiB per iteration, the same amount as the big entry.
constexpr size_t kHandleEntry = size_t{4} << 20;
constexpr int kArchiveEntries = 10000;

// Used both for writing the archive and for building the lookup paths, so the two cannot drift
// apart.
std::string EntryName(int i) {
  std::string name = "entry_";
  name += std::to_string(i);
  name += ".dat";
  return name;
}

tools::Fps4Entry Entry(const std::string& name, size_t n, uint8_t seed) {
  tools::Fps4Entry e;
  e.name = name;
  e.data.resize(n);
  // The bytes wrap at 256: i = 9 with seed 2 gives 281, stored as 25.
  for (size_t i = 0; i < n; ++i) e.data[i] = static_cast<uint8_t>(i * 31 + seed);
  return e;
}

// A data folder with two archives, mounted once for the whole run.
struct DataFolder {
  std::string dir;
  // Where big.dat starts inside map.svo, so the plain read can fetch the same bytes without the
  // archive code.
  uint64_t bigOffset = 0;

  DataFolder() {
    dir = (std::filesystem::temp_directory_path() / "kwfilebenchXXXXXX").string();
    // mkdtemp replaces the six X characters in the string's own buffer. The slash is added
    // afterwards, since the template has to end in them.
    if (!mkdtemp(dir.data())) std::abort();
    dir += "/";
    tools::Fps4Options o;
    o.sorted = true;
    o.offsetUnits = true;
    tools::Fps4Pack big = tools::WriteFps4({Entry("small.dat", 100, 1), Entry("big.dat", kBigEntry, 2)}, o);
    std::vector<tools::Fps4Entry> many;
    for (int i = 0; i < kHandles; ++i) {
      std::string name = "f";
      name += std::to_string(i);
      name += ".dat";
      many.push_back(Entry(name, kHandleEntry, uint8_t(i)));
    }
    tools::Fps4Pack handles = tools::WriteFps4(std::move(many), o);
    std::vector<tools::Fps4Entry> tenThousand;
    for (int i = 0; i < kArchiveEntries; ++i) tenThousand.push_back(Entry(EntryName(i), 16, uint8_t(i)));
    tools::Fps4Pack large = tools::WriteFps4(std::move(tenThousand), o);
    // btl.svo is written but not mounted here; the benchmarks that need it mount and unmount it
    // themselves.
    if (!tools::WriteFileBytes(dir + "map.svo", big.pack) || !tools::WriteFileBytes(dir + "chara.svo", handles.pack) ||
        !tools::WriteFileBytes(dir + "btl.svo", large.pack))
      std::abort();
    MemSystemReset();
    TaskSystemInit();
    VX::File::Initialize();
    // The two kinds of mount report success differently: 0 here, 1 from the archive table. The
    // archives come second because their paths go through "sim:".
    if (VX::File::Mount("sim:", dir.c_str()) != 0) std::abort();
    if (GetArchiveTable()->Mount("sim:", "map", "sim:/map.svo") != 1) std::abort();
    if (GetArchiveTable()->Mount("sim:", "chara", "sim:/chara.svo") != 1) std::abort();
    FileHandlePoolInit();
    ArchiveEntry e;
    if (!GetArchiveTable()->Resolve("sim:/map/big.dat", &e)) std::abort();
    // The offset is asked of the mounted archive rather than worked out, as the pack writer
    // decides the layout.
    bigOffset = e.ByteOffset();
  }
  // Runs at program exit. The error_code form keeps a failed removal from throwing out of a
  // destructor.
  ~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

DataFolder& Folder() {
  static DataFolder f;
  return f;
}

// LoadFile of the entry; seconds taken.
double TimeLoadFile() {
  auto t0 = std::chrono::steady_clock::now();
  uint32_t size = 0;
  void* data = LoadFile("map/big.dat", &size, false, false);
  auto t1 = std::chrono::steady_clock::now();
  if (!data || size != kBigEntry) std::abort();
  benchmark::DoNotOptimize(data);
  MemFree(data);
  return std::chrono::duration<double>(t1 - t0).count();
}

// open, pread of the same bytes into a fresh buffer, close; seconds taken.
double TimePlainRead() {
  // Fetched before the clock starts, so a first-time build of the folder would not be timed.
  DataFolder& f = Folder();
  auto t0 = std::chrono::steady_clock::now();
  int fd = open((f.dir + "map.svo").c_str(), O_RDONLY | O_CLOEXEC);
  char* buffer = static_cast<char*>(std::malloc(kBigEntry + 1024));
  size_t done = 0;
  while (done < kBigEntry) {
    // pread may return less than asked, so the loop goes on from what is done: after 1 MiB the
    // next read starts 1 MiB further in both buffer and file. Zero or a negative result aborts,
    // which also catches a failed open, as its -1 makes pread fail.
    ssize_t n = pread(fd, buffer + done, kBigEntry - done, static_cast<off_t>(f.bigOffset + done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  close(fd);
  auto t1 = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(buffer);
  std::free(buffer);
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_LoadFileArchiveEntry(benchmark::State& state) {
  // Mounts the archives ahead of the loop; TimeLoadFile depends on it.
  Folder();
  for (auto _ : state) state.SetIterationTime(TimeLoadFile());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigEntry));
}
BENCHMARK(BM_LoadFileArchiveEntry)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  Folder();
  for (auto _ : state) state.SetIterationTime(TimePlainRead());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigEntry));
}
BENCHMARK(BM_PlainRead)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadFileVsRead(benchmark::State& state) {
  Folder();
  double ours = 0, plain = 0;
  for (auto _ : state) {
    // The two initializers run in order, so LoadFile goes first in each iteration.
    double a = TimeLoadFile(), b = TimePlainRead();
    ours += a;
    plain += b;
    state.SetIterationTime(a + b);
  }
  // Both move the same number of bytes, so throughput compares as the inverse of time: 10 ms plain
  // against 12.5 ms here gives 0.8, and above 1 means LoadFile was faster.
  state.counters["ratio"] = ours > 0 ? plain / ours : 0;
}
BENCHMARK(BM_LoadFileVsRead)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SixteenHandlesLoading(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    uint64_t handles[kHandles];
    // All sixteen loads are requested before the first poll, so they are pending together.
    for (int i = 0; i < kHandles; ++i) {
      if (!FileHandle(&handles[i], ("chara/f" + std::to_string(i) + ".dat").c_str())) std::abort();
      FileHandleLoad(&handles[i], false);
    }
    // The work task steps every slot until all are idle.
    for (bool busy = true; busy;) {
      FileTaskPoll(0);
      busy = false;
      // Once one handle is found busy, the rest are not asked; one is enough for another round.
      for (uint64_t& h : handles) busy = busy || FileHandleIsBusy(&h);
      if (busy) ThreadSleep(0);
    }
    for (uint64_t& h : handles) {
      // Idle does not mean loaded, so a handle that ended without data aborts the run.
      if (!FileHandleHasData(&h)) std::abort();
      // Releases the handles so the next iteration can take sixteen again.
      FileHandleRelease(&h, true);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kHandles * int64_t(kHandleEntry));
}
// Wall time is used because work done on other threads would not show in this thread's CPU time.
BENCHMARK(BM_SixteenHandlesLoading)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindEntrySorted10000(benchmark::State& state) {
  std::vector<tools::Fps4Entry> entries;
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    tools::Fps4Entry e;
    // 7919 shares no factor with 100000, so the 10,000 names are distinct, and they come in
    // scattered order: i = 13 gives 102947 % 100000 = 2947.
    e.name = "entry_" + std::to_string(i * 7919 % 100000) + ".dat";
    e.data = {uint8_t(i)};
    // The name is copied before the entry is moved away on the next line.
    names.push_back(e.name);
    entries.push_back(std::move(e));
  }
  tools::Fps4Options o;
  o.sorted = true;
  tools::Fps4Pack p = tools::WriteFps4(std::move(entries), o);
  FPS4Reader r;
  // The reader gets a pointer into the pack's memory, so p has to outlive the lookups.
  r.Open(p.pack.data(), p.pack.size(), true);
  size_t i = 0;
  for (auto _ : state) {
    int32_t idx = r.FindEntry(names[i].c_str());
    benchmark::DoNotOptimize(idx);
    // Walks the names in creation order, not sorted order, so successive lookups land in different
    // places of the pack.
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_FindEntrySorted10000);

void BM_MountArchiveOf10000Entries(benchmark::State& state) {
  Folder();
  ArchiveTable* t = GetArchiveTable();
  for (auto _ : state) {
    if (t->Mount("sim:", "btl", "sim:/btl.svo") != 1) std::abort();
    // Unmounting is needed so the next iteration mounts afresh, but it is kept out of the time.
    state.PauseTiming();
    t->Unmount("sim:", "btl");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MountArchiveOf10000Entries)->Unit(benchmark::kMicrosecond);

void BM_ResolveIn10000Entries(benchmark::State& state) {
  Folder();
  ArchiveTable* t = GetArchiveTable();
  if (t->Mount("sim:", "btl", "sim:/btl.svo") != 1) std::abort();
  std::vector<std::string> paths;
  // Takes entries 0, 97, 194 and so on up to 9991, 104 paths spread over the archive. They are
  // built ahead so that no string work is timed.
  for (int i = 0; i < kArchiveEntries; i += 97) paths.push_back("sim:/btl/" + EntryName(i));
  size_t i = 0;
  for (auto _ : state) {
    ArchiveEntry e;
    if (!t->Resolve(paths[i].c_str(), &e)) std::abort();
    benchmark::DoNotOptimize(e);
    if (++i == paths.size()) i = 0;
  }
  // Leaves the name "btl" free, as the mounting benchmark uses it too.
  t->Unmount("sim:", "btl");
}
BENCHMARK(BM_ResolveIn10000Entries);

}  // namespace
