// The core of our UI movie kit: the allocator the game installs and the
// kit's heap over it (every kit object and every container of the kit takes
// its memory there), the kit's reference counting, its time (only through
// the timer override the game installs) and its log.
#pragma once
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Scaleform {

// ---- memory -------------------------------------------------------------------

class SysAllocBase {
 public:
  virtual ~SysAllocBase() = default;
  // Two hooks of the heap engine, which our kit does not use.
  virtual bool InitHeapEngine(const void*) { return false; }
  virtual void ShutdownHeapEngine() {}
};

class SysAlloc : public SysAllocBase {
 public:
  virtual void* Alloc(size_t size, size_t align) = 0;
  virtual void Free(void* ptr, size_t size, size_t align) = 0;
  virtual void* Realloc(void* oldPtr, size_t oldSize, size_t newSize, size_t align) = 0;
};

namespace MemoryHeap {
struct HeapDesc {
  unsigned Flags = 0;
  size_t MinAlign = 16;
  size_t Granularity = 0x4000;
  size_t Reserve = 0x4000;
  size_t Threshold = ~size_t(0);
  size_t Limit = 0;
  unsigned HeapId = 0;
  unsigned Arena = 0;
};
}  // namespace MemoryHeap

class System {
 public:
  // Installs the allocator through which the kit takes all its memory. The
  // first call wins; later calls change nothing.
  static void Init(const MemoryHeap::HeapDesc& desc, SysAlloc* allocator);
  static bool IsInitialized();
  // Test aid: forgets the allocator (nothing the kit holds may be alive).
  static void ResetForTest();
};

namespace Memory {
// From the installed allocator, with a small header so that Free knows the
// size; null when none is installed or it refuses.
void* Alloc(size_t size);
void Free(void* ptr);
// Bytes allocated and not freed, and calls made (tests, benchmarks).
size_t LiveBytes();
uint64_t AllocCount();
}  // namespace Memory

// A standard allocator over the kit heap; throws std::bad_alloc (caught at
// the kit's outer calls) when the heap refuses.
template <class T>
struct KitAllocator {
  using value_type = T;
  KitAllocator() = default;
  template <class U>
  KitAllocator(const KitAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = Memory::Alloc(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { Memory::Free(p); }
  template <class U>
  bool operator==(const KitAllocator<U>&) const {
    return true;
  }
};
template <class T>
using KitVector = std::vector<T, KitAllocator<T>>;
using KitString = std::basic_string<char, std::char_traits<char>, KitAllocator<char>>;

// Kit objects are counted: the count starts at 1; Release at 0 deletes.
// They live on the kit heap.
class RefCountBase {
 public:
  RefCountBase() = default;
  RefCountBase(const RefCountBase&) = delete;
  RefCountBase& operator=(const RefCountBase&) = delete;
  virtual ~RefCountBase() = default;
  void AddRef() { count_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int32_t GetRefCount() const { return count_.load(); }
  static void* operator new(size_t size);
  static void operator delete(void* ptr);

 protected:
  std::atomic<int32_t> count_{1};
};

// Holds one reference.
template <class T>
class Ptr {
 public:
  Ptr() = default;
  // Takes over the reference of a new object.
  static Ptr Adopt(T* p) {
    Ptr r;
    r.p_ = p;
    return r;
  }
  Ptr(T* p) : p_(p) {  // NOLINT: takes a reference of its own
    if (p_) p_->AddRef();
  }
  Ptr(const Ptr& o) : Ptr(o.p_) {}
  Ptr(Ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Ptr& operator=(Ptr o) {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ptr() {
    if (p_) p_->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { *this = Ptr(); }

 private:
  T* p_ = nullptr;
};

// ---- time -----------------------------------------------------------------------

namespace Timer {
class TimerOverride {
 public:
  virtual ~TimerOverride() = default;
  virtual uint64_t GetNanoseconds() = 0;
  virtual uint64_t GetRawTicks() = 0;
  virtual uint64_t GetRawFrequency() = 0;
};
// The kit's clock. Without an override the kit's time stands at 0.
void SetTimerOverride(TimerOverride* timer);
TimerOverride* GetTimerOverride();
uint64_t GetNanoseconds();
}  // namespace Timer

// ---- log --------------------------------------------------------------------------

class Log : public RefCountBase {
 public:
  // Message types.
  enum : int { kMessageError = 1, kMessageWarning = 2, kMessageText = 3 };
  virtual void Print(int messageType, const char* format, va_list args) = 0;
  void Printf(int messageType, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

}  // namespace Scaleform
