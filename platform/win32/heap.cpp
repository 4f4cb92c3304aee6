#include "platform/win32/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace plat {

void* HeapAlloc(size_t size) { return std::malloc(size ? size : 1); }
void HeapFree(void* p) { std::free(p); }
size_t HeapBlockSize(const void* p) { return p ? malloc_usable_size(const_cast<void*>(p)) : 0; }

void* ReserveMemory(size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void ReleaseMemory(void* p, size_t size) {
  if (p) munmap(p, size);
}

MemoryStatus GetMemoryStatus() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long avail = sysconf(_SC_AVPHYS_PAGES);
  long page = sysconf(_SC_PAGESIZE);
  MemoryStatus s{};
  if (pages > 0 && page > 0) s.totalPhys = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page);
  if (avail > 0 && page > 0) s.availPhys = static_cast<uint64_t>(avail) * static_cast<uint64_t>(page);
  return s;
}

}  // namespace plat
