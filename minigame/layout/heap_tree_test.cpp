// Work-object pools: which pool serves a request, the pre-order tree links,
// tree walks with keys, subtree frees and the pools' life.
#include "minigame/layout/heap_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace MGUtility {
namespace {

// The node must stay the first member: Record and Make cast between a node's address and the whole
// object.
struct TestObject {
  HeapTreeNode node;
  int32_t id;
  uint8_t payload[12];
};
// Alloc refuses sizes up to the header size, so a smaller TestObject would make every Make return
// null.
static_assert(sizeof(TestObject) > kHeapTreeHeaderSize);

// The callbacks are plain function pointers that get nothing but the node, so the log of ids has
// to be global. Tests clear it between steps.
std::vector<int32_t> gCalls;
void Record(HeapTreeNode* n) { gCalls.push_back(reinterpret_cast<TestObject*>(n)->id); }

// The game's pools: 640 x 160, 320 x 320, 160 x 640.
class PokerPools : public testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    tree.CreatePools(3);
    // Added from small to large, so the first pool that fits is also the tightest one.
    ASSERT_EQ(tree.AddPool(160, 640), 0);
    ASSERT_EQ(tree.AddPool(320, 320), 1);
    ASSERT_EQ(tree.AddPool(640, 160), 2);
  }
  // Returns null when no pool serves the request. All three callbacks are Record, so gCalls tells
  // which objects were called and in what order, but not through which callback.
  TestObject* Make(int32_t id, HeapTreeNode* parent, uint32_t size = sizeof(TestObject)) {
    auto* o = reinterpret_cast<TestObject*>(tree.Alloc(size, parent));
    if (!o) return nullptr;
    o->id = id;
    o->node.update = Record;
    o->node.draw = Record;
    o->node.release = Record;
    return o;
  }
  // Finds the pool by address: the element must lie in the pool's buffer, end excluded. Gives -1
  // when no pool holds it.
  int PoolOf(const void* p) const {
    for (uint32_t i = 0; i < tree.GetPoolCount(); ++i) {
      const HeapTreePool* pool = tree.GetPool(i);
      const auto* b = pool->buffer;
      if (b && p >= b && p < b + uint64_t(pool->elementSize) * pool->elementCount) return int(i);
    }
    return -1;
  }
  // Ids in list order from first.
  static std::vector<int32_t> ListFrom(HeapTreeNode* first) {
    std::vector<int32_t> ids;
    for (HeapTreeNode* n = first; n; n = n->next) {
      ids.push_back(reinterpret_cast<TestObject*>(n)->id);
      // Checks the backward links along the way, so each list comparison covers both directions.
      if (n->next) EXPECT_EQ(n->next->previous, n);
    }
    return ids;
  }
  HeapTree tree;
};

TEST_F(PokerPools, RequestsGoToTheFirstPoolLargeEnough) {
  struct Case {
    uint32_t size;
    int pool;  // -1: refused
  };
  // The sizes lie on both sides of each limit: 80 is only a header and is refused, 81 is the
  // smallest request served, 160 still fits pool 0 and 161 needs pool 1.
  const Case cases[] = {{80, -1}, {0, -1},  {81, 0},  {96, 0},   {160, 0},        {161, 1},
                        {320, 1}, {321, 2}, {640, 2}, {641, -1}, {UINT32_MAX, -1}};
  for (const Case& c : cases) {
    HeapTreeNode* n = tree.Alloc(c.size, nullptr);
    EXPECT_EQ(n ? PoolOf(n) : -1, c.pool) << c.size;
    if (!n) continue;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(n) % 16, 0u);
    EXPECT_EQ(n->used, 1u);
    EXPECT_EQ(n->updateKey, 1);
    EXPECT_EQ(n->drawKey, 1);
    EXPECT_EQ(n->parent, nullptr);
    // The objects of earlier cases are still allocated, yet roots are not linked to one another.
    EXPECT_EQ(n->previous, nullptr);
    EXPECT_EQ(n->next, nullptr);
  }
}

