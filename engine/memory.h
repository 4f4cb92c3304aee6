// Memory: aligned blocks from the process heap with a byte counter, fixed
// pools of equal blocks, first-fit block heaps (the main heap among them),
// the registry of managed address ranges, memory statistics and the
// per-thread scratch area.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/list.h"
#include "engine/thread.h"

// ---- process heap ----------------------------------------------------------

// Aligned block of the process heap; alignments below 9 give 8. Null when the
// heap refuses or the size cannot be served (the counter is then unchanged).
void* MemAlloc(uint64_t size, uint32_t alignment);
// Nonzero on success; a null pointer is refused with 0.
int MemFree(void* p);
void MemCountAdd(uint64_t bytes);
void MemCountSub(uint64_t bytes);

// ---- registered address ranges ---------------------------------------------

constexpr uint32_t kHeapTagHeap = 0x45585048;      // 'EXPH'
constexpr uint32_t kHeapTagFrame = 0x46524D48;     // 'FRMH'
constexpr uint32_t kHeapTagFreeList = 0x554E5448;  // 'UNTH'

// Header of a managed range; it heads a fixed pool's memory.
struct HeapRangeHeader {
  uint32_t tag;
  IntrusiveLink link;      // in the list of the range that contains it
  IntrusiveList children;  // ranges registered inside this one
  uint8_t* begin;          // first block
  uint8_t* end;
  uint8_t kind;  // caller-defined
  void* freeHead;
  uint32_t blockSize;
};
static_assert(sizeof(HeapRangeHeader) == 88);

// Insert into / remove from the innermost registered range containing the
// header. Unregistering a header that is not registered does nothing.
void HeapRegister(HeapRangeHeader* header);
void HeapUnregister(HeapRangeHeader* header);
// The list of ranges inside the innermost registered range that contains
// the address; the registry root when none does.
IntrusiveList* FindHeapForAddress(const void* address);
// ">>>> Dump [Heap|Frame|FreeList ]" and the range.
void HeapPrintKind(const HeapRangeHeader* header);

// ---- fixed pools -------------------------------------------------------------

// Equal blocks cut from caller memory, on a free list under the pool's lock.
// Free blocks keep the address of the next free block in their first 8
// bytes, so blocks are at least 8 bytes.
struct FixedPool {
  Mutex lock;
  HeapRangeHeader* range = nullptr;  // null when the pool is not usable

  // False when the block size is below 8 or not one block fits after the
  // 88-byte header; the pool is then unusable. The header is written at the
  // start of the memory, which should be 8-byte aligned (MemAlloc's minimum).
  static bool Init(FixedPool* pool, void* memory, size_t length, uint32_t blockSize, uint32_t alignment, uint8_t kind);
  // Unregisters the range and deletes the lock; the pool is unusable after.
  static void Term(FixedPool* pool);
  static void* Alloc(FixedPool* pool);
  static void Free(FixedPool* pool, void* block);
  static uint32_t CountFree(FixedPool* pool);
  // Memory that Init needs for `count` blocks.
  static size_t BytesNeeded(uint32_t blockSize, uint32_t count, uint32_t alignment);
  static void PrintUsage(FixedPool* pool);
};

// ---- block heaps ---------------------------------------------------------------

struct BlockHeapNode {
  BlockHeapNode* prev;
  BlockHeapNode* next;
  uint8_t used;
  uint8_t groupKey;
  uint64_t start;
  uint32_t size;
  void* user;          // aligned address handed out; null when free
  uint32_t requested;  // rounded up to 4
};
static_assert(sizeof(BlockHeapNode) == 56);

struct BlockHeapDesc {
  void* memory;
  uint32_t size;
  void* nodeMemory;  // 8-byte aligned (MemAlloc gives that)
  uint32_t nodeCount;
  uint32_t nodeMemoryLength;  // FixedPool::BytesNeeded(56, nodeCount, 4)
};

// First-fit heap over one region; its bookkeeping nodes come from a fixed
// pool over the description's node memory, so it never allocates.
struct BlockHeap {
  BlockHeapNode* first = nullptr;
  Mutex lock;
  FixedPool nodePool;
  uint32_t totalSize = 0;
  uint32_t nodeCount = 0;
  uint32_t alignment = 0;

  static void Init(BlockHeap* heap, const BlockHeapDesc& desc);
  // Null when no free block fits, no node is left for the split, or the
  // request does not fit the heap's 32-bit sizes.
  static void* Alloc(BlockHeap* heap, uint64_t size, uint8_t groupKey);
  // Frees and merges with free neighbours; a pointer that no used block
  // carries is ignored.
  static void Free(BlockHeap* heap, void* p);
  // Frees every used block with the key; key 0 is refused.
  static void FreeGroup(BlockHeap* heap, uint8_t groupKey);
  static void SetAlignment(BlockHeap* heap, uint32_t alignment);
  static uint32_t GetFreeTotal(BlockHeap* heap);
  static uint32_t GetUsedTotal(BlockHeap* heap);
  static uint32_t GetLargestFree(BlockHeap* heap);
  // Consistency of the node list; true when every test passes.
  static bool Check(BlockHeap* heap);
};

// ---- the main heap -----------------------------------------------------------

constexpr uint32_t kMainHeapSize = 0x64000000;
constexpr uint32_t kMainHeapNodes = 0x4000;

// Reserves the main heap. When the reservation or its node memory cannot be
// had, the main heap stays unusable and MainHeapAlloc returns null.
void MainHeapInit();
void* MainHeapAlloc(uint64_t size);
void MainHeapFree(void* p);

// ---- statistics --------------------------------------------------------------

struct MemStats {
  int64_t reserveEstimate;  // 0x20000000 - available at the reset
  int64_t systemUsed;
  int64_t availAtUpdate;
  int64_t availNow;
  int64_t heapBytes;  // the MemAlloc byte counter
  int64_t unused[4];
  int64_t mainHeapRemaining;  // 0x64000000 - system used
  int64_t mainHeapFree;
  int64_t mainHeapLargestFree;
};
static_assert(sizeof(MemStats) == 12 * 8);

// Both create the memory lock if needed and record the available memory.
void* MemSystemReset();
void* MemStatsReset();
void MemSystemInit();
void MemGetStats(MemStats* out);
void MemUpdateStats();

// ---- per-thread scratch area -------------------------------------------------

struct ScratchArea {
  uint8_t* current;
  uint8_t* base;
  uint32_t remaining;
  uint32_t size;
};

void ScratchSet(void* area, uint32_t size);
void ScratchReset();

namespace engine {

// The main heap, or null before MainHeapInit or when it failed.
BlockHeap* MainHeapGet();
// The calling thread's scratch area.
ScratchArea* ScratchCurrent();

}  // namespace engine
