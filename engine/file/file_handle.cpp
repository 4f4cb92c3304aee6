/*
 * Loads files asynchronously through a fixed pool of slots, each stepped as a small state machine.
 * A request sets flags on a slot and polls it: FileHandlePoll applies a finished operation through
 * Finish, lets PlanStep turn the flags into the next one, and repeats until one is in flight or
 * none can start. Start submits the work; FileIoCallback or FileDecodeTask stores the result and
 * clears busy for the next poll, made by FileTaskPoll or by a waiting call. FileHandlePoolInit has
 * to run before handles can be made.
 */
#include "engine/file/file_handle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/cancel.h"
#include "engine/file/sim_file.h"
#include "engine/login.h"
#include "engine/memory.h"
#include "engine/packed.h"

namespace {

// The slots in use as a doubly linked list, newest at head, and the last serial given out. count
// is both the number of slots taken and the index of the next free entry in gFreeStack.
struct FilePool {
  uint64_t serial = 1;
  FileSlot* head = nullptr;
  FileSlot* tail = nullptr;
  int32_t count = 0;
};

FileSlot gSlots[kFileSlotCount];
// Free slot indices; the in-use count is the top.
int32_t gFreeStack[kFileSlotCount];
FilePool gPool;
// Guards the list and the free stack, and makes a completion and a cancel take turns. A thread
// holding a slot's lock may take this one, but not the other way round, or two threads could wait
// for each other.
Mutex gPoolLock;
// While this is false, FileHandle and FileHandleCount return early. Once it is set, a second
// FileHandlePoolInit does not initialise the mutexes again.
bool gLocksReady = false;
TaskHandle gPollTask = 0;
// Unpack buffers of operation 8, one per slot (kept apart from the caller's
// part-read destination).
void* gUnpackBuffer[kFileSlotCount];

// What a planning step did. kStarted means an operation was set, perhaps with its result already
// there; kDeferred means nothing could start and the next poll tries again; after kFreed the slot
// may belong to another file and must not be touched.
enum class Plan { kIdle, kStarted, kDeferred, kFreed };

int32_t IndexOf(const FileSlot* s) { return static_cast<int32_t>(s - gSlots); }

// A handle is serial << 16 | index, so serial 2 in slot 5 is 0x20005. Serials stay below 2^31, so
// a value with any of the top 16 bits set is refused. The full compare rejects a handle whose slot
// has since been freed or given to another file.
FileSlot* SlotFor(const uint64_t* h) {
  if (!h || !*h || (*h >> 48) != 0) return nullptr;
  uint64_t index = *h & 0xFFFF;
  if (index >= kFileSlotCount) return nullptr;
  FileSlot* s = &gSlots[index];
  return s->handle == *h ? s : nullptr;
}

// A slot marked for release keeps its handle until the release step ends, but callers can no
// longer use it.
bool Live(const FileSlot* s) { return s->handle != 0 && !(s->flags & kFileRelease); }

FileSlot* ValidSlot(const uint64_t* h) {
  FileSlot* s = SlotFor(h);
  return s && Live(s) ? s : nullptr;
}

// Pointers are cleared without being freed, so a slot's buffers must be gone by now; PlanStep
// frees them before it calls FreeSlot.
void ResetSlot(FileSlot* s) {
  s->path[0] = s->name[0] = 0;
  s->flags = 0;
  s->requestId = 0;
  s->descriptor = -1;
  s->position = 0;
  s->busy.store(0);
  s->decompressed = 0;
  s->cancelPending = 0;
  s->operation = 0;
  s->result = 0;
  s->fileSize = 0;
  s->data = nullptr;
  s->dataSize = 0;
  s->destination = nullptr;
  s->partOffset = 0;
  s->partSize = 0;
  s->unpackedSize = 0;
  s->callback = nullptr;
  s->waitingTask = 0;
  s->userValue = 0;
  s->hook = FileHookEntry{};
  s->hasHook = false;
  s->handle = 0;
  s->prev = s->next = nullptr;
  s->sizeKnown = false;
  s->openFailures = 0;
  s->memoryWaits = 0;
  s->discard = nullptr;
  gUnpackBuffer[IndexOf(s)] = nullptr;
}

void FreeBuffer(void** p) {
  if (*p) MemFree(*p);
  *p = nullptr;
}

// Clearing the handle makes all copies of it stale. The other fields keep their old values until
// FileHandle resets the slot for its next file.
void FreeSlot(FileSlot* s) {
  MutexGuard g(&gPoolLock);
  if (s->prev)
    s->prev->next = s->next;
  else
    gPool.head = s->next;
  if (s->next)
    s->next->prev = s->prev;
  else
    gPool.tail = s->prev;
  s->prev = s->next = nullptr;
  s->handle = 0;
  gFreeStack[--gPool.count] = IndexOf(s);
}

// Drops every request but a release; waits end and the slot has no data
// unless it already had it.
void FailLoad(FileSlot* s) { s->flags &= kFileRelease; }

// Names the file and why its packed data cannot be unpacked, once.
void ReportUnpackFailure(const FileSlot* s, base::Error e) {
  DebugPrintf("load file: %s\n", e.In(s->name).ToString().c_str());
}

// The serial travels with a request instead of the slot's address: a completion that arrives after
// the slot was reused then does not match the new file. Serials fit in 31 bits, so the cast loses
// nothing.
void* SerialOf(const FileSlot* s) { return reinterpret_cast<void*>(uintptr_t(uint32_t(s->handle >> 16))); }

// Starts an operation. False when nothing was started (the call could not be
// submitted, or a whole read waits for memory): the step ends and the slot
// tries again at its next step.
bool Start(FileSlot* s, int32_t op) {
  s->operation = op;
  s->result = 0;
  // Raised before the request is submitted, because the completion may clear it before the
  // submitting call returns; raising it afterwards would leave the slot busy for good.
  s->busy.store(1);
  int32_t id = 0;
  switch (op) {
    case kFileOpOpen:
      // Each file is a cancel point of the start-up: a quit leaves it unread.
      if (engine::CancelPoint("file load")) {
        // Returning true with operation set and busy clear marks the step as finished at once: the
        // poll loop hands the result to Finish. The other exits below that clear busy and return
        // true work the same way.
        s->result = VX::File::CANCELED;
        s->busy.store(0);
        return true;
      }
      if (s->hasHook && s->hook.callback && !s->hook.callback(s->path, sizeof s->path, 0, s->hook.user))
        DebugPrintf("File::Load:%d: %s failed\n", __LINE__, s->name);
      id = SimFileOpenAsync(s->path, VX::File::kAccessRead, VX::File::kOpenExisting, 4, 0, FileIoCallback, SerialOf(s));
      break;
    case kFileOpSeek: id = SimFileSeekAsync(s->descriptor, s->partOffset, 0, FileIoCallback, SerialOf(s)); break;
    case kFileOpReadWhole: {
      MemStats stats;
      MemGetStats(&stats);
      // A file larger than the memory available now waits for memory, but
      // not for ever: after kFileMemoryWaits tries it is read regardless.
      if (stats.availNow < int64_t(s->fileSize) && s->memoryWaits < kFileMemoryWaits) {
        ++s->memoryWaits;
        s->operation = 0;
        s->busy.store(0);
        // The size is dropped too, so the retry asks for it again before it gets back to this
        // check.
        s->sizeKnown = false;
        s->fileSize = 0;
        s->flags |= kFileWantSize | kFileWantData;
        return false;
      }
      // An empty file still gets one byte, so data is not null and the file counts as loaded with
      // dataSize 0.
      s->data = MemAlloc(s->fileSize ? s->fileSize : 1, 16);
      if (!s->data) {
        s->result = VX::File::ALLOC_MEMORY_FAILED;
        s->busy.store(0);
        return true;
      }
      std::memset(s->data, 0, s->fileSize);
      s->dataSize = s->fileSize;
      if (s->fileSize == 0) {
        s->busy.store(0);
        return true;
      }
      id = SimFileReadAsync(s->descriptor, s->data, s->fileSize, FileIoCallback, SerialOf(s));
      break;
    }
    case kFileOpReadPart:
      if (s->partSize == 0) {
        s->busy.store(0);
        return true;
      }
      if (!s->destination) {
        s->result = VX::File::INVALID_ARGUMENT;
        s->busy.store(0);
        return true;
      }
      id = SimFileReadAsync(s->descriptor, s->destination, s->partSize, FileIoCallback, SerialOf(s));
      break;
    case kFileOpClose: id = SimFileCloseAsync(s->descriptor, FileIoCallback, SerialOf(s)); break;
    case kFileOpUnpackPart:
    case kFileOpUnpackWhole: {
      TaskHandle t = 0;
      if (!TaskCreate(&t, 2, FileDecodeTask, 128, s, "TaskBusyDecode")) {
        s->result = VX::File::INTERNAL;
        s->busy.store(0);
      }
      return true;
    }
    default: break;
  }
  // The request never started. PlanStep cleared the flag before either read, so it is put back
  // here; open, seek and close clear no flag beforehand and are planned again without help.
  if (id < 0) {
    s->operation = 0;
    s->busy.store(0);
    if (op == kFileOpReadWhole) {
      FreeBuffer(&s->data);
      s->dataSize = 0;
      s->flags |= kFileWantData;
    } else if (op == kFileOpReadPart) {
      s->flags |= kFileWantPart;
    }
    return false;
  }
  s->requestId = id;
  return true;
}

void Finish(FileSlot* s, int32_t op) {
  const int64_t r = s->result;
  switch (op) {
    case kFileOpOpen:
      // A file left unread because the game quits is not tried again.
      if (r == VX::File::CANCELED) s->openFailures = kFileOpenAttempts;
      // TOO_MANY_REQUEST uses up no attempt. An error below the limit leaves a negative
      // descriptor, which PlanStep takes as not open, so it opens the file again.
      if (r < 0 && r != VX::File::TOO_MANY_REQUEST) ++s->openFailures;
      if (r < 0 && s->openFailures >= kFileOpenAttempts) {
        s->descriptor = static_cast<int32_t>(r);
        FailLoad(s);
      } else if (r == VX::File::INVALID_ARGUMENT) {
        Start(s, kFileOpOpen);
      } else {
        s->descriptor = static_cast<int32_t>(r);
        s->position = 0;
      }
      break;
    case kFileOpSize:
      if (r == VX::File::CANCELED) {
        DebugPrintf("load file: cancel '%s'\n", s->name);
        s->cancelPending = 0;
      } else if (r < 0 || r > int64_t(UINT32_MAX)) {
        FailLoad(s);
      } else {
        s->fileSize = static_cast<uint32_t>(r);
        s->sizeKnown = true;
        // A part size of 0 asks for everything from the offset on: a file of 100 bytes and offset
        // 30 give 70, and an offset past the end gives 0. Unpacked parts keep the 0, because the
        // packed size does not tell the unpacked length.
        if (s->partSize == 0 && !(s->flags & (kFileWantUnpack | kFilePartUnpacked)))
          s->partSize = s->fileSize > s->partOffset ? s->fileSize - s->partOffset : 0;
      }
      break;
    case kFileOpSeek:
      if (r < 0)
        FailLoad(s);
      else
        s->position = s->partOffset;
      break;
    case kFileOpReadWhole:
      if (r == VX::File::CANCELED) {
        DebugPrintf("load file: cancel '%s'\n", s->name);
        s->cancelPending = 0;
        // The read may still be running on the worker: its buffer is kept
        // until the file has been closed.
        s->discard = s->data;
        s->data = nullptr;
        s->dataSize = 0;
        // The cancelled load ends here: its unpacking must not read the file
        // again (a second cancel would drop the kept buffer).
        s->flags &= ~kFileWantUnpack;
      } else if (r != int64_t(s->dataSize)) {
        // A short read counts as a failure, and the partly filled buffer is dropped.
        FreeBuffer(&s->data);
        s->dataSize = 0;
        FailLoad(s);
      }
      break;
    case kFileOpReadPart:
      if (r == VX::File::CANCELED) {
        DebugPrintf("load file: cancel '%s'\n", s->name);
        s->cancelPending = 0;
      } else if (r != int64_t(s->partSize)) {
        FailLoad(s);
      }
      break;
    case kFileOpClose:
      s->descriptor = -1;
      FreeBuffer(&s->discard);
      break;
    case kFileOpUnpackPart:
      if (r < 0) FailLoad(s);
      break;
    case kFileOpUnpackWhole: {
      void*& buffer = gUnpackBuffer[IndexOf(s)];
      if (r < 0) {
        FreeBuffer(&buffer);
        FreeBuffer(&s->data);
        s->dataSize = 0;
        s->unpackedSize = 0;
        FailLoad(s);
        break;
      }
      // Until now data held the packed input. It is replaced only after the unpacking succeeded,
      // so it never points at half-unpacked bytes.
      FreeBuffer(&s->data);
      s->data = buffer;
      buffer = nullptr;
      s->dataSize = s->unpackedSize;
      s->unpackedSize = 0;
      s->decompressed = 1;
      break;
    }
    default: break;
  }
}

// Operation 2 runs at once; its completion is applied by the finish loop.
void RunSize(FileSlot* s) {
  s->operation = kFileOpSize;
  s->busy.store(0);
  s->result = SimFileGetSize(s->descriptor);
}

// Copies a part out of the data in memory.
void CopyPart(FileSlot* s) {
  uint64_t n = s->partSize ? s->partSize : (s->dataSize > s->partOffset ? s->dataSize - s->partOffset : 0);
  // The offset is tested before it is subtracted, so the unsigned difference cannot wrap. With 100
  // bytes in memory and offset 40, size 0 copies 60 bytes and size 61 fails.
  if (!s->destination || s->partOffset > s->dataSize || n > s->dataSize - s->partOffset) {
    FailLoad(s);
    return;
  }
  if (n) std::memcpy(s->destination, static_cast<uint8_t*>(s->data) + s->partOffset, n);
}

// Starts at most one operation, looking at release, size, data, unpack and part in that order. A
// satisfied flag is cleared and the loop goes on; when something else is needed first, such as the
// open, the flag stays set and a later step returns to it. A load with unpacking thus runs open,
// size, whole read, unpack, close.
Plan PlanStep(FileSlot* s) {
  while (s->flags && !s->busy.load() && s->operation == 0) {
    const uint32_t f = s->flags;
    // A closed file holds -1 and a failed open leaves its negative error here, so both count as
    // not open.
    const bool open = s->descriptor > 0;
    if (f & kFileRelease) {
      // The file is closed before any memory is freed, as a cancelled read may still be writing
      // into discard until then.
      if (open) return Start(s, kFileOpClose) ? Plan::kStarted : Plan::kDeferred;
      FreeBuffer(&s->data);
      FreeBuffer(&s->discard);
      FreeBuffer(&gUnpackBuffer[IndexOf(s)]);
      FreeSlot(s);
      return Plan::kFreed;
    }
    if (f & kFileWantSize) {
      if (s->sizeKnown) {
        s->flags &= ~kFileWantSize;
        continue;
      }
      if (!open) return Start(s, kFileOpOpen) ? Plan::kStarted : Plan::kDeferred;
      s->flags &= ~kFileWantSize;
      RunSize(s);
      return Plan::kStarted;
    }
    if (f & kFileWantData) {
      if (s->data) {
        s->flags &= ~kFileWantData;
        continue;
      }
      if (!open) return Start(s, kFileOpOpen) ? Plan::kStarted : Plan::kDeferred;
      if (!s->sizeKnown) {
        RunSize(s);
        return Plan::kStarted;
      }
      s->flags &= ~kFileWantData;
      return Start(s, kFileOpReadWhole) ? Plan::kStarted : Plan::kDeferred;
    }
    if (f & kFileWantUnpack) {
      if (s->decompressed) {
        s->flags &= ~kFileWantUnpack;
        continue;
      }
      if (s->data) {
        s->flags &= ~kFileWantUnpack;
        base::Result<uint64_t> n = CheckUnpackedSize(s->data, s->dataSize);
        // A size over 32 bits or a failed allocation ends the request just as bad data does, but
        // only a failed size check is reported.
        void* buffer = n && *n <= UINT32_MAX ? MemAlloc(*n ? *n : 1, 16) : nullptr;
        if (!buffer) {
          if (!n) ReportUnpackFailure(s, n.error());
          FreeBuffer(&s->data);  // as after an unpacking that fails
          s->dataSize = 0;
          FailLoad(s);
          continue;
        }
        gUnpackBuffer[IndexOf(s)] = buffer;
        s->unpackedSize = static_cast<uint32_t>(*n);
        return Start(s, kFileOpUnpackWhole) ? Plan::kStarted : Plan::kDeferred;
      }
      if (!open) return Start(s, kFileOpOpen) ? Plan::kStarted : Plan::kDeferred;
      if (s->sizeKnown) return Start(s, kFileOpReadWhole) ? Plan::kStarted : Plan::kDeferred;
      // The whole read allocates fileSize bytes, so the size has to be known first.
      s->flags |= kFileWantSize;
      continue;
    }
    if (f & kFileWantPart) {
      if (s->data) {
        s->flags &= ~kFileWantPart;
        // Data that is still packed goes through the decode task, which picks the range out of the
        // unpacked bytes; otherwise the range is copied directly.
        if ((f & kFilePartUnpacked) && !s->decompressed) {
          s->flags &= ~kFilePartUnpacked;
          return Start(s, kFileOpUnpackPart) ? Plan::kStarted : Plan::kDeferred;
        }
        s->flags &= ~kFilePartUnpacked;
        CopyPart(s);
        continue;
      }
      if (!open) return Start(s, kFileOpOpen) ? Plan::kStarted : Plan::kDeferred;
      if (!s->sizeKnown) {
        s->flags |= kFileWantSize;
        continue;
      }
      if (f & kFilePartUnpacked) {
        // A range of unpacked bytes cannot be read from the file itself, so the whole packed file
        // is loaded and this request is met again with data present.
        s->flags |= kFileWantData;
        continue;
      }
      // A newly opened file stands at 0, so a part at offset 0 needs no seek. Otherwise
      // kFileWantPart stays set through the seek, and the next step starts the read.
      if (s->position != s->partOffset) return Start(s, kFileOpSeek) ? Plan::kStarted : Plan::kDeferred;
      s->flags &= ~kFileWantPart;
      return Start(s, kFileOpReadPart) ? Plan::kStarted : Plan::kDeferred;
    }
    s->flags = 0;  // a stray 0x20 without its part read
  }
  // A file with no requests left is closed; a later request that needs it opens it again.
  if (s->flags == 0 && s->operation == 0 && !s->busy.load() && s->descriptor > 0)
    return Start(s, kFileOpClose) ? Plan::kStarted : Plan::kDeferred;
  return Plan::kIdle;
}

// Posts request flags: under the slot lock, one step; then waits when asked.
bool Post(const uint64_t* h, uint32_t add, bool wait) {
  FileSlot* s = ValidSlot(h);
  if (!s) return false;
  {
    MutexGuard g(&s->lock);
    // ValidSlot looked without the lock, so the handle is compared again: the slot may have been
    // released or reused while this thread waited.
    if (s->handle != *h || !Live(s)) return false;
    s->flags |= add;
    // Each new request gets the full number of open attempts, even if an earlier one used them up.
    s->openFailures = 0;
    FileHandlePoll(s);
  }
  if (wait) FileHandleWait(h);
  return true;
}

}  // namespace

