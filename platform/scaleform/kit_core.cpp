// The kit heap over the installed allocator, counted objects, the kit clock
// and the log's printf form.
#include "platform/scaleform/kit_core.h"

#include <cstdio>

namespace Scaleform {
namespace {
// These are atomic because kit objects shared by the movie's thread and the render thread can be
// freed on either.
std::atomic<SysAlloc*> gAllocator{nullptr};
std::atomic<size_t> gMinAlign{16};
std::atomic<size_t> gLiveBytes{0};
std::atomic<uint64_t> gAllocCount{0};
std::atomic<Timer::TimerOverride*> gTimer{nullptr};

// Every block starts with a header of at least 16 bytes (the alignment).
constexpr size_t kHeader = 16;
}  // namespace

void System::Init(const MemoryHeap::HeapDesc& desc, SysAlloc* allocator) {
  SysAlloc* none = nullptr;
  if (allocator == nullptr) return;
  // The exchange succeeds only while no allocator is set. An alignment below 16 or not a power of
  // two becomes 16: 32 is kept, 24 is not.
  if (gAllocator.compare_exchange_strong(none, allocator))
    gMinAlign = desc.MinAlign >= kHeader && (desc.MinAlign & (desc.MinAlign - 1)) == 0 ? desc.MinAlign : kHeader;
}
bool System::IsInitialized() { return gAllocator.load() != nullptr; }
void System::ResetForTest() { gAllocator = nullptr; }

namespace Memory {
void* Alloc(size_t size) {
  SysAlloc* a = gAllocator.load();
  if (a == nullptr || size > size_t(-1) - 64) return nullptr;
  const size_t align = gMinAlign.load();
  // The header is as long as the alignment, so the returned pointer stays aligned. With 64, the
  // size sits at p + 48, the length at p + 56 and the block at p + 64.
  const size_t header = align > kHeader ? align : kHeader;
  uint8_t* p = static_cast<uint8_t*>(a->Alloc(size + header, align));
  if (p == nullptr) return nullptr;
  // The block's size and the header's length sit just before the block.
  *reinterpret_cast<size_t*>(p + header - 16) = size;
  *reinterpret_cast<size_t*>(p + header - 8) = header;
  gLiveBytes.fetch_add(size);
  gAllocCount.fetch_add(1);
  return p + header;
}

void Free(void* ptr) {
  if (ptr == nullptr) return;
  SysAlloc* a = gAllocator.load();
  uint8_t* user = static_cast<uint8_t*>(ptr);
  // The header's length is read from the block itself to find the start that the allocator handed
  // out.
  const size_t header = *reinterpret_cast<size_t*>(user - 8);
  const size_t size = *reinterpret_cast<size_t*>(user - 16);
  uint8_t* p = user - header;
  gLiveBytes.fetch_sub(size);
  if (a != nullptr) a->Free(p, size + header, gMinAlign.load());
}

size_t LiveBytes() { return gLiveBytes.load(); }
uint64_t AllocCount() { return gAllocCount.load(); }
}  // namespace Memory

void* RefCountBase::operator new(size_t size) {
  void* p = Memory::Alloc(size);
  // Throwing keeps constructors from running on null; CreateMovie, CreateInstance and Capture
  // catch it.
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void RefCountBase::operator delete(void* ptr) { Memory::Free(ptr); }

namespace Timer {
void SetTimerOverride(TimerOverride* timer) { gTimer = timer; }
TimerOverride* GetTimerOverride() { return gTimer.load(); }
uint64_t GetNanoseconds() {
  // Loaded once, so the pointer tested is also the one called if the override is changed
  // meanwhile.
  TimerOverride* t = gTimer.load();
  return t != nullptr ? t->GetNanoseconds() : 0;
}
}  // namespace Timer

void Log::Printf(int messageType, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Print(messageType, format, args);
  va_end(args);
}

}  // namespace Scaleform
