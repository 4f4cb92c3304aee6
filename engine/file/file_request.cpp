/*
 * Runs file operations on one worker thread, so that a caller can either post an operation with a
 * callback or block until its result is there. A public call checks its arguments, builds a
 * request object in one of the manager's fixed slots and links it into a queue sorted by priority,
 * smallest number first. The worker executes the head of the queue and hands the result to the
 * callback on its own thread. A request that returns 1 stays queued and runs again, so a long
 * transfer proceeds in steps and more urgent requests can run in between. Initialize must come
 * before the first request, and Finalize stops the worker before it deletes the file system.
 */
#include "engine/file/file_request.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace VX::File {

namespace {

// Null before Initialize and after Finalize; SubmitNew then answers INTERNAL instead of queueing.
RequestManager* gManager = nullptr;

// Smaller numbers run first, so 4, the largest priority an open accepts, lets requests of opens
// with a smaller number go ahead.
constexpr int kDefaultPriority = 4;

// Splits "device:rest" and finds the device's driver.
int64_t ResolveDevice(const char* path, VraxFileDriver** driver, const char** rest) {
  // "sim:/a/b.dat" gives the device "sim" and the rest "/a/b.dat". Without a colon the whole path
  // is taken as the device name and the rest is the empty string at its end.
  const char* colon = std::strchr(path, ':');
  size_t n = colon ? static_cast<size_t>(colon - path) : std::strlen(path);
  // Keeps the name and its terminator inside the local array.
  if (n >= kPathMax - 1) return INVALID_ARGUMENT;
  char device[kPathMax];
  std::memcpy(device, path, n);
  device[n] = 0;
  FileSystem* fs = GetFileSystem();
  *driver = fs ? fs->FindMountedDriver(device) : nullptr;
  if (!*driver) return NO_SUCH_DEVICE;
  *rest = colon ? colon + 1 : path + n;
  return 0;
}

// Keeps the two pointers and does not copy the strings, so both must stay valid until the request
// has completed. The requests that take a path work the same way.
class RequestMount : public FileRequestBase {
 public:
  RequestMount(const char* mountSpec, const char* target, FileCallback cb, void* user)
      : FileRequestBase(kDefaultPriority, cb, user), mountSpec_(mountSpec), target_(target) {}
  int Execute() override { return Complete(GetFileSystem()->Mount(mountSpec_, target_)); }

 private:
  const char* mountSpec_;
  const char* target_;
};

// The priority serves twice: it places the open in the queue and is handed on to the driver.
class RequestOpen : public FileRequestBase {
 public:
  RequestOpen(const char* path, int access, int disposition, int priority, int32_t value, FileCallback cb, void* user)
      : FileRequestBase(priority, cb, user),
        path_(path),
        access_(access),
        disposition_(disposition),
        openPriority_(priority),
        value_(value) {}
  int Execute() override {
    VraxFileDriver* driver = nullptr;
    const char* rest = nullptr;
    int64_t r = ResolveDevice(path_, &driver, &rest);
    if (r == 0) r = driver->Open(rest, access_, disposition_, openPriority_);
    return Complete(r);
  }

 private:
  const char* path_;
  int access_;
  int disposition_;
  int openPriority_;
  [[maybe_unused]] int32_t value_;
};

// A request on an open descriptor: the record is taken when the request is
// built and must still carry the same number when it runs.
class DescriptorRequest : public FileRequestBase {
 public:
  // Looks the record up once, on the submitting thread, because the base class needs the record's
  // priority before the request can be queued.
  DescriptorRequest(int32_t number, FileCallback cb, void* user) : DescriptorRequest(number, Find(number), cb, user) {}

 protected:
  // The descriptor may be closed between building and running the request. The saved pointer is
  // read again here, so records must stay in memory as long as requests can run; a changed number
  // means that the descriptor is gone.
  bool Valid() const { return record_ && record_->number == number_; }
  int32_t number_;
  Descriptor* record_;

