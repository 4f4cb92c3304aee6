// The id pool: ascending ids from a fresh pool, blocks of 32, released ids
// reused before a new block, and every value of a range handed out.
#include "battle/core/fsm/id_manager.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(IdManager, AFreshPoolCountsUpAndReusesAReleasedIdFirst) {
  BTL::CIDManager pool;
  pool.Init(1, 0xFFFFFFFF);
  EXPECT_EQ(pool.Allocate(), 1u);
  EXPECT_EQ(pool.Allocate(), 2u);
  EXPECT_EQ(pool.Allocate(), 3u);
  pool.Release(2);
  EXPECT_EQ(pool.Allocate(), 2u);
  EXPECT_EQ(pool.UsedBlocks().size(), 1u);
}

TEST(IdManager, The33rdIdOpensASecondBlock) {
  BTL::CIDManager pool;
  pool.Init(1, 0xFFFFFFFF);
  for (uint64_t i = 1; i <= 32; ++i) EXPECT_EQ(pool.Allocate(), i);
  EXPECT_EQ(pool.UsedBlocks().size(), 1u);
  EXPECT_EQ(pool.Allocate(), 33u);
  EXPECT_EQ(pool.UsedBlocks().size(), 2u);
  // A freed id in the first block comes back before the second block grows.
  pool.Release(5);
  EXPECT_EQ(pool.Allocate(), 5u);
  EXPECT_EQ(pool.Allocate(), 34u);
}

TEST(IdManager, SmallRangesGiveEveryValueThenZero) {
  struct Case {
    uint64_t first, last, count;
  };
  const Case cases[] = {{7, 7, 1}, {9000, 9099, 100}, {1, 32, 32}, {1, 33, 33}, {0, 3, 3}};
  for (const Case& c : cases) {
    BTL::CIDManager pool;
    pool.Init(c.first, c.last);
    std::set<uint64_t> seen;
    uint64_t prev = 0;
    for (uint64_t i = 0; i < c.count; ++i) {
      uint64_t id = pool.Allocate();
      ASSERT_NE(id, 0u) << c.first << ".." << c.last << " after " << i;
      EXPECT_GT(id, prev);
      EXPECT_GE(id, c.first);
      EXPECT_LE(id, c.last);
      seen.insert(id);
      prev = id;
    }
    EXPECT_EQ(pool.Allocate(), 0u) << c.first << ".." << c.last;
    EXPECT_EQ(seen.size(), c.count);
  }
}

TEST(IdManager, ReleasingABlockReturnsItsRangeAndASecondReleaseChangesNothing) {
  BTL::CIDManager pool;
  pool.Init(1, 100);
  for (int i = 0; i < 40; ++i) pool.Allocate();  // blocks 1-32 and 33-64
  ASSERT_EQ(pool.FreeRanges().size(), 1u);       // 65-100
  for (uint64_t id = 1; id <= 32; ++id) pool.Release(id);
  EXPECT_EQ(pool.UsedBlocks().size(), 1u);
  ASSERT_EQ(pool.FreeRanges().size(), 2u);
  EXPECT_EQ(pool.FreeRanges()[1].first, 1u);
  EXPECT_EQ(pool.FreeRanges()[1].last, 32u);
  pool.Release(40);
  pool.Release(40);  // already free
  pool.Release(0);
  pool.Release(500);
  EXPECT_EQ(pool.UsedBlocks()[0].ids.size(), 7u);
  // Emptying the block between them: the range above takes it in; the merge
  // looks once at each later range, so [1, 32], listed before it, stays.
  for (uint64_t id = 33; id <= 39; ++id) pool.Release(id);
  ASSERT_EQ(pool.FreeRanges().size(), 2u);
  EXPECT_EQ(pool.FreeRanges()[0].first, 33u);
  EXPECT_EQ(pool.FreeRanges()[0].last, 100u);
  EXPECT_TRUE(pool.UsedBlocks().empty());
  // Carving takes the first free range.
  EXPECT_EQ(pool.Allocate(), 33u);
}

}  // namespace
