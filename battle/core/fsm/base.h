// The root of every battle class. It keeps three 32-bit words (the middle
// one a status word in which derived classes keep bits of their own) and a
// pointer to itself. Battle objects that live alone come from the battle
// heap: `new (tag, label) T(...)` names the heap category, a plain `new`
// uses none, and deleting frees the block back to the battle heap.
#pragma once
#include <cstddef>
#include <cstdint>

#include "battle/core/fsm/heap.h"

namespace BTL {

class CBase {
 public:
  CBase() { InitBase(); }
  virtual ~CBase() = default;
  CBase(const CBase&) = delete;
  CBase& operator=(const CBase&) = delete;

  // The three words zero, the self pointer set.
  void InitBase() {
    word0_ = 0;
    stateWord_ = 0;
    word2_ = 0;
    self_ = this;
  }

  uint32_t StateWord() const { return stateWord_; }
  void SetStateWord(uint32_t word) { stateWord_ = word; }
  const CBase* Self() const { return self_; }

  // Null when the battle heap has no room (the object is then not built).
  static void* operator new(size_t size, const char* tag, const char* label) noexcept {
    return BtlHeapAlloc(tag, size, label, 16);
  }
  static void* operator new(size_t size) noexcept { return BtlHeapAlloc(nullptr, size, nullptr, 16); }
  static void operator delete(void* p, const char*, const char*) noexcept { BtlHeapFree(p); }
  static void operator delete(void* p) noexcept { BtlHeapFree(p); }

 private:
  uint32_t word0_ = 0;
  uint32_t stateWord_ = 0;
  uint32_t word2_ = 0;
  CBase* self_ = nullptr;
};

}  // namespace BTL