 private:
  // Requests on one descriptor take their priority from the same record. While that priority stays
  // the same they run in the order they were posted, so a close posted after a read waits for the
  // read to end.
  DescriptorRequest(int32_t number, Descriptor* record, FileCallback cb, void* user)
      : FileRequestBase(record ? record->priority : kDefaultPriority, cb, user), number_(number), record_(record) {}
  static Descriptor* Find(int32_t number) {
    FileSystem* fs = GetFileSystem();
    return fs ? fs->FindDescriptor(number) : nullptr;
  }
};

class RequestClose : public DescriptorRequest {
 public:
  using DescriptorRequest::DescriptorRequest;
  int Execute() override { return Complete(Valid() ? record_->driver->Close(number_) : BAD_FILE_DESCRIPTOR); }
};

// A read or write in steps: each run moves what the driver takes. It ends
// with the size asked once all is moved, with the bytes moved so far when a
// step makes no progress, or with the driver's error.
template <class Byte>
class TransferRequest : public DescriptorRequest {
 protected:
  TransferRequest(int32_t number, Byte* buffer, uint32_t size, FileCallback cb, void* user)
      : DescriptorRequest(number, cb, user), buffer_(buffer), left_(size), asked_(size) {}
  // `n` is what one driver call returned.
  int Step(int64_t n) {
    // With 100 bytes asked and 64 taken, left_ becomes 36 and the request stays queued. If the
    // next call takes 36 the result is 100; if it takes none the result is 100 - 36 = 64.
    if (n > 0) {
      buffer_ += n;
      left_ -= static_cast<uint32_t>(n);
      if (left_ > 0) return 1;
      return Complete(asked_);
    }
    if (n == 0) return Complete(static_cast<int64_t>(asked_) - left_);
    // An error replaces the count, so bytes moved by earlier steps are not reported. If the
    // callback asks for another run, the transfer goes on from the current buffer_ and left_.
    return Complete(n);
  }

  Byte* buffer_;
  uint32_t left_;
  uint32_t asked_;
};

class RequestRead : public TransferRequest<char> {
 public:
  RequestRead(int32_t number, void* buffer, uint32_t size, FileCallback cb, void* user)
      : TransferRequest(number, static_cast<char*>(buffer), size, cb, user) {}
  int Execute() override {
    if (!Valid()) return Complete(BAD_FILE_DESCRIPTOR);
    // Checked before each driver call, so a cancelled read ends at its next step, not in the
    // middle of one. What was read before stays in the buffer, but the result is CANCELED.
    if (record_->cancel.load()) return Complete(CANCELED);
    return Step(record_->driver->Read(number_, buffer_, left_));
  }
};

// Unlike a read, a write does not look at the record's cancel flag and goes on until it is done,
// stalls or fails.
class RequestWrite : public TransferRequest<const char> {
 public:
  RequestWrite(int32_t number, const void* buffer, uint32_t size, FileCallback cb, void* user)
      : TransferRequest(number, static_cast<const char*>(buffer), size, cb, user) {}
  int Execute() override {
    if (!Valid()) return Complete(BAD_FILE_DESCRIPTOR);
    return Step(record_->driver->Write(number_, buffer_, left_));
  }
};

class RequestSeek : public DescriptorRequest {
 public:
  RequestSeek(int32_t number, int64_t offset, int origin, FileCallback cb, void* user)
      : DescriptorRequest(number, cb, user), offset_(offset), origin_(origin) {}
  int Execute() override {
    return Complete(Valid() ? record_->driver->Seek(number_, offset_, origin_) : BAD_FILE_DESCRIPTOR);
  }

 private:
  int64_t offset_;
  int origin_;
};

class RequestGetSize : public DescriptorRequest {
 public:
  using DescriptorRequest::DescriptorRequest;
  int Execute() override { return Complete(Valid() ? record_->driver->GetSize(number_) : BAD_FILE_DESCRIPTOR); }
};

// The worker writes through out_, so the caller's structure must stay valid until the request has
// completed, as the path must.
class RequestGetInformation : public FileRequestBase {
 public:
  RequestGetInformation(const char* path, FileInformation* out, FileCallback cb, void* user)
      : FileRequestBase(kDefaultPriority, cb, user), path_(path), out_(out) {}
  int Execute() override {
    VraxFileDriver* driver = nullptr;
    const char* rest = nullptr;
    int64_t r = ResolveDevice(path_, &driver, &rest);
    if (r == 0) r = driver->GetInformation(rest, out_);
    return Complete(r);
  }

