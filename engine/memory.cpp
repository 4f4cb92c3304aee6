/*
 * Hands out memory at four levels and keeps count of it. Aligned process-heap blocks feed a shared
 * byte counter. Fixed pools thread a free list through caller memory and enter their range in a
 * registry that nests by address. Block heaps cut one region into adjacent blocks whose list nodes
 * come from such a pool, and the main heap is one of these, usable once its ready flag is set.
 * Locks nest in one direction, from block heap to node pool to registry. Statistics combine the
 * counter, the main heap's totals and the system's available memory, while the scratch area is
 * thread-local and needs no lock.
 */
#include "engine/memory.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/win32/heap.h"

namespace {

// Rounds v up / down to a multiple of a (a > 0; any value, powers of two
// take the quick path).
inline uint64_t RoundUp(uint64_t v, uint64_t a) {
  // Adding a - 1 first carries v past the next multiple unless it already is one: 13 with a = 4
  // gives 16 & ~3 = 16, and 12 gives 15 & ~3 = 12.
  if ((a & (a - 1)) == 0) return (v + a - 1) & ~(a - 1);
  return (v + a - 1) / a * a;
}
inline uint64_t RoundDown(uint64_t v, uint64_t a) {
  if ((a & (a - 1)) == 0) return v & ~(a - 1);
  return v / a * a;
}

// Copying through memcpy puts no alignment demand on the address, which matters because pool
// blocks may be only 4-byte aligned.
inline void* LoadPtr(const void* at) {
  void* p;
  std::memcpy(&p, at, sizeof p);
  return p;
}
inline void StorePtr(void* at, const void* p) { std::memcpy(at, &p, sizeof p); }

// Locks created on first use (thread-safe through static initialisation)
// and never torn down.
Mutex* CreateLock(Mutex* m) {
  MutexInit(m);
  return m;
}

// The memory lock.
Mutex* MemLock() {
  static Mutex m;
  static Mutex* lock = CreateLock(&m);
  return lock;
}

// Counts the sizes the process heap reports for its blocks, not the sizes requested, plus whatever
// MemCountAdd and MemCountSub contribute.
uint64_t gHeapBytes = 0;  // under MemLock

struct MemStatsState {
  int64_t availAtReset;
  int64_t availAtHeapStart;
  int64_t availAtUpdate;
  int64_t mainHeapSize;
  int64_t systemUsed;
  int64_t nodePoolSize;
};
MemStatsState gStats{};  // under MemLock

int64_t AvailablePhysical() { return static_cast<int64_t>(platform::win32::GetMemoryStatus().availPhys); }

// ---- registry ----

IntrusiveList gRegistry{nullptr, nullptr, 0, static_cast<uint16_t>(offsetof(HeapRangeHeader, link))};

// Pools may be set up and torn down on any thread, so the registry has a
// lock of its own.
Mutex* RegistryLock() {
  static Mutex m;
  static Mutex* lock = CreateLock(&m);
  return lock;
}

// Descends from the root into whichever range holds the address until no child does, and returns
// that last list. A pool's header lies before its own begin, so looking up a header's address
// yields the list it belongs in, not its own children. The caller holds RegistryLock.
IntrusiveList* FindRangeList(uintptr_t a) {
  IntrusiveList* list = &gRegistry;
  for (;;) {
    HeapRangeHeader* found = nullptr;
    for (void* r = list->head; r; r = IntrusiveList::Next(list, r)) {
      auto* h = static_cast<HeapRangeHeader*>(r);
      if (a >= reinterpret_cast<uintptr_t>(h->begin) && a < reinterpret_cast<uintptr_t>(h->end)) {
        found = h;
        break;
      }
    }
    if (!found) return list;
    list = &found->children;
  }
}

// ---- main heap ----

BlockHeap gMainHeap;
// Set with release order after gMainHeap is fully built. A thread that reads true with acquire
// order therefore sees the finished heap.
std::atomic<bool> gMainHeapReady{false};

}  // namespace

// ---- process heap ------------------------------------------------------------

