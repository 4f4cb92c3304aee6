// The cloud save storage: save files "KWSaveData0_00" to "KWSaveData0_98" in
// the platform's remote storage. One request runs at a time (a list
// refresh, a header read on the storage's worker thread, a whole-file write
// through the worker, which hands it to the platform's asynchronous write, or a
// whole-file asynchronous read); the save flow polls the small state below
// once per frame and reads the result once the storage is idle. A write or
// read reports success only when the platform says every step succeeded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KW {

class CPlayDataManager {
 public:
  static constexpr int kMaxListed = 128;
  static constexpr int kNameCell = 40;
  static constexpr uint32_t kReadBufferSize = 1048576;
  // The largest save file a whole-file read accepts.
  static constexpr uint32_t kMaxFileSize = 4 * 1048576;
  // Worker states.
  enum : int32_t { kIdle = 0, kRunning = 1, kFinished = 2, kAwaitingPlatform = 3 };
  // Operations.
  enum : int32_t { kOpNone = 0, kOpRefresh = 1, kOpWrite = 2, kOpRead = 3 };
  // Results.
  enum : int32_t { kSuccess = 0, kFailure = 2 };
};

}  // namespace KW

// The file name of a slot: "KWSaveData%d_%02d".
void MakeSaveFileName(char* out, size_t size, int32_t user, int32_t slot);

// Clears every state; the list is empty and not stale.
void InitSaveStorage();
bool IsSaveStorageReady();
// Once per frame (work task "TaskWorkLogin").
void PollSaveStorage();
// 1 while a list refresh is requested, 2 while a write or read runs, else 0.
int GetSaveStorageState();
// Kind odd or the list stale: a list refresh by the next poll; otherwise the
// result becomes success at once.
void SaveStorageRequest(int kind);
// The result of the last operation (KW::CPlayDataManager::kSuccess or kFailure).
int32_t GetSaveStorageResult();
bool IsSaveListStale();
void MarkSaveListStale();
bool HasSaveFile(int32_t user, int32_t slot);
// The length of the slot's file as it is now; -1 when there is none.
int64_t SaveFileLength(int32_t user, int32_t slot);
// The platform storage holds any file.
bool HasSaveFiles();
// Reads the first `count` bytes of the slot's file into `destination` on a
// worker thread; fewer bytes fail.
void StartSaveRead(int32_t user, int32_t slot, void* destination, uint32_t count);
// Writes the whole file of the slot (user 0) through a worker thread; `data`
// must stay untouched until the storage is idle again.
void StartSaveWrite(int32_t slot, const void* data, uint32_t count);
// Starts the asynchronous read of the slot's whole file; false (result
// failure) when it cannot start. The bytes are taken with TakeSaveFileRead.
bool ReadSaveFileAsync(int32_t user, int32_t slot);
// The bytes of the last whole-file read (empty after a failure); the
// storage forgets them.
std::vector<uint8_t> TakeSaveFileRead();
uint32_t GetSaveStorageBytesRead();
// The free bytes of the drive of the save folder exceed `bytes`.
bool HasFreeDiskSpace(uint64_t bytes);
uint64_t SaveStorageSize(uint64_t bytes);

namespace game::save {
// The listed save-file names (for tests and the slot scan).
int ListedSaveFileCount();
const char* ListedSaveFileName(int index);
// Tests: answer the free-space query with `bytes` (a negative value: the
// real query again).
void SetFreeSpaceForTest(int64_t bytes);
// Tests: whether this process has started the storage's worker thread (a
// process forked after that would wait for a worker it lacks).
bool SaveStorageWorkerStarted();
}  // namespace game::save
