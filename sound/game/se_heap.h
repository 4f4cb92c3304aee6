// The sound-effect heap: a first-fit block heap over one 24 MiB buffer
// (4096-byte alignment, 128 block records) in which sound-effect bank
// images live. Made once at sound start-up and kept for the whole run.
#pragma once
#include <cstdint>

constexpr uint32_t kSeHeapBytes = 24u * 1024u * 1024u;
constexpr uint32_t kSeHeapRecords = 128;

// Makes the heap (once; later calls do nothing).
void InitSeHeap();
// A block of the heap (group key 0), null when it does not fit or the heap
// was not made.
void* SeHeapAlloc(uint32_t size);
void SeHeapFree(void* block);
// Bytes not in use (0 before InitSeHeap).
uint32_t SeHeapFreeBytes();
