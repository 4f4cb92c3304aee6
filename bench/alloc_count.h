// Heap allocation counting for the benchmarks that report "allocations":
// this program's operator new (both forms) counts one allocation while
// gCounting is set. It defines the replaceable operators, so one file of a
// benchmark program includes it.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<bool> gCounting{false};
inline std::atomic<uint64_t> gAllocations{0};
inline void CountAllocation() {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(size_t size) {
  bench::CountAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  bench::CountAllocation();
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
