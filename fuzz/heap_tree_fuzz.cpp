// Random pools and random allocations, frees and walks of the mini-game work
// objects, against a model tree: each request comes from the first pool with
// large enough free elements (or is refused when none has one), every root's
// list is its subtree in pre-order with children in creation order, a free
// releases exactly the freed subtree in post-order, and walks visit exactly
// the subtree.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "minigame/layout/heap_tree.h"

namespace {

using MGUtility::HeapTree;
using MGUtility::HeapTreeNode;

// The node must stay the first member: node pointers from the tree are cast straight to Object to
// reach the id.
struct Object {
  HeapTreeNode node;
  uint32_t id;
};

// Entries are never removed, so an object's index in the model stays equal to its id. Freed
// children remain in their parent's list with live false, which is why both walks below test it.
struct ModelObject {
  Object* object;
  int32_t parent;  // index in the model, -1 for a root
  std::vector<int32_t> children;
  bool live;
  int pool;
};

// Ids in the order the tree called back; cleared before each operation whose calls are compared.
std::vector<uint32_t> gCalls;
void Record(HeapTreeNode* n) { gCalls.push_back(reinterpret_cast<Object*>(n)->id); }

// For a root 0 with children 1 and 3, where 1 has child 2, this gives 0, 1, 2, 3 and PostOrder
// gives 2, 1, 3, 0.
void PreOrder(const std::vector<ModelObject>& m, int32_t i, std::vector<uint32_t>* out) {
  out->push_back(uint32_t(i));
  for (int32_t c : m[i].children)
    if (m[c].live) PreOrder(m, c, out);
}

void PostOrder(const std::vector<ModelObject>& m, int32_t i, std::vector<uint32_t>* out) {
  for (int32_t c : m[i].children)
    if (m[c].live) PostOrder(m, c, out);
  out->push_back(uint32_t(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  HeapTree tree;
  const uint32_t records = 1 + in.Byte() % 4;
  tree.CreatePools(records);
  struct PoolModel {
    uint32_t size, count, used;
    const uint8_t* begin;
  };
  std::vector<PoolModel> pools;
  for (uint32_t i = 0; i < records; ++i) {
    const uint32_t elementSize = 64 + uint32_t(in.Byte()) * 4;
    const uint32_t count = in.Byte() % 12;
    const int32_t index = tree.AddPool(elementSize, count);
    // Input bytes 0 to 4 give sizes 64 to 80, which must be refused; byte 5 gives 84, the first
    // size accepted.
    const bool ok = elementSize > 80 && count > 0;
    CHECK((index >= 0) == ok);
    if (ok) {
      // A refused pool uses up no index, so accepted pools are numbered without gaps.
      CHECK(index == int32_t(pools.size()));
      // The model keeps the pool's own element size, not the requested one, since rounding up can
      // let a larger request fit.
      pools.push_back({tree.GetPool(uint32_t(index))->elementSize, count, 0, tree.GetPool(uint32_t(index))->buffer});
      CHECK(pools.back().size >= elementSize && pools.back().size % 16 == 0);
    }
  }
  std::vector<ModelObject> model;
  gCalls.clear();
  for (int step = 0; step < 400 && in.size > 0; ++step) {
    const uint8_t op = in.Byte() % 4;
    const uint32_t pick = uint32_t(in.Int());
    std::vector<int32_t> live;
    for (size_t i = 0; i < model.size(); ++i)
      if (model[i].live) live.push_back(int32_t(i));
    if (op <= 1) {
      const uint32_t request = 60 + in.Byte() * 4u;
      const int32_t parent = live.empty() || pick % 3 == 0 ? -1 : live[pick % live.size()];
      HeapTreeNode* n = tree.Alloc(request, parent < 0 ? nullptr : &model[parent].object->node);
      int expected = -1;
      // First fit in pool order, not best fit: with pools of 96 and 208 bytes, a request of 92
      // takes the first until it is full, then the second.
      if (request > 80)
        for (size_t p = 0; p < pools.size() && expected < 0; ++p)
          if (pools[p].size >= request && pools[p].used < pools[p].count) expected = int(p);
      CHECK((n != nullptr) == (expected >= 0));
      if (!n) continue;
      const auto* at = reinterpret_cast<const uint8_t*>(n);
      const PoolModel& pm = pools[expected];
      CHECK(at >= pm.begin && at < pm.begin + uint64_t(pm.size) * pm.count);
      CHECK((at - pm.begin) % pm.size == 0 && uintptr_t(at) % 16 == 0);
      CHECK(n->used == 1 && n->parent == (parent < 0 ? nullptr : &model[parent].object->node));
      ++pools[expected].used;
      auto* o = reinterpret_cast<Object*>(n);
      // Must equal the index that the push_back below gives this object.
      o->id = uint32_t(model.size());
      // All three callbacks record, so a draw or release made during an update walk shows up as an
      // extra id.
      n->update = Record;
      n->draw = Record;
      n->release = Record;
      n->updateKey = int32_t(pick % 3);
      if (parent >= 0) model[parent].children.push_back(int32_t(model.size()));
      model.push_back({o, parent, {}, true, expected});
    } else if (op == 2 && !live.empty()) {
      const int32_t victim = live[pick % live.size()];
      std::vector<uint32_t> expected;
      // Worked out before the free, while the live flags still describe the subtree.
      PostOrder(model, victim, &expected);
      gCalls.clear();
      tree.Free(&model[victim].object->node);
      CHECK(gCalls == expected);
      for (uint32_t i : expected) {
        // The tree may hand the same element out again, so a dead entry's object pointer must not
        // be followed any more.
        model[i].live = false;
        --pools[model[i].pool].used;
      }
    } else if (op == 3 && !live.empty()) {
      const int32_t start = live[pick % live.size()];
      // Ranges from -1, which matches every node, to 2; objects carry keys 0 to 2.
      const int32_t key = int32_t(pick >> 8) % 4 - 1;
      std::vector<uint32_t> sub, expected;
      PreOrder(model, start, &sub);
      // A node with another key is left out, but its descendants are still expected if their own
      // keys match.
      for (uint32_t i : sub)
        if (key == -1 || model[i].object->node.updateKey == key) expected.push_back(i);
      gCalls.clear();
      HeapTree::UpdateTree(&model[start].object->node, key);
      CHECK(gCalls == expected);
    }
    // Every live root's list is its subtree in pre-order.
    for (size_t i = 0; i < model.size(); ++i) {
      // Objects with a parent are covered by the list of their root.
      if (!model[i].live || model[i].parent >= 0) continue;
      std::vector<uint32_t> expected, got;
      PreOrder(model, int32_t(i), &expected);
      const HeapTreeNode* prev = nullptr;
      for (const HeapTreeNode* n = &model[i].object->node; n; n = n->next) {
        CHECK(n->previous == prev && n->used == 1);
        got.push_back(reinterpret_cast<const Object*>(n)->id);
        prev = n;
        // Stops at the first surplus node, so a list that loops back on itself fails here instead
        // of running forever.
        CHECK(got.size() <= expected.size());
      }
      CHECK(got == expected);
    }
  }
  gCalls.clear();
  tree.DestroyPools();
  // Destroying the pools must not call release, even for objects that are still live.
  CHECK(gCalls.empty());
  return 0;
}
