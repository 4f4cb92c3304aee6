// The cloud save storage over the platform's remote storage.
#include "game/save/play_data_manager.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/file/load_file.h"
#include "platform/steam/steam_remote_storage.h"
#include "platform/win32/disk.h"
#include "platform/win32/thread.h"

namespace {

using M = KW::CPlayDataManager;

// Completion receiver of the platform's asynchronous read and write.
class CSteamCallback {
 public:
  void OnRead(RemoteStorageFileReadAsyncComplete_t* done, bool ioFailure);
  void OnWrite(RemoteStorageFileWriteAsyncComplete_t* done, bool ioFailure);
  CCallResult<CSteamCallback, RemoteStorageFileReadAsyncComplete_t> read;
  CCallResult<CSteamCallback, RemoteStorageFileWriteAsyncComplete_t> write;
};

// The worker: one thread, started with the first request and kept, that
// runs one request body at a time. A thread per request cost more than the
// header read it carried; the request states stay those of a short-lived
// worker. Between requests it watches for the next one a short while
// before it sleeps, so that back-to-back header reads do not wait for a
// wake-up each; a request made while it watches sets no event either (only
// a worker that said it sleeps is woken).
//
// A request is handed over by two counts: the work thread writes the body
// and the parameters, then raises `posted`; the worker runs the body and
// raises `done` to the same count. Everything a header read passes between
// the threads (request, state, result) sits in one cache line, so that the
// request and its report each cross between the threads' caches once; the
// hand-over costs a few such crossings and no lock, event or allocation
// while the worker watches.
struct Storage {
  // The request, its count and the worker's report. The state is written
  // by both threads (the poll sets it back to idle); the other fields are
  // written before a request starts or by the worker before it reports.
  alignas(64) std::atomic<uint64_t> posted{0};
  platform::win32::ThreadEntry job = nullptr;
  std::atomic<bool> workerSleeps{false};  // written by the worker only around its wait
  int32_t operation = M::kOpNone;         // the work thread's alone
  int32_t user = 0, slot = 0;
  void* destination = nullptr;
  const void* source = nullptr;
  uint32_t count = 0;
  std::atomic<int32_t> workerState{M::kIdle};
  int32_t result = M::kSuccess;
  uint32_t bytesRead = 0;
  // The worker's own line: the requests it has finished, read only while
  // the storage starts again.
  alignas(64) std::atomic<uint64_t> done{0};
  // The rest: written by the work thread, or by the worker before it
  // reports.
  alignas(64) platform::win32::Thread* thread = nullptr;
  platform::win32::Event wake;
  std::vector<uint8_t> readBuffer;  // synchronous header reads
  std::vector<uint8_t> fileRead;    // the whole-file read
  char names[M::kMaxListed][M::kNameCell] = {};
  int listed = 0;
  bool stale = false;
  bool ready = false;
  int32_t lastPlatformCode = 0;
  CSteamCallback callback;
};

Storage& S() {
  static Storage& storage = *new Storage;
  return storage;
}

std::atomic<int64_t> gFreeSpaceForTest{-1};

void SetWorkerState(int32_t state) { S().workerState.store(state, std::memory_order_release); }

constexpr auto kWorkerWatch = std::chrono::microseconds(500);

// Lets the other hardware thread of the core run while the worker watches.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// The body of the request after the `taken` ones.
platform::win32::ThreadEntry NextJob(uint64_t taken) {
  Storage& s = S();
  for (;;) {
    const auto until = std::chrono::steady_clock::now() + kWorkerWatch;
    for (int spin = 0;; ++spin) {
      if (s.posted.load(std::memory_order_acquire) != taken) return s.job;
      SpinPause();
      if ((spin & 63) == 63 && std::chrono::steady_clock::now() > until) break;
    }
    // Says it sleeps, then looks once more: a request posted before this
    // look is seen here, one posted after it finds `workerSleeps` set and
    // wakes the worker (both sides use sequentially consistent order).
    s.workerSleeps.store(true);
    if (s.posted.load() == taken) s.wake.Wait();
    s.workerSleeps.store(false);
  }
}

uint32_t WorkerLoop(void*) {
  platform::win32::SetCurrentThreadName("SaveStorage");
  for (uint64_t taken = 0;;) {
    const platform::win32::ThreadEntry job = NextJob(taken);
    job(nullptr);
    S().done.store(++taken, std::memory_order_release);
  }
}

void StartWorker(platform::win32::ThreadEntry entry) {
  Storage& s = S();
  if (!s.thread) {
    s.thread = platform::win32::ThreadCreateSuspended(WorkerLoop, nullptr, 0, nullptr);
    if (!s.thread) {
      DebugPrintf("save storage: the worker thread could not start\n");
      s.result = M::kFailure;
      SetWorkerState(M::kFinished);
      return;
    }
    platform::win32::ThreadResume(s.thread);
  }
  s.job = entry;
  s.posted.store(s.posted.load(std::memory_order_relaxed) + 1);
  if (s.workerSleeps.load()) s.wake.Set();
}

// Waits until the worker has finished the requests it was given.
void WaitWorkerIdle() {
  while (S().done.load(std::memory_order_acquire) != S().posted.load(std::memory_order_acquire))
    platform::win32::Sleep(0);
}

uint32_t ReadWorker(void*) {
  Storage& s = S();
  char name[32];
  MakeSaveFileName(name, sizeof name, s.user, s.slot);
  // Only the asked bytes are read (a slot header, not the whole file): the
  // outcome is the same, fewer bytes than asked failing either way.
  const int32_t got = SteamRemoteStorage()->FileRead(name, s.readBuffer.data(), int32_t(s.count));
  if (got < 0 || uint32_t(got) < s.count) {
    s.result = M::kFailure;
  } else {
    s.bytesRead = s.count;
    s.result = M::kSuccess;
    std::memcpy(s.destination, s.readBuffer.data(), s.count);
  }
  SetWorkerState(M::kFinished);
  return 0;
}

uint32_t WriteWorker(void*) {
  Storage& s = S();
  char name[32];
  MakeSaveFileName(name, sizeof name, 0, s.slot);
  const SteamAPICall_t call = SteamRemoteStorage()->FileWriteAsync(name, s.source, s.count);
  s.user = s.slot = 0;
  s.source = nullptr;
  s.count = 0;
  if (call == k_uAPICallInvalid) {
    // Nothing will complete this write: it has failed, and the storage
    // becomes free for the next request.
    DebugPrintf("save storage: the write of %s could not start\n", name);
    s.result = M::kFailure;
    SetWorkerState(M::kFinished);
    return 0;
  }
  // The state goes first: the completion can arrive as soon as the receiver
  // is armed, and its state must not be overwritten.
  SetWorkerState(M::kAwaitingPlatform);
  s.callback.write.Set(call, &s.callback, &CSteamCallback::OnWrite);
  return 0;
}

void CSteamCallback::OnRead(RemoteStorageFileReadAsyncComplete_t* done, bool ioFailure) {
  Storage& s = S();
  const bool ok = !ioFailure && done->m_eResult == k_EResultOK &&
                  SteamRemoteStorage()->FileReadAsyncComplete(done->m_hFileReadAsync, s.fileRead.data(),
                                                              uint32_t(s.fileRead.size())) &&
                  done->m_cubRead == s.fileRead.size();
  s.lastPlatformCode = done->m_eResult;
  if (ok) {
    s.bytesRead = done->m_cubRead;
    s.result = M::kSuccess;
  } else {
    DebugPrintf("save storage: the read failed (code %d)\n", int(done->m_eResult));
    s.fileRead.clear();
    s.result = M::kFailure;
  }
  SetWorkerState(M::kFinished);
}

void CSteamCallback::OnWrite(RemoteStorageFileWriteAsyncComplete_t* done, bool ioFailure) {
  Storage& s = S();
  s.lastPlatformCode = done->m_eResult;
  // The save has succeeded only when the platform says so.
  s.result = (!ioFailure && done->m_eResult == k_EResultOK) ? M::kSuccess : M::kFailure;
  if (s.result != M::kSuccess) DebugPrintf("save storage: the write failed (code %d)\n", int(done->m_eResult));
  SetWorkerState(M::kFinished);
}

void RefreshList() {
  Storage& s = S();
  s.listed = 0;
  std::memset(s.names, 0, sizeof s.names);
  ISteamRemoteStorage* remote = SteamRemoteStorage();
  const int32_t files = remote->GetFileCount();
  for (int32_t i = 0; i < files && s.listed < M::kMaxListed; ++i) {
    int32_t size = 0;
    const char* name = remote->GetFileNameAndSize(i, &size);
    if (!name || std::strlen(name) != 14 || std::strncmp(name, "KWSaveData0_", 12) != 0) continue;
    if (!remote->FileExists(name)) continue;
    std::snprintf(s.names[s.listed++], M::kNameCell, "%s", name);
  }
  s.result = M::kSuccess;
  s.operation = M::kOpNone;
  s.stale = false;
}

}  // namespace

