/*
 * Exercises the engine's allocators from the bottom up: raw allocation with its byte counter,
 * fixed-size pools, the registry of nested address ranges, the block heap, and then the main heap,
 * statistics and scratch areas. Pools and small heaps get their memory from MemAlloc, and TestHeap
 * sizes its node memory with FixedPool::BytesNeeded, so a failure in an early group can show up
 * again in later ones. The byte counter and the registry are shared by the whole process, which is
 * why tests compare them with a value read at the start. A pool is terminated before the memory
 * under it is released.
 */
#include "engine/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/heap.h"

namespace {

// Takes a whole statistics snapshot to read one counter. No MemUpdateStats call comes first,
// because the tests expect MemAlloc and MemCountAdd to show up here at once.
int64_t HeapBytes() {
  MemStats s;
  MemGetStats(&s);
  return s.heapBytes;
}

// ---- MemAlloc ------------------------------------------------------------------

TEST(MemAlloc, AlignsAndCountsBytes) {
  // The reset comes before the first reading, so that start and the later readings belong to the
  // same counting period.
  MemSystemReset();
  const int64_t start = HeapBytes();
  struct Case {
    uint32_t alignment;
    uintptr_t expect;
  };
  // Requests of 0 and 4 must still give 8-byte alignment. The 24 shows that an alignment need not
  // be a power of two, which is why the check below takes a remainder and not a bit mask.
  const Case cases[] = {{0, 8}, {4, 8}, {8, 8}, {16, 16}, {128, 128}, {4096, 4096}, {24, 24}};
  std::vector<void*> blocks;
  for (const Case& c : cases) {
    // Size 0 must give a real block too, one that MemFree accepts like the others.
    for (uint64_t size : {uint64_t(0), uint64_t(1), uint64_t(1000)}) {
      void* p = MemAlloc(size, c.alignment);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.expect, 0u) << "alignment " << c.alignment;
      std::memset(p, 0xAB, size);  // the whole block is ours (ASan would object otherwise)
      blocks.push_back(p);
    }
  }
  // Only growth is checked while the blocks live, since the counter may include padding. After the
  // frees it must be back at exactly the starting value.
  EXPECT_GT(HeapBytes(), start);
  for (void* p : blocks) EXPECT_NE(MemFree(p), 0);
  EXPECT_EQ(HeapBytes(), start);

  // The two count calls move the same counter without allocating, so memory obtained elsewhere can
  // be included in the total.
  MemCountAdd(100);
  EXPECT_EQ(HeapBytes(), start + 100);
  MemCountSub(100);
  EXPECT_EQ(HeapBytes(), start);
}

TEST(MemAlloc, RefusesSizesThatOverflowAndNullFrees) {
  const int64_t start = HeapBytes();
  EXPECT_EQ(MemAlloc(UINT64_MAX, 16), nullptr);
  EXPECT_EQ(MemAlloc(UINT64_MAX - 8, 0), nullptr);
  // Room for the alignment must not wrap the sum around 64 bits. Adding 4095 to UINT64_MAX - 20
  // would give 4074, and a small block would be handed out for a huge request.
  EXPECT_EQ(MemAlloc(UINT64_MAX - 20, 4096), nullptr);
  EXPECT_EQ(MemFree(nullptr), 0);
  EXPECT_EQ(HeapBytes(), start);
}

// ---- FixedPool --------------------------------------------------------------------

