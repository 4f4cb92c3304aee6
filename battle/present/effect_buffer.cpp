/*
 * Caches effect data by table row and queues the loads of effect files. Both managers take records
 * from a fixed pool through a free list and find them through an index by row, so a row has at
 * most one record in each. In the buffer manager a record is idle when it has neither references
 * nor a lock; idle records keep their data and count as room that Alloc may reclaim. In the
 * request manager a request waits in the pending list, gets a load when the limit allows, and
 * moves to the completed list in Update, where it stays until its references are gone.
 */
#include "battle/present/effect_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "battle/core/data_server.h"
#include "battle/core/fsm/heap.h"
#include "battle/core/tables/column_tables.h"

namespace BTL {

namespace {
constexpr const char* kBufferLabel = "戦闘エフェクトバッファ";
constexpr const char* kLoadLabel = "戦闘エフェクト読み込みリクエスト:CDataObj";

void EraseFirst(std::vector<CBtlEffectBuffer*>& list, CBtlEffectBuffer* r) {
  auto it = std::find(list.begin(), list.end(), r);
  if (it != list.end()) list.erase(it);
}
}  // namespace

CBtlEffectBuffer::~CBtlEffectBuffer() { Reset(); }

void CBtlEffectBuffer::Reset() {
  // The record owns its block even when Alloc was called without copy, so the caller must not free
  // that block after a successful Alloc.
  BtlHeapFree(data);
  data = nullptr;
  row = 0;
  references = 0;
  uses = 0;
  locked = 0;
  size = 0;
  idleAge = 0;
}

CBtlEffectBufferManager::~CBtlEffectBufferManager() { FreeAll(); }

void CBtlEffectBufferManager::Init(uint32_t capacity, uint32_t budget, uint32_t recordLimit, int32_t ageLimit,
                                   uint32_t rowCount) {
  // Must come before the pool is replaced: it walks the old records with the old capacity and
  // frees their data.
  FreeAll();
  records_.reset(capacity ? new CBtlEffectBuffer[capacity] : nullptr);
  capacity_ = capacity;
  budget_ = budget;
  recordLimit_ = recordLimit == 0 ? budget : recordLimit;
  ageLimit_ = ageLimit;
  used_ = idle_ = usedBytes_ = idleBytes_ = 0;
  free_.clear();
  // Popped from the back: record 0 is taken first.
  for (uint32_t i = capacity; i > 0; --i) free_.push_back(&records_[i - 1]);
  keep_.clear();
  expired_.clear();
  index_.assign(size_t(rowCount) + 1, nullptr);
}

CBtlEffectBuffer** CBtlEffectBufferManager::Slot(uint32_t row) { return row < index_.size() ? &index_[row] : nullptr; }

CBtlEffectBuffer* const* CBtlEffectBufferManager::Slot(uint32_t row) const {
  return row < index_.size() ? &index_[row] : nullptr;
}

CBtlEffectBuffer* CBtlEffectBufferManager::GetRecord(uint32_t row) const {
  CBtlEffectBuffer* const* s = Slot(row);
  return s ? *s : nullptr;
}

void* CBtlEffectBufferManager::GetData(uint32_t row) const {
  CBtlEffectBuffer* r = GetRecord(row);
  return r ? r->data : nullptr;
}

bool CBtlEffectBufferManager::CanAlloc(uint32_t row, uint32_t size) const {
  CBtlEffectBuffer* const* s = Slot(row);
  if (s == nullptr || *s != nullptr) return false;
  if (size > recordLimit_) return false;
  if (free_.empty() && idle_ == 0) return false;
  // Idle bytes are part of the used bytes and count as room. With a budget of 100, 80 used and 30
  // of those idle, a size of 50 still fits. The 64-bit sum cannot wrap.
  return uint64_t(budget_ - usedBytes_) + idleBytes_ >= size;
}

// MarkBusy and MarkIdle must run exactly once per change of IsIdle, because they only adjust the
// totals. Used bytes stay as they are, since an idle record still occupies its memory.
void CBtlEffectBufferManager::MarkBusy(CBtlEffectBuffer* r) {
  idle_ -= 1;
  idleBytes_ -= r->size;
}

void CBtlEffectBufferManager::MarkIdle(CBtlEffectBuffer* r) {
  idle_ += 1;
  idleBytes_ += r->size;
}

void CBtlEffectBufferManager::RemoveFromLists(CBtlEffectBuffer* r) {
  EraseFirst(keep_, r);
  EraseFirst(expired_, r);
}

void CBtlEffectBufferManager::FreeRecord(CBtlEffectBuffer* r) {
  // The totals, the index slot and the lists are settled before Reset, which clears the size, row
  // and counts they depend on.
  if (r->IsIdle()) MarkBusy(r);
  used_ -= 1;
  usedBytes_ -= r->size;
  if (CBtlEffectBuffer** s = Slot(r->row)) *s = nullptr;
  RemoveFromLists(r);
  r->Reset();
  free_.push_back(r);
}

void CBtlEffectBufferManager::InsertKeep(CBtlEffectBuffer* r) {
  // Keeps the list ascending by uses, with equal records in order of insertion: into 1, 3, 3 a
  // record with 2 goes second and one with 3 goes last.
  auto it = std::find_if(keep_.begin(), keep_.end(), [r](CBtlEffectBuffer* e) { return e->uses > r->uses; });
  keep_.insert(it, r);
}

void CBtlEffectBufferManager::InsertExpired(CBtlEffectBuffer* r) {
  // Keeps the longest idle record first, so that it is reclaimed first; a record of equal age goes
  // in front.
  auto it =
      std::find_if(expired_.begin(), expired_.end(), [r](CBtlEffectBuffer* e) { return e->idleAge <= r->idleAge; });
  expired_.insert(it, r);
}

uint32_t CBtlEffectBufferManager::Reclaim(uint32_t n) {
  uint32_t freed = 0;
  for (std::vector<CBtlEffectBuffer*>* list : {&expired_, &keep_}) {
    // The index advances only past busy records, because freeing one erases it from this list and
    // moves the next into its place.
    for (size_t i = 0; i < list->size() && freed < n;) {
      CBtlEffectBuffer* r = (*list)[i];
      if (r->IsIdle()) {
        FreeRecord(r);  // leaves the list
        ++freed;
      } else {
        ++i;
      }
    }
  }
  return freed;
}

uint32_t CBtlEffectBufferManager::ReclaimBytes(uint32_t bytes) {
  uint32_t freed = 0;
  for (std::vector<CBtlEffectBuffer*>* list : {&expired_, &keep_}) {
    for (size_t i = 0; i < list->size() && freed < bytes;) {
      CBtlEffectBuffer* r = (*list)[i];
      if (r->IsIdle()) {
        // The size is added first because FreeRecord resets it to zero. Whole records are freed,
        // so the sum may exceed the request.
        freed += r->size;
        FreeRecord(r);
      } else {
        ++i;
      }
    }
  }
  return freed;
}

bool CBtlEffectBufferManager::Alloc(uint32_t row, int32_t references, uint32_t size, const void* data, bool copy) {
  CBtlEffectBuffer** s = Slot(row);
  if (s == nullptr || *s != nullptr) return false;
  if (size > recordLimit_ || references < 0) return false;
  if (copy && data == nullptr && size != 0) return false;
  // Refuse before reclaiming anything when no room can be made.
  if (free_.empty() && idle_ == 0) return false;
  if (uint64_t(budget_ - usedBytes_) + idleBytes_ < size) return false;
  if (free_.empty() && Reclaim(1) == 0) return false;
  // The shortfall is worked out after Reclaim, which may already have freed bytes. With a budget
  // of 100, 80 used and a size of 50, it asks for 30.
  if (budget_ - usedBytes_ < size) ReclaimBytes(size - (budget_ - usedBytes_));
  if (budget_ - usedBytes_ < size) return false;
  void* block = const_cast<void*>(data);
  if (copy) {
    block = BtlHeapAlloc(kHeapTag, size ? size : 1, kBufferLabel, 16);
    if (block == nullptr) return false;
    if (size) std::memcpy(block, data, size);
  }
  CBtlEffectBuffer* r = free_.back();
  free_.pop_back();
  r->row = row;
  r->references = references;
  r->uses = references;
  r->locked = 0;
  r->size = size;
  r->data = block;
  r->idleAge = 0;
  *s = r;
  used_ += 1;
  usedBytes_ += size;
  // Zero references are allowed: the data is then cached at once as idle and may be reclaimed by a
  // later Alloc.
  if (r->IsIdle()) MarkIdle(r);
  InsertKeep(r);
  return true;
}

bool CBtlEffectBufferManager::AddRef(uint32_t row, int32_t n) {
  CBtlEffectBuffer* r = GetRecord(row);
  if (r == nullptr || n <= 0) return false;
  const bool wasIdle = r->IsIdle();
  r->references += n;
  // Release never lowers uses, so it reflects how often a row was wanted until Tick expires the
  // record. The keep list is not reordered here; the next Tick does that.
  r->uses += n;
  r->idleAge = 0;
  if (wasIdle) MarkBusy(r);
  return true;
}

bool CBtlEffectBufferManager::Release(uint32_t row) {
  CBtlEffectBuffer* r = GetRecord(row);
  // A locked record without references is busy but holds nothing to give back.
  if (r == nullptr || r->references <= 0) return false;
  r->references -= 1;
  if (r->IsIdle()) MarkIdle(r);
  return true;
}

void CBtlEffectBufferManager::ClearRefs(uint32_t row) {
  CBtlEffectBuffer* r = GetRecord(row);
  // Leaving early for an idle record prevents counting it as idle twice. A locked record loses its
  // references but stays busy until UnlockAll.
  if (r == nullptr || r->IsIdle()) return;
  r->references = 0;
  if (r->IsIdle()) MarkIdle(r);
}

void CBtlEffectBufferManager::Lock(uint32_t row) {
  CBtlEffectBuffer* r = GetRecord(row);
  if (r == nullptr || r->locked) return;
  const bool wasIdle = r->IsIdle();
  r->locked = 1;
  if (wasIdle) MarkBusy(r);
}

void CBtlEffectBufferManager::UnlockAll() {
  for (uint32_t i = 0; i < capacity_; ++i) {
    CBtlEffectBuffer& r = records_[i];
    if (!r.locked) continue;
    r.locked = 0;
    if (r.IsIdle()) MarkIdle(&r);
  }
}

// Rebuilds both lists from the pool, since uses and ages have changed since the last call. With an
// age limit of 3, a record left idle moves to the expired list on its third Tick.
void CBtlEffectBufferManager::Tick() {
  keep_.clear();
  expired_.clear();
  for (uint32_t i = 0; i < capacity_; ++i) {
    CBtlEffectBuffer& r = records_[i];
    // A freed record has row 0, which may belong to another record, so the index must point back
    // to this very one.
    if (GetRecord(r.row) != &r) continue;  // not in use
    if (r.IsIdle()) r.idleAge += 1;
    if (r.idleAge < ageLimit_) {
      InsertKeep(&r);
    } else {
      // If the record is used again, its count starts over and old popularity no longer protects
      // it.
      r.uses = 0;
      InsertExpired(&r);
    }
  }
}

void CBtlEffectBufferManager::FreeAllIdle() {
  for (uint32_t i = 0; i < capacity_; ++i) {
    CBtlEffectBuffer& r = records_[i];
    if (GetRecord(r.row) == &r && r.IsIdle()) FreeRecord(&r);
  }
}

void CBtlEffectBufferManager::FreeAll() {
  for (uint32_t i = 0; i < capacity_; ++i) {
    CBtlEffectBuffer& r = records_[i];
    if (GetRecord(r.row) == &r) FreeRecord(&r);
  }
}

int64_t CBtlEffectBufferManager::CountReferences() const {
  int64_t n = 0;
  for (uint32_t i = 0; i < capacity_; ++i) n += records_[i].references;
  return n;
}

// ---------------------------------------------------------------------------

CBtlEffectRR::~CBtlEffectRR() {
  delete load;
  load = nullptr;
}

CBtlEffectRRManager::~CBtlEffectRRManager() { ReleaseAll(); }

void CBtlEffectRRManager::Init(uint32_t capacity, uint32_t maxLoads, Callback issue, Callback complete, void* user,
                               uint32_t rowCount) {
  ReleaseAll();
  requests_.reset(capacity ? new CBtlEffectRR[capacity] : nullptr);
  capacity_ = capacity;
  maxLoads_ = maxLoads;
  inFlight_ = 0;
  updating_ = 0;
  issue_ = issue;
  complete_ = complete;
  user_ = user;
  completed_.clear();
  pending_.clear();
  free_.clear();
  for (uint32_t i = capacity; i > 0; --i) free_.push_back(&requests_[i - 1]);
  index_.assign(size_t(rowCount) + 1, nullptr);
}

CBtlEffectRR* CBtlEffectRRManager::Find(uint32_t row) const { return row < index_.size() ? index_[row] : nullptr; }

void CBtlEffectRRManager::Issue(CBtlEffectRR* r) {
  if (issue_) issue_(r, user_);
  // The issue callback may have dropped the last reference, in which case no load is made.
  if (r->references <= 0) return;
  r->load = loader_ ? loader_(r->row, user_) : MakeEffectLoad(r->row);
  // A load that could not be made is tried again by a later update.
  if (r->load != nullptr) inFlight_ += 1;
}

bool CBtlEffectRRManager::IsFinished(const CBtlEffectRR* r) const {
  if (r->load == nullptr) return false;
  if (finished_) return finished_(r->load, user_);
  // A failed load is finished too, so the complete callback has to tell the two apart.
  return r->load->IsLoaded() || r->load->IsFailed();
}

bool CBtlEffectRRManager::Request(uint32_t row, uint32_t mode) {
  if (row >= index_.size()) return false;
  if (CBtlEffectRR* r = index_[row]) {
    // Requests for the same row share one entry and one load, and the latest mode wins. This also
    // holds for a completed request, which is not loaded again.
    r->references += 1;
    r->mode = mode;
    return true;
  }
  if (free_.empty()) return false;
  CBtlEffectRR* r = free_.back();
  free_.pop_back();
  r->row = row;
  r->references = 1;
  r->mode = mode;
  r->load = nullptr;
  index_[row] = r;
  pending_.push_back(r);
  // Over the limit the request simply stays pending without a load, and Update issues it later.
  if (inFlight_ < maxLoads_) Issue(r);
  return true;
}

void CBtlEffectRRManager::Free(CBtlEffectRR* r) {
  // The load is given back to the limit here and not on completion, so a completed request that
  // keeps its load still occupies a place. With a limit of 1, the next load waits until that
  // request is freed.
  if (r->load != nullptr) inFlight_ -= 1;
  if (r->row < index_.size() && index_[r->row] == r) index_[r->row] = nullptr;
  delete r->load;
  r->load = nullptr;
  r->references = 0;
  r->row = 0;
  r->mode = 0;
  free_.push_back(r);
}

void CBtlEffectRRManager::Release(uint32_t row) {
  CBtlEffectRR* r = Find(row);
  if (r == nullptr) return;
  r->references -= 1;
  if (r->references <= 0) Cancel(row);
}

void CBtlEffectRRManager::Cancel(uint32_t row) {
  CBtlEffectRR* r = Find(row);
  if (r == nullptr) return;
  r->references = 0;
  // During Update a callback may cancel requests; only the count is cleared then, and Update
  // itself removes the entry, so its loops never lose a record under them.
  if (updating_) return;
  for (std::vector<CBtlEffectRR*>* list : {&completed_, &pending_}) {
    auto it = std::find(list->begin(), list->end(), r);
    if (it != list->end()) {
      list->erase(it);
      Free(r);
      return;
    }
  }
}

void CBtlEffectRRManager::Update() {
  updating_ = 1;
  // Walks a copy because entries are erased from pending_ on the way and callbacks may add new
  // ones.
  std::vector<CBtlEffectRR*> walk = pending_;
  for (CBtlEffectRR* r : walk) {
    if (IsFinished(r)) {
      if (complete_) complete_(r, user_);
      pending_.erase(std::find(pending_.begin(), pending_.end(), r));
      if (r->references > 0)
        completed_.push_back(r);
      else
        Free(r);
    } else if (r->references > 0) {
      if (r->load == nullptr && inFlight_ < maxLoads_) Issue(r);
    } else {
      pending_.erase(std::find(pending_.begin(), pending_.end(), r));
      Free(r);
    }
  }
  // Runs after the walk, so that completed requests cancelled by its callbacks are freed in the
  // same update.
  for (size_t i = 0; i < completed_.size();) {
    if (completed_[i]->references <= 0) {
      CBtlEffectRR* r = completed_[i];
      completed_.erase(completed_.begin() + long(i));
      Free(r);
    } else {
      ++i;
    }
  }
  updating_ = 0;
}

void CBtlEffectRRManager::ReleaseAll() {
  for (uint32_t i = 0; i < capacity_; ++i) {
    CBtlEffectRR& r = requests_[i];
    delete r.load;
    // Cleared because the request's destructor deletes its load as well.
    r.load = nullptr;
  }
  inFlight_ = 0;
}

CDataObj* MakeEffectLoad(uint32_t row) {
  CKz5BtlFileEF* table = CKz5BtlFileEF::GetInstance();
  if (table == nullptr) return nullptr;
  char path[256];
  // Without a path the result is null, and the request stays pending to be tried again.
  if (table->MakeFilePath(path, sizeof path, int32_t(row)) == nullptr) return nullptr;
  (void)kLoadLabel;
  return new CDataObj(path, false, false, false);
}

}  // namespace BTL