void MakeSaveFileName(char* out, size_t size, int32_t user, int32_t slot) {
  std::snprintf(out, size, "KWSaveData%d_%02d", user, slot);
}

void InitSaveStorage() {
  Storage& s = S();
  WaitWorkerIdle();
  s.callback.read.Cancel();
  s.callback.write.Cancel();
  SetWorkerState(M::kIdle);
  s.operation = M::kOpNone;
  s.result = M::kSuccess;
  s.user = s.slot = 0;
  s.destination = nullptr;
  s.source = nullptr;
  s.count = s.bytesRead = 0;
  s.readBuffer.assign(M::kReadBufferSize, 0);
  s.fileRead.clear();
  s.listed = 0;
  std::memset(s.names, 0, sizeof s.names);
  s.stale = false;
  s.ready = true;
}

bool IsSaveStorageReady() { return S().ready; }

void PollSaveStorage() {
  Storage& s = S();
  const int32_t state = s.workerState.load(std::memory_order_acquire);
  if (state == M::kRunning) return;
  if (state == M::kFinished) {
    SetWorkerState(M::kIdle);
    s.operation = M::kOpNone;
    return;
  }
  if (state == M::kAwaitingPlatform) SetWorkerState(M::kIdle);
  if (s.operation == M::kOpRefresh) RefreshList();
}

