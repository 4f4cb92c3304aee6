/*
 * Serves game file calls from plain files or from entries inside archive files. An open that the
 * archive table resolves opens the archive, seeks to the entry's byte offset and records the
 * descriptor, and seek and size calls look that record up to convert between entry and archive
 * positions. The asynchronous archive open and seek carry the entry and the caller's callback in a
 * heap-allocated Bridge, which BridgeCallback translates and frees. Both close calls drop the
 * record before they pass the descriptor on.
 */
#include "engine/file/sim_file.h"

#include <cstring>
#include <new>

#include "engine/file/fps4.h"

using namespace VX::File;

std::atomic<int32_t> gMediaErrorFlag{0};

void SetMediaError() { gMediaErrorFlag.store(1); }

namespace {

// Hands the result back unchanged, so it can wrap a return value. Other failures, such as
// NO_SUCH_FILE, leave the flag alone.
int64_t NoteMedia(int64_t r) {
  if (r == SYSTEM) SetMediaError();
  return r;
}

// Sits between the request worker and the caller's callback for the
// asynchronous archive calls.
struct Bridge {
  enum Kind { kOpen, kSeek, kSeekAfterOpen };
  ArchiveEntry entry;
  FileCallback callback;
  void* user;
  Kind kind;
  // Holds a real descriptor only for kSeekAfterOpen; NewBridge sets it to 0 for the other kinds.
  int32_t descriptor;
};

// Owns the bridge once a request is submitted. Each path either deletes it and returns 0, or
// returns 1 and keeps it because the same request will call here again.
int BridgeCallback(int32_t requestId, int64_t result, void* user) {
  Bridge* b = static_cast<Bridge*>(user);
  if (result >= 0) {
    switch (b->kind) {
      case Bridge::kOpen: {
        int32_t d = static_cast<int32_t>(result);
        if (d == 0) {
          result = BAD_FILE_DESCRIPTOR;
          break;
        }
        // Recorded before the seek is submitted, so the entry can already be looked up when the
        // caller receives the descriptor.
        GetArchiveTable()->RecordDescriptor(d, b->entry);
        // The seek gets its own copy because b still belongs to the open request. If the seek
        // cannot be submitted, b is needed below to report the failure.
        Bridge* next = new (std::nothrow) Bridge(*b);
        int32_t id = TOO_MANY_REQUEST;
        if (next) {
          next->kind = Bridge::kSeekAfterOpen;
          next->descriptor = d;
          id = SeekAsync(d, static_cast<int64_t>(b->entry.ByteOffset()), 0, BridgeCallback, next);
        }
        if (id >= 0) {
          delete b;  // the caller hears from the seek
          return 0;
        }
        delete next;
        // The archive file cannot be positioned: it is closed again here (we
        // run on the worker) so that the descriptor does not stay open with
        // nobody to close it.
        GetArchiveTable()->ForgetDescriptor(d);
        engine::file::FileCloseOnWorker(d);
        result = id;
        break;
      }
      // The caller expects a position within the entry: with the entry at 4096, an archive
      // position of 4100 is reported as 4.
      case Bridge::kSeek: result -= static_cast<int64_t>(b->entry.ByteOffset()); break;
      // The caller asked for an open, so it receives the descriptor and not the position the seek
      // returned.
      case Bridge::kSeekAfterOpen: result = b->descriptor; break;
    }
  }
  // A missing callback counts as the answer 0, so a failure without a callback is not retried. The
  // callback runs before the cleanup below because its answer decides whether the descriptor is
  // still needed.
  int r = b->callback ? b->callback(requestId, result, b->user) : 0;
  if (result < 0 && r == 1) return 1;  // the request runs again; the bridge stays
  if (result < 0 && b->kind == Bridge::kSeekAfterOpen) {
    // The archive file opened but could not be positioned: the caller has
    // only heard of the failure, so nobody else would close it.
    GetArchiveTable()->ForgetDescriptor(b->descriptor);
    engine::file::FileCloseOnWorker(b->descriptor);
  }
  delete b;
  return 0;
}

Bridge* NewBridge(const ArchiveEntry& e, Bridge::Kind kind, FileCallback cb, void* user) {
  Bridge* b = new (std::nothrow) Bridge;
  if (!b) return nullptr;
  b->entry = e;
  b->callback = cb;
  b->user = user;
  b->kind = kind;
  b->descriptor = 0;
  return b;
}

// Archive seeks: origin 0 from the entry start, 2 from the entry end.
bool AdjustSeek(const ArchiveEntry& e, int64_t* offset, int* origin) {
  // For an entry at 4096 of size 5000, origin 0 with offset 10 becomes 4106, and origin 2 with
  // offset -10 becomes 9086 from the archive's start. Origin 2 has to be rewritten because the
  // archive's own end is not the entry's end. Origin 1 needs no change, as a relative move is the
  // same in both views.
  if (*origin == 0) {
    *offset += static_cast<int64_t>(e.ByteOffset());
  } else if (*origin == 2) {
    *offset += static_cast<int64_t>(e.ByteOffset() + e.size);
    *origin = 0;
  } else if (*origin != 1) {
    return false;
  }
  return true;
}

}  // namespace