void FileHandlePoolInit() {
  if (!gLocksReady) {
    MutexInit(&gPoolLock);
    for (FileSlot& s : gSlots) MutexInit(&s.lock);
    gLocksReady = true;
  }
  MutexGuard g(&gPoolLock);
  gPool = FilePool{};
  for (int i = 0; i < kFileSlotCount; ++i) {
    gFreeStack[i] = i;
    ResetSlot(&gSlots[i]);
  }
}

namespace engine::file {
void FileHandleStartPollTask() {
  if (TaskIsAlive(&gPollTask)) return;
  TaskCreate(&gPollTask, 1, FileTaskPoll, 128, nullptr, "TaskWorkFile");
}
}  // namespace engine::file

bool FileHandle(uint64_t* out, const char* name) {
  if (!out) return false;
  *out = 0;
  if (!gLocksReady) return false;
  MutexGuard g(&gPoolLock);
  if (gPool.count >= kFileSlotCount) {
    // Slots still being released count as taken, so the pool can be full with few valid handles;
    // the list marks those slots 'x'.
    DebugPrintf("FileHandle: overflow %s\n", name ? name : "");
    for (FileSlot* s = gPool.head; s; s = s->next) DebugPrintf("  %c '%s'\n", Live(s) ? 'o' : 'x', s->name);
    return false;
  }
  // "sim:/" + name must fit the slot's path.
  if (!name || std::strlen(name) + 5 >= sizeof(FileSlot{}.path)) return false;
  FileSlot* s = &gSlots[gFreeStack[gPool.count++]];
  // The serial goes back to 1 before it needs a 32nd bit and is never 0, so even the handle of
  // slot 0 is non-zero.
  if (++gPool.serial == 0x7FFFFFFF) gPool.serial = 1;
  ResetSlot(s);
  std::snprintf(s->path, sizeof s->path, "sim:/%s", name);
  std::snprintf(s->name, sizeof s->name, "%s", name);
  s->hasHook = FindFileHook(name, &s->hook);
  s->handle = (gPool.serial << 16) | uint64_t(IndexOf(s));
  s->next = gPool.head;
  if (gPool.head) gPool.head->prev = s;
  gPool.head = s;
  if (!gPool.tail) gPool.tail = s;
  *out = s->handle;
  return true;
}

