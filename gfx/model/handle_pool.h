// Fixed pools of records addressed by 64-bit handles: slot in bits 0-15,
// the allocation's serial number in bits 16-47, the list number in bits
// 48-63. A handle is good while its slot stores the same value, so a handle
// kept after its object went (or after the slot was reused, which takes a
// new serial) is refused instead of followed. New records are linked at the
// head of the list, so walking from the head visits the newest first.
//
// A record type carries `uint64_t handle` and `Record* prev, *next`; a
// record with an `engine Mutex lock` member has it set up on allocation and
// torn down on release.
#pragma once
#include <cstdint>

#include "engine/thread.h"

constexpr uint32_t kHandleSerialWrap = 0x7FFFFFFF;

constexpr int HandleSlot(uint64_t h) { return static_cast<int>(h & 0xFFFF); }
constexpr uint32_t HandleSerial(uint64_t h) { return static_cast<uint32_t>((h >> 16) & 0xFFFFFFFFull); }

template <typename Record, int N>
class HandlePool {
 public:
  // Serial counter 1, empty list, every slot free in order.
  void Init() {
    for (int i = 0; i < N; ++i) free_[i] = static_cast<uint16_t>(i);
    used_ = 0;
    serial_ = 1;
    head_ = tail_ = nullptr;
    count_ = 0;
  }

  // 0 when every slot is taken.
  uint64_t Alloc(uint32_t list) {
    if (used_ >= N) return 0;
    const int slot = free_[used_];
    ++serial_;
    ++count_;
    ++used_;
    if (static_cast<uint32_t>(serial_) >= kHandleSerialWrap) serial_ = 1;
    const uint64_t handle = (((uint64_t{list} << 32) | (serial_ & 0xFFFFFFFFull)) << 16) | uint64_t(slot);
    Record* r = &records_[slot];
    r->handle = handle;
    if constexpr (requires { r->lock; }) MutexInit(&r->lock);
    r->prev = nullptr;
    r->next = head_;
    if (head_) head_->prev = r;
    head_ = r;
    if (!tail_) tail_ = r;
    return handle;
  }

  // Only the handle stored in its slot frees it; anything else is ignored.
  void Free(uint64_t handle) {
    Record* r = Find(handle);
    if (!r) return;
    if constexpr (requires { r->lock; }) MutexLock(&r->lock);
    if (r->prev) r->prev->next = r->next;
    if (r->next) r->next->prev = r->prev;
    if (head_ == r) head_ = r->next;
    if (tail_ == r) tail_ = r->prev;
    r->prev = r->next = nullptr;
    r->handle = 0;
    if constexpr (requires { r->lock; }) {
      MutexUnlock(&r->lock);
      MutexTerm(&r->lock);
    }
    --used_;
    --count_;
    free_[used_] = static_cast<uint16_t>(HandleSlot(handle));
  }

  // The record whose slot stores exactly this handle, or null.
  Record* Find(uint64_t handle) {
    if (handle == 0) return nullptr;
    const int slot = HandleSlot(handle);
    if (slot >= N) return nullptr;
    Record* r = &records_[slot];
    return r->handle == handle ? r : nullptr;
  }
  const Record* Find(uint64_t handle) const { return const_cast<HandlePool*>(this)->Find(handle); }

  Record* head() const { return head_; }
  Record* tail() const { return tail_; }
  Record* slot(int i) { return &records_[i]; }
  int used() const { return used_; }
  int count() const { return count_; }
  uint64_t serialCounter() const { return serial_; }
  // Tests: move the serial counter.
  void SetSerialCounter(uint64_t serial) { serial_ = serial; }

 private:
  uint16_t free_[N] = {};
  int used_ = 0;
  uint64_t serial_ = 1;
  Record* head_ = nullptr;
  Record* tail_ = nullptr;
  int count_ = 0;
  Record records_[N] = {};
};