 private:
  const char* path_;
  FileInformation* out_;
};

class RequestFindFirst : public FileRequestBase {
 public:
  RequestFindFirst(const char* path, FileInformation* out, FileCallback cb, void* user)
      : FileRequestBase(kDefaultPriority, cb, user), path_(path), out_(out) {}
  int Execute() override {
    VraxFileDriver* driver = nullptr;
    const char* rest = nullptr;
    int64_t r = ResolveDevice(path_, &driver, &rest);
    if (r != 0) return Complete(r);
    // The path is first tried as a folder whose entries are all wanted. The split below follows
    // just for the two "not found" results; other errors are reported as they are.
    r = driver->FindFirst(rest, "*", out_);
    if (r == NO_SUCH_FILE || r == NO_FILE_ENTRY) {
      // Split "folder/pattern": a last part with pattern characters is the
      // pattern; otherwise the whole path is the folder.
      size_t len = std::strlen(rest);
      // Moves back to just after the last separator. For "/chara/a*.dat" sep becomes 7, so last is
      // "a*.dat" and the folder is the 6 characters "/chara".
      size_t sep = len;
      while (sep > 0 && rest[sep - 1] != '/' && rest[sep - 1] != '\\') --sep;
      const char* last = rest + sep;
      char folder[kPathMax];
      const char* pattern = "*";
      size_t folderLen;
      if (std::strpbrk(last, "*?[]")) {
        pattern = last;
        // Drops the separator itself. A pattern with no separator before it, such as "*.dat", has
        // sep 0 and searches the empty folder name.
        folderLen = sep > 0 ? sep - 1 : 0;
      } else {
        folderLen = len;
        // Removes one trailing separator, so "/chara/" is tried again as "/chara".
        if (folderLen > 0 && (rest[folderLen - 1] == '/' || rest[folderLen - 1] == '\\')) --folderLen;
      }
      // Cuts an overlong folder so that it fits the array together with its terminator.
      if (folderLen > kPathMax - 1) folderLen = kPathMax - 1;
      std::memcpy(folder, rest, folderLen);
      folder[folderLen] = 0;
      r = driver->FindFirst(folder, pattern, out_);
    }
    return Complete(r);
  }

 private:
  const char* path_;
  FileInformation* out_;
};

class RequestFindNext : public FileRequestBase {
 public:
  RequestFindNext(int32_t number, FileInformation* out, FileCallback cb, void* user)
      : FileRequestBase(kDefaultPriority, cb, user), number_(number), out_(out) {}
  int Execute() override {
    // The find descriptor is looked up when the request runs, not when it is built. One closed by
    // an earlier request in the queue therefore gives BAD_FIND_DESCRIPTOR.
    FindDescriptor* fd = GetFileSystem()->FindFindDescriptor(number_);
    return Complete(fd ? fd->driver->FindNext(number_, out_) : BAD_FIND_DESCRIPTOR);
  }

 private:
  int32_t number_;
  FileInformation* out_;
};

class RequestFindClose : public FileRequestBase {
 public:
  RequestFindClose(int32_t number, FileCallback cb, void* user)
      : FileRequestBase(kDefaultPriority, cb, user), number_(number) {}
  int Execute() override {
    FindDescriptor* fd = GetFileSystem()->FindFindDescriptor(number_);
    return Complete(fd ? fd->driver->FindClose(number_) : BAD_FIND_DESCRIPTOR);
  }

