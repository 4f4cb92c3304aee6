// Effect data caches and read requests: refusal when full, reclaim order
// (expired first, then fewest uses), lock and idle counting, and the read
// queue's single load in flight, shared requests and cancellation.
#include "battle/present/effect_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/core/data_server.h"

namespace {

using BTL::CBtlEffectBufferManager;
using BTL::CBtlEffectRR;
using BTL::CBtlEffectRRManager;

constexpr uint32_t kRows = 100;

TEST(EffectBuffers, FullCacheRefusesUntilARecordTurnsIdle) {
  CBtlEffectBufferManager rbm;
  rbm.Init(16, 0x3000000, 0, 3600, kRows);
  const char bytes[8] = "effect";
  for (uint32_t row = 1; row <= 16; ++row) ASSERT_TRUE(rbm.Alloc(row, 1, sizeof bytes, bytes, true));
  EXPECT_EQ(rbm.GetUsedRecords(), 16u);
  EXPECT_FALSE(rbm.CanAlloc(17, 8));
  EXPECT_FALSE(rbm.Alloc(17, 1, sizeof bytes, bytes, true));
  EXPECT_EQ(rbm.GetRecord(17), nullptr);
  ASSERT_TRUE(rbm.Release(5));
  EXPECT_EQ(rbm.GetIdleRecords(), 1u);
  EXPECT_EQ(rbm.GetIdleBytes(), 8u);
  EXPECT_FALSE(rbm.Release(5));  // nothing left to release
  ASSERT_TRUE(rbm.Alloc(17, 1, sizeof bytes, bytes, true));
  EXPECT_EQ(rbm.GetRecord(5), nullptr);  // reclaimed
  EXPECT_EQ(rbm.GetIdleRecords(), 0u);
  EXPECT_EQ(rbm.GetUsedRecords(), 16u);
  EXPECT_STREQ(static_cast<const char*>(rbm.GetData(17)), "effect");
  // Rows outside the index and sizes over the record limit are refused.
  EXPECT_FALSE(rbm.Alloc(kRows + 1, 1, 1, bytes, true));
  CBtlEffectBufferManager small;
  small.Init(4, 100, 10, 5, kRows);
  EXPECT_FALSE(small.CanAlloc(1, 11));
  EXPECT_FALSE(small.Alloc(1, 0, 11, bytes, true));
  EXPECT_EQ(small.GetUsedRecords(), 0u);
}

TEST(EffectBuffers, ExpiredRecordsGoFirstThenFewestUses) {
  CBtlEffectBufferManager m;
  m.Init(3, 300, 0, 4, kRows);
  char bytes[100] = {};
  ASSERT_TRUE(m.Alloc(1, 3, 100, bytes, true));  // many uses
  ASSERT_TRUE(m.Alloc(2, 1, 100, bytes, true));  // few uses
  ASSERT_TRUE(m.Alloc(3, 2, 100, bytes, true));
  for (uint32_t row : {1u, 1u, 1u, 2u, 3u, 3u}) ASSERT_TRUE(m.Release(row));
  m.Tick();
  ASSERT_EQ(m.GetKeepList().size(), 3u);
  EXPECT_EQ(m.GetKeepList()[0]->row, 2u);  // ascending by uses
  EXPECT_EQ(m.GetKeepList()[1]->row, 3u);
  EXPECT_EQ(m.GetKeepList()[2]->row, 1u);
  // Fewest uses first among kept records.
  ASSERT_TRUE(m.Alloc(4, 1, 100, bytes, true));
  EXPECT_EQ(m.GetRecord(2), nullptr);
  EXPECT_NE(m.GetRecord(3), nullptr);
  // Row 1 (most uses) expires: it goes before row 3 although row 3 has fewer uses.
  m.AddRef(3, 1);  // row 3 busy, age reset
  for (int i = 0; i < 4; ++i) m.Tick();
  ASSERT_EQ(m.GetExpiredList().size(), 1u);
  EXPECT_EQ(m.GetExpiredList()[0]->row, 1u);
  EXPECT_EQ(m.GetExpiredList()[0]->uses, 0);
  m.Release(3);
  m.Release(4);
  m.Tick();
  ASSERT_TRUE(m.Alloc(5, 1, 100, bytes, true));
  EXPECT_EQ(m.GetRecord(1), nullptr);
  EXPECT_NE(m.GetRecord(3), nullptr);
  EXPECT_NE(m.GetRecord(4), nullptr);
  // Bytes: 300 budget, 3 x 100 in use, two idle: 200 bytes frees both.
  ASSERT_TRUE(m.Release(5));
  EXPECT_EQ(m.GetIdleBytes(), 300u);
  EXPECT_FALSE(m.CanAlloc(6, 301));
}

TEST(EffectBuffers, LocksHoldForOneFrameAndFreeAllIdleSparesBusy) {
  CBtlEffectBufferManager m;
  m.Init(4, 1000, 0, 10, kRows);
  char bytes[10] = {};
  ASSERT_TRUE(m.Alloc(1, 0, 10, bytes, true));
  ASSERT_TRUE(m.Alloc(2, 1, 10, bytes, true));
  EXPECT_EQ(m.GetIdleRecords(), 1u);
  m.Lock(1);
  EXPECT_EQ(m.GetIdleRecords(), 0u);
  EXPECT_FALSE(m.Release(1));  // locked, without references: nothing to give back
  m.FreeAllIdle();
  EXPECT_NE(m.GetRecord(1), nullptr);
  m.UnlockAll();
  EXPECT_EQ(m.GetIdleRecords(), 1u);
  m.ClearRefs(2);
  EXPECT_EQ(m.GetIdleRecords(), 2u);
  m.FreeAllIdle();
  EXPECT_EQ(m.GetUsedRecords(), 0u);
  EXPECT_EQ(m.GetUsedBytes(), 0u);
  EXPECT_EQ(m.GetIdleBytes(), 0u);
}

// A read queue over fake loads that the test finishes by hand.
struct FakeLoads {
  std::vector<uint32_t> issued;
  std::vector<uint32_t> finished;
  std::vector<uint32_t> stored;
  bool acceptStore = true;
  uint32_t rbmTakesRow = 0;