void* MemAlloc(uint64_t size, uint32_t alignment) {
  // One less than the effective alignment; anything below 9 becomes 8, which also leaves room for
  // the stored pointer.
  const uint64_t mask = alignment < 9 ? 7 : uint64_t(alignment) - 1;
  // Keeps size + mask + 8 from wrapping round to a small request.
  if (size > SIZE_MAX - mask - 8) return nullptr;
  auto* raw = static_cast<uint8_t*>(platform::win32::HeapAlloc(static_cast<size_t>(size + mask + 8)));
  if (!raw) return nullptr;
  const uint64_t bytes = platform::win32::HeapBlockSize(raw);
  {
    MutexGuard g(MemLock());
    gHeapBytes += bytes;
  }
  const uintptr_t base = reinterpret_cast<uintptr_t>(raw);
  // The result lies between base + 8 and base + mask + 8, so 8 bytes in front of it always belong
  // to the block. With alignment 16 and base 0x1000, 0x1017 rounds down to 0x1010.
  const uintptr_t result = static_cast<uintptr_t>(RoundDown(base + mask + 8, mask + 1));
  uint8_t* p = raw + (result - base);
  // MemFree reads the raw address back from these 8 bytes, so only pointers from MemAlloc may be
  // passed to it.
  StorePtr(p - 8, raw);
  return p;
}

int MemFree(void* p) {
  if (!p) return 0;
  void* raw = LoadPtr(static_cast<uint8_t*>(p) - 8);
  // The size has to be read while the block still exists; it is the same measure MemAlloc added.
  const uint64_t bytes = platform::win32::HeapBlockSize(raw);
  {
    MutexGuard g(MemLock());
    gHeapBytes -= bytes;
  }
  platform::win32::HeapFree(raw);
  return 1;
}

void MemCountAdd(uint64_t bytes) {
  MutexGuard g(MemLock());
  gHeapBytes += bytes;
}

void MemCountSub(uint64_t bytes) {
  MutexGuard g(MemLock());
  gHeapBytes -= bytes;
}

// ---- registry ------------------------------------------------------------------

void HeapRegister(HeapRangeHeader* header) {
  MutexGuard g(RegistryLock());
  IntrusiveList::PushBack(FindRangeList(reinterpret_cast<uintptr_t>(header)), header);
}

// Repeats the search made at registration, so the enclosing ranges must be the same as then: a
// pool placed inside another pool's blocks is to be terminated before the outer one.
void HeapUnregister(HeapRangeHeader* header) {
  MutexGuard g(RegistryLock());
  IntrusiveList* list = FindRangeList(reinterpret_cast<uintptr_t>(header));
  if (IntrusiveList::Contains(list, header)) IntrusiveList::Remove(list, header);
}

// The lock covers only the search; the returned list is live and can change after the call.
IntrusiveList* FindHeapForAddress(const void* address) {
  MutexGuard g(RegistryLock());
  return FindRangeList(reinterpret_cast<uintptr_t>(address));
}

void HeapPrintKind(const HeapRangeHeader* header) {
  const char* kind = "";
  if (header->tag == kHeapTagHeap)
    kind = "Heap";
  else if (header->tag == kHeapTagFrame)
    kind = "Frame";
  else if (header->tag == kHeapTagFreeList)
    kind = "FreeList";
  std::printf(">>>> Dump [%s ]\n", kind);
  std::printf("    whole [%p - %p)\n", static_cast<void*>(header->begin), static_cast<void*>(header->end));
}

// ---- fixed pools -----------------------------------------------------------------