 private:
  int32_t number_;
};

// Builds a request in a free slot and queues it.
template <typename R, typename... Args>
int32_t SubmitNew(Args&&... args) {
  static_assert(sizeof(R) <= RequestManager::kSlotSize, "a request must fit its slot");
  if (!gManager) return INTERNAL;
  // A full pool is reported to the caller at once. Nothing is queued then and the callback does
  // not run.
  void* slot = gManager->AllocRequest();
  if (!slot) return TOO_MANY_REQUEST;
  R* r = new (slot) R(std::forward<Args>(args)...);
  // The request must not be touched after this call: the worker may already have run and destroyed
  // it. For the same reason a callback can run before the caller has received the id.
  return gManager->Submit(r);
}

// Lives on the stack of the blocked caller, which may leave its function once the semaphore has
// been signalled.
struct Waiter {
  SemaphoreRecord semaphore;
  int64_t result = 0;
};

int WakeWaiter(int32_t, int64_t result, void* user) {
  Waiter* w = static_cast<Waiter*>(user);
  // The result has to be stored before the signal, since the caller reads it as soon as it wakes.
  w->result = result;
  SemaphoreSignal(&w->semaphore);
  // Returning 0 ends the request even when it failed, so the waiter is not signalled a second
  // time.
  return 0;
}

// Submits and waits for the result; a failed submission returns at once.
template <typename R, typename... Args>
int64_t RunBlocking(Args&&... args) {
  // Must not be called on the worker thread, for example from a callback: the worker would wait
  // for a request that it alone can run.
  Waiter w;
  SemaphoreCreate(&w.semaphore, 0, 1);
  int32_t id = SubmitNew<R>(std::forward<Args>(args)..., WakeWaiter, static_cast<void*>(&w));
  // Ids are positive and errors negative. After a failed submission no request holds the waiter,
  // so waiting would not end.
  if (id >= 0) SemaphoreWait(&w.semaphore);
  SemaphoreDestroy(&w.semaphore);
  return id >= 0 ? w.result : id;
}

bool OpenArgsValid(const char* path, int access, int disposition, int priority) {
  return path && access >= 0 && access <= 3 && disposition >= 1 && disposition <= 5 && priority >= 0 && priority <= 4;
}

int32_t NoteOpenFailure(int32_t r) {
  if (r == TOO_MANY_REQUEST) std::fputs("###FileOpen FAILURE!!!\n", stdout);
  return r;
}

}  // namespace

// Runs the callback and decides whether the request runs again. That takes both a negative result
// and a callback that returns 1; a successful request ends whatever its callback returns. A
// callback that keeps returning 1 for a missing file makes the open repeat until it returns
// something else.
int FileRequestBase::Complete(int64_t result) {
  int r = callback ? callback(requestId, result, user) : 0;
  return (result < 0 && r == 1) ? 1 : 0;
}

// ---- RequestManager ---------------------------------------------------------

int RequestManager::Init(int priority) {
  quit_.store(false);
  nextId_ = 1;
  queue_ = nullptr;
  free_ = nullptr;
  // Counting down leaves slot 0 at the head of the free list.
  for (int i = kSlots - 1; i >= 0; --i) {
    slots_[i].used = false;
    slots_[i].next = free_;
    free_ = &slots_[i];
  }
  MutexInit(&lock_);
  SemaphoreCreate(&semaphore_, 0, 0x7FFFFFFF);
  // The thread starts last because the worker uses the queue, the lock and the semaphore at once.
  ThreadCreate(&thread_, WorkerEntry, this, priority, 8192, "VX::File::RequestManager");
  initialised_ = true;
  return 1;
}

void RequestManager::Stop() {
  if (!initialised_) return;
  {
    MutexGuard g(&lock_);
    quit_.store(true);
    // Wakes a worker that is waiting on an empty queue. A busy one sees quit_ before its next run,
    // so a transfer in steps is given up between two steps.
    SemaphoreSignal(&semaphore_);
  }
  // Waits for the request being executed to return. After that no worker touches the queue, so the
  // loop below walks it without the lock.
  ThreadJoin(&thread_);
  // Requests still queued are dropped without running.
  while (queue_) {
    Slot* s = queue_;
    queue_ = s->next;
    reinterpret_cast<FileRequestBase*>(s->storage)->~FileRequestBase();
    s->used = false;
  }
  SemaphoreDestroy(&semaphore_);
  MutexTerm(&lock_);
  initialised_ = false;
}