TEST_F(PokerPools, AFullPoolSpillsIntoTheNextAndFreedElementsComeBackZeroed) {
  std::vector<HeapTreeNode*> cards;
  for (int i = 0; i < 640; ++i) {
    cards.push_back(tree.Alloc(160, nullptr));
    ASSERT_EQ(PoolOf(cards.back()), 0) << i;
    // Dirties all bytes behind the header, so the zero check further down can fail if Alloc does
    // not clear a reused element.
    std::memset(reinterpret_cast<uint8_t*>(cards.back()) + kHeapTreeHeaderSize, 0xAB, 160 - kHeapTreeHeaderSize);
  }
  HeapTreeNode* spilled = tree.Alloc(100, nullptr);
  // 100 bytes would fit pool 0, but its 640 elements are all taken.
  EXPECT_EQ(PoolOf(spilled), 1);
  // Freeing one card frees its element; the search wraps round to it.
  tree.Free(cards[17]);
  EXPECT_EQ(cards[17]->used, 0u);
  // The 640th card moved the search start to (639 + 1) % 640 = 0, so the scan meets element 17
  // first and then leaves the start at 18.
  HeapTreeNode* again = tree.Alloc(160, nullptr);
  EXPECT_EQ(again, cards[17]);
  const auto* bytes = reinterpret_cast<const uint8_t*>(again);
  for (uint32_t i = kHeapTreeHeaderSize; i < 160; ++i) ASSERT_EQ(bytes[i], 0) << i;
  // The search resumes after the last element handed out.
  tree.Free(cards[3]);
  tree.Free(cards[20]);
  // From 18 on, element 20 comes before 3. The next search starts at 21, finds nothing up to 639
  // and wraps round to 3.
  EXPECT_EQ(tree.Alloc(160, nullptr), cards[20]);
  EXPECT_EQ(tree.Alloc(160, nullptr), cards[3]);
  // The second element taken from pool 1, so 318 more fill its 320.
  EXPECT_EQ(PoolOf(tree.Alloc(160, nullptr)), 1);
  // Every pool full: refused.
  for (int i = 0; i < 318; ++i) ASSERT_NE(tree.Alloc(300, nullptr), nullptr);
  for (int i = 0; i < 160; ++i) ASSERT_NE(tree.Alloc(600, nullptr), nullptr);
  // 81 bytes would fit an element of any of the three pools, so only their being full explains the
  // null.
  EXPECT_EQ(tree.Alloc(81, nullptr), nullptr);
}

TEST_F(PokerPools, ChildrenFollowTheirParentsLastDescendant) {
  TestObject* root = Make(1, nullptr);
  TestObject* a = Make(2, &root->node);
  TestObject* b = Make(3, &root->node);
  TestObject* a1 = Make(4, &a->node);
  TestObject* a2 = Make(5, &a->node);
  TestObject* b1 = Make(6, &b->node);
  TestObject* a11 = Make(7, &a1->node);
  TestObject* c = Make(8, &root->node);
  // Object 7 was made after 5 but stands before it, because it belongs to 4's subtree; 8 comes
  // last, behind everything below 1.
  EXPECT_EQ(ListFrom(&root->node), (std::vector<int32_t>{1, 2, 4, 7, 5, 3, 6, 8}));
  EXPECT_EQ(root->node.previous, nullptr);
  EXPECT_EQ(HeapTree::LastDescendant(&a->node), &a2->node);
  EXPECT_EQ(HeapTree::LastDescendant(&root->node), &c->node);
  EXPECT_EQ(HeapTree::LastDescendant(&b1->node), &b1->node);
  EXPECT_EQ(HeapTree::IndexInList(&root->node, &b->node), 5);
  // The search only goes forward from its first argument, so an object further up is not found.
  EXPECT_EQ(HeapTree::IndexInList(&a->node, &root->node), -1);
  EXPECT_TRUE(HeapTree::IsDescendant(&a11->node, &root->node));
  EXPECT_FALSE(HeapTree::IsDescendant(&b1->node, &a->node));
  EXPECT_FALSE(HeapTree::IsDescendant(&a->node, &a->node));

  // Walks: the object and its descendants only, filtered by key.
  HeapTree::UpdateTree(&a->node, -1);
  // Object 3 follows 5 in the list but is a sibling of 2, so the walk ends before it.
  EXPECT_EQ(gCalls, (std::vector<int32_t>{2, 4, 7, 5}));
  gCalls.clear();
  a1->node.drawKey = 3;
  b1->node.drawKey = 3;
  root->node.drawKey = 3;
  HeapTree::DrawTree(&root->node, 3);
  // Object 2 keeps key 1 and is skipped, yet 4 below it is still drawn.
  EXPECT_EQ(gCalls, (std::vector<int32_t>{1, 4, 6}));
  gCalls.clear();
  // No object has key 9, and a null object is ignored, so neither call records anything.
  HeapTree::DrawTree(&root->node, 9);
  HeapTree::UpdateTree(nullptr, -1);
  EXPECT_TRUE(gCalls.empty());
  HeapTree::UpdateOne(&b->node);
  HeapTree::DrawOne(&c->node);
  HeapTree::DrawOne(nullptr);
  EXPECT_EQ(gCalls, (std::vector<int32_t>{3, 8}));
  gCalls.clear();
  // An object without callbacks is walked past.
  a1->node.update = nullptr;
  HeapTree::UpdateTree(&a->node, -1);
  EXPECT_EQ(gCalls, (std::vector<int32_t>{2, 7, 5}));
}