bool FixedPool::Init(FixedPool* pool, void* memory, size_t length, uint32_t blockSize, uint32_t alignment,
                     uint8_t kind) {
  // The lock is set up before any check can fail, so Term can also be called on a pool whose Init
  // returned false.
  MutexInit(&pool->lock);
  MutexGuard g(&pool->lock);
  // A null range marks the pool unusable, and every early return below leaves it so.
  pool->range = nullptr;
  if (!memory || blockSize < sizeof(void*)) return false;
  const uintptr_t mem = reinterpret_cast<uintptr_t>(memory);
  if (length > UINTPTR_MAX - mem) return false;
  const uint64_t align = alignment ? alignment : 1;
  // The header's 88 bytes start at the memory rounded up to 4 and the first
  // block follows them. The header holds pointers, so the object itself is
  // written at the next 8-byte boundary; that still ends before the first
  // block unless the blocks need no more than 4-byte alignment, and only
  // then do the blocks move up by the 4 bytes.
  const uint64_t header = RoundUp(mem, 4);
  const uint64_t end = (mem + length) & ~uint64_t(3);
  if (header > end || end - header < sizeof(HeapRangeHeader)) return false;
  const uint64_t object = RoundUp(header, alignof(HeapRangeHeader));
  uint64_t first = RoundUp(header + sizeof(HeapRangeHeader), align);
  // With memory at 0x1004 and alignment 4, the object sits at 0x1008 and ends at 0x1060, past the
  // 0x105C computed first, so the blocks start at 0x1060.
  if (object + sizeof(HeapRangeHeader) > first) first = RoundUp(object + sizeof(HeapRangeHeader), align);
  const uint64_t size = RoundUp(blockSize, align);
  // Without this test the unsigned difference below would wrap to a huge count.
  if (first > end) return false;
  const uint64_t count = (end - first) / size;
  if (count == 0) return false;

  auto* h = new (reinterpret_cast<void*>(object)) HeapRangeHeader{};
  h->tag = kHeapTagFreeList;
  IntrusiveList::Init(&h->children, static_cast<uint16_t>(offsetof(HeapRangeHeader, link)));
  h->begin = reinterpret_cast<uint8_t*>(first);
  // The end follows the last whole block; leftover bytes belong to no block and lie outside the
  // registered range.
  h->end = h->begin + count * size;
  h->kind = kind;
  h->blockSize = static_cast<uint32_t>(size);
  HeapRegister(h);
  uint8_t* b = h->begin;
  // Links each block to the one after it and ends the list at the last. Three 56-byte blocks give
  // offsets 0, 56, 112, then null.
  for (uint64_t i = 0; i + 1 < count; ++i, b += size) StorePtr(b, b + size);
  StorePtr(b, nullptr);
  h->freeHead = h->begin;
  pool->range = h;
  return true;
}

void FixedPool::Term(FixedPool* pool) {
  if (!pool->lock.initialised) return;
  {
    // The inner scope releases the guard before the mutex it holds is deleted.
    MutexGuard g(&pool->lock);
    if (pool->range) HeapUnregister(pool->range);
    pool->range = nullptr;
  }
  MutexTerm(&pool->lock);
}

// Pops the most recently freed block; an exhausted pool gives null. The contents are not cleared,
// and the first 8 bytes still hold the old link.
void* FixedPool::Alloc(FixedPool* pool) {
  if (!pool->range) return nullptr;
  MutexGuard g(&pool->lock);
  HeapRangeHeader* h = pool->range;
  void* b = h->freeHead;
  if (b) h->freeHead = LoadPtr(b);
  return b;
}

// The block must come from this pool and be freed once. Freeing the head block again would link it
// to itself, and CountFree would never end.
void FixedPool::Free(FixedPool* pool, void* block) {
  if (!pool->range || !block) return;
  MutexGuard g(&pool->lock);
  HeapRangeHeader* h = pool->range;
  StorePtr(block, h->freeHead);
  h->freeHead = block;
}

uint32_t FixedPool::CountFree(FixedPool* pool) {
  if (!pool->range) return 0;
  MutexGuard g(&pool->lock);
  uint32_t n = 0;
  for (void* b = pool->range->freeHead; b; b = LoadPtr(b)) ++n;
  return n;
}

// For alignment 4 the extra is 4 + 84 = 88, exactly the header, so 0x4000 nodes of 56 bytes need
// 917504 + 88 = 917592 bytes.
size_t FixedPool::BytesNeeded(uint32_t blockSize, uint32_t count, uint32_t alignment) {
  const uint64_t align = alignment ? alignment : 1;
  return static_cast<size_t>(uint64_t(alignment) + uint64_t(count) * RoundUp(blockSize, align) + 84);
}