// Finds the slot by address. This relies on each request starting exactly at its slot's storage,
// with its FileRequestBase part at the front; the casts from storage rely on it too.
RequestManager::Slot* RequestManager::SlotOf(void* storage) {
  for (Slot& s : slots_)
    if (static_cast<void*>(s.storage) == storage) return &s;
  return nullptr;
}

void* RequestManager::AllocRequest() {
  MutexGuard g(&lock_);
  Slot* s = free_;
  if (!s) return nullptr;
  free_ = s->next;
  s->next = nullptr;
  s->used = true;
  return s->storage;
}

// Gives back a slot without running a destructor, so no live or queued request may be in it. A
// pointer that belongs to no slot is ignored.
void RequestManager::FreeRequest(void* storage) {
  Slot* s = SlotOf(storage);
  if (!s) return;
  MutexGuard g(&lock_);
  s->used = false;
  s->next = free_;
  free_ = s;
}

// The request must have been built in storage from AllocRequest, as its slot supplies the queue
// link.
int32_t RequestManager::Submit(FileRequestBase* request) {
  Slot* s = SlotOf(request);
  MutexGuard g(&lock_);
  Slot** link = &queue_;
  // Passing over equal priorities keeps them in the order of posting. With 0, 4, 4 queued, a new 4
  // goes last and a new 2 goes between the 0 and the first 4.
  while (*link && reinterpret_cast<FileRequestBase*>((*link)->storage)->priority <= request->priority)
    link = &(*link)->next;
  s->next = *link;
  *link = s;
  int32_t id = nextId_;
  // Wraps to 1, so an id is never 0 or negative and cannot be taken for an error.
  nextId_ = nextId_ == 0x7FFFFFFF ? 1 : nextId_ + 1;
  // Set while the lock is still held, so the worker cannot reach the request before it has its id.
  request->requestId = id;
  SemaphoreSignal(&semaphore_);
  return id;
}

// A request stays linked while it executes, so false for a submitted id means that its last
// callback has returned. An id that was not given out also gives false.
bool RequestManager::IsPending(int32_t requestId) {
  MutexGuard g(&lock_);
  for (Slot* s = queue_; s; s = s->next)
    if (reinterpret_cast<FileRequestBase*>(s->storage)->requestId == requestId) return true;
  return false;
}

uint32_t RequestManager::WorkerEntry(void* self) { return static_cast<RequestManager*>(self)->WorkerLoop(); }

uint32_t RequestManager::WorkerLoop() {
  for (;;) {
    // One wake empties the whole queue, so signals left over from requests already handled just
    // lead to another look at an empty queue.
    SemaphoreWait(&semaphore_);
    for (;;) {
      if (quit_.load()) return 0;
      Slot* s;
      {
        MutexGuard g(&lock_);
        // Reads the head without unlinking it, then runs it without the lock, so that a callback
        // can submit further requests.
        s = queue_;
      }
      if (!s) break;
      FileRequestBase* req = reinterpret_cast<FileRequestBase*>(s->storage);
      // Goes back to the head without waiting for a signal. If a more urgent request was put in
      // front during this step, that one runs next and this one resumes later.
      if (req->Execute() == 1) continue;
      MutexGuard g(&lock_);
      // The finished request may no longer be the head, because a more urgent one can have been
      // queued while it ran. It is therefore searched for from the start.
      for (Slot** link = &queue_; *link; link = &(*link)->next) {
        if (*link == s) {
          *link = s->next;
          break;
        }
      }
      req->~FileRequestBase();
      s->used = false;
      s->next = free_;
      free_ = s;
    }
  }
}

// ---- the call interface ------------------------------------------------------

void Initialize() {
  // A second call changes nothing until Finalize has run.
  if (gManager) return;
  gManager = new RequestManager;
  gManager->Init(3);
  FileSystem* fs = new FileSystem;
  fs->Init();
  SetFileSystem(fs);
}

