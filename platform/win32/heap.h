// The process heap and large address-space reservations.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::win32 {

// Process heap: null on failure. HeapBlockSize gives the usable size of a
// live block (at least what was asked).
void* HeapAlloc(size_t size);
void HeapFree(void* p);
size_t HeapBlockSize(const void* p);

// Reserves address space for a large heap; pages are committed by the
// system on first touch, so untouched parts cost no memory. Null on failure.
void* ReserveMemory(size_t size);
void ReleaseMemory(void* p, size_t size);

// Physical memory: total and available bytes. Available is what the system
// can hand out without swapping, the page cache it can drop included.
struct MemoryStatus {
  uint64_t totalPhys;
  uint64_t availPhys;
};
MemoryStatus GetMemoryStatus();
// Tests: GetMemoryStatus answers *status (read at each call) until called
// again with null.
void SetMemoryStatusForTest(const MemoryStatus* status);
// The "MemAvailable:" figure of /proc/meminfo text, in bytes.
bool ParseMemAvailable(const char* meminfo, uint64_t* outBytes);

}  // namespace platform::win32