void FixedPool::PrintUsage(FixedPool* pool) {
  if (!pool->range) return;
  const HeapRangeHeader* h = pool->range;
  HeapPrintKind(h);
  const uint64_t total = static_cast<uint64_t>(h->end - h->begin);
  // Ten 64-byte blocks with four free give 640 - 256 = 384 bytes used, printed as 60.00%.
  // CountFree takes the pool lock itself.
  const uint64_t used = total - uint64_t(CountFree(pool)) * h->blockSize;
  const double percent = total ? 100.0 * double(used) / double(total) : 0.0;
  std::printf("    %d / %d bytes (%6.2f%%) used\n", static_cast<int>(used), static_cast<int>(total), percent);
}

// ---- block heaps -------------------------------------------------------------------

namespace {

// Frees a used node and merges the run of free blocks around it; returns the
// merged node. Under the heap lock.
BlockHeapNode* FreeNode(BlockHeap* heap, BlockHeapNode* n) {
  n->used = 0;
  n->user = nullptr;
  while (n->prev && !n->prev->used) n = n->prev;
  while (n->next && !n->next->used) {
    BlockHeapNode* m = n->next;
    n->size += m->size;
    n->next = m->next;
    if (m->next) m->next->prev = n;
    FixedPool::Free(&heap->nodePool, m);
  }
  return n;
}

}  // namespace

void BlockHeap::Init(BlockHeap* heap, const BlockHeapDesc& desc) {
  MutexInit(&heap->lock);
  MutexGuard g(&heap->lock);
  heap->first = nullptr;
  heap->totalSize = 0;
  FixedPool::Init(&heap->nodePool, desc.nodeMemory, desc.nodeMemoryLength, sizeof(BlockHeapNode), 4, 0);
  if (desc.memory) {
    // The heap starts as one free block spanning the region. If the node pool could not be set up,
    // this gives null and the heap stays empty, so every Alloc fails.
    if (void* mem = FixedPool::Alloc(&heap->nodePool)) {
      auto* n = new (mem) BlockHeapNode{};
      n->start = reinterpret_cast<uintptr_t>(desc.memory);
      n->size = desc.size;
      heap->first = n;
      heap->totalSize = desc.size;
    }
  }
  heap->nodeCount = desc.nodeCount;
  heap->alignment = 4;
}

void* BlockHeap::Alloc(BlockHeap* heap, uint64_t size, uint8_t groupKey) {
  // Sizes are 32-bit: a request that cannot be rounded to 4 within them is refused.
  if (size > UINT32_MAX - 3) return nullptr;
  // A zero-byte request takes 4 bytes, so it still gets an address of its own.
  const uint64_t rounded = size ? RoundUp(size, 4) : 4;
  MutexGuard g(&heap->lock);
  const uint64_t align = heap->alignment ? heap->alignment : 1;
  for (BlockHeapNode* n = heap->first; n; n = n->next) {
    if (n->used) continue;
    const uint64_t aligned = RoundUp(n->start, align);
    // Padding in front of the aligned address stays part of the block. With alignment 4096, a
    // start of 0x1000C and 8 bytes requested, the address is 0x11000 and need is 0xFF4 + 8 =
    // 0xFFC.
    const uint64_t need = aligned - n->start + rounded;
    if (need > n->size) continue;
    if (need < n->size) {
      void* mem = FixedPool::Alloc(&heap->nodePool);
      // Nothing in the list has changed yet, so running out of nodes leaves the heap intact. An
      // exact fit needs no node.
      if (!mem) return nullptr;
      auto* rest = new (mem) BlockHeapNode{};
      rest->start = n->start + need;
      rest->size = static_cast<uint32_t>(n->size - need);
      rest->prev = n;
      rest->next = n->next;
      if (n->next) n->next->prev = rest;
      n->next = rest;
      n->size = static_cast<uint32_t>(need);
    }
    n->used = 1;
    n->groupKey = groupKey;
    n->user = reinterpret_cast<void*>(static_cast<uintptr_t>(aligned));
    n->requested = static_cast<uint32_t>(rounded);
    return n->user;
  }
  return nullptr;
}

void BlockHeap::Free(BlockHeap* heap, void* p) {
  if (!p) return;
  MutexGuard g(&heap->lock);
  for (BlockHeapNode* n = heap->first; n; n = n->next) {
    // Matches the address handed out, not the block's start, which can differ by the padding.
    if (n->used && n->user == p) {
      FreeNode(heap, n);
      return;
    }
  }
}

