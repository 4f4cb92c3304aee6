// The timed event list.
#include "field/npc/npc_event_list.h"

// Keeps timed events in a fixed array whose used nodes are also chained, newest first, from head_.
// Post fills a free slot, Tick counts down, calls back and then unlinks what was handled, and a
// slot is free again once its state is back at -1. Init has to run before events can be stored,
// and a callback must be set before they can be handled.
void NpcEventList::Clear() {
  nodes_.reset();
  head_ = nullptr;
  used_ = 0;
  capacity_ = 0;
  callback_ = nullptr;
}

bool NpcEventList::Init(uint32_t capacity) {
  // The callback survives Init, unlike Clear and Destroy. Capacity 0 leaves a list that ignores
  // every post.
  if (IsValid()) nodes_.reset();
  nodes_ = capacity > 0 ? std::make_unique<NpcEventNode[]>(capacity) : nullptr;
  for (uint32_t i = 0; i < capacity; ++i) ResetNode(&nodes_[i]);
  head_ = nullptr;
  used_ = 0;
  capacity_ = capacity;
  return true;
}

void NpcEventList::Destroy() {
  callback_ = nullptr;
  nodes_.reset();
  head_ = nullptr;
  used_ = 0;
  capacity_ = 0;
}

void NpcEventList::ResetNode(NpcEventNode* node) { *node = NpcEventNode{}; }

void NpcEventList::Post(const NpcEvent* event) {
  if (event == nullptr || capacity_ == 0 || used_ >= int32_t(capacity_) || !nodes_) return;
  for (uint32_t i = 0; i < capacity_; ++i) {
    NpcEventNode* n = &nodes_[i];
    if (n->state != -1) continue;
    n->first = event->first;
    n->second = event->second;
    n->kind = event->kind;
    n->delay = event->delay;
    n->extra = event->extra;
    n->flag = event->flag;
    n->state = 0;
    n->prev = nullptr;
    n->next = head_;
    if (head_) head_->prev = n;
    head_ = n;
    ++used_;
    return;
  }
}

bool NpcEventList::Dispatch(uint64_t first, uint64_t second, int32_t kind, int32_t delay, uint64_t extra) {
  if (delay < 1) {
    // This node lives on the stack, so the callback must not keep its pointer.
    NpcEventNode node;
    node.first = first;
    node.second = second;
    node.kind = kind;
    node.delay = delay;
    node.extra = extra;
    return callback_ != nullptr && !callback_(&node);
  }
  const NpcEvent event{first, second, kind, delay, extra, 0};
  Post(&event);
  return false;
}

void NpcEventList::Remove(NpcEventNode* node) {
  if (node == nullptr) return;
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  if (head_ == node) head_ = node->next;
  ResetNode(node);
  --used_;
}

bool NpcEventList::RunCallback(NpcEventNode* node) {
  if (callback_ == nullptr || callback_(node)) return false;
  node->state = 1;
  return true;
}

void NpcEventList::Tick() {
  // A callback may post during this walk: the new node goes in at the head, behind the walk, and
  // is first counted down on the next tick.
  for (NpcEventNode* n = head_; n; n = n->next) {
    --n->delay;
    if (n->delay <= 0 && callback_ && !callback_(n)) n->state = 1;
  }
  // Next is saved because Remove wipes the node's links.
  for (NpcEventNode* n = head_; n;) {
    NpcEventNode* next = n->next;
    if (n->state != 0) Remove(n);
    n = next;
  }
}

void NpcEventList::RemoveAll() {
  for (NpcEventNode* n = head_; n;) {
    NpcEventNode* next = n->next;
    ResetNode(n);
    n = next;
  }
  head_ = nullptr;
  used_ = 0;
}
