// The fixture of the save flow's tests: the cloud storage stand-in in a
// folder of its own, the game's save blocks and one test block ("TEST_EXTRA",
// 64 bytes in gExtra), one work frame at a time, and whole saves and loads
// through the access machine.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/save/flow/save_blocks_test_util.h"
#include "game/save/flow/save_flow.h"
#include "game/save/play_data_manager.h"
#include "game/save/save_image.h"
#include "platform/steam/steam_remote_storage.h"
#include "platform/win32/thread.h"
#include "tools/save_file_writer.h"
#include "tools/save_image_writer.h"

namespace save_flow_test {

namespace fs = std::filesystem;
using namespace game::save;
using tools::Bytes;

inline void RegisterGameBlocks() { RegisterGameSaveBlocks(); }

inline bool gFailSave = false;
inline uint8_t gExtra[64];
inline bool ExtraBlock(int32_t op, const SaveBlockEntry* e, void* data, uint32_t size, uint64_t user) {
  if (op == 2 && gFailSave) return false;
  return PlainBlockCallback(op, e, data, size, user);
}

inline const char* FakeText(uint32_t id) {
  switch (id) {
    case 70005:
    case 330010: return "Harbor Town";
    case 70100: return "Old Road";
    case 20000: return "Bok";
    default: return "no string";
  }
}

class SaveFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kw_saveflow_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    platform::steam::SetRemoteStorageFolder(dir_.string());
    platform::steam::SetRemoteStorageFaults(0);
    SetFreeSpaceForTest(int64_t(1) << 40);
    InitSaveStorage();
    RegisterGameBlocks();
    gameImageSize_ = GetSaveImageSize();
    gFailSave = false;
    std::memset(gExtra, 0, sizeof gExtra);
    RegisterSaveBlock("TEST_EXTRA", ExtraBlock, sizeof gExtra, 1, reinterpret_cast<uint64_t>(gExtra));
    SaveInfoSources sources;
    sources.textById = FakeText;
    sources.now = [] { return int64_t(1700000000); };
    SetSaveInfoSources(sources);
    SaveSystemInit();
    SaveSystemRefresh();  // the title's first call marks the list stale
  }
  void TearDown() override {
    platform::steam::SetRemoteStorageFaults(0);
    SetFreeSpaceForTest(-1);
    SetSaveInfoSources({});
    // Lets a worker still running finish before the folder goes.
    for (const auto until = Deadline(); GetSaveStorageState() != 0 && Clock::now() < until;) Step();
    platform::steam::SetRemoteStorageFolder("");
    fs::remove_all(dir_);
  }
  using Clock = std::chrono::steady_clock;
  // How long a busy storage may take: a loaded machine can hold a flush for
  // seconds.
  static Clock::time_point Deadline() { return Clock::now() + std::chrono::seconds(120); }
  // One work frame: the platform's notices, the storage poll, then the access.
  static int Step(CMemoryCardAccess* a = nullptr) {
    SteamAPI_RunCallbacks();
    PollSaveStorage();
    const int r = a ? a->Update() : 0;
    // While the storage works (a worker thread, the disk), wait a little.
    if (r == 1 || GetSaveStorageState() != 0) platform::win32::Sleep(1);
    return r;
  }
  // Runs until the access reaches `state`: false after many frames with the
  // storage idle (frames while it works do not count against the limit).
  static bool RunTo(CMemoryCardAccess* a, int state, int* frames = nullptr) {
    int idle = 0;
    for (const auto until = Deadline(); idle < 40000 && Clock::now() < until;) {
      if (a->state() == state) return true;
      Step(a);
      if (frames) ++*frames;
      if (GetSaveStorageState() == 0) ++idle;
    }
    return a->state() == state;
  }
  // A whole save to `slot`; the access's end state (16 saved, 15 failed).
  int Save(int slot, uint8_t marker) {
    gExtra[0] = marker;
    CMemoryCardAccess* a = GetMemoryCardAccess(1);
    a->Start(1);
    EXPECT_TRUE(RunTo(a, 8));
    a->Select(slot);
    if (a->state() != 9) return a->state();
    EXPECT_TRUE(RunTo(a, 10));
    SaveGame();
    a->Confirm();
    int idle = 0;
    for (const auto until = Deadline(); a->state() != 15 && a->state() != 16 && idle < 40000 && Clock::now() < until;) {
      Step(a);
      if (GetSaveStorageState() == 0) ++idle;
    }
    const int end = a->state();
    EXPECT_TRUE(RunTo(a, 17));
    return end;
  }
  int Load(int slot) {
    CMemoryCardAccess* a = GetMemoryCardAccess(2);
    a->Start(2);
    EXPECT_TRUE(RunTo(a, 8));
    a->Select(slot);
    if (a->state() != 9) return a->state();
    EXPECT_TRUE(RunTo(a, 10));
    a->Confirm();
    while (a->state() != 15 && a->state() != 16) Step(a);
    const int end = a->state();
    EXPECT_TRUE(RunTo(a, 17));
    return end;
  }
  std::string FilePath(int slot) const {
    char name[32];
    MakeSaveFileName(name, sizeof name, 0, slot);
    return (dir_ / name).string();
  }
  Bytes ReadFile(int slot) const {
    Bytes b;
    tools::ReadFileBytes(FilePath(slot), &b);
    return b;
  }
  void PutFile(int slot, const Bytes& b) const { ASSERT_TRUE(tools::WriteFileBytes(FilePath(slot), b)); }
  // A whole valid file of the registered blocks.
  Bytes GoodFile(const tools::SaveFileFields& base = {}) const {
    tools::SaveFileFields f = base;
    f.image.assign(GetSaveImageSize(), 0);
    EXPECT_TRUE(WriteSaveImage(f.image.data(), f.image.size()));
    return tools::WriteSaveFile(f);
  }
  fs::path dir_;
  uint32_t gameImageSize_ = 0;
};

}  // namespace save_flow_test
