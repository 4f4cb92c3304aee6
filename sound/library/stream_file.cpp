// Stream file callbacks and their defaults on the platform's files.
#include "sound/library/stream_file.h"

#include <mutex>

#include "platform/win32/file.h"

namespace {

// As int32_t these codes are negative, so they cannot be mistaken for a handle from 765 to 780,
// even after widening to int64_t.
constexpr int32_t kNoSlot = int32_t(0x80000004u);
constexpr int32_t kOpenFailed = int32_t(0x80000001u);
constexpr int32_t kBadHandle = int32_t(0x80000005u);
constexpr int32_t kSeekFailed = int32_t(0x80000007u);

WoStreamOpenFn gOpen = nullptr;
WoStreamCloseFn gClose = nullptr;
WoStreamReadFn gRead = nullptr;
WoStreamSeekFn gSeek = nullptr;
WoStreamCancelFn gCancel = nullptr;

struct Slot {
  int64_t position = 0;
  // Stays -1 from the moment a slot is taken until its file is open.
  int fd = -1;
  bool used = false;
};
Slot gSlots[sound::library::kStreamFileSlots];
bool gInitialised = false;
std::mutex gOpenLock;

Slot* SlotOf(int32_t handle) {
  int32_t i = handle - sound::library::kStreamFirstHandle;
  // Handles 764 and 781 give -1 and 16 and are refused, as is a slot already closed.
  if (i < 0 || i >= sound::library::kStreamFileSlots || !gSlots[i].used) return nullptr;
  return &gSlots[i];
}

}  // namespace

void woStreamSetOpenFunc(WoStreamOpenFn fn) { gOpen = fn; }
void woStreamSetCloseFunc(WoStreamCloseFn fn) { gClose = fn; }
void woStreamSetReadFunc(WoStreamReadFn fn) { gRead = fn; }
void woStreamSetSeekFunc(WoStreamSeekFn fn) { gSeek = fn; }
void woStreamSetCancelFunc(WoStreamCancelFn fn) { gCancel = fn; }
WoStreamOpenFn woStreamGetOpenFunc() { return gOpen; }
WoStreamCloseFn woStreamGetCloseFunc() { return gClose; }
WoStreamReadFn woStreamGetReadFunc() { return gRead; }
WoStreamSeekFn woStreamGetSeekFunc() { return gSeek; }
WoStreamCancelFn woStreamGetCancelFunc() { return gCancel; }

namespace sound::library {

void InstallDefaultStreamFiles() {
  // The open callback alone decides: when it is set, the other four stay as they are, even if
  // null.
  if (gOpen != nullptr) return;
  {
    std::lock_guard<std::mutex> g(gOpenLock);
    // Installing again after the open callback was cleared must not wipe slots whose files are
    // still open.
    if (!gInitialised) {
      for (Slot& s : gSlots) s = Slot{};
      gInitialised = true;
    }
  }
  gOpen = DefaultStreamOpen;
  gClose = DefaultStreamClose;
  gRead = DefaultStreamRead;
  gSeek = DefaultStreamSeek;
  gCancel = DefaultStreamCancel;
}

void ReleaseDefaultStreamFiles() {
  std::lock_guard<std::mutex> g(gOpenLock);
  // The callbacks stay installed; only files and slots are given up.
  for (Slot& s : gSlots) {
    if (s.used && s.fd >= 0) platform::win32::FileClose(s.fd);
    s = Slot{};
  }
  gInitialised = false;
}

int32_t DefaultStreamOpen(const char* name, uint64_t) {
  Slot* slot = nullptr;
  {
    std::lock_guard<std::mutex> g(gOpenLock);
    for (Slot& s : gSlots)
      if (!s.used) {
        slot = &s;
        // Taken under the lock so that two threads never get the same slot; the file itself is
        // opened after the lock is released.
        s.used = true;
        s.position = 0;
        s.fd = -1;
        break;
      }
  }
  if (slot == nullptr) return kNoSlot;
  int fd = -1;
  if (name == nullptr ||
      platform::win32::FileOpen(name, platform::win32::kFileAccessRead, platform::win32::kFileOpenExisting, &fd) != 0) {
    std::lock_guard<std::mutex> g(gOpenLock);
    slot->used = false;
    return kOpenFailed;
  }
  slot->fd = fd;
  return int32_t(slot - gSlots) + kStreamFirstHandle;
}

int32_t DefaultStreamClose(int32_t handle) {
  Slot* s = SlotOf(handle);
  if (s == nullptr) return kBadHandle;
  // Close first and free the slot afterwards, or another open could reuse it while the old file is
  // still attached.
  if (s->fd >= 0) platform::win32::FileClose(s->fd);
  std::lock_guard<std::mutex> g(gOpenLock);
  *s = Slot{};
  return 0;
}

int64_t DefaultStreamRead(int32_t handle, void* destination, uint64_t count) {
  Slot* s = SlotOf(handle);
  if (s == nullptr || destination == nullptr) return kBadHandle;
  size_t done = 0;
  // A failure that still moved bytes counts as a short read; one that moved none looks like the
  // end of the file.
  if (platform::win32::FileReadAt(s->fd, s->position, destination, size_t(count), &done) != 0 && done == 0) return 0;
  s->position += int64_t(done);
  return int64_t(done);
}

int64_t DefaultStreamSeek(int32_t handle, int64_t offset) {
  Slot* s = SlotOf(handle);
  if (s == nullptr) return kBadHandle;
  int64_t at = 0;
  if (offset < 0 || platform::win32::FileSeek(s->fd, offset, 0, &at) != 0) return kSeekFailed;
  // The next read starts from this stored position, not from the file's own pointer.
  s->position = offset;
  return offset;
}

int32_t DefaultStreamCancel(int32_t handle) { return SlotOf(handle) ? 0 : kBadHandle; }

}  // namespace sound::library
