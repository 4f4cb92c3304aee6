// Whole files for battle code. A CDataObj loads its file either at once, in
// its constructor, or queued on the current data server, a battle task that
// loads queued files strictly one at a time in request order through the
// engine's asynchronous file handles; callers poll the loaded byte. A file
// that cannot be opened or read ends done with no data, size 0 and its
// failed byte set (the reason logged once), and the server goes on with the
// next one. CDataBank shares loaded files by path with reference counts.
#pragma once
#include <atomic>
#include <cstdint>

#include "battle/core/fsm/id_manager.h"
#include "battle/core/fsm/list.h"
#include "battle/core/task.h"

namespace BTL {

class CDataServer;

class CDataObj : public CListItem {
 public:
  static constexpr const char* kHeapTag = "DATA_SERVER";

  // Copies the path. Synchronous: the whole file is read (and unpacked, and
  // copied into the engine's main heap, when asked) before the constructor
  // returns, and the object goes to the current server's done list; else it
  // joins the end of the server's pending queue.
  CDataObj(const char* path, bool decompress, bool synchronous, bool mainHeapCopy);
  // Leaves the server; cancels and releases a file request still open; frees
  // the path and the data.
  ~CDataObj() override;

  bool IsLoaded() const { return loaded_.load(std::memory_order_acquire) != 0; }
  bool IsDone() const { return done_ != 0; }
  bool IsFailed() const { return failed_.load(std::memory_order_acquire) != 0; }
  void* GetData() const { return IsLoaded() ? data_ : nullptr; }
  uint32_t GetSize() const { return IsLoaded() ? size_ : 0; }
  const char* GetPath() const { return path_ ? path_ : ""; }
  bool IsDecompress() const { return decompress_ != 0; }
  bool IsSynchronous() const { return synchronous_ != 0; }
  uint32_t GetFrames() const { return frames_; }

 private:
  friend class CDataServer;
  void StartLoad();
  // Ends the load without data (file thread or work thread).
  void Fail(const char* why);
  static void OnOpen(uint64_t handle);
  static void OnRead(uint64_t handle);

  uint64_t file_ = 0;
  char* path_ = nullptr;
  void* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t frames_ = 0;
  std::atomic<uint8_t> loaded_{0};
  uint8_t done_ = 0;
  uint8_t decompress_ = 0;
  uint8_t synchronous_ = 0;
  uint8_t mainHeap_ = 0;
  std::atomic<uint8_t> failed_{0};
  bool dataFromServer_ = false;  // battle-heap data of an asynchronous load
  CDataServer* server_ = nullptr;
};

class CDataServer : public CTask {
 public:
  enum State : uint32_t { kIdle = 0, kReady = 1, kLoading = 2 };

  explicit CDataServer(CTask* parent) : CTask(parent) {}
  ~CDataServer() override;

  // One step of the load sequence per frame (phase 3).
  void Update() override;
  void Add(CDataObj* obj);
  void Remove(CDataObj* obj);

  static void SetCurrent(CDataServer* server);
  static CDataServer* GetCurrent();

  uint32_t GetState() const { return state_; }
  uint32_t GetUpdateCount() const { return updates_; }
  CDataObj* GetCurrentLoad() const { return current_; }
  uint32_t GetPendingCount() const { return pending_.GetCount(); }
  uint32_t GetDoneCount() const { return done_.GetCount(); }

 private:
  CList pending_;
  CList done_;
  uint32_t state_ = kIdle;
  uint32_t updates_ = 0;
  CDataObj* current_ = nullptr;
};

class CDataBank : public CBase {
 public:
  static constexpr const char* kHeapTag = "DATA_BANK";

  struct BANK : public CListItem {
    uint32_t id = 0;
    int32_t refs = 0;
    uint32_t uses = 0;
    CDataObj* obj = nullptr;
  };

  CDataBank() { Init(); }
  ~CDataBank() override;

  void Init();
  // An entry whose path and decompress byte match is shared (its id); else
  // a new entry loads the file (no main-heap copy). 0 when no memory is left.
  uint32_t Load(const char* path, bool decompress, bool synchronous);
  // Id 0 and ids the bank does not hold do nothing. At the last reference
  // the entry stays cached when its load is done and its size lies within
  // the kept band; otherwise it is freed.
  void Release(uint32_t id);
  // Drops every entry without references.
  void Clear();

  // Null, 0 or false for an id the bank does not hold.
  bool IsLoaded(uint32_t id) const;
  void* GetData(uint32_t id) const;
  uint32_t GetSize(uint32_t id) const;
  const char* GetPath(uint32_t id) const;
  bool IsDecompress(uint32_t id) const;
  int32_t GetRefCount(uint32_t id) const;
  uint32_t GetUseCount(uint32_t id) const;
  uint32_t GetEntryCount() const { return list_.GetCount(); }
  uint32_t GetKeptBytes() const { return kept_; }
  void SetBand(uint32_t lower, uint32_t upper) {
    lower_ = lower;
    upper_ = upper;
  }

 private:
  BANK* Find(uint32_t id) const;
  void Drop(BANK* b);
  void DropUnreferenced();

  uint32_t lower_ = 0;
  uint32_t upper_ = 0;
  uint32_t kept_ = 0;
  CIDManager ids_;
  CList list_;
};

}  // namespace BTL
