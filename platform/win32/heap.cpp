/*
 * Wraps malloc and mmap for the heap calls and works out the memory figures from the system.
 * GetMemoryStatus first looks for a test's answer, then reads /proc/meminfo through
 * ParseMemAvailable and falls back to sysconf when that yields nothing.
 */
#include "platform/win32/heap.h"

#include <atomic>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::win32 {

// malloc(0) may return null; asking for one byte keeps null meaning failure.
void* HeapAlloc(size_t size) { return std::malloc(size ? size : 1); }
void HeapFree(void* p) { std::free(p); }
size_t HeapBlockSize(const void* p) { return p ? malloc_usable_size(const_cast<void*>(p)) : 0; }

void* ReserveMemory(size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// size must be the one given to ReserveMemory, since munmap frees exactly the range it is told.
void ReleaseMemory(void* p, size_t size) {
  if (p) munmap(p, size);
}

bool ParseMemAvailable(const char* meminfo, uint64_t* outBytes) {
  const char* line = meminfo ? std::strstr(meminfo, "MemAvailable:") : nullptr;
  if (!line || (line != meminfo && line[-1] != '\n')) return false;
  unsigned long long kib = 0;
  // The limit is checked before multiplying by 1024, so the result cannot wrap. On false *outBytes
  // is untouched.
  if (std::sscanf(line, "MemAvailable: %llu kB", &kib) != 1 || kib > UINT64_MAX / 1024) return false;
  *outBytes = static_cast<uint64_t>(kib) * 1024;
  return true;
}

namespace {
// Holds the caller's pointer, so the object must outlive its use here.
std::atomic<const MemoryStatus*> gTestStatus{nullptr};
}

void SetMemoryStatusForTest(const MemoryStatus* status) { gTestStatus.store(status); }

MemoryStatus GetMemoryStatus() {
  if (const MemoryStatus* test = gTestStatus.load()) return *test;
  long pages = sysconf(_SC_PHYS_PAGES);
  long page = sysconf(_SC_PAGESIZE);
  MemoryStatus s{};
  if (pages > 0 && page > 0) s.totalPhys = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page);
  // Available memory counts the page cache the system can drop, as Windows
  // does; the free pages alone leave it out and shrink as files are read.
  char text[4096];
  size_t n = 0;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
  }
  // If the file could not be opened, n is 0 and the empty text sends the code to the fallback.
  text[n] = 0;
  if (!ParseMemAvailable(text, &s.availPhys)) {
    long avail = sysconf(_SC_AVPHYS_PAGES);
    if (avail > 0 && page > 0) s.availPhys = static_cast<uint64_t>(avail) * static_cast<uint64_t>(page);
  }
  return s;
}

}  // namespace platform::win32