bool FileHandleIsValid(const uint64_t* handle) { return ValidSlot(handle) != nullptr; }

bool FileHandleIsBusy(const uint64_t* handle) {
  FileSlot* s = ValidSlot(handle);
  return s && (s->busy.load() || s->operation != 0 || s->flags != 0);
}

bool FileHandleHasData(const uint64_t* handle) {
  FileSlot* s = ValidSlot(handle);
  // The buffer is there from the start of the read, so it does not count as data until the read
  // has been applied.
  return s && s->data && s->operation != kFileOpReadWhole;
}

bool FileHandleHasSize(const uint64_t* handle) {
  FileSlot* s = ValidSlot(handle);
  return s && s->sizeKnown;
}

bool FileHandleLoad(const uint64_t* handle, bool wait) { return Post(handle, kFileWantSize | kFileWantData, wait); }

bool FileHandleRequestSize(const uint64_t* handle, bool wait) {
  FileSlot* s = ValidSlot(handle);
  if (s && s->hasHook) return FileHandleLoad(handle, wait);
  return Post(handle, kFileWantSize, wait);
}

bool FileHandleLoadDecompress(const uint64_t* handle, bool wait) {
  FileSlot* s = ValidSlot(handle);
  if (!s) return false;
  if (!s->hasHook) return Post(handle, kFileWantSize | kFileWantUnpack, wait);
  {
    // FileHandleLoad takes this lock again on the same thread, so the mutex has to be recursive.
    // With wait set, the load has ended before the unpacking is requested.
    MutexGuard g(&s->lock);
    if (!FileHandleLoad(handle, wait) || s->handle != *handle) return false;
    s->flags |= kFileWantUnpack;
    FileHandlePoll(s);
  }
  if (wait) FileHandleWait(handle);
  return true;
}

