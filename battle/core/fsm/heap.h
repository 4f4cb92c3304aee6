// The battle heap: every battle allocation names a category tag ("BTL_MAIN",
// "DATA_SERVER" and the like) and a label, which say what the block is for
// but do not change where it comes from (the engine's process heap). The
// heap counts its live blocks so that a run can show it gave back all it
// took.
#pragma once
#include <cstddef>
#include <cstdint>

namespace BTL {

// Null when the engine heap has no room. Alignments below 16 give 16.
void* BtlHeapAlloc(const char* tag, size_t size, const char* label, uint32_t alignment);
// Frees a BtlHeapAlloc block; null does nothing.
void BtlHeapFree(void* block);
// The same release, given the arguments of the allocation (a constructor
// that fails after its allocation uses them).
void BtlHeapFreeTagged(void* block, const char* tag, const char* label, uint32_t alignment);
void BtlHeapFreeTagged2(void* block, const char* tag, const char* label, uint32_t alignment);
// Blocks allocated and not yet freed.
int64_t BtlHeapLiveBlocks();

// The battle debug log (also reached as DebugPrintf2): prints nothing.
inline void DebugPrintf(const char*, ...) {}
inline void DebugPrintf2(const char*, ...) {}

}  // namespace BTL
