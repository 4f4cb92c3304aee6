// Main heap (block heap) and fixed pool against malloc/free, with the same
// sizes and the same allocation patterns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/memory.h"

namespace {

// The pool is sized with this count too, so a fixed-pool batch asks for as many blocks as the pool
// was laid out for; raise the two together.
constexpr int kBatch = 256;
constexpr uint32_t kPoolBlock = 64;

// Mixed sizes of a batch, and the order in which the batch is freed.
struct Pattern {
  // Each size lies between 16 and 16399 bytes (16 + 16383), so a batch holds about 2 MB at once on
  // average.
  std::vector<uint32_t> sizes;
  std::vector<int> freeOrder;
  Pattern() {
    // The fixed seed gives the same sizes on every run, so results can be compared between runs.
    std::mt19937 rng(7);
    for (int i = 0; i < kBatch; ++i) sizes.push_back(16u + rng() % 16384u);
    for (int i = 0; i < kBatch; ++i) freeOrder.push_back(i);
    std::shuffle(freeOrder.begin(), freeOrder.end(), rng);
  }
};
const Pattern& GetPattern() {
  // Built on the first call and shared by the batch cases, which therefore see the same sizes and
  // free order. They fetch it before their timed loops, so building it is not measured.
  static Pattern p;
  return p;
}

// Runs at the start of each main-heap case, outside the timed loop; the benchmark library may call
// a case several times to settle its iteration count, and each call starts the heap anew.
bool MainHeapReady() {
  MemSystemReset();
  MainHeapInit();
  return engine::MainHeapGet() != nullptr;
}

struct Pool {
  FixedPool pool;
  void* memory;
  Pool() {
    const size_t bytes = FixedPool::BytesNeeded(kPoolBlock, kBatch, 16);
    memory = MemAlloc(bytes, 16);
    FixedPool::Init(&pool, memory, bytes, kPoolBlock, 16, 0);
  }
  ~Pool() {
    // The pool is ended before its memory goes back, because it was set up on that memory.
    FixedPool::Term(&pool);
    MemFree(memory);
  }
};

// ---- one block allocated and freed at once ----

void BM_MainHeap_AllocFree(benchmark::State& state) {
  if (!MainHeapReady()) return state.SkipWithError("main heap unavailable");
  const auto size = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    void* p = MainHeapAlloc(size);
    benchmark::DoNotOptimize(p);
    MainHeapFree(p);
  }
}
BENCHMARK(BM_MainHeap_AllocFree)->Arg(64)->Arg(4096)->Arg(65536);

void BM_Malloc_AllocFree(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(size);
    // Keeps the compiler from dropping the unused malloc and free pair, which would leave an empty
    // loop to time.
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_Malloc_AllocFree)->Arg(64)->Arg(4096)->Arg(65536);

void BM_FixedPool_AllocFree(benchmark::State& state) {
  Pool pool;
  for (auto _ : state) {
    void* p = FixedPool::Alloc(&pool.pool);
    benchmark::DoNotOptimize(p);
    FixedPool::Free(&pool.pool, p);
  }
}
// Takes no size argument: the blocks are always 64 bytes, so the Arg(64) rows are the ones to
// compare with.
BENCHMARK(BM_FixedPool_AllocFree);

// ---- a batch of blocks, freed in shuffled order ----

void BM_MainHeap_Batch(benchmark::State& state) {
  if (!MainHeapReady()) return state.SkipWithError("main heap unavailable");
  const Pattern& pat = GetPattern();
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = MainHeapAlloc(pat.sizes[i]);
    benchmark::DoNotOptimize(blocks);
    // All 256 blocks are live before the first is freed, and the shuffled order keeps the heap
    // from seeing a plain first-in or last-in pattern.
    for (int i : pat.freeOrder) MainHeapFree(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MainHeap_Batch);

void BM_Malloc_Batch(benchmark::State& state) {
  const Pattern& pat = GetPattern();
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = std::malloc(pat.sizes[i]);
    benchmark::DoNotOptimize(blocks);
    for (int i : pat.freeOrder) std::free(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Malloc_Batch);

void BM_FixedPool_Batch(benchmark::State& state) {
  const Pattern& pat = GetPattern();
  Pool pool;
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = FixedPool::Alloc(&pool.pool);
    benchmark::DoNotOptimize(blocks);
    // Only the free order of the pattern is used here; its mixed sizes do not apply to a pool of
    // equal blocks.
    for (int i : pat.freeOrder) FixedPool::Free(&pool.pool, blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_FixedPool_Batch);

// The malloc side of BM_FixedPool_Batch, with the same 64-byte blocks and free order;
// BM_Malloc_Batch has mixed sizes and pairs with the main heap.
void BM_MallocFixed_Batch(benchmark::State& state) {
  const Pattern& pat = GetPattern();
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = std::malloc(kPoolBlock);
    benchmark::DoNotOptimize(blocks);
    for (int i : pat.freeOrder) std::free(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MallocFixed_Batch);

}  // namespace
