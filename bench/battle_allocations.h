// The battle benchmarks' allocation count: every operator new call of the
// program and the battle heap's blocks. Included by one file of a benchmark
// program, which it gives the counting operator new (always counting).
#pragma once
#include <cstdint>
#include <cstdlib>

#include "battle/core/fsm/heap.h"
#include "bench/alloc_count.h"

// Taken since it was made: new calls and heap blocks gained or given back.
struct BattleAllocations {
  BattleAllocations() { bench::gCounting = true; }
  uint64_t news = bench::gAllocations.load();
  int64_t blocks = BTL::BtlHeapLiveBlocks();
  double Taken() const {
    return double(bench::gAllocations.load() - news) + double(std::abs(BTL::BtlHeapLiveBlocks() - blocks));
  }
};