int64_t SimFileOpen(const char* path, int access, int disposition, int priority, int32_t value) {
  ArchiveEntry e;
  // The access must equal kAccessRead exactly; read combined with write takes the plain path
  // below.
  if (access == kAccessRead && GetArchiveTable()->Resolve(path, &e)) {
    int64_t d = Open(e.path, access, disposition, priority, value);
    if (d < 0) return NoteMedia(d);
    int64_t s = Seek(static_cast<int32_t>(d), static_cast<int64_t>(e.ByteOffset()), 0);
    if (s < 0) {
      // Not positioned at the entry: the open fails rather than reading from
      // the wrong place.
      Close(static_cast<int32_t>(d));
      return NoteMedia(s);
    }
    // Recorded only after the seek succeeded, so the failure path above has no record to remove.
    GetArchiveTable()->RecordDescriptor(static_cast<int32_t>(d), e);
    return d;
  }
  return NoteMedia(Open(path, access, disposition, priority, value));
}

int64_t SimFileClose(int32_t descriptor) {
  // Forgotten first: if the number were given to another file after the close, a record left
  // behind would shift that file's seeks.
  GetArchiveTable()->ForgetDescriptor(descriptor);
  return NoteMedia(Close(descriptor));
}

int64_t SimFileRead(int32_t descriptor, void* buffer, uint32_t size) {
  return NoteMedia(Read(descriptor, buffer, size));
}

int64_t SimFileWrite(int32_t descriptor, const void* buffer, uint32_t size) { return Write(descriptor, buffer, size); }

int64_t SimFileSeek(int32_t descriptor, int64_t offset, int origin) {
  // The table's lock is not held across the blocking seek: the worker may
  // need it (an asynchronous archive open records its descriptor) before it
  // gets to this seek.
  ArchiveEntry e;
  if (!GetArchiveTable()->LookupDescriptor(descriptor, &e)) return Seek(descriptor, offset, origin);
  if (!AdjustSeek(e, &offset, &origin)) return INVALID_ARGUMENT;
  int64_t r = Seek(descriptor, offset, origin);
  // A negative result is an error code and must not be shifted by the entry's offset.
  return r < 0 ? r : r - static_cast<int64_t>(e.ByteOffset());
}

int64_t SimFileGetSize(int32_t descriptor) {
  ArchiveEntry e;
  if (GetArchiveTable()->LookupDescriptor(descriptor, &e)) return e.size;
  return GetSize(descriptor);
}

int64_t SimFileGetInfo(const char* path, FileInformation* out) { return NoteMedia(GetInformation(path, out)); }
int64_t SimFileFindFirst(const char* pattern, FileInformation* out) { return FindFirst(pattern, out); }
int64_t SimFileFindNext(int32_t findDescriptor, FileInformation* out) { return FindNext(findDescriptor, out); }
int64_t SimFileFindClose(int32_t findDescriptor) { return FindClose(findDescriptor); }

int32_t SimFileOpenAsync(const char* path, int access, int disposition, int priority, int32_t value, FileCallback cb,
                         void* user) {
  ArchiveEntry e;
  if (access == kAccessRead && GetArchiveTable()->Resolve(path, &e)) {
    Bridge* b = NewBridge(e, Bridge::kOpen, cb, user);
    if (!b) return ALLOC_MEMORY_FAILED;
    // The path is taken from the bridge's entry, which lives until the callback is done with it,
    // while e ends with this function.
    int32_t id = OpenAsync(b->entry.path, access, disposition, priority, value, BridgeCallback, b);
    // A negative id means no callback will come to free the bridge. After a successful submission
    // the bridge belongs to BridgeCallback and must not be touched here.
    if (id < 0) delete b;
    return id;
  }
  int32_t id = OpenAsync(path, access, disposition, priority, value, cb, user);
  // A plain open gives 0 instead of its request id. The archive branch returns the id of the open
  // request, not that of the seek which follows it.
  return id < 0 ? id : 0;
}