TEST(FixedPool, BytesNeededHoldsTheBlocks) {
  // 56 * 0x4000 is 917504, and the range header adds 88 bytes. An alignment of 4 needs no further
  // padding here, as 88 is already a multiple of 4.
  EXPECT_EQ(FixedPool::BytesNeeded(56, 0x4000, 4), 917592u);
  struct Case {
    uint32_t size, count, alignment;
  };
  const Case cases[] = {{56, 100, 4}, {12, 10, 4}, {40, 7, 16}, {100, 3, 64}, {8, 1, 8}, {640, 5, 16}};
  for (const Case& c : cases) {
    const size_t bytes = FixedPool::BytesNeeded(c.size, c.count, c.alignment);
    // MemAlloc returns 16-aligned memory, so the offset of 8 gives a start that is 8 past a
    // 16-byte boundary. BytesNeeded does not know the address and must allow for the worst
    // padding.
    for (size_t offset : {0, 8}) {
      SCOPED_TRACE(testing::Message() << c.size << "x" << c.count << " align " << c.alignment << " +" << offset);
      auto* buf = static_cast<uint8_t*>(MemAlloc(bytes + offset, 16));
      uint8_t* mem = buf + offset;
      FixedPool pool;
      ASSERT_TRUE(FixedPool::Init(&pool, mem, bytes, c.size, c.alignment, 7));
      // At least, not exactly: padding that this address does not use up can leave room for a
      // further block.
      EXPECT_GE(FixedPool::CountFree(&pool), c.count);
      std::vector<uint8_t*> got;
      while (void* b = FixedPool::Alloc(&pool)) got.push_back(static_cast<uint8_t*>(b));
      ASSERT_GE(got.size(), c.count);
      // Sorting by address makes the order of allocation irrelevant, and comparing neighbours is
      // then enough to prove that no two blocks overlap.
      std::sort(got.begin(), got.end());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(got[i]) % c.alignment, 0u);
        EXPECT_GE(got[i], mem + sizeof(HeapRangeHeader));
        EXPECT_LE(got[i] + c.size, mem + bytes);
        if (i) EXPECT_GE(got[i], got[i - 1] + c.size);
        // Filling each block overwrites whatever the pool kept in it while it was free. The count
        // after the frees shows that the free list is rebuilt from nothing left in the blocks.
        std::memset(got[i], 0xCD, c.size);
      }
      EXPECT_EQ(FixedPool::CountFree(&pool), 0u);
      for (uint8_t* b : got) FixedPool::Free(&pool, b);
      EXPECT_EQ(FixedPool::CountFree(&pool), got.size());
      FixedPool::Term(&pool);
      MemFree(buf);
    }
  }
}

// Memory at any address: the range header is a well-aligned object and the
// first block lies where the rounding puts it, right after the header's 88
// bytes rounded to the block alignment.
TEST(FixedPool, MemoryAtAnyAddressKeepsTheBlockLayout) {
  alignas(16) uint8_t buffer[512];
  for (uintptr_t offset = 0; offset < 8; ++offset) {
    for (uint32_t alignment : {8u, 16u}) {
      SCOPED_TRACE(testing::Message() << "+" << offset << " align " << alignment);
      uint8_t* mem = buffer + offset;
      const uintptr_t header = (reinterpret_cast<uintptr_t>(mem) + 3) & ~uintptr_t(3);
      // Relative to the 16-aligned buffer, offset 1 puts the header at 4 and its end at 92, so the
      // first block is at 96 for both alignments. Offset 0 ends the header at 88, which gives 88
      // for alignment 8 and 96 for 16.
      const uintptr_t first = (header + 88 + alignment - 1) & ~uintptr_t(alignment - 1);
      FixedPool pool;
      ASSERT_TRUE(FixedPool::Init(&pool, mem, 200, 24, alignment, 0));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(pool.range) % alignof(HeapRangeHeader), 0u);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(pool.range->begin), first);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(FixedPool::Alloc(&pool)), first);
      FixedPool::Term(&pool);
    }
  }
}

// A failed Init must leave a pool that can still be used without harm: a null range, no free
// blocks, Alloc returning null and Term accepting it. The loop relies on this by running the same
// calls for both outcomes.
TEST(FixedPool, InitFailsWhenNothingFits) {
  alignas(16) uint8_t mem[256];
  struct Case {
    size_t length;
    uint32_t size;
    bool ok;
  };
  const Case cases[] = {
      {88 + 31, 32, false},  // header and not one block
      {88 + 32, 32, true},   // exactly one block
      {40, 8, false},        // not even the header
      {256, 4, false},       // blocks cannot hold the free-list link
      {256, 0, false},
  };
  for (const Case& c : cases) {
    FixedPool pool;
    EXPECT_EQ(FixedPool::Init(&pool, mem, c.length, c.size, 4, 0), c.ok) << c.length << " " << c.size;
    EXPECT_EQ(pool.range != nullptr, c.ok);
    // The one length that succeeds has room for a single block, as the buffer is 16-aligned and 88
    // is already a multiple of the alignment 4.
    EXPECT_EQ(FixedPool::CountFree(&pool), c.ok ? 1u : 0u);
    if (!c.ok) EXPECT_EQ(FixedPool::Alloc(&pool), nullptr);
    FixedPool::Term(&pool);
  }
  FixedPool pool;
  EXPECT_FALSE(FixedPool::Init(&pool, nullptr, 4096, 16, 4, 0));
  FixedPool::Term(&pool);
}