void Finalize() {
  if (!gManager) return;
  // The worker stops first so that no request runs against a terminated
  // file system.
  gManager->Stop();
  delete gManager;
  gManager = nullptr;
  if (FileSystem* fs = GetFileSystem()) {
    fs->Term();
    delete fs;
    SetFileSystem(nullptr);
  }
}

RequestManager* GetRequestManager() { return gManager; }

bool IsRequestPending(int32_t requestId) { return gManager && gManager->IsPending(requestId); }

// Runs on the caller's thread and bypasses the queue, so it need not wait behind the very read it
// is meant to end.
int64_t CancelDescriptor(int32_t descriptor) {
  FileSystem* fs = GetFileSystem();
  return fs ? fs->CancelDescriptor(descriptor) : BAD_FILE_DESCRIPTOR;
}

int64_t Mount(const char* deviceSpec, const char* targetPath) {
  if (!deviceSpec || !targetPath) return INVALID_ARGUMENT;
  return RunBlocking<RequestMount>(deviceSpec, targetPath);
}
// A negative return means that nothing was queued and the callback will not run, which holds for
// the other asynchronous calls too. Both strings must stay valid until the callback.
int32_t MountAsync(const char* deviceSpec, const char* targetPath, FileCallback cb, void* user) {
  if (!deviceSpec || !targetPath) return INVALID_ARGUMENT;
  return SubmitNew<RequestMount>(deviceSpec, targetPath, cb, user);
}

// Spelled out instead of using RunBlocking so that the submission's own result passes through
// NoteOpenFailure before the wait.
int64_t Open(const char* path, int access, int disposition, int priority, int32_t value) {
  if (!OpenArgsValid(path, access, disposition, priority)) return INVALID_ARGUMENT;
  Waiter w;
  SemaphoreCreate(&w.semaphore, 0, 1);
  int32_t id = NoteOpenFailure(SubmitNew<RequestOpen>(path, access, disposition, priority, value, WakeWaiter, &w));
  if (id >= 0) SemaphoreWait(&w.semaphore);
  SemaphoreDestroy(&w.semaphore);
  return id >= 0 ? w.result : id;
}
int32_t OpenAsync(const char* path, int access, int disposition, int priority, int32_t value, FileCallback cb,
                  void* user) {
  if (!OpenArgsValid(path, access, disposition, priority)) return INVALID_ARGUMENT;
  return NoteOpenFailure(SubmitNew<RequestOpen>(path, access, disposition, priority, value, cb, user));
}

int64_t Close(int32_t descriptor) {
  if (descriptor <= 0) return BAD_FILE_DESCRIPTOR;
  return RunBlocking<RequestClose>(descriptor);
}
int32_t CloseAsync(int32_t descriptor, FileCallback cb, void* user) {
  if (descriptor <= 0) return BAD_FILE_DESCRIPTOR;
  return SubmitNew<RequestClose>(descriptor, cb, user);
}

int64_t Read(int32_t descriptor, void* buffer, uint32_t size) {
  if (descriptor <= 0) return BAD_FILE_DESCRIPTOR;
  // A size of 0 is refused, so a caller has to handle an empty file without posting a read.
  if (!buffer || size == 0) return INVALID_ARGUMENT;
  return RunBlocking<RequestRead>(descriptor, buffer, size);
}
int32_t ReadAsync(int32_t descriptor, void* buffer, uint32_t size, FileCallback cb, void* user) {
  if (descriptor <= 0) return BAD_FILE_DESCRIPTOR;
  // The worker fills the buffer step by step, so it must stay valid until the request has ended,
  // also after a cancel.
  if (!buffer || size == 0) return INVALID_ARGUMENT;
  return SubmitNew<RequestRead>(descriptor, buffer, size, cb, user);
}