int GetSaveStorageState() {
  switch (S().operation) {
    case M::kOpRefresh: return 1;
    case M::kOpWrite:
    case M::kOpRead: return 2;
    default: return 0;
  }
}

void SaveStorageRequest(int kind) {
  if ((kind & 1) || S().stale)
    S().operation = M::kOpRefresh;
  else
    S().result = M::kSuccess;
}

int32_t GetSaveStorageResult() { return S().result; }
bool IsSaveListStale() { return S().stale; }
void MarkSaveListStale() { S().stale = true; }

bool HasSaveFile(int32_t user, int32_t slot) {
  char name[32];
  MakeSaveFileName(name, sizeof name, user, slot);
  for (int i = 0; i < S().listed; ++i)
    if (std::strcmp(S().names[i], name) == 0) return true;
  return false;
}

int64_t SaveFileLength(int32_t user, int32_t slot) {
  char name[32];
  MakeSaveFileName(name, sizeof name, user, slot);
  ISteamRemoteStorage* remote = SteamRemoteStorage();
  return remote->FileExists(name) ? remote->GetFileSize(name) : -1;
}

bool HasSaveFiles() { return SteamRemoteStorage()->GetFileCount() > 0; }

void StartSaveRead(int32_t user, int32_t slot, void* destination, uint32_t count) {
  Storage& s = S();
  s.user = user;
  s.slot = slot;
  s.destination = destination;
  s.count = count > M::kReadBufferSize ? M::kReadBufferSize : count;
  s.bytesRead = 0;
  SetWorkerState(M::kRunning);
  s.operation = M::kOpRead;
  StartWorker(ReadWorker);
}

void StartSaveWrite(int32_t slot, const void* data, uint32_t count) {
  Storage& s = S();
  s.user = 0;
  s.slot = slot;
  s.source = data;
  s.count = count;
  SetWorkerState(M::kRunning);
  s.operation = M::kOpWrite;
  StartWorker(WriteWorker);
}

bool ReadSaveFileAsync(int32_t user, int32_t slot) {
  Storage& s = S();
  char name[32];
  MakeSaveFileName(name, sizeof name, user, slot);
  ISteamRemoteStorage* remote = SteamRemoteStorage();
  const int32_t size = remote->GetFileSize(name);
  s.fileRead.clear();
  s.bytesRead = 0;
  SteamAPICall_t call = k_uAPICallInvalid;
  if (size <= 0 || uint32_t(size) > M::kMaxFileSize) {
    DebugPrintf("save storage: %s holds %d bytes, not a save file\n", name, int(size));
  } else {
    s.fileRead.resize(size_t(size));
    call = remote->FileReadAsync(name, 0, uint32_t(size));
  }
  s.operation = M::kOpRead;
  if (call == k_uAPICallInvalid) {
    s.fileRead.clear();
    s.result = M::kFailure;
    SetWorkerState(M::kFinished);
    return false;
  }
  s.callback.read.Set(call, &s.callback, &CSteamCallback::OnRead);
  SetWorkerState(M::kAwaitingPlatform);
  return true;
}

std::vector<uint8_t> TakeSaveFileRead() { return std::move(S().fileRead); }
uint32_t GetSaveStorageBytesRead() { return S().bytesRead; }

bool HasFreeDiskSpace(uint64_t bytes) {
  const int64_t forced = gFreeSpaceForTest.load();
  if (forced >= 0) return uint64_t(forced) > bytes;
  uint64_t free = 0;
  if (!platform::win32::GetDiskFreeBytes(platform::steam::RemoteStorageFolder(), &free)) return false;
  return free > bytes;
}

uint64_t SaveStorageSize(uint64_t bytes) { return bytes; }

namespace game::save {
int ListedSaveFileCount() { return S().listed; }
const char* ListedSaveFileName(int index) { return index >= 0 && index < S().listed ? S().names[index] : ""; }
void SetFreeSpaceForTest(int64_t bytes) { gFreeSpaceForTest.store(bytes); }
bool SaveStorageWorkerStarted() { return S().thread != nullptr; }
}  // namespace game::save