  static BTL::CDataObj* Load(uint32_t row, void* user) {
    auto* self = static_cast<FakeLoads*>(user);
    self->issued.push_back(row);
    // Queued on no server: never started, finished when the test says so.
    return new BTL::CDataObj("effect/test.dat", false, false, false);
  }
  static bool Finished(const BTL::CDataObj* load, void* user) {
    auto* self = static_cast<FakeLoads*>(user);
    (void)load;
    return !self->finished.empty();
  }
  static void OnIssue(CBtlEffectRR* r, void* user) {
    auto* self = static_cast<FakeLoads*>(user);
    if (r->mode == 1 && r->row == self->rbmTakesRow) r->references = 0;
  }
  static void OnComplete(CBtlEffectRR* r, void* user) {
    auto* self = static_cast<FakeLoads*>(user);
    if (self->acceptStore) {
      self->stored.push_back(r->row);
      r->references = 0;
    }
  }
};

TEST(EffectReadRequests, SharedRequestOneLoadAtATime) {
  FakeLoads f;
  CBtlEffectRRManager rr;
  rr.Init(32, 1, FakeLoads::OnIssue, FakeLoads::OnComplete, &f, kRows);
  rr.SetLoader(FakeLoads::Load, FakeLoads::Finished);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(rr.Request(7, 0));
  ASSERT_TRUE(rr.Request(8, 0));
  EXPECT_EQ(f.issued, (std::vector<uint32_t>{7}));
  EXPECT_EQ(rr.Find(7)->references, 3);
  EXPECT_EQ(rr.GetInFlight(), 1u);
  EXPECT_EQ(rr.GetPending().size(), 2u);
  rr.Update();  // nothing finished: row 8 still waits
  EXPECT_EQ(f.issued.size(), 1u);
  // The finished load cannot be stored: it stays in flight in the completed list.
  f.acceptStore = false;
  f.finished.push_back(7);
  rr.Update();
  EXPECT_EQ(rr.GetCompleted().size(), 1u);
  EXPECT_EQ(rr.GetInFlight(), 1u);
  rr.Update();
  EXPECT_EQ(f.issued.size(), 1u);  // still no second load
  rr.Cancel(7);
  EXPECT_EQ(rr.GetInFlight(), 0u);
  EXPECT_EQ(rr.Find(7), nullptr);
  f.finished.clear();
  rr.Update();
  EXPECT_EQ(f.issued, (std::vector<uint32_t>{7, 8}));
  // Released twice: cancelled and freed.
  ASSERT_TRUE(rr.Request(8, 0));
  rr.Release(8);
  EXPECT_NE(rr.Find(8), nullptr);
  rr.Release(8);
  EXPECT_EQ(rr.Find(8), nullptr);
  EXPECT_EQ(rr.GetFreeCount(), 32u);
  EXPECT_EQ(rr.GetInFlight(), 0u);
}

TEST(EffectReadRequests, StoredDataFreesTheRequestAndModeOneChecksFirst) {
  FakeLoads f;
  CBtlEffectRRManager rr;
  rr.Init(2, 1, FakeLoads::OnIssue, FakeLoads::OnComplete, &f, kRows);
  rr.SetLoader(FakeLoads::Load, FakeLoads::Finished);
  f.rbmTakesRow = 3;
  ASSERT_TRUE(rr.Request(3, 1));  // the cache took it: cancelled before any load
  EXPECT_TRUE(f.issued.empty());
  rr.Update();
  EXPECT_EQ(rr.Find(3), nullptr);
  ASSERT_TRUE(rr.Request(4, 0));
  ASSERT_TRUE(rr.Request(5, 0));
  EXPECT_FALSE(rr.Request(6, 0));  // both requests in use
  EXPECT_EQ(rr.Find(6), nullptr);
  f.finished.push_back(4);
  rr.Update();
  EXPECT_EQ(f.stored, (std::vector<uint32_t>{4}));
  EXPECT_EQ(rr.Find(4), nullptr);
  EXPECT_EQ(f.issued, (std::vector<uint32_t>{4, 5}));  // issued in the same update
  EXPECT_FALSE(rr.Request(kRows + 1, 0));
}

}  // namespace