void BlockHeap::FreeGroup(BlockHeap* heap, uint8_t groupKey) {
  // MainHeapAlloc gives its blocks key 0, so they can't be released as a group.
  if (groupKey == 0) return;
  MutexGuard g(&heap->lock);
  // Continuing from the merged node is essential, since n may have been returned to the pool.
  for (BlockHeapNode* n = heap->first; n; n = n->next)
    if (n->used && n->groupKey == groupKey) n = FreeNode(heap, n);
}

// Affects later allocations only; 0 is treated as 1.
void BlockHeap::SetAlignment(BlockHeap* heap, uint32_t alignment) {
  MutexGuard g(&heap->lock);
  heap->alignment = alignment;
}

uint32_t BlockHeap::GetFreeTotal(BlockHeap* heap) {
  MutexGuard g(&heap->lock);
  uint64_t sum = 0;
  for (BlockHeapNode* n = heap->first; n; n = n->next)
    if (!n->used) sum += n->size;
  return static_cast<uint32_t>(sum);
}

// Counts whole blocks, so alignment padding is included.
uint32_t BlockHeap::GetUsedTotal(BlockHeap* heap) {
  MutexGuard g(&heap->lock);
  uint64_t sum = 0;
  for (BlockHeapNode* n = heap->first; n; n = n->next)
    if (n->used) sum += n->size;
  return static_cast<uint32_t>(sum);
}

// An allocation of this size can still fail when the block's start needs padding.
uint32_t BlockHeap::GetLargestFree(BlockHeap* heap) {
  MutexGuard g(&heap->lock);
  uint32_t best = 0;
  for (BlockHeapNode* n = heap->first; n; n = n->next)
    if (!n->used && n->size > best) best = n->size;
  return best;
}

bool BlockHeap::Check(BlockHeap* heap) {
  MutexGuard g(&heap->lock);
  bool ok = true;
  auto fail = [&ok](const char* what, const BlockHeapNode* n) {
    std::fprintf(stderr, "BlockHeap::Check: %s (node %p)\n", what, static_cast<const void*>(n));
    ok = false;
  };
  uint64_t freeSum = 0, usedSum = 0;
  uint64_t nodes = 0;
  const BlockHeapNode* prev = nullptr;
  for (const BlockHeapNode* n = heap->first; n; prev = n, n = n->next) {
    // Bounds the walk, so a list that loops back on itself ends here. Other failures are reported
    // and the walk goes on.
    if (++nodes > heap->nodeCount) {
      fail("more nodes than the heap has", n);
      return false;
    }
    if (n->prev != prev) fail("back link", n);
    if (n->next && n->start + n->size != n->next->start) fail("blocks not adjacent", n);
    // FreeNode merges free runs completely, so two free blocks never stand side by side.
    if (!n->used && n->next && !n->next->used) fail("two free neighbours", n);
    if (n->used) {
      const uint64_t user = reinterpret_cast<uintptr_t>(n->user);
      if (!n->user)
        fail("used block without a user address", n);
      else if (user < n->start || user + n->requested > n->start + n->size)
        fail("user area outside its block", n);
      usedSum += n->size;
    } else {
      if (n->user) fail("free block with a user address", n);
      freeSum += n->size;
    }
  }
  if (freeSum + usedSum != heap->totalSize) fail("free + used != total", nullptr);
  // Nodes in the list and nodes in the pool must add up to nodeCount, which assumes node memory
  // sized by BytesNeeded.
  if (FixedPool::CountFree(&heap->nodePool) != heap->nodeCount - nodes) fail("free node count", nullptr);
  return ok;
}

// ---- the main heap -----------------------------------------------------------------

