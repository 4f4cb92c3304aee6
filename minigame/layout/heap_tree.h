// The mini-game's work objects: a few pools of fixed-size elements, created
// when the mini-game starts and destroyed as a whole when it ends. Every
// object starts with a HeapTreeNode that links it into one parent/child tree
// (a doubly linked list in pre-order: an object, then its descendants in
// creation order, then its next sibling's subtree), names it and carries
// update, draw and release callbacks, so a subtree is updated, drawn or
// freed in one call. No allocation happens after the pools are made.
#pragma once
#include <cstdint>

namespace MGUtility {

struct HeapTreeNode;
using HeapTreeCallback = void (*)(HeapTreeNode* object);

// The header of every work object; the object's own fields follow it.
struct alignas(16) HeapTreeNode {
  uint32_t used;  // 1 while allocated
  HeapTreeNode* parent;
  HeapTreeNode* previous;
  HeapTreeNode* next;
  const char* name;
  int32_t updateKey;
  int32_t drawKey;
  HeapTreeCallback update;
  HeapTreeCallback draw;
  HeapTreeCallback release;
};
constexpr uint32_t kHeapTreeHeaderSize = 80;
static_assert(sizeof(HeapTreeNode) <= kHeapTreeHeaderSize);

// One pool: element size (0 = empty record), element count, where the next
// search starts, and the elements.
struct HeapTreePool {
  uint32_t elementSize;
  uint32_t elementCount;
  uint32_t searchStart;
  uint8_t* buffer;
};

class HeapTree {
 public:
  HeapTree() = default;
  ~HeapTree();
  HeapTree(const HeapTree&) = delete;
  HeapTree& operator=(const HeapTree&) = delete;

  // n empty pool records; ignored when records exist or n is 0.
  void CreatePools(uint32_t n);
  // Fills the first empty record with count elements of `size` bytes
  // (rounded up to 16, the elements' alignment) and returns its index; -1
  // without records, when size <= 80, count is 0, no record is empty or the
  // memory cannot be had.
  int32_t AddPool(uint32_t size, uint32_t count);
  // A zeroed object of at least `size` bytes from the first pool whose
  // elements are large enough and that has one free, linked under parent
  // after the parent's last descendant (a root without list neighbours when
  // parent is null); used = 1, both keys 1. Null when size <= 80 or no pool
  // can serve it.
  HeapTreeNode* Alloc(uint32_t size, HeapTreeNode* parent);
  // Frees the object's descendants, deepest first, then the object: each
  // release callback runs once, and the memory stays in its pool. A null or
  // already freed object is ignored.
  void Free(HeapTreeNode* object);

  // Calls the update (draw) callback of the object and of each descendant
  // whose update (draw) key equals key, or of all when key is -1.
  static void UpdateTree(HeapTreeNode* object, int32_t key);
  static void DrawTree(HeapTreeNode* object, int32_t key);
  // That one object's callback.
  static void UpdateOne(HeapTreeNode* object);
  static void DrawOne(HeapTreeNode* object);

  // Frees pool i's memory and empties its record. Refused (false) while an
  // object of the pool is still allocated: the tree would keep links into
  // freed memory.
  bool FreePool(uint32_t i);
  // Frees every pool and the records; objects still allocated vanish
  // without their release callbacks.
  void DestroyPools();
  uint32_t GetPoolCount() const { return poolCount_; }
  const HeapTreePool* GetPool(uint32_t i) const { return i < poolCount_ ? &pools_[i] : nullptr; }

  // Clears a header in place: no links, no callbacks, keys 1, not in use.
  static void InitNode(HeapTreeNode* node);
  // The position of node in the list starting at first, -1 when absent.
  static int32_t IndexInList(const HeapTreeNode* first, const HeapTreeNode* node);
  // The last object of node's subtree in list order (node itself without
  // descendants).
  static HeapTreeNode* LastDescendant(HeapTreeNode* node);
  // Whether node lies below ancestor (not ancestor itself).
  static bool IsDescendant(const HeapTreeNode* node, const HeapTreeNode* ancestor);

 private:
  HeapTreePool* pools_ = nullptr;
  uint32_t poolCount_ = 0;
};

}  // namespace MGUtility
