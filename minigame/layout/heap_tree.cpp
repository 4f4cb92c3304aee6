// Fixed-size pools of work objects linked into one pre-order tree.
#include "minigame/layout/heap_tree.h"

#include <cstring>

#include "engine/memory.h"

namespace MGUtility {

namespace {

// Both the stride of the elements and the start of each buffer are multiples of this, so every
// element meets HeapTreeNode's 16-byte alignment.
constexpr uint32_t kElementAlign = 16;

// The index is widened before the multiplication, since the byte offset may exceed 32 bits. The
// caller keeps index below elementCount.
HeapTreeNode* ElementAt(const HeapTreePool& pool, uint32_t index) {
  return reinterpret_cast<HeapTreeNode*>(pool.buffer + uint64_t(index) * pool.elementSize);
}

// Finds a free element from `from` to the end of the pool.
int64_t FindFree(const HeapTreePool& pool, uint32_t from) {
  // The 64-bit result keeps -1 apart from every possible index.
  for (uint32_t i = from; i < pool.elementCount; ++i)
    if (ElementAt(pool, i)->used == 0) return i;
  return -1;
}

using Picker = HeapTreeCallback HeapTreeNode::*;
using KeyField = int32_t HeapTreeNode::*;

// One walk for update and draw; the member pointers choose the callback and the key it is filtered
// by. It relies on a subtree being one unbroken run of the list.
void WalkTree(HeapTreeNode* object, int32_t key, Picker callback, KeyField keyField) {
  if (!object) return;
  HeapTreeNode* n = object;
  while (n) {
    // A key that does not match skips this object only; its descendants are still tested on their
    // own keys.
    if ((key == -1 || n->*keyField == key) && n->*callback) (n->*callback)(n);
    // Read after the callback, so a child the callback has just added is visited in the same walk.
    n = n->next;
    if (n && !HeapTree::IsDescendant(n, object)) break;
  }
}

}  // namespace

HeapTree::~HeapTree() { DestroyPools(); }

void HeapTree::CreatePools(uint32_t n) {
  if (pools_ || n == 0) return;
  auto* records = static_cast<HeapTreePool*>(MemAlloc(uint64_t(n) * sizeof(HeapTreePool), 16));
  if (!records) return;
  // A zero elementSize marks a record as empty, which is what AddPool looks for.
  std::memset(records, 0, uint64_t(n) * sizeof(HeapTreePool));
  pools_ = records;
  poolCount_ = n;
}

int32_t HeapTree::AddPool(uint32_t size, uint32_t count) {
  if (!pools_ || size <= kHeapTreeHeaderSize || count == 0) return -1;
  // Rounds up in 64 bits: 100 becomes 112, and UINT32_MAX becomes 4294967296, which the next line
  // refuses instead of wrapping to 0.
  const uint64_t stride = (uint64_t(size) + kElementAlign - 1) / kElementAlign * kElementAlign;
  if (stride > UINT32_MAX) return -1;
  for (uint32_t i = 0; i < poolCount_; ++i) {
    HeapTreePool& pool = pools_[i];
    if (pool.elementSize != 0) continue;
    const uint64_t bytes = stride * count;
    auto* buffer = static_cast<uint8_t*>(MemAlloc(bytes, kElementAlign));
    if (!buffer) return -1;
    // Zeroed memory has used = 0 throughout, so all elements start free. The record is filled only
    // now, so a failed allocation leaves it empty.
    std::memset(buffer, 0, bytes);
    pool.elementSize = uint32_t(stride);
    pool.elementCount = count;
    pool.searchStart = 0;
    pool.buffer = buffer;
    return int32_t(i);
  }
  return -1;
}

bool HeapTree::IsDescendant(const HeapTreeNode* node, const HeapTreeNode* ancestor) {
  if (!node || !ancestor) return false;
  for (const HeapTreeNode* p = node->parent; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

HeapTreeNode* HeapTree::Alloc(uint32_t size, HeapTreeNode* parent) {
  if (!pools_ || size <= kHeapTreeHeaderSize) return nullptr;
  for (uint32_t p = 0; p < poolCount_; ++p) {
    HeapTreePool& pool = pools_[p];
    // Pools are tried in the order they were added, not by size; adding them from small to large
    // keeps small requests out of the large elements.
    if (pool.elementSize == 0 || pool.elementSize < size || !pool.buffer) continue;
    int64_t found = FindFree(pool, pool.searchStart);
    if (found < 0 && pool.searchStart != 0) {
      // Nothing was free from searchStart on, so the search starts over at element 0. In a full
      // pool the start stays 0, and later requests scan it once, not twice.
      pool.searchStart = 0;
      found = FindFree(pool, 0);
    }
    if (found < 0) continue;
    HeapTreeNode* node = ElementAt(pool, uint32_t(found));
    std::memset(static_cast<void*>(node), 0, pool.elementSize);
    node->used = 1;
    node->updateKey = 1;
    node->drawKey = 1;
    node->parent = parent;
    if (parent) {
      // Ends on the parent's last descendant, or on the parent itself if it has none, so siblings
      // keep their creation order.
      HeapTreeNode* at = parent;
      while (at->next && IsDescendant(at->next, parent)) at = at->next;
      node->previous = at;
      node->next = at->next;
      if (at->next) at->next->previous = node;
      at->next = node;
    }
    // The next search begins behind this element: in a pool of 640, element 639 leads back to 0.
    pool.searchStart = uint32_t((uint64_t(found) + 1) % pool.elementCount);
    return node;
  }
  return nullptr;
}

// Each inner call unlinks object->next, so the loop moves on until the subtree is empty.
void HeapTree::Free(HeapTreeNode* object) {
  if (!object) return;
  while (object->next && IsDescendant(object->next, object)) Free(object->next);
  if (!object->used) return;
  // Runs while the object is still linked and marked used, so the callback can read its fields and
  // Alloc cannot hand out its element.
  if (object->release) object->release(object);
  if (object->previous) object->previous->next = object->next;
  if (object->next) object->next->previous = object->previous;
  object->previous = nullptr;
  object->next = nullptr;
  object->used = 0;
}

void HeapTree::UpdateTree(HeapTreeNode* object, int32_t key) {
  WalkTree(object, key, &HeapTreeNode::update, &HeapTreeNode::updateKey);
}

void HeapTree::DrawTree(HeapTreeNode* object, int32_t key) {
  WalkTree(object, key, &HeapTreeNode::draw, &HeapTreeNode::drawKey);
}

void HeapTree::UpdateOne(HeapTreeNode* object) {
  if (object && object->update) object->update(object);
}

void HeapTree::DrawOne(HeapTreeNode* object) {
  if (object && object->draw) object->draw(object);
}

// An already empty record also gives true. The other pools keep their indices.
bool HeapTree::FreePool(uint32_t i) {
  if (i >= poolCount_) return false;
  HeapTreePool& pool = pools_[i];
  if (pool.buffer) {
    for (uint32_t k = 0; k < pool.elementCount; ++k)
      if (ElementAt(pool, k)->used) return false;
    MemFree(pool.buffer);
  }
  // The record is empty again, so AddPool can fill it.
  pool = HeapTreePool{};
  return true;
}

void HeapTree::DestroyPools() {
  if (!pools_) return;
  for (uint32_t i = 0; i < poolCount_; ++i)
    if (pools_[i].buffer) MemFree(pools_[i].buffer);
  MemFree(pools_);
  pools_ = nullptr;
  // With no records left, CreatePools works again and a second destroy does nothing.
  poolCount_ = 0;
}

void HeapTree::InitNode(HeapTreeNode* node) {
  if (!node) return;
  *node = HeapTreeNode{};
  node->updateKey = 1;
  node->drawKey = 1;
}

int32_t HeapTree::IndexInList(const HeapTreeNode* first, const HeapTreeNode* node) {
  int32_t index = 0;
  for (const HeapTreeNode* n = first; n; n = n->next, ++index)
    if (n == node) return index;
  return -1;
}

// Takes the same steps as Alloc does to find where a new child goes.
HeapTreeNode* HeapTree::LastDescendant(HeapTreeNode* node) {
  if (!node) return nullptr;
  HeapTreeNode* last = node;
  while (last->next && IsDescendant(last->next, node)) last = last->next;
  return last;
}

}  // namespace MGUtility