TEST(FixedPool, AllocUntilEmptyFreeAndPrintUsage) {
  // The memory is 152 bytes long. With the first block at 96 there are 56 bytes left, which hold
  // three blocks of 16 and leave 8 unused.
  alignas(16) uint8_t mem[88 + 4 * 16];
  FixedPool pool;
  ASSERT_TRUE(FixedPool::Init(&pool, mem, sizeof mem, 16, 16, 3));
  EXPECT_EQ(pool.range->tag, kHeapTagFreeList);
  EXPECT_EQ(pool.range->kind, 3);
  // The first block follows the header rounded up to 16, which leaves room for 3.
  void* b[3];
  for (void*& x : b) ASSERT_NE(x = FixedPool::Alloc(&pool), nullptr);
  EXPECT_EQ(b[0], mem + 96);
  EXPECT_EQ(b[2], mem + 128);
  EXPECT_EQ(FixedPool::Alloc(&pool), nullptr);
  // With the pool empty, the freed block is the only one on the list, so the next Alloc must
  // return exactly that address.
  FixedPool::Free(&pool, b[1]);
  EXPECT_EQ(FixedPool::Alloc(&pool), b[1]);
  FixedPool::Free(&pool, b[1]);
  FixedPool::Free(&pool, b[2]);

  // Two of the three blocks are free by now, so the dump must report 16 of 48 bytes, or 33.33%.
  testing::internal::CaptureStdout();
  FixedPool::PrintUsage(&pool);
  const std::string out = testing::internal::GetCapturedStdout();
  char whole[64];
  // The expected line is built with the same %p conversion, because the text of a printed pointer
  // depends on the C library.
  std::snprintf(whole, sizeof whole, "    whole [%p - %p)\n", static_cast<void*>(pool.range->begin),
                static_cast<void*>(pool.range->end));
  EXPECT_EQ(out, std::string(">>>> Dump [FreeList ]\n") + whole + "    16 / 48 bytes ( 33.33%) used\n");
  FixedPool::Term(&pool);
  EXPECT_EQ(FixedPool::Alloc(&pool), nullptr);
}

// ---- registry ------------------------------------------------------------------------

TEST(HeapRegistry, NestedRangesAndLookup) {
  int onStack = 0;
  // An address on the stack lies in no registered range, so the lookup falls back to the root
  // list. Its count is kept because other heaps may already be registered.
  IntrusiveList* root = FindHeapForAddress(&onStack);
  const uint16_t before = root->count;

  // Pool A's blocks hold pool B, whose blocks hold pool C.
  const size_t bytesA = FixedPool::BytesNeeded(2048, 4, 16);
  auto* memA = static_cast<uint8_t*>(MemAlloc(bytesA, 16));
  FixedPool a, b, c;
  // Each pool is initialised inside a block of the one before it, and Init must find the innermost
  // enclosing range by address to link the new header there. The outer pool therefore has to exist
  // first.
  ASSERT_TRUE(FixedPool::Init(&a, memA, bytesA, 2048, 16, 0));
  void* blockA = FixedPool::Alloc(&a);
  ASSERT_TRUE(FixedPool::Init(&b, blockA, 2048, 256, 16, 0));
  void* blockB = FixedPool::Alloc(&b);
  ASSERT_TRUE(FixedPool::Init(&c, blockB, 256, 32, 16, 0));
  void* blockC = FixedPool::Alloc(&c);

  EXPECT_EQ(root->count, before + 1);
  EXPECT_TRUE(IntrusiveList::Contains(root, a.range));
  EXPECT_TRUE(IntrusiveList::Contains(&a.range->children, b.range));
  EXPECT_TRUE(IntrusiveList::Contains(&b.range->children, c.range));
  // The lookup answers with the child list of the innermost range that holds the address, not with
  // the range itself. A fresh block of b or a that holds no pool gives that pool's own list.
  EXPECT_EQ(FindHeapForAddress(blockC), &c.range->children);
  EXPECT_EQ(FindHeapForAddress(static_cast<uint8_t*>(FixedPool::Alloc(&b))), &b.range->children);
  EXPECT_EQ(FindHeapForAddress(FixedPool::Alloc(&a)), &a.range->children);
  EXPECT_EQ(FindHeapForAddress(a.range), root);  // the header lies before its range
  EXPECT_EQ(FindHeapForAddress(&onStack), root);

  // Pools go from the innermost outwards, since the header of c lies in a block of b and the
  // header of b in a block of a. Once c is gone, its addresses resolve to b.
  FixedPool::Term(&c);
  EXPECT_EQ(FindHeapForAddress(blockC), &b.range->children);
  EXPECT_EQ(b.range->children.count, 0);
  FixedPool::Term(&c);  // a second Term changes nothing
  FixedPool::Term(&b);
  FixedPool::Term(&a);
  EXPECT_EQ(FindHeapForAddress(blockC), root);
  EXPECT_EQ(root->count, before);
  MemFree(memA);

  HeapRangeHeader h{};
  h.tag = kHeapTagHeap;
  testing::internal::CaptureStdout();
  // Only the start of the output is compared, by searching for the title at position 0, because
  // the rest depends on the zeroed range of this header.
  HeapPrintKind(&h);
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind(">>>> Dump [Heap ]\n", 0), 0u);
}