bool FileHandleReadPart(const uint64_t* handle, void* destination, uint32_t offset, uint32_t size, bool unpacked,
                        bool wait) {
  FileSlot* s = ValidSlot(handle);
  if (!s) return false;
  {
    MutexGuard g(&s->lock);
    if (s->handle != *handle || !Live(s)) return false;
    // The buffer stays the caller's and must remain valid until the request ends, because the read
    // or the decode task writes straight into it.
    s->destination = destination;
    s->partOffset = offset;
    s->partSize = size;
    s->unpackedSize = 0;
    s->flags |= kFileWantPart;
    s->openFailures = 0;
    if (unpacked) {
      s->flags |= kFilePartUnpacked;
    } else if (size == 0) {
      if (s->sizeKnown)
        s->partSize = s->fileSize > offset ? s->fileSize - offset : 0;
      else
        s->flags |= kFileWantSize;
    }
    FileHandlePoll(s);
  }
  if (wait) FileHandleWait(handle);
  return true;
}

// Blocks until the slot has no requests left. A failed load gives 0, and so does an empty file.
uint32_t FileHandleGetSize(const uint64_t* handle, bool unpacked) {
  FileSlot* s = ValidSlot(handle);
  if (!s) return 0;
  {
    MutexGuard g(&s->lock);
    if (s->handle != *handle) return 0;
    if (!s->sizeKnown) s->flags |= kFileWantSize;
    // The unpacked size is worked out from the loaded data, so asking for it loads the whole file
    // even when the plain size is known.
    if (unpacked && !s->data) s->flags |= kFileWantData;
    s->openFailures = 0;
    FileHandlePoll(s);
  }
  FileHandleWait(handle);
  if (s->handle != *handle) return 0;
  if (!unpacked) return s->fileSize;
  if (!s->data) return 0;
  if (s->decompressed) return s->dataSize;
  int64_t n = GetDecompressedSize(s->data, s->dataSize);
  return n < 0 ? 0 : static_cast<uint32_t>(n);
}

