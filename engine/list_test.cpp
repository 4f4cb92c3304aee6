/*
 * Checks the lists by building small arrays of records, changing the links and comparing the
 * values read in both directions with the expected order. The plain list is tested for insertion,
 * removal, repeated removal and removal during a walk. The locked list is tested with four threads
 * working on one shared list, each on its own row of records.
 */
#include "engine/list.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// The link is not the first member, so its offset is not zero and a list that ignored linkOffset
// would corrupt value.
struct Rec {
  int value;
  IntrusiveLink link;
};

constexpr uint16_t kOffset = offsetof(Rec, link);

// Walks the next pointers from the head; the null start and the null end are both part of what is
// tested.
std::vector<int> Forward(const IntrusiveList& l) {
  std::vector<int> out;
  for (void* r = IntrusiveList::Next(&l, nullptr); r; r = IntrusiveList::Next(&l, r))
    out.push_back(static_cast<Rec*>(r)->value);
  return out;
}

std::vector<int> Backward(const IntrusiveList& l) {
  std::vector<int> out;
  // Walks the prev pointers from the tail and inserts at the front, so the result reads in
  // head-to-tail order and can be compared with the same list as Forward.
  for (void* r = IntrusiveList::Prev(&l, nullptr); r; r = IntrusiveList::Prev(&l, r))
    out.insert(out.begin(), static_cast<Rec*>(r)->value);
  return out;
}

// Both directions agree and the count matches.
void ExpectOrder(const IntrusiveList& l, const std::vector<int>& want) {
  EXPECT_EQ(Forward(l), want);
  EXPECT_EQ(Backward(l), want);
  EXPECT_EQ(l.count, want.size());
}

TEST(IntrusiveList, InsertsAtBothEndsAndBeforeAPosition) {
  Rec r[6] = {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}};
  IntrusiveList l;
  IntrusiveList::Init(&l, kOffset);
  // An empty list has no index 0.
  EXPECT_EQ(IntrusiveList::At(&l, 0), nullptr);
  IntrusiveList::PushBack(&l, &r[1]);
  IntrusiveList::PushBack(&l, &r[3]);
  IntrusiveList::PushFront(&l, &r[0]);
  ExpectOrder(l, {0, 1, 3});
  IntrusiveList::InsertBefore(&l, &r[3], &r[2]);  // middle
  ExpectOrder(l, {0, 1, 2, 3});
  IntrusiveList::InsertBefore(&l, nullptr, &r[5]);  // null position appends
  EXPECT_EQ(l.tail, &r[5]);
  IntrusiveList::InsertBefore(&l, &r[0], &r[4]);  // before the head prepends
  EXPECT_EQ(l.head, &r[4]);
  EXPECT_EQ(r[4].link.prev, nullptr);
  ExpectOrder(l, {4, 0, 1, 2, 3, 5});

  EXPECT_EQ(IntrusiveList::At(&l, 0), &r[4]);
  EXPECT_EQ(IntrusiveList::At(&l, 5), &r[5]);
  // Six records are linked, so index 6 is one step past the tail.
  EXPECT_EQ(IntrusiveList::At(&l, 6), nullptr);
  EXPECT_TRUE(IntrusiveList::Contains(&l, &r[2]));
}

TEST(IntrusiveList, RemoveKeepsEndsAndClearsLinks) {
  Rec r[4] = {{0, {}}, {1, {}}, {2, {}}, {3, {}}};
  IntrusiveList l;
  IntrusiveList::Init(&l, kOffset);
  for (Rec& x : r) IntrusiveList::PushBack(&l, &x);
  IntrusiveList::Remove(&l, &r[0]);  // head
  IntrusiveList::Remove(&l, &r[3]);  // tail
  IntrusiveList::Remove(&l, &r[1]);  // interior of what is left
  ExpectOrder(l, {2});
  EXPECT_EQ(r[1].link.prev, nullptr);
  EXPECT_EQ(r[1].link.next, nullptr);
  EXPECT_FALSE(IntrusiveList::Contains(&l, &r[1]));

  IntrusiveList::Remove(&l, &r[2]);  // the only record
  EXPECT_EQ(l.head, nullptr);
  EXPECT_EQ(l.tail, nullptr);
  EXPECT_EQ(l.count, 0);
}

TEST(IntrusiveList, RemovingARecordTwiceLeavesTheListIntact) {
  Rec r[3] = {{0, {}}, {1, {}}, {2, {}}};
  IntrusiveList l;
  IntrusiveList::Init(&l, kOffset);
  for (Rec& x : r) IntrusiveList::PushBack(&l, &x);
  IntrusiveList::Remove(&l, &r[1]);
  // The first removal cleared the links of r[1], and it is not an end, so this call must change
  // neither the links nor the count.
  IntrusiveList::Remove(&l, &r[1]);
  ExpectOrder(l, {0, 2});
}

TEST(IntrusiveList, RemovingTheCurrentRecordWhileIterating) {
  Rec r[5] = {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}};
  IntrusiveList l;
  IntrusiveList::Init(&l, kOffset);
  for (Rec& x : r) IntrusiveList::PushBack(&l, &x);
  for (void* it = IntrusiveList::Next(&l, nullptr); it;) {
    // Read before the removal, which clears the link of the current record and would end the walk
    // there.
    void* next = IntrusiveList::Next(&l, it);
    if (static_cast<Rec*>(it)->value % 2 == 0) IntrusiveList::Remove(&l, it);
    it = next;
  }
  ExpectOrder(l, {1, 3});
}

TEST(LockedList, SharedBetweenThreads) {
  constexpr int kThreads = 4, kPerThread = 200;
  // Static storage lets the captureless thread function below reach the list; each thread gets its
  // row of records through arg.
  static Rec recs[kThreads][kPerThread];
  static LockedList list;
  LockedList::Init(&list, kOffset);
  ThreadRecord th[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    ThreadCreate(
        &th[t],
        [](void* arg) -> uint32_t {
          Rec* mine = static_cast<Rec*>(arg);
          for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < kPerThread; ++i) {
              // Odd records go to the tail and even ones to the head, so the threads compete for
              // both ends.
              if (i % 2)
                LockedList::PushBack(&list, &mine[i]);
              else
                LockedList::PushFront(&list, &mine[i]);
            }
            // Rounds 0 and 1 remove all 200 records, so they can be linked again; round 2 removes
            // the odd ones and leaves 100 per thread, 400 in total.
            for (int i = 0; i < kPerThread; ++i)
              if (round < 2 || i % 2) LockedList::Remove(&list, &mine[i]);
          }
          return 0;
        },
        recs[t], 0, 0, "list");
  }
  // The walk below takes the lock one step at a time, so the threads must have finished first.
  for (ThreadRecord& t : th) ThreadJoin(&t);
  // Each thread leaves its even-indexed records behind.
  EXPECT_EQ(list.list.count, kThreads * kPerThread / 2);
  int walked = 0;
  for (void* r = LockedList::Next(&list, nullptr); r; r = LockedList::Next(&list, r)) ++walked;
  EXPECT_EQ(walked, kThreads * kPerThread / 2);
  EXPECT_TRUE(LockedList::Contains(&list, &recs[2][0]));
  EXPECT_FALSE(LockedList::Contains(&list, &recs[2][1]));
  LockedList::Term(&list);
}

}  // namespace