// ---- BlockHeap --------------------------------------------------------------------------

// A block heap over its own memory and node pool.
struct TestHeap {
  BlockHeap heap;
  void* memory = nullptr;
  void* nodes = nullptr;
  uint32_t size = 0;
  bool reserved = false;

  // With reserve set, the memory is address space only and must not be touched, which lets a test
  // use a heap of almost 4 GB. The node pool lives in separate memory either way.
  TestHeap(uint32_t bytes, uint32_t nodeCount, bool reserve = false) : size(bytes), reserved(reserve) {
    memory = reserve ? platform::win32::ReserveMemory(bytes) : MemAlloc(bytes, 4096);
    const size_t nodeBytes = FixedPool::BytesNeeded(sizeof(BlockHeapNode), nodeCount, 4);
    nodes = MemAlloc(nodeBytes, 16);
    BlockHeap::Init(&heap, BlockHeapDesc{memory, bytes, nodes, nodeCount, static_cast<uint32_t>(nodeBytes)});
  }
  // The node pool is terminated first, as its range header lies in the nodes memory and must leave
  // the registry before that memory is freed.
  ~TestHeap() {
    FixedPool::Term(&heap.nodePool);
    MutexTerm(&heap.lock);
    MemFree(nodes);
    if (reserved)
      platform::win32::ReleaseMemory(memory, size);
    else
      MemFree(memory);
  }
  // A heap with no allocations uses one node for its single free block, so a fully merged heap
  // shows nodeCount - 1 here.
  uint32_t FreeNodes() { return FixedPool::CountFree(&heap.nodePool); }
};

// The six orders cover the ways a freed block can meet free neighbours: none, one before it, one
// after it, or both. In order 0, 2, 1 the last free must join three blocks into one.
TEST(BlockHeap, FreeingThreeBlocksInAnyOrderLeavesOneBlock) {
  const int orders[][3] = {{1, 0, 2}, {1, 2, 0}, {0, 1, 2}, {0, 2, 1}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
    TestHeap t(300, 8);
    void* p[3];
    // Three blocks of 100 fill the 300 bytes exactly, so no tail remains and even a request for 1
    // byte must fail.
    for (void*& x : p) ASSERT_NE(x = BlockHeap::Alloc(&t.heap, 100, 0), nullptr);
    EXPECT_EQ(p[1], static_cast<uint8_t*>(p[0]) + 100);
    EXPECT_EQ(BlockHeap::GetFreeTotal(&t.heap), 0u);
    EXPECT_EQ(BlockHeap::Alloc(&t.heap, 1, 0), nullptr);
    for (int i : order) {
      BlockHeap::Free(&t.heap, p[i]);
      EXPECT_TRUE(BlockHeap::Check(&t.heap));
    }
    EXPECT_EQ(BlockHeap::GetLargestFree(&t.heap), 300u);
    EXPECT_EQ(BlockHeap::GetUsedTotal(&t.heap), 0u);
    EXPECT_EQ(t.FreeNodes(), 7u);  // only the one block's node is in use
  }
}

