// The cloud save storage against plain file calls, side by side: a whole
// save of 838872 bytes through the storage (worker thread, temporary file,
// flush, rename, folder flush, completion) against a plain write, fsync and
// rename; a whole load against a plain read; and the slot scan's 99 header
// reads against plain reads of the same 552 bytes of the same 99 files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/save/play_data_manager.h"
#include "platform/steam/steam_remote_storage.h"

namespace {

namespace fs = std::filesystem;
constexpr size_t kFileSize = 838872;

struct Folder {
  Folder() {
    path = (fs::temp_directory_path() / ("kw_save_bench_" + std::to_string(::getpid()))).string();
    fs::remove_all(path);
    platform::steam::SetRemoteStorageFolder(path);
    InitSaveStorage();
  }
  ~Folder() {
    platform::steam::SetRemoteStorageFolder("");
    fs::remove_all(path);
  }
  std::string path;
};

// Runs the work thread's frame steps until the storage is idle. It keeps
// its processor (no yield): on a busy machine a yield hands it to another
// process for a whole time slice, which would measure the scheduler.
void Pump() {
  do {
    SteamAPI_RunCallbacks();
    PollSaveStorage();
  } while (GetSaveStorageState() != 0);
}

void WriteWhole(const std::string& path, const std::vector<uint8_t>& data) {
  const std::string temp = path + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (write(fd, data.data(), data.size()) != ssize_t(data.size())) std::abort();
  fsync(fd);
  close(fd);
  rename(temp.c_str(), path.c_str());
  const int dir = open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  fsync(dir);
  close(dir);
}

void BM_SaveThroughStorage(benchmark::State& state) {
  Folder folder;
  std::vector<uint8_t> data(kFileSize, 7);
  for (auto _ : state) {
    StartSaveWrite(0, data.data(), uint32_t(data.size()));
    Pump();
    if (GetSaveStorageResult() != KW::CPlayDataManager::kSuccess) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveThroughStorage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SavePlainWriteFsyncRename(benchmark::State& state) {
  Folder folder;
  std::vector<uint8_t> data(kFileSize, 7);
  for (auto _ : state) WriteWhole(folder.path + "/KWSaveData0_00", data);
}
BENCHMARK(BM_SavePlainWriteFsyncRename)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadThroughStorage(benchmark::State& state) {
  Folder folder;
  WriteWhole(folder.path + "/KWSaveData0_00", std::vector<uint8_t>(kFileSize, 7));
  for (auto _ : state) {
    ReadSaveFileAsync(0, 0);
    Pump();
    benchmark::DoNotOptimize(TakeSaveFileRead());
  }
}
BENCHMARK(BM_LoadThroughStorage)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadPlainRead(benchmark::State& state) {
  Folder folder;
  const std::string path = folder.path + "/KWSaveData0_00";
  WriteWhole(path, std::vector<uint8_t>(kFileSize, 7));
  for (auto _ : state) {
    std::vector<uint8_t> buffer(kFileSize);
    const int fd = open(path.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(read(fd, buffer.data(), buffer.size()));
    close(fd);
  }
}
BENCHMARK(BM_LoadPlainRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

void WriteSlots(const std::string& folder) {
  const std::vector<uint8_t> data(kFileSize, 7);
  for (int slot = 0; slot < 99; ++slot) {
    char name[32];
    MakeSaveFileName(name, sizeof name, 0, slot);
    WriteWhole(folder + "/" + name, data);
  }
}

void BM_ScanThroughStorage(benchmark::State& state) {
  Folder folder;
  WriteSlots(folder.path);
  uint8_t header[552];
  for (auto _ : state) {
    for (int slot = 0; slot < 99; ++slot) {
      StartSaveRead(0, slot, header, sizeof header);
      Pump();
    }
  }
}
BENCHMARK(BM_ScanThroughStorage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanPlainReads(benchmark::State& state) {
  Folder folder;
  WriteSlots(folder.path);
  uint8_t header[552];
  for (auto _ : state) {
    for (int slot = 0; slot < 99; ++slot) {
      char name[32];
      MakeSaveFileName(name, sizeof name, 0, slot);
      const int fd = open((folder.path + "/" + name).c_str(), O_RDONLY);
      benchmark::DoNotOptimize(read(fd, header, sizeof header));
      close(fd);
    }
  }
}
BENCHMARK(BM_ScanPlainReads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
