/*
 * Loads battle files and shares them by id. A queued object waits in the server's pending list
 * until Update pops it and calls StartLoad; the file callbacks OnOpen and OnRead then fetch the
 * bytes and set `loaded_`, and a later Update sets `done_` and moves the object to the done list.
 * A synchronous object does its work in the constructor and enters the done list directly. The
 * bank sits on top: it owns its objects, counts references and may keep unreferenced entries for
 * reuse.
 */
#include "battle/core/data_server.h"

#include <cstring>
#include <new>

#include "engine/file/file_handle.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"

namespace BTL {
namespace {
CDataServer* gCurrentServer = nullptr;

// A null path becomes an empty string, so a null result can only mean that the heap gave no
// memory.
char* CopyPath(const char* path) {
  if (!path) path = "";
  const size_t n = std::strlen(path) + 1;
  char* copy = static_cast<char*>(BtlHeapAlloc(CDataObj::kHeapTag, n, "Path", 16));
  if (copy) std::memcpy(copy, path, n);
  return copy;
}
}  // namespace

// ---- data objects ----------------------------------------------------------

CDataObj::CDataObj(const char* path, bool decompress, bool synchronous, bool mainHeapCopy)
    : decompress_(decompress), synchronous_(synchronous), mainHeap_(mainHeapCopy) {
  path_ = CopyPath(path);
  if (synchronous) {
    // Set before Add runs at the end of the constructor, because Add picks the list by this flag.
    done_ = 1;
    if (!path_) {
      Fail("no memory for the path");
    } else {
      uint32_t size = 0;
      base::Result<void*> data = LoadFileWithReason(path_, &size, decompress, mainHeapCopy);
      if (data) {
        data_ = *data;
        size_ = size;
        // Stored last with release order: a thread that sees 1 through IsLoaded also sees `data_`
        // and `size_`.
        loaded_.store(1, std::memory_order_release);
        DebugPrintf("LoadBlock(%s) : %s(%d KB)\n", "", path_, int(size / 1024));
      } else {
        ::DebugPrintf("battle data: %s\n", data.error().In(path_).ToString().c_str());
        failed_.store(1, std::memory_order_release);
        loaded_.store(1, std::memory_order_release);
      }
    }
  }
  // Without a current server the object joins no list, and a queued load does not start until the
  // object is passed to a server's Add.
  if (CDataServer* s = CDataServer::GetCurrent()) s->Add(this);
}

CDataObj::~CDataObj() {
  if (server_) server_->Remove(this);
  if (FileHandleIsValid(&file_)) {
    // The callback goes first so that it can't be called with an object being destroyed. The
    // request is ended before `data_` is freed below, since a read writes into that buffer.
    FileHandleSetCallback(&file_, nullptr);
    FileHandleCancel(&file_);
    FileHandleRelease(&file_, true);
  }
  file_ = 0;
  BtlHeapFree(path_);
  if (data_) {
    // `dataFromServer_` is tested before `mainHeap_` because a queued load takes its buffer from
    // the battle heap even when a main-heap copy was asked for.
    if (dataFromServer_)
      BtlHeapFree(data_);
    else if (mainHeap_)
      MainHeapFree(data_);
    else
      MemFree(data_);
  }
}

// Also sets `loaded_`, which lets Update finish this object and go on with the queue. `failed_` is
// stored first, so whoever sees the load ended also sees that it failed.
void CDataObj::Fail(const char* why) {
  ::DebugPrintf("battle data: %s: %s\n", path_ ? path_ : "", why);
  size_ = 0;
  failed_.store(1, std::memory_order_release);
  loaded_.store(1, std::memory_order_release);
}

void CDataObj::StartLoad() {
  if (!path_) {
    Fail("no memory for the path");
    return;
  }
  if (!FileHandle(&file_, path_)) {
    file_ = 0;
    Fail("no free file handle");
    return;
  }
  DebugPrintf("LoadStart : %s\n", path_);
  // User data and callback are in place before the size is requested, as OnOpen finds its object
  // through them.
  FileHandleSetUserData(&file_, reinterpret_cast<uintptr_t>(this));
  FileHandleSetCallback(&file_, OnOpen);
  FileHandleRequestSize(&file_, false);
}

void CDataObj::OnOpen(uint64_t handle) {
  if (FileHandleIsBusy(&handle)) return;
  auto* obj = reinterpret_cast<CDataObj*>(FileHandleGetUserData(&handle));
  if (!obj) return;
  FileHandleSetCallback(&handle, nullptr);
  if (!FileHandleHasSize(&handle)) {
    obj->Fail("cannot be opened");
    FileHandleRelease(&obj->file_, false);
    return;
  }
  const uint32_t size = FileHandleGetSize(&handle, obj->decompress_ != 0);
  if (obj->decompress_ && !FileHandleHasData(&handle)) {
    obj->Fail("cannot be read or unpacked");
    FileHandleRelease(&obj->file_, false);
    return;
  }
  // An empty file still gets one byte, so null here means no memory.
  void* data = BtlHeapAlloc(kHeapTag, size ? size : 1, obj->path_, 16);
  if (!data) {
    obj->Fail("no memory for the data");
    FileHandleRelease(&obj->file_, false);
    return;
  }
  // Filled in before the read starts because OnRead only sets `loaded_`; until then the getters
  // answer null and 0.
  obj->size_ = size;
  obj->data_ = data;
  obj->dataFromServer_ = true;
  if (size == 0) {
    obj->loaded_.store(1, std::memory_order_release);
    FileHandleRelease(&obj->file_, false);
    return;
  }
  // OnRead must be set before the read is requested, or a quick completion could be missed.
  FileHandleSetCallback(&handle, OnRead);
  if (!FileHandleReadPart(&handle, data, 0, 0, obj->decompress_ != 0, false)) {
    FileHandleSetCallback(&handle, nullptr);
    obj->Fail("cannot be read");
    FileHandleRelease(&obj->file_, false);
  }
}

void CDataObj::OnRead(uint64_t handle) {
  if (FileHandleIsBusy(&handle)) return;
  auto* obj = reinterpret_cast<CDataObj*>(FileHandleGetUserData(&handle));
  if (!obj) return;
  FileHandleSetCallback(&handle, nullptr);
  obj->loaded_.store(1, std::memory_order_release);
  FileHandleRelease(&obj->file_, false);
}

// ---- the data server ---------------------------------------------------------

CDataServer::~CDataServer() {
  // The objects belong to their owners; they only forget this server.
  if (current_) current_->server_ = nullptr;
  while (CListItem* i = pending_.PopHead()) static_cast<CDataObj*>(i)->server_ = nullptr;
  while (CListItem* i = done_.PopHead()) static_cast<CDataObj*>(i)->server_ = nullptr;
  if (gCurrentServer == this) gCurrentServer = nullptr;
}

void CDataServer::SetCurrent(CDataServer* server) { gCurrentServer = server; }
CDataServer* CDataServer::GetCurrent() { return gCurrentServer; }

// Remove looks in the list that `done_` names, so the flag may change only while the object is in
// neither list, as Update does.
void CDataServer::Add(CDataObj* obj) {
  if (!obj) return;
  obj->server_ = this;
  if (obj->done_)
    done_.Append(obj);
  else
    pending_.Append(obj);
}

void CDataServer::Remove(CDataObj* obj) {
  if (!obj || obj->server_ != this) return;
  if (obj == current_)
    current_ = nullptr;
  else if (obj->done_)
    done_.Remove(obj);
  else
    pending_.Remove(obj);
  obj->server_ = nullptr;
}

// Takes one state step per call. With two files queued, the first call goes to ready, the second
// starts file one, a later call finds it loaded and returns to ready, and the call after that
// starts file two.
void CDataServer::Update() {
  switch (state_) {
    case kIdle:
      if (pending_.GetCount() > 0) {
        state_ = kReady;
        updates_ = 0;
      }
      break;
    case kReady:
      ++updates_;
      // Queued objects may have been deleted since the last call.
      if (pending_.GetCount() == 0) {
        state_ = kIdle;
        break;
      }
      current_ = static_cast<CDataObj*>(pending_.PopHead());
      current_->StartLoad();
      state_ = kLoading;
      break;
    case kLoading:
      ++updates_;
      // Null when the object was deleted during its load; the state then moves on as after a
      // finished one.
      if (current_) {
        ++current_->frames_;
        if (!current_->IsLoaded()) break;
        current_->done_ = 1;
        done_.Append(current_);
        current_ = nullptr;
      }
      state_ = pending_.GetCount() > 0 ? kReady : kIdle;
      break;
    default: state_ = kIdle; break;
  }
}

// ---- the data bank -------------------------------------------------------------

CDataBank::~CDataBank() {
  while (CListItem* i = list_.GetHead()) Drop(static_cast<BANK*>(i));
  // Comes after the drops, which still release their ids here.
  ids_.Destroy();
}

void CDataBank::Init() {
  InitBase();
  lower_ = upper_ = kept_ = 0;
  // Ids start at 1, which leaves 0 to mean failure in Load and no entry in Find.
  ids_.Init(1, 0xFFFFFFFF);
  list_.InitList();
}

CDataBank::BANK* CDataBank::Find(uint32_t id) const {
  if (id == 0) return nullptr;
  for (CListItem* i = list_.GetHead(); i; i = i->GetNext())
    if (static_cast<BANK*>(i)->id == id) return static_cast<BANK*>(i);
  return nullptr;
}

// Leaves `kept_` alone; a caller dropping a cached entry subtracts its size first. The block was
// built by placement new, so it needs the explicit destructor call before the heap free.
void CDataBank::Drop(BANK* b) {
  list_.Remove(b);
  ids_.Release(b->id);
  delete b->obj;
  b->~BANK();
  BtlHeapFree(b);
}

void CDataBank::DropUnreferenced() {
  for (CListItem* i = list_.GetHead(); i;) {
    BANK* b = static_cast<BANK*>(i);
    // Step on before Drop frees the entry.
    i = i->GetNext();
    if (b->refs >= 1) continue;
    const uint32_t size = b->obj ? b->obj->GetSize() : 0;
    kept_ = kept_ >= size ? kept_ - size : 0;
    Drop(b);
  }
}

// `synchronous` plays no part in the match, so even a synchronous request can get an entry that is
// still loading.
uint32_t CDataBank::Load(const char* path, bool decompress, bool synchronous) {
  if (!path) return 0;
  for (CListItem* i = list_.GetHead(); i; i = i->GetNext()) {
    BANK* b = static_cast<BANK*>(i);
    if (b->obj && std::strcmp(b->obj->GetPath(), path) == 0 && b->obj->IsDecompress() == decompress) {
      if (b->refs < 1) {  // a cached entry taken up again
        const uint32_t size = b->obj->GetSize();
        kept_ = kept_ >= size ? kept_ - size : 0;
      }
      ++b->refs;
      ++b->uses;
      return b->id;
    }
  }
  // `upper_` limits the cached total as well as a single size, but the total is checked only here.
  // With a band of 0 to 1000, releasing two entries of 700 leaves `kept_` at 1400, and the next
  // new path drops both.
  if (upper_ < kept_) DropUnreferenced();
  void* block = BtlHeapAlloc(kHeapTag, sizeof(BANK), "BANK", 16);
  if (!block) return 0;
  BANK* b = ::new (block) BANK;
  b->obj = new (kHeapTag, "CDataObj") CDataObj(path, decompress, synchronous, false);
  b->id = uint32_t(ids_.Allocate());
  if (!b->obj || b->id == 0) {
    ids_.Release(b->id);
    delete b->obj;
    b->~BANK();
    BtlHeapFree(b);
    return 0;
  }
  b->refs = 1;
  b->uses = 1;
  list_.Append(b);
  return b->id;
}

void CDataBank::Release(uint32_t id) {
  BANK* b = Find(id);
  // A cached entry has no references, so a surplus release can't count its size twice.
  if (!b || b->refs < 1) return;
  if (--b->refs > 0) return;
  const uint32_t size = b->obj->GetSize();
  // Both ends of the band are included. An entry still loading is dropped, which cancels its
  // request.
  if (b->obj->IsDone() && lower_ <= size && size <= upper_) {
    kept_ += size;
    return;
  }
  Drop(b);
}

void CDataBank::Clear() { DropUnreferenced(); }

// Follows `done_`, which the server sets in Update, so GetData may already return the bytes while
// this is still false.
bool CDataBank::IsLoaded(uint32_t id) const {
  const BANK* b = Find(id);
  return b && b->obj->IsDone();
}
void* CDataBank::GetData(uint32_t id) const {
  const BANK* b = Find(id);
  return b ? b->obj->GetData() : nullptr;
}
uint32_t CDataBank::GetSize(uint32_t id) const {
  const BANK* b = Find(id);
  return b ? b->obj->GetSize() : 0;
}
const char* CDataBank::GetPath(uint32_t id) const {
  const BANK* b = Find(id);
  return b ? b->obj->GetPath() : nullptr;
}
bool CDataBank::IsDecompress(uint32_t id) const {
  const BANK* b = Find(id);
  return b && b->obj->IsDecompress();
}
// 0 stands for a cached entry as well as for an unknown id.
int32_t CDataBank::GetRefCount(uint32_t id) const {
  const BANK* b = Find(id);
  return b ? b->refs : 0;
}
// Release does not lower this count, so it goes on through a stay in the cache.
uint32_t CDataBank::GetUseCount(uint32_t id) const {
  const BANK* b = Find(id);
  return b ? b->uses : 0;
}

}  // namespace BTL