// Loads on demand and blocks with the slot's lock held. The buffer remains the slot's: a release
// frees it, and a whole unpacking puts another in its place, so the pointer must not be kept past
// either.
void* FileHandleGetData(const uint64_t* handle) {
  FileSlot* s = ValidSlot(handle);
  if (!s) return nullptr;
  MutexGuard g(&s->lock);
  if (s->handle != *handle) return nullptr;
  if (!s->data) {
    s->flags |= kFileWantSize | kFileWantData;
    s->openFailures = 0;
    FileHandleWait(handle);
  }
  return s->handle == *handle ? s->data : nullptr;
}

bool FileHandleCancel(const uint64_t* handle) {
  FileSlot* s = SlotFor(handle);
  if (!s) return false;
  MutexGuard g(&s->lock);
  if (s->descriptor <= 0 || !s->busy.load() || (s->operation != kFileOpReadWhole && s->operation != kFileOpReadPart))
    return true;
  // Set before the cancel is asked for, because FileIoCallback ignores a CANCELED result while no
  // cancel is pending.
  s->cancelPending = 1;
  if (VX::File::CancelDescriptor(s->descriptor) < 0) {
    s->cancelPending = 0;
    return false;
  }
  if (s->operation == kFileOpReadPart) {
    // The worker writes into the caller's buffer: it stops at its next chunk,
    // and the buffer is the caller's again only once the read has ended.
    while (s->busy.load()) ThreadSleep(1);
    FileHandlePoll(s);
    return true;
  }
  {
    // A whole read is ended here without waiting for the worker, and Finish moves its buffer to
    // discard. The pool lock keeps these two stores apart from those of a completion arriving now.
    MutexGuard pg(&gPoolLock);
    s->result = VX::File::CANCELED;
    s->busy.store(0);
  }
  FileHandlePoll(s);
  return true;
}

