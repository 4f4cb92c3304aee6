// File handles: 16 asynchronous file slots. A caller opens a slot on a game
// path and posts requests on it (the size, the whole file, the whole file
// unpacked, or one part into its own buffer); a small state machine per slot
// turns them into asynchronous file calls. The work task "TaskWorkFile" steps
// every slot once per frame, a caller may wait for a slot, and unpacking runs
// as a task on the busy thread's queue.
//
// Handles: bits 0-15 slot index, 16-47 serial, 48-63 pool (0); 0 = none. A
// handle that no longer matches its slot is refused by every operation.
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/file/load_file.h"
#include "engine/task.h"
#include "engine/thread.h"

using FileHandleCallback = void (*)(uint64_t handle);

// Request flags.
constexpr uint32_t kFileWantSize = 0x01;
constexpr uint32_t kFileWantPart = 0x02;
constexpr uint32_t kFileWantData = 0x04;
constexpr uint32_t kFileWantUnpack = 0x08;
constexpr uint32_t kFileRelease = 0x10;
constexpr uint32_t kFilePartUnpacked = 0x20;

// Operations.
enum FileOperation : int32_t {
  kFileOpNone = 0,
  kFileOpOpen = 1,
  kFileOpSize = 2,
  kFileOpSeek = 3,
  kFileOpReadWhole = 4,
  kFileOpReadPart = 5,
  kFileOpClose = 6,
  kFileOpUnpackPart = 7,
  kFileOpUnpackWhole = 8,
};

struct FileSlot {
  char path[260];  // "sim:/" + name; a file hook may rewrite it
  char name[260];
  uint32_t flags;
  int32_t requestId;
  int32_t descriptor;  // negative when no file is open
  uint32_t position;
  std::atomic<uint8_t> busy;
  uint8_t decompressed;
  uint8_t cancelPending;
  int32_t operation;
  int64_t result;
  uint32_t fileSize;
  void* data;
  uint32_t dataSize;
  void* destination;
  uint32_t partOffset;
  uint32_t partSize;
  uint32_t unpackedSize;
  FileHandleCallback callback;
  TaskHandle waitingTask;
  uintptr_t userValue;
  FileHookEntry hook;  // a copy of the matching hook entry
  bool hasHook;
  uint64_t handle;
  Mutex lock;  // recursive; lives as long as the pool
  FileSlot* prev;
  FileSlot* next;
  // Whether fileSize has been read (an empty file has size 0).
  bool sizeKnown;
  // Failed opens since the last request was posted.
  uint32_t openFailures;
  // Whole reads put off for want of memory.
  uint32_t memoryWaits;
  // The buffer of a cancelled whole read, freed once the file is closed (the
  // read may still be writing into it until then).
  void* discard;
};

constexpr int kFileSlotCount = 16;
// A slot whose file cannot be opened gives up after this many opens: its
// requests are dropped and waits end with no data.
constexpr uint32_t kFileOpenAttempts = 4;
// A whole read waits at most this many steps for memory to become available.
constexpr uint32_t kFileMemoryWaits = 64;

bool FileHandle(uint64_t* out, const char* name);
bool FileHandleIsValid(const uint64_t* handle);
bool FileHandleIsBusy(const uint64_t* handle);
bool FileHandleHasData(const uint64_t* handle);
bool FileHandleHasSize(const uint64_t* handle);
bool FileHandleLoad(const uint64_t* handle, bool wait);
bool FileHandleRequestSize(const uint64_t* handle, bool wait);
bool FileHandleLoadDecompress(const uint64_t* handle, bool wait);
bool FileHandleReadPart(const uint64_t* handle, void* destination, uint32_t offset, uint32_t size, bool unpacked,
                        bool wait);
uint32_t FileHandleGetSize(const uint64_t* handle, bool unpacked);
void* FileHandleGetData(const uint64_t* handle);
bool FileHandleCancel(const uint64_t* handle);
void FileHandleWait(const uint64_t* handle);
void FileHandleRelease(uint64_t* handle, bool wait);
void FileHandleSetCallback(const uint64_t* handle, FileHandleCallback callback);
void FileHandleSetWaitingTask(const uint64_t* handle, TaskHandle task);
void FileHandleSetUserData(const uint64_t* handle, uintptr_t value);
uintptr_t FileHandleGetUserData(const uint64_t* handle);
const char* FileHandleGetName(const uint64_t* handle);
int32_t FileHandleGetOperation(const uint64_t* handle);
int32_t FileHandleCount();
// One step of a slot's state machine; true while an operation is in flight.
bool FileHandlePoll(FileSlot* slot);

// Walks the slots in use, newest first.
FileSlot* FileHandleFirstSlot();
FileSlot* FileHandleNextSlot(const FileSlot* slot);
uint64_t FileHandleSlotHandle(const FileSlot* slot);

// The pool: serial counter 1, no slot in use, free stack 0 to 15.
void FileHandlePoolInit();
// "TaskWorkFile": steps every slot in use, once per frame.
void FileTaskPoll(TaskHandle self);
// "TaskBusyDecode": unpacks a slot's data on the busy thread.
void FileDecodeTask(TaskHandle self);
// Completion of the slots' asynchronous file calls (user value: the serial).
int FileIoCallback(int32_t requestId, int64_t result, void* user);

namespace engine::file {
// Registers "TaskWorkFile" on queue 1 at priority 128 (once).
void FileHandleStartPollTask();
}  // namespace engine::file