TEST_F(PokerPools, FreeingASubtreeReleasesDeepestFirstOnce) {
  TestObject* root = Make(1, nullptr);
  TestObject* a = Make(2, &root->node);
  TestObject* b = Make(3, &root->node);
  Make(4, &a->node);
  TestObject* a2 = Make(5, &a->node);
  Make(6, &b->node);
  Make(7, &a2->node);
  Make(8, &root->node);
  tree.Free(&a->node);
  // Object 4 has no children and goes first; 5 has to wait for its child 7; 2, where the free
  // began, comes last.
  EXPECT_EQ(gCalls, (std::vector<int32_t>{4, 7, 5, 2}));
  EXPECT_EQ(ListFrom(&root->node), (std::vector<int32_t>{1, 3, 6, 8}));
  gCalls.clear();
  // A second free of a freed object does nothing.
  tree.Free(&a->node);
  tree.Free(&a2->node);
  tree.Free(nullptr);
  EXPECT_TRUE(gCalls.empty());
  // A new child still lands at the end of its parent's subtree.
  Make(9, &b->node);
  EXPECT_EQ(ListFrom(&root->node), (std::vector<int32_t>{1, 3, 6, 9, 8}));
  tree.Free(&root->node);
  // The rule holds for the whole tree: 6 and 9 go before their parent 3, then 8, and the root at
  // the end.
  EXPECT_EQ(gCalls, (std::vector<int32_t>{6, 9, 3, 8, 1}));
}

TEST(HeapTreePools, RecordsAndPoolsFollowTheirRules) {
  HeapTree tree;
  EXPECT_EQ(tree.AddPool(160, 10), -1);  // no records
  EXPECT_EQ(tree.Alloc(100, nullptr), nullptr);
  tree.CreatePools(0);
  EXPECT_EQ(tree.GetPoolCount(), 0u);
  tree.CreatePools(2);
  // Records exist already, so this call is ignored and the count stays 2.
  tree.CreatePools(5);
  EXPECT_EQ(tree.GetPoolCount(), 2u);
  EXPECT_EQ(tree.AddPool(80, 10), -1);
  EXPECT_EQ(tree.AddPool(160, 0), -1);
  // Rounding this size up to 16 passes the 32-bit range, so it is refused before memory is asked
  // for.
  EXPECT_EQ(tree.AddPool(UINT32_MAX, 1), -1);
  EXPECT_EQ(tree.AddPool(100, 4), 0);
  EXPECT_EQ(tree.GetPool(0)->elementSize, 112u);  // kept 16-byte aligned
  EXPECT_EQ(tree.AddPool(200, 2), 1);
  EXPECT_EQ(tree.AddPool(300, 2), -1);  // no empty record
  EXPECT_EQ(tree.GetPool(2), nullptr);
  // A pool with a live object is not freed; an empty one is, and its
  // record takes a new pool.
  HeapTreeNode* n = tree.Alloc(150, nullptr);
  ASSERT_NE(n, nullptr);
  // The 150-byte object cannot be in pool 0, whose elements have 112 bytes, so it keeps pool 1 in
  // use.
  EXPECT_FALSE(tree.FreePool(1));
  tree.Free(n);
  EXPECT_TRUE(tree.FreePool(1));
  EXPECT_FALSE(tree.FreePool(7));
  EXPECT_EQ(tree.GetPool(1)->elementSize, 0u);
  // Pool 0 is too small for 150 bytes and record 1 is now empty, so nothing can serve the request.
  EXPECT_EQ(tree.Alloc(150, nullptr), nullptr);
  // The emptied record is used again under its old index.
  EXPECT_EQ(tree.AddPool(300, 2), 1);
  EXPECT_NE(tree.Alloc(150, nullptr), nullptr);
  // Destroying drops everything without release callbacks.
  gCalls.clear();
  auto* o = reinterpret_cast<TestObject*>(tree.Alloc(100, nullptr));
  o->node.release = Record;
  tree.DestroyPools();
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(tree.GetPoolCount(), 0u);
  EXPECT_EQ(tree.Alloc(100, nullptr), nullptr);
  // New records after a destroy.
  tree.CreatePools(1);
  EXPECT_EQ(tree.AddPool(160, 1), 0);

  HeapTreeNode node;
  // Every byte is set to a non-zero pattern first, so each zero or null below must come from
  // InitNode.
  std::memset(static_cast<void*>(&node), 0x5A, sizeof node);
  HeapTree::InitNode(&node);
  EXPECT_EQ(node.used, 0u);
  EXPECT_EQ(node.next, nullptr);
  EXPECT_EQ(node.release, nullptr);
  EXPECT_EQ(node.updateKey, 1);
  EXPECT_EQ(node.drawKey, 1);
}

}  // namespace
}  // namespace MGUtility