// Steps the slot itself, so it does not depend on the poll task. The slot's lock is held across
// the sleep, yet the operation can still end: FileIoCallback takes only gPoolLock, and
// FileDecodeTask does not take the slot's lock.
void FileHandleWait(const uint64_t* handle) {
  if (!handle) return;
  const uint64_t h = *handle;
  FileSlot* s = SlotFor(&h);
  if (!s) return;
  MutexGuard g(&s->lock);
  for (;;) {
    if (s->handle != h) return;
    bool inFlight = FileHandlePoll(s);
    if (!inFlight && (s->handle != h || s->flags == 0)) return;
    ThreadSleep(1);
  }
}

void FileHandleRelease(uint64_t* handle, bool wait) {
  FileSlot* s = ValidSlot(handle);
  if (!s) return;
  const uint64_t h = *handle;
  {
    MutexGuard g(&s->lock);
    if (s->handle != h) return;
    FileHandleCancel(&h);
    s->callback = nullptr;
    s->waitingTask = 0;
    // Assigned rather than added, which drops the requests still pending. An operation in flight
    // is not cut off by this; the slot is freed only once it has ended and the file is closed.
    s->flags = kFileRelease;
    if (!wait) FileHandlePoll(s);
  }
  if (wait) FileHandleWait(&h);
  *handle = 0;
}

