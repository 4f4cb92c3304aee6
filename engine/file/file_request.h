// File requests: every file-system operation runs on one worker thread,
// "VX::File::RequestManager", taken from a queue ordered by priority (lower
// numbers first). Each operation has an asynchronous form that submits the
// request and returns its id, and a blocking form that waits for the result.
// Reads and writes run in chunks of the descriptor's chunk size, and the
// worker looks at the queue again between chunks.
//
// Path and buffer arguments of the asynchronous forms are kept by pointer:
// they must stay valid until the completion callback has run.
#pragma once
#include <cstdint>

#include "engine/file/file_system.h"
#include "engine/thread.h"

namespace VX::File {

// Completion: (request id, result, user value) -> 1 to run a failed request
// again, else 0.
using FileCallback = int (*)(int32_t requestId, int64_t result, void* user);

class FileRequestBase {
 public:
  FileRequestBase(int32_t priority, FileCallback callback, void* user)
      : priority(priority), callback(callback), user(user) {}
  virtual ~FileRequestBase() = default;
  // 0 = done, 1 = run again.
  virtual int Execute() = 0;

  int32_t requestId = 0;
  int32_t priority;
  FileCallback callback;
  void* user;

 protected:
  // Delivers the result; 1 when a failure is to be retried.
  int Complete(int64_t result);
};

class RequestManager {
 public:
  static constexpr int kSlots = 16;
  static constexpr size_t kSlotSize = 128;

  int Init(int priority);
  void Stop();
  // A free slot's storage, or null.
  void* AllocRequest();
  // Gives back a slot taken by AllocRequest that was never submitted.
  void FreeRequest(void* slot);
  int32_t Submit(FileRequestBase* request);
  bool IsPending(int32_t requestId);

 private:
  struct Slot {
    alignas(16) unsigned char storage[kSlotSize];
    Slot* next = nullptr;  // queue or free list link
    bool used = false;
  };
  static uint32_t WorkerEntry(void* self);
  uint32_t WorkerLoop();
  Slot* SlotOf(void* storage);

  bool initialised_ = false;
  std::atomic<bool> quit_{false};
  Mutex lock_;
  ThreadRecord thread_{};
  SemaphoreRecord semaphore_;
  int32_t nextId_ = 1;
  Slot slots_[kSlots];
  Slot* queue_ = nullptr;
  Slot* free_ = nullptr;
};

// Starts the request worker and builds the file system; Finalize undoes both.
void Initialize();
void Finalize();
RequestManager* GetRequestManager();

bool IsRequestPending(int32_t requestId);
// Sets the cancel flag of an open descriptor.
int64_t CancelDescriptor(int32_t descriptor);

// Blocking forms return the result; asynchronous forms return the request id
// or a negative code when nothing was queued.
int64_t Mount(const char* deviceSpec, const char* targetPath);
int32_t MountAsync(const char* deviceSpec, const char* targetPath, FileCallback cb, void* user);
int64_t Open(const char* path, int access, int disposition, int priority, int32_t value);
int32_t OpenAsync(const char* path, int access, int disposition, int priority, int32_t value, FileCallback cb,
                  void* user);
int64_t Close(int32_t descriptor);
int32_t CloseAsync(int32_t descriptor, FileCallback cb, void* user);
int64_t Read(int32_t descriptor, void* buffer, uint32_t size);
int32_t ReadAsync(int32_t descriptor, void* buffer, uint32_t size, FileCallback cb, void* user);
int64_t Write(int32_t descriptor, const void* buffer, uint32_t size);
int32_t WriteAsync(int32_t descriptor, const void* buffer, uint32_t size, FileCallback cb, void* user);
int64_t Seek(int32_t descriptor, int64_t offset, int origin);
int32_t SeekAsync(int32_t descriptor, int64_t offset, int origin, FileCallback cb, void* user);
int64_t GetSize(int32_t descriptor);
int32_t GetSizeAsync(int32_t descriptor, FileCallback cb, void* user);
int64_t GetInformation(const char* path, FileInformation* out);
int32_t GetInformationAsync(const char* path, FileInformation* out, FileCallback cb, void* user);
int64_t FindFirst(const char* path, FileInformation* out);
int32_t FindFirstAsync(const char* path, FileInformation* out, FileCallback cb, void* user);
int64_t FindNext(int32_t findDescriptor, FileInformation* out);
int32_t FindNextAsync(int32_t findDescriptor, FileInformation* out, FileCallback cb, void* user);
int64_t FindClose(int32_t findDescriptor);
int32_t FindCloseAsync(int32_t findDescriptor, FileCallback cb, void* user);

}  // namespace VX::File

namespace engine::file {
// Closes a descriptor at once. Only for code running on the request worker
// (inside a completion callback), where the file system may be used directly.
int64_t FileCloseOnWorker(int32_t descriptor);
}  // namespace engine::file