void MainHeapInit() {
  // A repeated call does nothing once the heap is ready. The flag is no lock, so first calls must
  // not overlap.
  if (gMainHeapReady.load(std::memory_order_acquire)) return;
  const size_t nodeBytes = FixedPool::BytesNeeded(sizeof(BlockHeapNode), kMainHeapNodes, 4);
  void* memory = platform::win32::ReserveMemory(kMainHeapSize);
  void* nodes = memory ? MemAlloc(nodeBytes, 16) : nullptr;
  if (!nodes) {
    platform::win32::ReleaseMemory(memory, kMainHeapSize);
    std::fprintf(stderr, "MainHeapInit: cannot reserve %u bytes; the main heap is unavailable\n",
                 unsigned(kMainHeapSize));
    return;
  }
  BlockHeap::Init(&gMainHeap,
                  BlockHeapDesc{memory, kMainHeapSize, nodes, kMainHeapNodes, static_cast<uint32_t>(nodeBytes)});
  // Replaces the default of 4 before any block is handed out, so every main heap address is a
  // multiple of 4096.
  BlockHeap::SetAlignment(&gMainHeap, 4096);
  {
    MutexGuard g(MemLock());
    gStats.availAtHeapStart = AvailablePhysical();
    gStats.mainHeapSize = kMainHeapSize;
    gStats.nodePoolSize = static_cast<int64_t>(nodeBytes);
  }
  gMainHeapReady.store(true, std::memory_order_release);
}

void* MainHeapAlloc(uint64_t size) {
  if (!gMainHeapReady.load(std::memory_order_acquire)) return nullptr;
  return BlockHeap::Alloc(&gMainHeap, size, 0);
}

void MainHeapFree(void* p) {
  if (!gMainHeapReady.load(std::memory_order_acquire)) return;
  BlockHeap::Free(&gMainHeap, p);
}

BlockHeap* engine::MainHeapGet() { return gMainHeapReady.load(std::memory_order_acquire) ? &gMainHeap : nullptr; }

// ---- statistics ------------------------------------------------------------------

void* MemSystemReset() {
  const int64_t avail = AvailablePhysical();
  MutexGuard g(MemLock());
  gStats.availAtReset = avail;
  return nullptr;
}

void* MemStatsReset() { return MemSystemReset(); }

void MemSystemInit() { MainHeapInit(); }

void MemUpdateStats() {
  const int64_t avail = AvailablePhysical();
  // The heap's lock is taken and released before MemLock, so the two are never held together.
  BlockHeap* heap = engine::MainHeapGet();
  // The system-used estimate is what the main heap has handed out.
  const int64_t used = heap ? int64_t(kMainHeapSize) - int64_t(BlockHeap::GetFreeTotal(heap)) : 0;
  MutexGuard g(MemLock());
  gStats.availAtUpdate = avail;
  gStats.systemUsed = used;
}

// Mixes live values with recorded ones: systemUsed, availAtUpdate and mainHeapRemaining date from
// the last MemUpdateStats, while mainHeapFree is read now. The two heap figures differ if blocks
// were taken or freed in between.
void MemGetStats(MemStats* out) {
  const int64_t availNow = AvailablePhysical();
  BlockHeap* heap = engine::MainHeapGet();
  const int64_t heapFree = heap ? BlockHeap::GetFreeTotal(heap) : 0;
  const int64_t heapLargest = heap ? BlockHeap::GetLargestFree(heap) : 0;
  MutexGuard g(MemLock());
  *out = MemStats{};
  // Goes negative when more than 0x20000000 bytes were available at the reset.
  out->reserveEstimate = int64_t(0x20000000) - gStats.availAtReset;
  out->systemUsed = gStats.systemUsed;
  out->availAtUpdate = gStats.availAtUpdate;
  out->availNow = availNow;
  out->heapBytes = static_cast<int64_t>(gHeapBytes);
  out->mainHeapRemaining = int64_t(kMainHeapSize) - gStats.systemUsed;
  out->mainHeapFree = heapFree;
  out->mainHeapLargestFree = heapLargest;
}

// ---- scratch area ------------------------------------------------------------------

namespace {
// Zeroed in each thread until that thread calls ScratchSet; the area itself stays the caller's.
thread_local ScratchArea t_scratch{};
}

void ScratchSet(void* area, uint32_t size) {
  t_scratch.current = static_cast<uint8_t*>(area);
  t_scratch.base = static_cast<uint8_t*>(area);
  t_scratch.remaining = size;
  t_scratch.size = size;
}

// Rewinds to the values given to ScratchSet without touching the area's contents, so earlier
// scratch data may be overwritten from then on.
void ScratchReset() {
  t_scratch.current = t_scratch.base;
  t_scratch.remaining = t_scratch.size;
}

ScratchArea* engine::ScratchCurrent() { return &t_scratch; }