int64_t Write(int32_t descriptor, const void* buffer, uint32_t size) {
  if (descriptor <= 0) return BAD_FILE_DESCRIPTOR;
  if (!buffer || size == 0) return INVALID_ARGUMENT;
  return RunBlocking<RequestWrite>(descriptor, buffer, size);
}
int32_t WriteAsync(int32_t descriptor, const void* buffer, uint32_t size, FileCallback cb, void* user) {
  if (descriptor <= 0) return BAD_FILE_DESCRIPTOR;
  if (!buffer || size == 0) return INVALID_ARGUMENT;
  return SubmitNew<RequestWrite>(descriptor, buffer, size, cb, user);
}

int64_t Seek(int32_t descriptor, int64_t offset, int origin) {
  if (descriptor <= 0) return BAD_FILE_DESCRIPTOR;
  if (origin < 0 || origin > 2) return INVALID_ARGUMENT;
  return RunBlocking<RequestSeek>(descriptor, offset, origin);
}
int32_t SeekAsync(int32_t descriptor, int64_t offset, int origin, FileCallback cb, void* user) {
  if (descriptor <= 0) return BAD_FILE_DESCRIPTOR;
  if (origin < 0 || origin > 2) return INVALID_ARGUMENT;
  return SubmitNew<RequestSeek>(descriptor, offset, origin, cb, user);
}

int64_t GetSize(int32_t descriptor) {
  if (descriptor <= 0) return BAD_FILE_DESCRIPTOR;
  return RunBlocking<RequestGetSize>(descriptor);
}
int32_t GetSizeAsync(int32_t descriptor, FileCallback cb, void* user) {
  if (descriptor <= 0) return BAD_FILE_DESCRIPTOR;
  return SubmitNew<RequestGetSize>(descriptor, cb, user);
}

int64_t GetInformation(const char* path, FileInformation* out) {
  if (!path || !out) return INVALID_ARGUMENT;
  return RunBlocking<RequestGetInformation>(path, out);
}
int32_t GetInformationAsync(const char* path, FileInformation* out, FileCallback cb, void* user) {
  if (!path || !out) return INVALID_ARGUMENT;
  return SubmitNew<RequestGetInformation>(path, out, cb, user);
}

int64_t FindFirst(const char* path, FileInformation* out) {
  if (!path || !out) return INVALID_ARGUMENT;
  return RunBlocking<RequestFindFirst>(path, out);
}
int32_t FindFirstAsync(const char* path, FileInformation* out, FileCallback cb, void* user) {
  if (!path || !out) return INVALID_ARGUMENT;
  return SubmitNew<RequestFindFirst>(path, out, cb, user);
}

int64_t FindNext(int32_t findDescriptor, FileInformation* out) {
  if (findDescriptor <= 0) return BAD_FIND_DESCRIPTOR;
  if (!out) return INVALID_ARGUMENT;
  return RunBlocking<RequestFindNext>(findDescriptor, out);
}
int32_t FindNextAsync(int32_t findDescriptor, FileInformation* out, FileCallback cb, void* user) {
  if (findDescriptor <= 0) return BAD_FIND_DESCRIPTOR;
  if (!out) return INVALID_ARGUMENT;
  return SubmitNew<RequestFindNext>(findDescriptor, out, cb, user);
}

int64_t FindClose(int32_t findDescriptor) {
  if (findDescriptor <= 0) return BAD_FIND_DESCRIPTOR;
  return RunBlocking<RequestFindClose>(findDescriptor);
}
int32_t FindCloseAsync(int32_t findDescriptor, FileCallback cb, void* user) {
  if (findDescriptor <= 0) return BAD_FIND_DESCRIPTOR;
  return SubmitNew<RequestFindClose>(findDescriptor, cb, user);
}

}  // namespace VX::File

namespace engine::file {

// Calls the driver directly, without a request or a wait, so that code already on the worker
// thread can close a file. A blocking Close there would wait for itself.
int64_t FileCloseOnWorker(int32_t descriptor) {
  VX::File::FileSystem* fs = VX::File::GetFileSystem();
  VX::File::Descriptor* d = fs ? fs->FindDescriptor(descriptor) : nullptr;
  return d ? d->driver->Close(descriptor) : VX::File::BAD_FILE_DESCRIPTOR;
}

}  // namespace engine::file