void FileHandleSetCallback(const uint64_t* handle, FileHandleCallback callback) {
  if (FileSlot* s = ValidSlot(handle)) s->callback = callback;
}

void FileHandleSetWaitingTask(const uint64_t* handle, TaskHandle task) {
  FileSlot* s = ValidSlot(handle);
  if (!s) return;
  s->waitingTask = task;
  TaskSetActive(&task, 0);
}

void FileHandleSetUserData(const uint64_t* handle, uintptr_t value) {
  if (FileSlot* s = ValidSlot(handle)) s->userValue = value;
}

uintptr_t FileHandleGetUserData(const uint64_t* handle) {
  FileSlot* s = ValidSlot(handle);
  return s ? s->userValue : 0;
}

const char* FileHandleGetName(const uint64_t* handle) {
  FileSlot* s = ValidSlot(handle);
  return s ? s->name : nullptr;
}

int32_t FileHandleGetOperation(const uint64_t* handle) {
  FileSlot* s = ValidSlot(handle);
  return s ? s->operation : 0;
}

int32_t FileHandleCount() {
  if (!gLocksReady) return 0;
  MutexGuard g(&gPoolLock);
  return gPool.count;
}

// Takes the slot as far as it can go without blocking; true means an operation is in flight. The
// caller holds the slot's lock. Operations that finish at once go round the loop again, so one
// poll can apply an open, fetch the size and start the read.
bool FileHandlePoll(FileSlot* s) {
  if (!s || s->handle == 0 || (s->handle & 0xFFFF) != uint64_t(IndexOf(s))) return false;
  const uint64_t h = s->handle;
  const int32_t noteOp = s->operation;
  const uint32_t noteFlags = s->flags;
  for (;;) {
    while (s->operation != 0) {
      if (s->busy.load()) return true;
      int32_t op = s->operation;
      // Cleared before Finish runs, since Finish may start another operation that a later clear
      // would wipe out.
      s->operation = 0;
      Finish(s, op);
    }
    Plan p = PlanStep(s);
    if (p == Plan::kFreed) return false;
    if (p != Plan::kStarted) break;
  }
  // Reached only when nothing is in flight, so a load whose close was submitted is reported by the
  // poll that finishes the close. The handle is tested again after the callback, which may have
  // released the slot.
  if (s->operation != noteOp || s->flags != noteFlags) {
    if (s->callback) s->callback(h);
    if (s->handle == h && Live(s) && s->waitingTask && TaskIsAlive(&s->waitingTask)) TaskSetActive(&s->waitingTask, 1);
  }
  return false;
}