int32_t SimFileCloseAsync(int32_t descriptor, FileCallback cb, void* user) {
  // The record goes at submission, not at completion, so seeks and size queries made after this
  // call no longer see the entry.
  GetArchiveTable()->ForgetDescriptor(descriptor);
  return CloseAsync(descriptor, cb, user);
}

int32_t SimFileReadAsync(int32_t descriptor, void* buffer, uint32_t size, FileCallback cb, void* user) {
  return ReadAsync(descriptor, buffer, size, cb, user);
}

int32_t SimFileWriteAsync(int32_t descriptor, const void* buffer, uint32_t size, FileCallback cb, void* user) {
  return WriteAsync(descriptor, buffer, size, cb, user);
}

int32_t SimFileSeekAsync(int32_t descriptor, int64_t offset, int origin, FileCallback cb, void* user) {
  ArchiveEntry e;
  if (!GetArchiveTable()->LookupDescriptor(descriptor, &e)) return SeekAsync(descriptor, offset, origin, cb, user);
  if (!AdjustSeek(e, &offset, &origin)) return INVALID_ARGUMENT;
  Bridge* b = NewBridge(e, Bridge::kSeek, cb, user);
  if (!b) return ALLOC_MEMORY_FAILED;
  int32_t id = SeekAsync(descriptor, offset, origin, BridgeCallback, b);
  if (id < 0) delete b;
  return id;
}

int32_t SimFileGetSizeAsync(int32_t descriptor, FileCallback cb, void* user) {
  ArchiveEntry e;
  if (GetArchiveTable()->LookupDescriptor(descriptor, &e)) {
    // The callback runs on the calling thread before this function returns, with request id 0, and
    // its return value is ignored.
    if (cb) cb(0, e.size, user);
    return 0;
  }
  return GetSizeAsync(descriptor, cb, user);
}

int32_t SimFileGetInfoAsync(const char* path, FileInformation* out, FileCallback cb, void* user) {
  return GetInformationAsync(path, out, cb, user);
}
int32_t SimFileFindFirstAsync(const char* pattern, FileInformation* out, FileCallback cb, void* user) {
  return FindFirstAsync(pattern, out, cb, user);
}
int32_t SimFileFindNextAsync(int32_t findDescriptor, FileInformation* out, FileCallback cb, void* user) {
  return FindNextAsync(findDescriptor, out, cb, user);
}
int32_t SimFileFindCloseAsync(int32_t findDescriptor, FileCallback cb, void* user) {
  return FindCloseAsync(findDescriptor, cb, user);
}

bool SimPathToNative(char* buffer, size_t capacity, bool backslashes) {
  if (!buffer) return false;
  char* at = std::strstr(buffer, "sim:");
  if (!at) return false;
  size_t len = std::strlen(buffer);
  // "Data64" is two characters longer than "sim:", and the terminator needs one more byte: an
  // 11-character text needs 14 bytes.
  if (len + 2 + 1 > capacity) return false;
  // The tail moves first, since "Data64" would overwrite its first two characters, and memmove is
  // needed because the ranges overlap. The count includes the terminator: for "x sim:/a/b" it is
  // 10 - 2 - 4 + 1 = 5 bytes.
  std::memmove(at + 6, at + 4, len - static_cast<size_t>(at - buffer) - 4 + 1);
  std::memcpy(at, "Data64", 6);
  if (backslashes)
    for (char* p = buffer; *p; ++p)
      if (*p == '/') *p = '\\';
  return true;
}

const char* SplitDevicePrefix(const char* path, char* device, size_t capacity) {
  if (!path || !device) return nullptr;
  const char* colon = std::strchr(path, ':');
  size_t n = colon ? static_cast<size_t>(colon - path) : std::strlen(path);
  // Testing the capacity first keeps capacity - 1 from wrapping at 0. With a capacity of 8, a name
  // of 6 characters is accepted and one of 7 is refused.
  if (capacity < 1 || n >= capacity - 1) return nullptr;
  std::memcpy(device, path, n);
  device[n] = 0;
  return colon ? colon + 1 : path + n;
}