TEST(BlockHeap, AlignmentAndRoundedSizes) {
  TestHeap t(64 * 1024, 16);
  BlockHeap::SetAlignment(&t.heap, 4096);
  auto* p = static_cast<uint8_t*>(BlockHeap::Alloc(&t.heap, 1, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, t.memory);
  EXPECT_EQ(BlockHeap::GetUsedTotal(&t.heap), 4u);  // 1 byte rounds to 4
  // A request of 0 also takes 4 bytes. The first block ends at 4 and q must start at 4096, so its
  // block covers 4092 bytes of gap plus 4, which makes 4096.
  auto* q = static_cast<uint8_t*>(BlockHeap::Alloc(&t.heap, 0, 0));
  EXPECT_EQ(q, p + 4096);
  EXPECT_EQ(BlockHeap::GetUsedTotal(&t.heap), 4u + 4096u);  // the gap belongs to q's block
  BlockHeap::SetAlignment(&t.heap, 4);
  auto* r = static_cast<uint8_t*>(BlockHeap::Alloc(&t.heap, 5, 0));
  // The end of q's block is at 4100, already a multiple of 4, so no gap is needed and 5 bytes
  // round to 8.
  EXPECT_EQ(r, q + 4);
  EXPECT_EQ(BlockHeap::GetUsedTotal(&t.heap), 4u + 4096u + 8u);
  EXPECT_TRUE(BlockHeap::Check(&t.heap));
  BlockHeap::Free(&t.heap, q);
  BlockHeap::Free(&t.heap, p);
  BlockHeap::Free(&t.heap, r);
  EXPECT_EQ(BlockHeap::GetLargestFree(&t.heap), 64u * 1024u);
  EXPECT_TRUE(BlockHeap::Check(&t.heap));
}

TEST(BlockHeap, FailsWhenNoNodeIsLeftForASplit) {
  // Two nodes are one for the initial free block and one for a single split.
  TestHeap t(1000, 2);
  void* a = BlockHeap::Alloc(&t.heap, 100, 0);  // takes the second node
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(t.FreeNodes(), 0u);
  EXPECT_EQ(BlockHeap::Alloc(&t.heap, 100, 0), nullptr);  // would need a third
  EXPECT_EQ(BlockHeap::GetFreeTotal(&t.heap), 900u);      // and changed nothing
  EXPECT_TRUE(BlockHeap::Check(&t.heap));
  void* b = BlockHeap::Alloc(&t.heap, 900, 0);  // an exact fit needs no node
  EXPECT_EQ(b, static_cast<uint8_t*>(a) + 100);
  EXPECT_TRUE(BlockHeap::Check(&t.heap));
}

// A free must match the start of a block in use. The cases are a pointer into the middle of a, the
// already freed b, an address outside the heap, and null, and the 64 bytes of a stay counted as
// used.
TEST(BlockHeap, UnknownPointersAndHugeSizesChangeNothing) {
  TestHeap t(4096, 8);
  auto* a = static_cast<uint8_t*>(BlockHeap::Alloc(&t.heap, 64, 0));
  auto* b = static_cast<uint8_t*>(BlockHeap::Alloc(&t.heap, 64, 0));
  BlockHeap::Free(&t.heap, b);
  int local = 0;
  for (void* bad :
       {static_cast<void*>(a + 4), static_cast<void*>(b), static_cast<void*>(&local), static_cast<void*>(nullptr)}) {
    BlockHeap::Free(&t.heap, bad);
    EXPECT_EQ(BlockHeap::GetUsedTotal(&t.heap), 64u);
    EXPECT_TRUE(BlockHeap::Check(&t.heap));
  }
  // The sizes just under 4 GB would wrap to 0 if rounded up to 4 in 32 bits, and 1 << 32 would
  // become 0 if cut to 32 bits. Either way a tiny block would be returned.
  for (uint64_t size : {uint64_t(UINT32_MAX), uint64_t(UINT32_MAX) - 2, uint64_t(1) << 32, UINT64_MAX})
    EXPECT_EQ(BlockHeap::Alloc(&t.heap, size, 0), nullptr) << size;
  EXPECT_TRUE(BlockHeap::Check(&t.heap));
}

TEST(BlockHeap, SizesNearTheTopOfTheRange) {
  // Reserved and never touched: the heap keeps its bookkeeping elsewhere.
  const uint32_t total = 0xFFFFFFF0u;
  TestHeap t(total, 4, true);
  ASSERT_NE(t.memory, nullptr);
  // The request rounds to 0x100000000, one past what 32 bits hold. By contrast, total - 3 is
  // 0xFFFFFFED and rounds to 0xFFFFFFF0, the whole heap.
  EXPECT_EQ(BlockHeap::Alloc(&t.heap, 0xFFFFFFFDull, 0), nullptr);  // rounds past 32 bits
  EXPECT_EQ(BlockHeap::Alloc(&t.heap, total + 1ull, 0), nullptr);
  void* p = BlockHeap::Alloc(&t.heap, total - 3, 0);  // rounds to exactly the whole heap
  EXPECT_EQ(p, t.memory);
  EXPECT_EQ(BlockHeap::GetUsedTotal(&t.heap), total);
  EXPECT_TRUE(BlockHeap::Check(&t.heap));
  BlockHeap::Free(&t.heap, p);
  EXPECT_EQ(BlockHeap::GetLargestFree(&t.heap), total);
}

// Key 0 marks blocks that belong to no group: FreeGroup refuses it, and such a block goes only
// through Free.
TEST(BlockHeap, FreeGroupFreesOnlyThatKey) {
  TestHeap t(4096, 16);
  const uint8_t keys[] = {1, 2, 1, 0, 1, 2};
  void* p[6];
  for (int i = 0; i < 6; ++i) p[i] = BlockHeap::Alloc(&t.heap, 100, keys[i]);
  BlockHeap::FreeGroup(&t.heap, 0);  // refused
  EXPECT_EQ(BlockHeap::GetUsedTotal(&t.heap), 600u);
  // Blocks 0, 2 and 4 carry key 1, so three of the six blocks go and 300 bytes stay in use.
  BlockHeap::FreeGroup(&t.heap, 1);
  EXPECT_EQ(BlockHeap::GetUsedTotal(&t.heap), 300u);
  EXPECT_TRUE(BlockHeap::Check(&t.heap));
  // Blocks 4 and the tail merged: a fresh allocation lands in the first hole.
  EXPECT_EQ(BlockHeap::Alloc(&t.heap, 100, 3), p[0]);
  BlockHeap::FreeGroup(&t.heap, 2);
  BlockHeap::FreeGroup(&t.heap, 3);
  EXPECT_EQ(BlockHeap::GetUsedTotal(&t.heap), 100u);
  BlockHeap::Free(&t.heap, p[3]);
  EXPECT_EQ(BlockHeap::GetLargestFree(&t.heap), 4096u);
  EXPECT_EQ(t.FreeNodes(), 15u);
  EXPECT_TRUE(BlockHeap::Check(&t.heap));
}

// Runs random operations on the heap and on an ordered map of what should be live, and compares
// the two after each step. The seed is fixed, so a failing step number can be reproduced.
TEST(BlockHeap, RandomAllocFreeAgainstAModel) {
  constexpr uint32_t kSize = 256 * 1024, kNodes = 48;
  TestHeap t(kSize, kNodes);
  auto* base = static_cast<uint8_t*>(t.memory);
  struct Live {
    uint32_t size;
    uint8_t fill;
    uint8_t key;
  };
  std::map<uint8_t*, Live> live;
  std::mt19937 rng(12345);
  uint32_t alignment = 4;
  // The fill is checked just before the free, which reveals any write by the heap or by another
  // block during the whole life of this one.
  auto freeOne = [&](std::map<uint8_t*, Live>::iterator it) {
    for (uint32_t i = 0; i < it->second.size; ++i) ASSERT_EQ(it->first[i], it->second.fill);
    BlockHeap::Free(&t.heap, it->first);
    live.erase(it);
  };
  for (int step = 0; step < 4000; ++step) {
    if (step % 500 == 0) {
      // The alignment changes every 500 steps while blocks of the other setting are still live, so
      // gaps of both kinds are mixed in one heap.
      alignment = (step / 500) % 2 ? 64 : 4;
      BlockHeap::SetAlignment(&t.heap, alignment);
    }
    const uint32_t op = rng() % 100;
    if (op < 55 || live.empty()) {
      const uint32_t size = rng() % 3 == 0 ? rng() % 16 : rng() % 9000;
      const uint8_t key = static_cast<uint8_t>(1 + rng() % 3);
      auto* p = static_cast<uint8_t*>(BlockHeap::Alloc(&t.heap, size, key));
      if (!p) {
        // A failure is justified if no hole is large enough or no node is left. With alignment 64
        // a hole can also be too small because of its gap, so only alignment 4 is checked.
        if (alignment == 4 && t.FreeNodes() > 0) ASSERT_LT(BlockHeap::GetLargestFree(&t.heap), std::max(size, 1u));
        continue;
      }
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
      ASSERT_GE(p, base);
      ASSERT_LE(p + size, base + kSize);
      // As the map is ordered by address and its entries do not overlap, checking the next and the
      // previous entry covers all live blocks.
      auto next = live.lower_bound(p);
      if (next != live.end()) ASSERT_LE(p + size, next->first);
      if (next != live.begin()) ASSERT_GE(p, std::prev(next)->first + std::prev(next)->second.size);
      const uint8_t fill = static_cast<uint8_t>(step);
      std::memset(p, fill, size);
      live[p] = Live{size, fill, key};
    } else if (op < 97) {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      freeOne(it);
    } else {
      const uint8_t key = static_cast<uint8_t>(1 + rng() % 3);
      // The model drops its entries of this key by itself, and the heap must then free the same
      // set. A difference would show later as an overlap or as bytes still in use at the end.
      for (auto it = live.begin(); it != live.end();) it = it->second.key == key ? live.erase(it) : std::next(it);
      BlockHeap::FreeGroup(&t.heap, key);
    }
    ASSERT_TRUE(BlockHeap::Check(&t.heap)) << "step " << step;
    // Alignment gaps count as used, so the two totals add up to the full size at each step.
    ASSERT_EQ(BlockHeap::GetFreeTotal(&t.heap) + BlockHeap::GetUsedTotal(&t.heap), kSize);
  }
  while (!live.empty()) freeOne(live.begin());
  EXPECT_EQ(BlockHeap::GetLargestFree(&t.heap), kSize);
  EXPECT_EQ(t.FreeNodes(), kNodes - 1);
  EXPECT_TRUE(BlockHeap::Check(&t.heap));
}

// ---- threads ---------------------------------------------------------------------------

struct ThreadJob {
  // A non-null pool selects the pool. Otherwise the thread works on heap and uses id as the group
  // key as well as the fill byte.
  FixedPool* pool;
  BlockHeap* heap;
  uint8_t id;
  bool ok;
};

// Fills blocks with the thread's own id and checks them before freeing. If two threads were given
// the same memory, one would find the other's id. The result goes into the job, which the starter
// reads after joining.
uint32_t Churn(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  job->ok = true;
  std::vector<uint8_t*> mine;
  for (int round = 0; round < 300; ++round) {
    for (int i = 0; i < 8; ++i) {
      auto* p =
          static_cast<uint8_t*>(job->pool ? FixedPool::Alloc(job->pool) : BlockHeap::Alloc(job->heap, 48, job->id));
      // Running out is tolerated, though four threads with 8 blocks each hold at most 32 of the
      // pool's 64.
      if (!p) continue;
      std::memset(p, job->id, 48);
      mine.push_back(p);
    }
    for (uint8_t* p : mine) {
      for (int i = 0; i < 48; ++i) job->ok = job->ok && p[i] == job->id;
      if (job->pool)
        FixedPool::Free(job->pool, p);
      else
        BlockHeap::Free(job->heap, p);
    }
    mine.clear();
  }
  return 0;
}

TEST(MemoryThreads, PoolAndHeapSharedByThreads) {
  constexpr int kThreads = 4;
  const size_t poolBytes = FixedPool::BytesNeeded(48, 64, 16);
  void* poolMem = MemAlloc(poolBytes, 16);
  FixedPool pool;
  ASSERT_TRUE(FixedPool::Init(&pool, poolMem, poolBytes, 48, 16, 0));
  TestHeap t(64 * 1024, 128);

  for (int pass = 0; pass < 2; ++pass) {
    // The jobs and thread records live in the loop body, so all threads are joined before it ends
    // and the arrays go away.
    ThreadJob jobs[kThreads];
    ThreadRecord th[kThreads];
    for (int i = 0; i < kThreads; ++i) {
      jobs[i] = ThreadJob{pass == 0 ? &pool : nullptr, &t.heap, static_cast<uint8_t>(i + 1), false};
      ThreadCreate(&th[i], Churn, &jobs[i], 0, 0, "mem");
    }
    for (int i = 0; i < kThreads; ++i) {
      ThreadJoin(&th[i]);
      EXPECT_TRUE(jobs[i].ok) << "thread " << i << " pass " << pass;
    }
  }
  // Exact totals after the joins show that no block was lost from the free list and that the heap
  // merged back into one.
  EXPECT_EQ(FixedPool::CountFree(&pool), 64u);
  EXPECT_EQ(BlockHeap::GetLargestFree(&t.heap), 64u * 1024u);
  EXPECT_TRUE(BlockHeap::Check(&t.heap));
  FixedPool::Term(&pool);
  MemFree(poolMem);
}

// ---- main heap, statistics, scratch ------------------------------------------------------

TEST(MainHeap, PageAlignedBlocksAndStatistics) {
  // Starting from a reset gives an empty main heap, which the exact totals below depend on.
  MemSystemReset();
  MemSystemInit();
  MainHeapInit();  // a second call keeps the heap
  BlockHeap* heap = engine::MainHeapGet();
  ASSERT_NE(heap, nullptr);
  ASSERT_EQ(BlockHeap::GetFreeTotal(heap), kMainHeapSize);

  auto* p = static_cast<uint8_t*>(MainHeapAlloc(1));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4096, 0u);
  EXPECT_EQ(BlockHeap::GetUsedTotal(heap), 4u);  // the reservation starts on a page: 4 requested bytes
  auto* q = static_cast<uint8_t*>(MainHeapAlloc(5000));
  // The first block ends at 4, and the next page boundary is 4096, so the gap again belongs to the
  // second block.
  EXPECT_EQ(q, p + 4096);
  std::memset(q, 1, 5000);
  EXPECT_EQ(MainHeapAlloc(0x100000000ull), nullptr);
  EXPECT_EQ(MainHeapAlloc(kMainHeapSize), nullptr);  // more than is left

  // The main heap figures are compared after an explicit update, made while both blocks are still
  // allocated.
  MemUpdateStats();
  MemStats s;
  MemGetStats(&s);
  EXPECT_EQ(s.systemUsed, BlockHeap::GetUsedTotal(heap));
  EXPECT_EQ(s.mainHeapRemaining, int64_t(kMainHeapSize) - s.systemUsed);
  EXPECT_EQ(s.mainHeapFree, BlockHeap::GetFreeTotal(heap));
  EXPECT_EQ(s.mainHeapLargestFree, BlockHeap::GetLargestFree(heap));
  EXPECT_GT(s.availNow, 0);
  for (int64_t z : s.unused) EXPECT_EQ(z, 0);

  MainHeapFree(q);
  MainHeapFree(p);
  MainHeapFree(p);  // already free: ignored
  EXPECT_EQ(BlockHeap::GetLargestFree(heap), kMainHeapSize);
  EXPECT_TRUE(BlockHeap::Check(heap));
}

TEST(Scratch, SetAndResetArePerThread) {
  // The area is static because this thread's scratch record still points to it after the test has
  // returned.
  alignas(16) static uint8_t area[16];
  ScratchSet(area, sizeof area);
  ScratchArea* s = engine::ScratchCurrent();
  EXPECT_EQ(s->base, area);
  s->current += 12;
  s->remaining -= 12;
  ScratchReset();
  EXPECT_EQ(s->current, area);
  EXPECT_EQ(s->remaining, 16u);
  EXPECT_EQ(s->size, 16u);

  ThreadRecord th;
  // The thread function must be a plain function pointer, so the lambda cannot capture and passes
  // its address out through a static. It is read only after the join, and compared but not
  // dereferenced, since its thread has ended.
  static ScratchArea* other;
  ThreadCreate(
      &th,
      [](void*) -> uint32_t {
        other = engine::ScratchCurrent();
        return other->base == nullptr ? 0 : 1;
      },
      nullptr, 0, 0, "scratch");
  EXPECT_EQ(ThreadJoin(&th), 0u);
  EXPECT_NE(other, s);
}

}  // namespace
