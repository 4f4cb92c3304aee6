// The effect data caches and the effect read requests. A buffer manager keeps
// reference-counted records of effect data by effect table row; records
// nobody uses stay cached until room is needed and are then reclaimed,
// expired ones (idle for the age limit) first, then the least used. The
// read-request manager queues effect file loads by row and issues them one
// at a time (its load limit) through the battle data server.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/fsm/base.h"

namespace BTL {

class CDataObj;

class CBtlEffectBuffer : public CBase {
 public:
  ~CBtlEffectBuffer() override;
  bool IsIdle() const { return references == 0 && locked == 0; }
  // Frees the data and clears every field.
  void Reset();

  uint32_t row = 0;
  int32_t references = 0;
  int32_t uses = 0;
  uint32_t locked = 0;
  uint32_t size = 0;
  void* data = nullptr;
  int32_t idleAge = 0;
};

class CBtlEffectBufferManager : public CBase {
 public:
  static constexpr const char* kHeapTag = "BTL_EFFECT";

  CBtlEffectBufferManager() = default;
  ~CBtlEffectBufferManager() override;

  // Rows 0 .. rowCount are indexed; records of the earlier set-up are freed.
  void Init(uint32_t capacity, uint32_t budget, uint32_t recordLimit, int32_t ageLimit, uint32_t rowCount);

  bool CanAlloc(uint32_t row, uint32_t size) const;
  // With copy the data is copied into a new battle-heap block; otherwise the
  // record takes the given battle-heap block (only on success).
  bool Alloc(uint32_t row, int32_t references, uint32_t size, const void* data, bool copy);
  bool AddRef(uint32_t row, int32_t n);
  bool Release(uint32_t row);
  void ClearRefs(uint32_t row);
  void Lock(uint32_t row);
  void UnlockAll();
  CBtlEffectBuffer* GetRecord(uint32_t row) const;
  void* GetData(uint32_t row) const;
  // Once a frame: ages idle records and rebuilds the keep and expired lists.
  void Tick();
  void FreeAllIdle();
  // Frees every record, busy or not (destructor path).
  void FreeAll();

  uint32_t GetCapacity() const { return capacity_; }
  uint32_t GetUsedRecords() const { return used_; }
  uint32_t GetIdleRecords() const { return idle_; }
  uint32_t GetBudget() const { return budget_; }
  uint32_t GetUsedBytes() const { return usedBytes_; }
  uint32_t GetIdleBytes() const { return idleBytes_; }
  uint32_t GetRecordLimit() const { return recordLimit_; }
  int32_t GetAgeLimit() const { return ageLimit_; }
  const std::vector<CBtlEffectBuffer*>& GetKeepList() const { return keep_; }
  const std::vector<CBtlEffectBuffer*>& GetExpiredList() const { return expired_; }
  // Sum of the references of every record (tests and the end-of-battle log).
  int64_t CountReferences() const;

 private:
  CBtlEffectBuffer** Slot(uint32_t row);
  CBtlEffectBuffer* const* Slot(uint32_t row) const;
  void MarkBusy(CBtlEffectBuffer* r);
  void MarkIdle(CBtlEffectBuffer* r);
  void FreeRecord(CBtlEffectBuffer* r);
  void RemoveFromLists(CBtlEffectBuffer* r);
  void InsertKeep(CBtlEffectBuffer* r);
  void InsertExpired(CBtlEffectBuffer* r);
  uint32_t Reclaim(uint32_t n);
  uint32_t ReclaimBytes(uint32_t bytes);

  uint32_t capacity_ = 0;
  uint32_t used_ = 0;
  uint32_t idle_ = 0;
  uint32_t budget_ = 0;
  uint32_t usedBytes_ = 0;
  uint32_t idleBytes_ = 0;
  uint32_t recordLimit_ = 0;
  int32_t ageLimit_ = 0;
  std::unique_ptr<CBtlEffectBuffer[]> records_;
  std::vector<CBtlEffectBuffer*> free_;
  std::vector<CBtlEffectBuffer*> keep_;
  std::vector<CBtlEffectBuffer*> expired_;
  std::vector<CBtlEffectBuffer*> index_;
};

class CBtlEffectRR : public CBase {
 public:
  ~CBtlEffectRR() override;

  uint32_t row = 0;
  uint32_t mode = 0;  // 0 plain, 1 check the rbm before loading
  int32_t references = 0;
  CDataObj* load = nullptr;
};

class CBtlEffectRRManager : public CBase {
 public:
  using Callback = void (*)(CBtlEffectRR* request, void* user);
  // Makes the load of a request (the effect file of its row); null when none
  // can be made. Tests give their own.
  using Loader = CDataObj* (*)(uint32_t row, void* user);
  // Whether a load has finished (tests give their own).
  using Finished = bool (*)(const CDataObj* load, void* user);

  CBtlEffectRRManager() = default;
  ~CBtlEffectRRManager() override;

  void Init(uint32_t capacity, uint32_t maxLoads, Callback issue, Callback complete, void* user, uint32_t rowCount);
  void SetLoader(Loader loader, Finished finished) {
    loader_ = loader;
    finished_ = finished;
  }

  // False when every request is in use (nothing changes).
  bool Request(uint32_t row, uint32_t mode);
  void Release(uint32_t row);
  void Cancel(uint32_t row);
  void Update();
  void ReleaseAll();

  CBtlEffectRR* Find(uint32_t row) const;
  const std::vector<CBtlEffectRR*>& GetCompleted() const { return completed_; }
  const std::vector<CBtlEffectRR*>& GetPending() const { return pending_; }
  uint32_t GetInFlight() const { return inFlight_; }
  uint32_t GetFreeCount() const { return uint32_t(free_.size()); }
  uint32_t GetCapacity() const { return capacity_; }

 private:
  void Issue(CBtlEffectRR* r);
  void Free(CBtlEffectRR* r);
  bool IsFinished(const CBtlEffectRR* r) const;

  uint32_t capacity_ = 0;
  uint32_t maxLoads_ = 1;
  uint32_t inFlight_ = 0;
  uint32_t updating_ = 0;
  Callback issue_ = nullptr;
  Callback complete_ = nullptr;
  void* user_ = nullptr;
  Loader loader_ = nullptr;
  Finished finished_ = nullptr;
  std::unique_ptr<CBtlEffectRR[]> requests_;
  std::vector<CBtlEffectRR*> completed_;
  std::vector<CBtlEffectRR*> pending_;
  std::vector<CBtlEffectRR*> free_;
  std::vector<CBtlEffectRR*> index_;
};

// "effect/<row name>.dat" as an asynchronous battle load; null when the row
// has no name or the path does not fit.
CDataObj* MakeEffectLoad(uint32_t row);

}  // namespace BTL