FileSlot* FileHandleFirstSlot() { return gPool.head; }
FileSlot* FileHandleNextSlot(const FileSlot* slot) { return slot ? slot->next : nullptr; }
uint64_t FileHandleSlotHandle(const FileSlot* slot) { return slot ? slot->handle : 0; }

void FileTaskPoll(TaskHandle) {
  LoginPollSaveStorage();
  FileSlot* slots[kFileSlotCount];
  uint64_t handles[kFileSlotCount];
  int n = 0;
  {
    // The list is copied because a poll may free its slot and relink the list, and because taking
    // slot locks under gPoolLock would reverse the lock order.
    MutexGuard g(&gPoolLock);
    for (FileSlot* s = gPool.head; s && n < kFileSlotCount; s = s->next) {
      slots[n] = s;
      handles[n++] = s->handle;
    }
  }
  for (int i = 0; i < n; ++i) {
    FileSlot* s = slots[i];
    if (s->handle != handles[i]) continue;
    // A slot whose lock another thread holds is being stepped by that
    // thread (a posting call or a wait); it is left to it this frame.
    if (!s->lock.cs->TryEnter()) continue;
    // Compared again now that the lock is held, as the slot may have changed hands since the first
    // test.
    if (s->handle == handles[i]) FileHandlePoll(s);
    s->lock.cs->Leave();
  }
}

void FileDecodeTask(TaskHandle self) {
  FileSlot* s = static_cast<FileSlot*>(TaskGetUserData(&self));
  const bool whole = s->operation == kFileOpUnpackWhole;
  void* destination = whole ? gUnpackBuffer[IndexOf(s)] : s->destination;
  // 1 stands for success; Finish takes a negative result as failure.
  int64_t result = 1;
  base::Result<uint64_t> checked = CheckUnpackedSize(s->data, s->dataSize);
  const int64_t total = checked ? int64_t(*checked) : 0;
  if (!checked) {
    ReportUnpackFailure(s, checked.error());
    result = engine::kPackedCorrupt;
  } else {
    uint64_t offset = whole ? 0 : s->partOffset;
    uint64_t n =
        whole ? uint64_t(total) : (s->partSize ? s->partSize : uint64_t(total) - std::min<uint64_t>(offset, total));
    if (!destination || offset > uint64_t(total) || n > uint64_t(total) - offset) {
      result = VX::File::INVALID_ARGUMENT;
    } else if (offset == 0 && n == uint64_t(total)) {
      int r = Decompress(destination, n, s->data, s->dataSize);
      if (r != engine::kPackedOk) result = r;
    } else {
      // Unpacking produces the whole file, so a smaller range goes through a temporary buffer.
      // With 1000 unpacked bytes, offset 200 and size 0, n is 800 and temp holds 1000.
      void* temp = MemAlloc(total ? uint64_t(total) : 1, 16);
      int r = temp ? Decompress(temp, uint64_t(total), s->data, s->dataSize) : engine::kPackedNoMemory;
      if (r == engine::kPackedOk)
        std::memcpy(destination, static_cast<uint8_t*>(temp) + offset, n);
      else
        result = r;
      if (temp) MemFree(temp);
    }
  }
  // The result is stored before busy is cleared, since a poll reads it once it sees busy at 0.
  // From then on another thread may free or reuse the slot, so the task does not touch it again.
  s->result = result;
  s->busy.store(0);
  TaskKill(&self);
}

int FileIoCallback(int32_t, int64_t result, void* user) {
  if (result == VX::File::SYSTEM) SetMediaError();
  const uint32_t serial = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user));
  MutexGuard g(&gPoolLock);
  for (FileSlot* s = gPool.head; s; s = s->next) {
    if (uint32_t(s->handle >> 16) != serial) continue;
    // FileHandleCancel ends a whole read early and Finish then clears cancelPending. The worker's
    // own late CANCELED is dropped here, or it would end the close started in the meantime.
    if (!(result == VX::File::CANCELED && !s->cancelPending)) {
      s->result = result;
      s->busy.store(0);
    }
    break;
  }
  return 0;
}
