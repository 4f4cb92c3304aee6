// The poker rules' heaviest step and the mini-game's work-object pools.
// DrawReplacements: two jokers kept and three cards exchanged with 11
// attempts, 11 x 2,704 evaluations; "frame_share" is its share of the
// 16.7 ms frame (goal at most 0.06) and "allocations" its heap allocations
// (0 wanted). The pools' Alloc and Free against malloc and free of the same
// sizes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>

#include "bench/alloc_count.h"
#include "minigame/layout/heap_tree.h"
#include "minigame/poker/poker_rules.h"

namespace {

benchmark::Counter FrameShare(const benchmark::State& state) {
  return benchmark::Counter(double(state.iterations()) / 60.0,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrawReplacements(benchmark::State& state) {
  const int32_t attempts = int32_t(state.range(0));
  MG2::DeckCards deck;
  MG2::DeckReset(deck);
  // The jokers and three plain cards are dealt first; the draws meet plain
  // cards only.
  std::swap(deck.ids[0], deck.ids[52]);
  std::swap(deck.ids[1], deck.ids[53]);
  deck.drawn = 5;
  const uint8_t flags[5] = {0, 0, 1, 1, 1};
  uint64_t allocations = 0;
  for (auto _ : state) {
    MG2::DeckCards d = deck;
    int32_t hand[5] = {52, 53, 2, 3, 4};
    bench::gAllocations = 0;
    bench::gCounting = true;
    MG2::DrawReplacementIds(hand, flags, attempts, d);
    bench::gCounting = false;
    allocations += bench::gAllocations.load();
    benchmark::DoNotOptimize(hand);
  }
  state.counters["frame_share"] = FrameShare(state);
  state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_DrawReplacements)->Arg(1)->Arg(11)->Unit(benchmark::kMicrosecond);

constexpr int kBatch = 160;
constexpr uint32_t kSizes[] = {96, 160, 200, 300};

void BM_HeapTree_AllocFree(benchmark::State& state) {
  MGUtility::HeapTree tree;
  tree.CreatePools(3);
  tree.AddPool(160, 640);
  tree.AddPool(320, 320);
  tree.AddPool(640, 160);
  MGUtility::HeapTreeNode* root = tree.Alloc(200, nullptr);
  MGUtility::HeapTreeNode* objects[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) objects[i] = tree.Alloc(kSizes[i % 4], root);
    benchmark::DoNotOptimize(objects);
    for (int i = kBatch - 1; i >= 0; --i) tree.Free(objects[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_HeapTree_AllocFree);

void BM_Malloc_AllocFree(benchmark::State& state) {
  void* objects[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) objects[i] = std::malloc(kSizes[i % 4]);
    benchmark::DoNotOptimize(objects);
    for (int i = kBatch - 1; i >= 0; --i) std::free(objects[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Malloc_AllocFree);

}  // namespace
